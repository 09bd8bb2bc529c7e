#include "drives.h"
#include "roster_window.h"
#include "student_details.h"
#include "student_details_import_dialog.h"
#include "test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Import Students with a file that brings the students' details: the mapping dialog, reached
// and read by keyboard and screen reader, and the names and details stored together or not at
// all.
namespace {
const QString className = QStringLiteral("Math 7");

QString classPath() {
    return Paths::classPath(className);
}

QString rosterFile() {
    return classPath() + QStringLiteral("students.txt");
}

RosterWindow* openRoster(const TestEnv& env, const QByteArray& roster) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(rosterFile(), roster);
    return TestEnv::show<RosterWindow>(QStringLiteral("Form2"));
}

QString writeHostFile(const TestEnv& env, const QByteArray& bytes) {
    const QString path = env.root() + QStringLiteral("/names.csv");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Names, IDs and parents' e-mails as a school office exports them, one address malformed, and
// a column of no detail.
const QByteArray kFile = "Name,Student ID,Parent Email,Grade\r\n"
                         "Ann,,mia@example.org,7\r\n"
                         "Bo,S-2,bo.dad@example.org,7\r\n"
                         "Cy,S-3,cy@example,7\r\n";

const QString kCyRefused = QStringLiteral(
    "Row 4, Cy: The e-mail of Cy's first contact \"cy@example\" is not an e-mail address: after "
    "the @ it needs a domain with a dot, as in example.org.");

// Runs `act` on the mapping dialog once it shows; the dialog is closed with whatever `act`
// leaves undone, so that a failed check never leaves the test waiting.
void whenMappingShows(const std::function<void(StudentDetailsImportDialog*)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<StudentDetailsImportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QString accessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// What a screen reader on Linux says a control is: the label it is labelled by (a combo box's
// own name there is its current text).
QString labelledBy(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}
} // namespace

class StudentDetailsImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void namesAndDetailsImportedTogether();
    void cancelAddsNothing();
};

void StudentDetailsImportWindowTest::namesAndDetailsImportedTogether() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Ann\"\r\n");
    QVERIFY(roster);
    StudentDetails::ByStudent kept;
    kept.insert(QStringLiteral("Ann"), {QStringLiteral("S-1"), {}, QStringLiteral("Front row")});
    StudentDetails::store(classPath(), kept);

    bool shown = false;
    whenMappingShows([&](StudentDetailsImportDialog* dialog) {
        shown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Import Student Details"));
        // Every column but the names', each box heard by its heading, the suggestion chosen.
        QCOMPARE(dialog->columnBoxes.size(), 3);
        QCOMPARE(dialog->boxOf(0), nullptr);
        QStringList names;
        QStringList chosen;
        for (QComboBox* box : dialog->columnBoxes) {
            names.append(labelledBy(box));
            chosen.append(box->currentText());
        }
        QCOMPARE(names, QStringList({QStringLiteral("Student ID:"), QStringLiteral("Parent Email:"),
                                     QStringLiteral("Grade:")}));
        QCOMPARE(chosen,
                 QStringList({QStringLiteral("Student ID"), QStringLiteral("Contact 1 e-mail"),
                              QStringLiteral("(leave out)")}));
        QCOMPARE(accessibleName(dialog->preview), QStringLiteral("Preview"));
        QCOMPARE(dialog->preview->toPlainText(),
                 QStringLiteral("Details of 2 students will be stored; 1 row is refused.\n") +
                     kCyRefused);
        // The access keys of the dialog are each its own.
        QStringList keys;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            const QString text = QString(label->text()).remove(QStringLiteral("&&"));
            if (const qsizetype amp = text.indexOf(QLatin1Char('&')); amp >= 0)
                keys.append(text.mid(amp + 1, 1).toUpper());
        }
        keys.append(dialog->importButton->text().mid(1, 1).toUpper());
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());

        // By keyboard alone: Tab from box to box, keys choose; the preview follows.
        const QString suggestedPreview = dialog->preview->toPlainText();
        QComboBox* email = dialog->boxOf(2);
        QComboBox* grade = dialog->boxOf(3);
        dialog->boxOf(1)->setFocus();
        QTest::keyClick(dialog->boxOf(1), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), email);
        QTest::keyClick(email, Qt::Key_Home);
        QCOMPARE(email->currentText(), QStringLiteral("(leave out)"));
        QCOMPARE(dialog->preview->toPlainText(),
                 QStringLiteral("Details of 2 students will be stored."));
        QTest::keyClick(grade, Qt::Key_End);
        QCOMPARE(grade->currentText(), QStringLiteral("Note"));
        QCOMPARE(dialog->preview->toPlainText(),
                 QStringLiteral("Details of 3 students will be stored."));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(email, Qt::Key_Down);
        QTest::keyClick(grade, Qt::Key_Home);
        QCOMPARE(dialog->preview->toPlainText(), suggestedPreview);
        QTest::keyClick(grade, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    const QString path = writeHostFile(env, kFile);
    roster->importStudentsFrom(path);
    QVERIFY(shown);

    QCOMPARE(env.readFile(rosterFile()), QByteArray("\"Ann\"\r\n\"Bo\"\r\n\"Cy\"\r\n"));
    QCOMPARE(roster->studentList->count(), 3);
    // Ann's ID and note stay where her row left them empty.
    StudentDetails::ByStudent expected;
    expected.insert(QStringLiteral("Ann"),
                    {QStringLiteral("S-1"),
                     {{QString(), QString(), QStringLiteral("mia@example.org")}},
                     QStringLiteral("Front row")});
    expected.insert(QStringLiteral("Bo"),
                    {QStringLiteral("S-2"),
                     {{QString(), QString(), QStringLiteral("bo.dad@example.org")}},
                     QString()});
    const StudentDetails::Loaded loaded = StudentDetails::load(classPath());
    QVERIFY(!loaded.failure);
    QCOMPARE(loaded.details, expected);

    const DialogRecord summary = env.dialogs.transcript().last();
    QCOMPARE(summary.icon, MsgIcon::Exclamation);
    QVERIFY2(summary.text.endsWith(QStringLiteral("Stored the details of 2 student(s).\n\nRefused "
                                                  "the details of 1 row(s):\n- ") +
                                   kCyRefused),
             qPrintable(summary.text));
    QVERIFY(summary.text.contains(QStringLiteral("Added 2 student(s): Bo, Cy.")));
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void StudentDetailsImportWindowTest::cancelAddsNothing() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Ann\"\r\n");
    QVERIFY(roster);
    whenMappingShows([](StudentDetailsImportDialog* dialog) { dialog->cancelButton->click(); });
    roster->importStudentsFrom(writeHostFile(env, kFile));
    QCOMPARE(env.readFile(rosterFile()), QByteArray("\"Ann\"\r\n"));
    QVERIFY(!env.fileExists(StudentDetails::path(classPath())));
    QCOMPARE(roster->studentList->count(), 1);
    QCOMPARE(env.dialogs.texts(),
             QStringList({QStringLiteral("The import was cancelled, so no student was added.")}));
}

QTEST_MAIN(StudentDetailsImportWindowTest)
#include "tst_student_details_import_window.moc"
