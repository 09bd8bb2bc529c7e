/*
 * Drives the roster's Student Details window from the keyboard, as a teacher would. Each test
 * writes a class of two students to disk and opens the window from the roster's menu item. It then
 * types into cells with F2, the text and Enter, and checks what the details file holds, or that it
 * was never written. The helpers share one class name and path. openFromRoster returns null when
 * the roster, the menu text or the window's activation fails, so each test verifies the form
 * before using it.
 */
#include "drives.h"
#include "edit_table.h"
#include "help.h"
#include "roster_window.h"
#include "student_details.h"
#include "student_details_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The roster's Student Details: one row a student, typed from the keyboard, e-mail addresses
// refused as they are typed, saved only whole, and a damaged file left alone.
namespace {
const QString className = QStringLiteral("Math 7");
const QString ann = QStringLiteral("Ann Lee");
const QString bob = QStringLiteral("Bob Ray");

QString classPath() {
    return Paths::classPath(className);
}

void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    // Bob comes first in the file, yet typedDetailsAreSaved expects Ann in row 0, so that check
    // tells the roster's order apart from the file's.
    env.writeFile(Paths::studentsFile(classPath()), "\"Bob Ray\"\r\n\"Ann Lee\"\r\n");
}

StudentDetailsWindow* openFromRoster() {
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    // The menu text, with its access key, is checked too: a changed label makes the helper return
    // null, and the calling test fails at its QVERIFY.
    if (roster->studentDetailsItem->text() != QStringLiteral("Student Detai&ls..."))
        return nullptr;
    roster->studentDetailsItem->trigger();
    // Triggering the item opens the window, which is then looked up in the registry by its id; the
    // result is null if nothing opened.
    auto* form = WindowRegistry::instance().find<StudentDetailsWindow>(WindowIds::StudentDetails);
    if (form) {
        form->activateWindow();
        // Keystrokes sent later go to the active window, so the helper gives up with null if
        // activation does not come in time.
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
    }
    return form;
}

// Types into a cell from the keyboard, as the teacher does: F2, the text, Enter.
void typeInto(QTableWidget* table, int row, int column, const QString& text) {
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    // F2 opens the cell's editor, which takes the focus; if it is not a line edit, QVERIFY returns
    // from this helper early and the calling test is failed.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selecting all makes the typed text replace the cell's old value instead of joining it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The table stores what Enter ends at the next turn of the event loop.
    QCoreApplication::processEvents();
}

int rowOf(const QTableWidget* table, const QString& student) {
    for (int row = 0; row < table->rowCount(); ++row) {
        // Names are matched exactly; the loop assumes every row has an item in the student column,
        // and -1 comes back when no row holds the student.
        if (table->item(row, StudentDetailsWindow::StudentColumn)->text() == student)
            return row;
    }
    return -1;
}
} // namespace

class StudentDetailsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void typedDetailsAreSaved();
    void badEmailIsRefusedAsTypedAndOnSaving();
    void damagedFileIsToldOnceAndNeverWrittenOver();
};

void StudentDetailsWindowTest::typedDetailsAreSaved() {
    TestEnv env;
    makeClass(env);
    StudentDetailsWindow* form = openFromRoster();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Student Details - Math 7"));
    QVERIFY(QFile::exists(QStringLiteral(":/help/StudentDetailsWindow.html")));
    EditTable* table = form->table;
    QCOMPARE(table->rowCount(), 2);
    // In the order the roster lists them; the names themselves cannot be changed here.
    QCOMPARE(table->item(0, 0)->text(), ann);
    // The name cell lacks the editable flag, which is how the window keeps names from being
    // changed.
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
    const int annRow = rowOf(table, ann);
    typeInto(table, annRow, StudentDetailsWindow::IdColumn, QStringLiteral("S-1001"));
    typeInto(table, annRow, StudentDetailsWindow::FirstContactColumn, QStringLiteral("Mia Lee"));
    // Each contact takes three columns from FirstContactColumn: name, relation, then e-mail, in
    // the order the saved Details lists them.
    typeInto(table, annRow, StudentDetailsWindow::FirstContactColumn + 1, QStringLiteral("Mother"));
    typeInto(table, annRow, StudentDetailsWindow::FirstContactColumn + 2,
             QStringLiteral("mia@example.org"));
    typeInto(table, annRow, StudentDetailsWindow::NoteColumn, QStringLiteral("Front row"));
    // Valid values typed into cells raise no message at all.
    QVERIFY(env.dialogs.texts().isEmpty());
    // A button pressed by its key clicks a moment later.
    QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    // QTRY_VERIFY polls until the registry no longer lists the window, which allows for the
    // delayed click.
    QTRY_VERIFY(!WindowRegistry::instance().isLoaded(WindowIds::StudentDetails));

    const StudentDetails::Loaded saved = StudentDetails::load(classPath());
    QVERIFY(!saved.failure);
    // Bob was left untouched, so only Ann has an entry in the file.
    QCOMPARE(saved.details.keys(), QStringList{ann});
    QCOMPARE(saved.details.value(ann),
             StudentDetails::Details({QStringLiteral("S-1001"),
                                      {{QStringLiteral("Mia Lee"), QStringLiteral("Mother"),
                                        QStringLiteral("mia@example.org")}},
                                      QStringLiteral("Front row")}));

    // Shown again as saved; Escape leaves a change unsaved.
    form = openFromRoster();
    QVERIFY(form);
    QCOMPARE(form->table->item(rowOf(form->table, ann), StudentDetailsWindow::NoteColumn)->text(),
             QStringLiteral("Front row"));
    // Row 0 is Ann, so this new ID would replace her saved one if Escape saved it.
    typeInto(form->table, 0, StudentDetailsWindow::IdColumn, QStringLiteral("S-2"));
    QTest::keyClick(form, Qt::Key_Escape);
    QCOMPARE(StudentDetails::load(classPath()).details.keys(), QStringList{ann});
}

void StudentDetailsWindowTest::badEmailIsRefusedAsTypedAndOnSaving() {
    TestEnv env;
    makeClass(env);
    StudentDetailsWindow* form = openFromRoster();
    QVERIFY(form);
    const int bobRow = rowOf(form->table, bob);
    // FirstContactColumn + 5 is the second contact's e-mail; the address has no dot after the @
    // and is refused as soon as Enter ends the edit.
    typeInto(form->table, bobRow, StudentDetailsWindow::FirstContactColumn + 5,
             QStringLiteral("pat@ray"));
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral(
                 "The e-mail of Bob Ray's second contact \"pat@ray\" is not an e-mail address: "
                 "after the @ it needs a domain with a dot, as in example.org. Type it again, or "
                 "leave it empty.")});
    // The messages are cleared after this ID is typed, so the next check sees only what save()
    // reports.
    typeInto(form->table, bobRow, StudentDetailsWindow::IdColumn, QStringLiteral("S\"9"));
    env.dialogs.clear();
    // Saving refuses the whole and names the first field to correct; the window stays open.
    QVERIFY(!form->save());
    // save() names the ID before the bad address, even though the address was typed first.
    QVERIFY2(env.dialogs.texts().constFirst().startsWith(
                 QStringLiteral("The student ID of Bob Ray cannot hold a double quote")),
             qPrintable(env.dialogs.texts().constFirst()));
    // A refusal of any field writes nothing: the details file is still absent.
    QVERIFY(!env.fileExists(StudentDetails::path(classPath())));
    typeInto(form->table, bobRow, StudentDetailsWindow::IdColumn, QStringLiteral("S-9"));
    env.dialogs.clear();
    QVERIFY(!form->save());
    // With the ID corrected, the refused address still held in its cell is what save() names next.
    QVERIFY(env.dialogs.texts().constFirst().contains(QStringLiteral("\"pat@ray\"")));
    QVERIFY(!env.fileExists(StudentDetails::path(classPath())));
    typeInto(form->table, bobRow, StudentDetailsWindow::FirstContactColumn + 5,
             QStringLiteral("pat@ray.net"));
    QVERIFY(form->save());
    // The second contact's address comes back at contacts index 0, because the first contact was
    // left empty.
    QCOMPARE(StudentDetails::load(classPath()).details.value(bob).contacts.value(0).email,
             QStringLiteral("pat@ray.net"));
}

void StudentDetailsWindowTest::damagedFileIsToldOnceAndNeverWrittenOver() {
    TestEnv env;
    makeClass(env);
    // These bytes are written as the damaged file and compared byte for byte at the end.
    const QByteArray damaged = "\"Tallivox student details\",1\r\n\"student\",\"Ann Lee\"\r\n";
    env.writeFile(StudentDetails::path(classPath()), damaged);
    StudentDetailsWindow* form = openFromRoster();
    QVERIFY(form);
    // Opening the window reports the damage in exactly one message.
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.texts().constFirst().startsWith(
        QStringLiteral("The student details of this class could not be read")));
    QVERIFY(form->fileProblem->isVisible());
    // With the file unreadable, both the Save button and cell editing are switched off.
    QVERIFY(!form->saveButton->isEnabled());
    QVERIFY(!(form->table->item(0, StudentDetailsWindow::IdColumn)->flags() & Qt::ItemIsEditable));
    // save() returns true here, yet it shows no second message and leaves the damaged file exactly
    // as it was.
    QVERIFY(form->save());
    QCOMPARE(env.dialogs.texts().size(), 1);
    QCOMPARE(env.readFile(StudentDetails::path(classPath())), damaged);
}

QTEST_MAIN(StudentDetailsWindowTest)
#include "tst_student_details_window.moc"
