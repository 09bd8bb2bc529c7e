/*
 * Exercises the Delete Class window, Form5, against a data folder that makeData fills with two
 * class folders, a class list, a calendar and a file beside the data folder. Each test queues a
 * yes or no on env.dialogs, then pressDelete picks or types a class and clicks Delete. The test
 * then compares the dialog transcript, the class list and a snapshot of every file under the drive
 * root taken before and after. Snapshots show that only the named class's folder and the class
 * list changed, and the window registry shows which forms closed.
 */
#include "attendance_codes.h"
#include "delete_class_window.h"
#include "drives.h"
#include "main_window.h"
#include "roster_window.h"
#include "standards.h"
#include "student_details.h"
#include "test_env.h"
#include "window_registry.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtTest>

namespace {
const QString mathClass = QStringLiteral("Math 7");
const QString artClass = QStringLiteral("Art");
const QString classes = Paths::classesFile();
const QString calendar = Paths::calendarFile();

// Each name in quotes on its own record, the shape of the class list; used both to write the list
// and to state what it must hold after a deletion.
QByteArray classRecords(const QStringList& names) {
    QStringList lines;
    for (const QString& name : names)
        lines.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return crlf(lines);
}

// Every file and folder below the drive root, with the bytes of each file.
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const TestEnv& env) {
    return tree(env.root());
}

// The entries of a snapshot, without the class folder and what is in it.
Snapshot without(Snapshot entries, const QString& className) {
    // Snapshot keys run from the drive root with forward slashes; ending the prefix with a slash
    // keeps a class whose name only begins with this one.
    const QString folder = QStringLiteral("c/program files/tvdata/") + className + QLatin1Char('/');
    // erase returns the next iterator, so the loop only advances when it keeps an entry.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.key().startsWith(folder))
            it = entries.erase(it);
        else
            ++it;
    }
    return entries;
}

// Data folder with the classes listed, the Math 7 folder filled, a calendar and a file beside
// the data folder, none of which a deletion may touch unless it is the class's own.
void makeData(const TestEnv& env, const QStringList& listed) {
    env.makeClasses(listed);
    // Both folders are made even when a class is not listed, so a typed name can reach a folder
    // with no record.
    env.makeFolder(Paths::classPath(mathClass));
    env.makeFolder(Paths::classPath(artClass));
    const QString math = Paths::classPath(mathClass);
    env.writeFile(Paths::studentsFile(math), classRecords({QStringLiteral("Ann")}));
    // A grade file and a second per-student file, both meant to go with the folder; the read-only
    // and subfolder cases act on Ann.txt.
    env.writeFile(math + QStringLiteral("Ann.txt"), "\"Test 1\",\" 90\"\r\n");
    env.writeFile(math + QStringLiteral("Annab.txt"), "#2005-06-24#\r\n");
    // A side file of the class goes with it too.
    env.writeFile(Standards::path(math), Standards::encode(Standards::Settings()));
    // The register's codes go with the class.
    Attendance::Register codes;
    codes[QStringLiteral("Ann")].insert(QDate(2005, 6, 24), {Attendance::Code::Excused, {}});
    env.writeFile(Attendance::CodesFile::path(math),
                  *Attendance::CodesFile::encode({codes, std::nullopt}));
    // So do the students' IDs and contacts.
    env.writeFile(
        StudentDetails::path(math),
        *StudentDetails::encode({{QStringLiteral("Ann"), {QStringLiteral("S-1"), {}, {}}}}));
    env.writeFile(Paths::studentsFile(Paths::classPath(artClass)),
                  classRecords({QStringLiteral("Zed")}));
    // The calendar and keep.txt lie outside every class folder, so a snapshot shows whether a
    // deletion reached past the class.
    env.writeFile(calendar, "\" \",\"6/24/2005\",\"Report cards\"\r\n");
    env.writeFile(QStringLiteral("c:\\program files\\keep.txt"), "keep\r\n");
}

bool loaded(const QString& name) {
    return WindowRegistry::instance().isLoaded(name);
}

QStringList comboRows(const QComboBox* combo) {
    QStringList rows;
    for (int row = 0; row < combo->count(); ++row)
        rows.append(combo->itemText(row));
    return rows;
}

// An existing row is chosen, otherwise the text is typed into the box, so listed and unlisted
// names go through the same click; the check confirms the box holds the text the button will act
// on.
void pressDelete(DeleteClassWindow* form, const QString& text) {
    const int row = form->classBox->findText(text);
    if (row >= 0)
        form->classBox->setCurrentIndex(row);
    else
        form->classBox->setEditText(text);
    QCOMPARE(form->classBox->currentText(), text);
    QTest::mouseClick(form->deleteClassButton, Qt::LeftButton);
}
} // namespace

class DeleteClassWindowTest : public QObject {
    Q_OBJECT
private slots:
    void loadListsClasses_data();
    void loadListsClasses();
    void deleteClass_data();
    void deleteClass();
    void deleteClosesItsWindowsAndMainRow();
    void answeringNoChangesNothing();
    void unsafeTextsAreRefused_data();
    void unsafeTextsAreRefused();
    void folderThatStaysIsReported_data();
    void folderThatStaysIsReported();
    void exitEndsProgram();
};

// Rows follow the file in order with duplicates kept; an empty file and a missing file both give
// no rows.
void DeleteClassWindowTest::loadListsClasses_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("in file order")
        << classRecords({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("b")})
        << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("b")};
    QTest::newRow("empty list") << QByteArray("") << QStringList();
    QTest::newRow("no class list") << QByteArray() << QStringList();
}

void DeleteClassWindowTest::loadListsClasses() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    TestEnv env;
    env.makeFolder(Paths::dataRoot());
    // A null array stands for the missing list, an empty one for an empty file.
    if (!file.isNull())
        env.writeFile(classes, file);
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    QCOMPARE(comboRows(form->classBox), rows);
    // After loading, the box shows the text Class rather than a class name.
    QCOMPARE(form->classBox->currentText(), QStringLiteral("Class"));
    QVERIFY(env.dialogs.transcript().isEmpty());
    // Loading neither writes nor creates the class list; readFile gives <missing> for a file that
    // is not there.
    QCOMPARE(env.readFile(classes), file.isNull() ? QByteArray("<missing>") : file);
}

// Rows trace how the record and the folder decide the dialogs: Not found shows whenever the name
// has no record, and Class Deleted. whenever a record or a folder went.
void DeleteClassWindowTest::deleteClass_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("name");
    // "files": the class folder holds files; "empty": an empty folder; "missing": no folder.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addColumn<bool>("notFound");
    // "Class Deleted." follows only when a record or a folder was deleted.
    QTest::addColumn<bool>("deleted");

    const QStringList both = {mathClass, artClass};
    QTest::newRow("listed class") << both << mathClass << QStringLiteral("files")
                                  << QStringList{artClass} << false << true;
    QTest::newRow("listed twice") << QStringList{mathClass, artClass, mathClass} << mathClass
                                  << QStringLiteral("files") << QStringList{artClass} << false
                                  << true;
    // Math 7 has a folder but no record, so Not found is shown and the folder is still deleted,
    // which brings Class Deleted.
    QTest::newRow("typed folder not listed")
        << QStringList{artClass} << mathClass << QStringLiteral("files") << QStringList{artClass}
        << true << true;
    QTest::newRow("never opened: empty folder")
        << both << mathClass << QStringLiteral("empty") << QStringList{artClass} << false << true;
    QTest::newRow("folder missing")
        << both << mathClass << QStringLiteral("missing") << QStringList{artClass} << false << true;
    // Class is neither listed nor a folder: Not found only, and the list keeps both classes.
    QTest::newRow("design text: no record, no folder")
        << both << QStringLiteral("Class") << QStringLiteral("files") << both << true << false;
    QTest::newRow("typed name not listed, folder missing")
        << QStringList{artClass} << mathClass << QStringLiteral("missing") << QStringList{artClass}
        << true << false;
}

void DeleteClassWindowTest::deleteClass() {
    QFETCH(QStringList, listed);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QStringList, listedAfter);
    QFETCH(bool, notFound);
    QFETCH(bool, deleted);
    TestEnv env;
    makeData(env, listed);
    const QString classFolder = env.host(Paths::classPath(mathClass));
    // For empty and missing the filled folder is removed; empty then makes it again with nothing
    // in it.
    if (folder != QStringLiteral("files"))
        QDir(classFolder).removeRecursively();
    if (folder == QStringLiteral("empty"))
        QDir().mkpath(classFolder);
    const Snapshot before = snapshot(env);

    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerYes();
    pressDelete(form, name);

    // The confirmation always comes first; the other two follow only as the row says.
    QList<DialogRecord> expected = {
        question(QStringLiteral("Are you sure you want to delete this class?"),
                 QStringLiteral("Delete Class"))};
    if (notFound)
        expected.append(msg(QStringLiteral("Not found"), MsgIcon::None, QString()));
    if (deleted)
        expected.append(msg(QStringLiteral("Class Deleted."), MsgIcon::Exclamation));
    QCOMPARE(env.dialogs.transcript(), expected);
    // listedAfter drops every record of the name, so listed twice leaves only Art.
    QCOMPARE(env.readFile(classes), classRecords(listedAfter));
    QVERIFY(!QFileInfo::exists(env.host(Paths::classPath(name))));
    // Nothing but the class folder and the class list changed.
    Snapshot after = snapshot(env);
    Snapshot expectedAfter = without(before, name);
    // The class list was checked above, so it is taken out of both sides before comparing the
    // rest.
    expectedAfter.remove(QStringLiteral("c/program files/tvdata/classes.txt"));
    after.remove(QStringLiteral("c/program files/tvdata/classes.txt"));
    QCOMPARE(after, expectedAfter);
    // Form5 closes after a confirmed deletion whatever it found.
    QVERIFY(!loaded(QStringLiteral("Form5")));
}

// Math 7 is listed twice and its roster is open while Art is current in the main window; deleting
// Math 7 closes the roster and Form5, leaves the main window with one Art row and keeps the
// program running.
void DeleteClassWindowTest::deleteClosesItsWindowsAndMainRow() {
    TestEnv env;
    makeData(env, {mathClass, artClass, mathClass});
    auto* main = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(main);
    TestEnv::selectClass(mathClass);
    QVERIFY(env.show<RosterWindow>(QStringLiteral("Form2")));
    main->classBox->setCurrentIndex(1);
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerYes();
    pressDelete(form, mathClass);

    QVERIFY(!loaded(QStringLiteral("Form2")));
    QVERIFY(!loaded(QStringLiteral("Form5")));
    QVERIFY(loaded(QStringLiteral("Form1")));
    QCOMPARE(comboRows(main->classBox), QStringList{artClass});
    QCOMPARE(main->classBox->currentText(), artClass);
    QVERIFY(!WindowRegistry::instance().ended());

    // The roster of another class stays open when a class is deleted.
    TestEnv::selectClass(artClass);
    QVERIFY(env.show<RosterWindow>(QStringLiteral("Form2")));
    form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerYes();
    // Gone has no record and no folder, so the Art roster is left as it was.
    pressDelete(form, QStringLiteral("Gone"));
    QVERIFY(loaded(QStringLiteral("Form2")));
}

// No after the question ends the attempt: one dialog, no file changed, Form5 closed and the main
// window's classes as they were.
void DeleteClassWindowTest::answeringNoChangesNothing() {
    TestEnv env;
    makeData(env, {mathClass, artClass});
    auto* main = env.show<MainWindow>(QStringLiteral("Form1"));
    const Snapshot before = snapshot(env);
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerNo();
    pressDelete(form, mathClass);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(snapshot(env), before);
    QVERIFY(!loaded(QStringLiteral("Form5")));
    QCOMPARE(comboRows(main->classBox), (QStringList{mathClass, artClass}));
}

// Texts that are not one plain folder name in the data folder: empty, dot names, separators, a
// drive, a wildcard, a trailing dot and a device name.
void DeleteClassWindowTest::unsafeTextsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("backslash into a class") << QStringLiteral("Math 7\\..");
    QTest::newRow("backslash out") << QStringLiteral("..\\..");
    QTest::newRow("slash") << QStringLiteral("Math 7/x");
    QTest::newRow("drive") << QStringLiteral("c:");
    QTest::newRow("wildcard") << QStringLiteral("*");
    QTest::newRow("trailing dot") << QStringLiteral("Math 7.");
    QTest::newRow("device") << QStringLiteral("NUL");
}

void DeleteClassWindowTest::unsafeTextsAreRefused() {
    QFETCH(QString, text);
    TestEnv env;
    makeData(env, {mathClass, artClass});
    // Each text is also put in the class list, so a listed row is refused just as a typed one is.
    env.writeFile(classes, classRecords({mathClass, artClass, text}));
    const Snapshot before = snapshot(env);
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerYes();
    pressDelete(form, text);
    // The refusal is the only dialog: no confirmation is asked, and it offers only Ok.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::Ok);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Exclamation);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("Nothing was deleted")));
    QCOMPARE(snapshot(env), before);
    // The teacher can choose a class from the list and try again.
    QVERIFY(loaded(QStringLiteral("Form5")));
}

// Two ways a class folder outlasts the deletion: a subfolder inside it, or a read-only file in it.
void DeleteClassWindowTest::folderThatStaysIsReported_data() {
    QTest::addColumn<bool>("subfolder");
    QTest::newRow("subfolder") << true;
    QTest::newRow("read-only file") << false;
}

void DeleteClassWindowTest::folderThatStaysIsReported() {
    QFETCH(bool, subfolder);
    TestEnv env;
    makeData(env, {mathClass, artClass});
    const QString math = Paths::classPath(mathClass);
    if (subfolder)
        env.writeFile(math + QStringLiteral("old\\notes.txt"), "notes");
    else
        QFile::setPermissions(env.host(math + QStringLiteral("Ann.txt")),
                              QFileDevice::ReadOwner | QFileDevice::ReadUser);
    env.show<MainWindow>(QStringLiteral("Form1"));
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    env.dialogs.answerYes();
    pressDelete(form, mathClass);

    // The question and a Critical report naming the class; Class Deleted. is not shown.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    const DialogRecord report = env.dialogs.transcript().at(1);
    QCOMPARE(report.icon, MsgIcon::Critical);
    QVERIFY(report.text.contains(mathClass));
    QVERIFY(!env.dialogs.texts().contains(QStringLiteral("Class Deleted.")));
    // The record goes even though the folder stays.
    QCOMPARE(env.readFile(classes), classRecords({artClass}));
    QVERIFY(QFileInfo(env.host(math)).isDir());
    if (subfolder) {
        // Files beside the subfolder are removed while the subfolder and its file stay.
        QCOMPARE(env.readFile(math + QStringLiteral("old\\notes.txt")), QByteArray("notes"));
        QVERIFY(!env.fileExists(math + QStringLiteral("Ann.txt")));
    } else {
        // A read-only file stops the deletion before any file of the class goes.
        QCOMPARE(env.readFile(math + QStringLiteral("Ann.txt")),
                 QByteArray("\"Test 1\",\" 90\"\r\n"));
        QVERIFY(env.fileExists(Paths::studentsFile(math)));
    }
    // A failed deletion does not end the program or close the main window.
    QVERIFY(!WindowRegistry::instance().ended());
    QVERIFY(loaded(QStringLiteral("Form1")));
}

// Exit ends the whole program with no question, leaving no window loaded.
void DeleteClassWindowTest::exitEndsProgram() {
    TestEnv env;
    makeData(env, {mathClass});
    env.show<MainWindow>(QStringLiteral("Form1"));
    auto* form = env.show<DeleteClassWindow>(QStringLiteral("Form5"));
    QVERIFY(form);
    form->exitItem->trigger();
    QVERIFY(WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
    QVERIFY(env.dialogs.transcript().isEmpty());
}

QTEST_MAIN(DeleteClassWindowTest)
#include "tst_delete_class_window.moc"
