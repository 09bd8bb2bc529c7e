/*
 * Tests the roster window ("Form2") on its own: loading and sorting the class list, choosing a
 * student, adding and deleting students, switching classes, its buttons and menu items, Exit, and
 * the names screen readers hear. registerStandIns runs once and puts simple windows under the
 * names the roster opens, plus a counting report flow, so a test checks the registry or the
 * counter to see what a control did. openRoster builds the Math 7 and Art folders, optionally
 * writes Math 7's roster, and shows the main window, then the roster. Tests use real clicks and
 * keys through QTest, and scripted dialogs record every message and take queued answers.
 */
#include "drives.h"
#include "flows.h"
#include "main_window.h"
#include "probes.h"
#include "record_files.h"
#include "roster_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QtTest>

namespace {
const QString mathClass = QStringLiteral("Math 7");
const QString mathPath = Paths::classPath(mathClass);
const QString mathRoster = Paths::studentsFile(mathPath);

// Counts runs of the "classReport" flow; controlsOpenTheirWindows resets it before each row.
int reportRuns = 0;

// Stand-ins for the windows the roster opens, so that the tests see which one it showed.
void registerStandIns() {
    const QList<QPair<QString, TvWindow::Scope>> windows = {
        {QStringLiteral("Students"), TvWindow::Scope::Student},
        {QStringLiteral("Form3"), TvWindow::Scope::Class},
        {QStringLiteral("absent"), TvWindow::Scope::Student},
        {QStringLiteral("frmAbout"), TvWindow::Scope::None}};
    // Each name gets a factory that builds a window for that name and scope, so loading it can be
    // seen in the registry.
    for (const auto& [name, scope] : windows)
        WindowRegistry::registerWindow(name, [name, scope] { return new TvWindow(name, scope); });
    Flows::registerFlow(QStringLiteral("classReport"), [] { ++reportRuns; });
}

void clickRow(QListWidget* list, int row) {
    // Laying the items out first gives every row a valid rectangle even before the list has been
    // painted.
    list->doItemsLayout();
    const QRect place = list->visualItemRect(list->item(row));
    // A failing QVERIFY here leaves only this helper; the calling test goes on and reports its own
    // later checks.
    QVERIFY(place.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
}

void selectRowByText(QListWidget* list, const QString& text) {
    // An exact, case-sensitive match; with duplicate names the first row is clicked.
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    clickRow(list, list->row(found.first()));
}

// A class folder "Math 7" with its roster file (none when `roster` is null).
RosterWindow* openRoster(TestEnv& env, const QByteArray& roster = QByteArray()) {
    // Art is made beside Math 7 so that tests can switch class or point the shared path at another
    // class that exists.
    env.makeClasses({mathClass, QStringLiteral("Art")});
    // A null array writes no file at all, while an empty one writes an empty file; the load tests
    // tell these apart.
    if (!roster.isNull())
        env.writeFile(mathRoster, roster);
    env.show<MainWindow>(QStringLiteral("Form1"));
    TestEnv::selectClass(mathClass);
    // Returns null when the roster refuses to open, as missingClassFolderOpensNothing relies on.
    return env.show<RosterWindow>(QStringLiteral("Form2"));
}

bool loaded(const QString& name) {
    return WindowRegistry::instance().isLoaded(name);
}
} // namespace

class RosterWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function.
    void initTestCase() { registerStandIns(); }

    void loadListsSortedRows_data();
    void loadListsSortedRows();
    void missingClassFolderOpensNothing();
    void unreadableRosterKeepsRunning();
    void rosterThatCannotBeMadeIsTold();

    void choosingStudentSetsSharedValues();
    void choosingUnsafeNameOpensNothing();

    void addStudent_data();
    void addStudent();
    void addedStudentIsInView();
    void addStudentCancelAddsNothing();
    void addStudentRefusesNames_data();
    void addStudentRefusesNames();
    void addStudentReadOnlyRoster();

    void deleteStudentWithoutSelection();
    void deleteStudent_data();
    void deleteStudent();

    void anotherClassLoadsAfresh();
    void controlsOpenTheirWindows_data();
    void controlsOpenTheirWindows();
    void exitEndsProgram();
    void everyControlIsNamed();
};

void RosterWindowTest::loadListsSortedRows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no roster file") << QByteArray() << QStringList();
    QTest::newRow("empty roster") << QByteArray("") << QStringList();
    // Names that differ only in capitals keep their file order ("Ann" before "ann", "bob" before
    // "Bob"), and capitals do not split a letter ("anna" follows both Ann rows).
    QTest::newRow("unsorted, mixed case")
        << crlf({QStringLiteral("\"bob\""), QStringLiteral("\"Ann\""),
                 QStringLiteral("\"Carl Zed\""), QStringLiteral("\"ann\""),
                 QStringLiteral("\"Émile\""), QStringLiteral("\"anna\""),
                 QStringLiteral("\"Bob\"")})
        << QStringList{QStringLiteral("Ann"),  QStringLiteral("ann"), QStringLiteral("anna"),
                       QStringLiteral("bob"),  QStringLiteral("Bob"), QStringLiteral("Carl Zed"),
                       QStringLiteral("Émile")};
    // A record of "" gives an empty name, which lists first.
    QTest::newRow("empty name sorts first")
        << crlf({QStringLiteral("\"Zoe\""), QStringLiteral("\"\""), QStringLiteral("\"adam\"")})
        << QStringList{QString(), QStringLiteral("adam"), QStringLiteral("Zoe")};
}

void RosterWindowTest::loadListsSortedRows() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    TestEnv env;
    auto* form = openRoster(env, file);
    QVERIFY(form);
    QCOMPARE(form->classNameLabel->text(), mathClass);
    QCOMPARE(rows(form->studentList), expected);
    // The load step reads; it only creates a missing file, empty.
    QCOMPARE(env.readFile(mathRoster), file.isNull() ? QByteArray("") : file);
    // A normal load, even of an empty or missing roster, shows no dialog.
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void RosterWindowTest::missingClassFolderOpensNothing() {
    TestEnv env;
    // Only Art is made, so the selected Math 7 folder is missing.
    env.makeClasses({QStringLiteral("Art")});
    env.show<MainWindow>(QStringLiteral("Form1"));
    TestEnv::selectClass(mathClass);
    QVERIFY(!env.show<RosterWindow>(QStringLiteral("Form2")));
    // One exclamation naming the class. The roster stays closed, the main window stays open, and
    // no folder is created for the class.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Exclamation);
    QVERIFY(env.dialogs.transcript().first().text.contains(mathClass));
    QVERIFY(!loaded(QStringLiteral("Form2")));
    QVERIFY(loaded(QStringLiteral("Form1")));
    QVERIFY(!QFileInfo::exists(env.host(mathPath)));
}

void RosterWindowTest::unreadableRosterKeepsRunning() {
    TestEnv env;
    env.makeClasses({mathClass});
    // A folder where the roster file belongs makes reading it fail.
    env.makeFolder(mathRoster); // a folder where the roster file belongs
    TestEnv::selectClass(mathClass);
    auto* form = env.show<RosterWindow>(QStringLiteral("Form2"));
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    // The failure is told as a critical message, yet the program keeps running, the folder is left
    // in place and the list shows no one.
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);
    QVERIFY(!WindowRegistry::instance().ended());
    QVERIFY(QFileInfo(env.host(mathRoster)).isDir());
    QCOMPARE(form->studentList->count(), 0);
}

void RosterWindowTest::rosterThatCannotBeMadeIsTold() {
    TestEnv env;
    env.makeClasses({mathClass});
    // A link into a folder that does not exist: no roster file, and none can be made there.
    QVERIFY(QFile::link(env.root() + QStringLiteral("/gone/students.txt"), env.host(mathRoster)));
    TestEnv::selectClass(mathClass);
    auto* form = env.show<RosterWindow>(QStringLiteral("Form2"));
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);
    // The message text is printed if the check fails, to show what was told instead.
    QVERIFY2(env.dialogs.transcript().first().text.contains(QStringLiteral("could not be made")),
             qPrintable(env.dialogs.transcript().first().text));
    QVERIFY(!env.fileExists(mathRoster));
}

void RosterWindowTest::choosingStudentSetsSharedValues() {
    TestEnv env;
    // The roster sorts to Ann Lee, Bob, so row 0 is Ann Lee even though the file lists Bob first.
    auto* form = openRoster(env, crlf({QStringLiteral("\"Bob\""), QStringLiteral("\"Ann Lee\"")}));
    QVERIFY(form);
    clickRow(form->studentList, 0);
    QCOMPARE(shared().CurrentStudent, QStringLiteral("Ann Lee"));
    // The student file is the class folder plus the name plus ".txt".
    QCOMPARE(shared().StudentFile,
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Lee.txt"));
    QVERIFY(loaded(QStringLiteral("Students")));

    // Clicking the row that is still selected opens the student again.
    WindowRegistry::instance().unload(QStringLiteral("Students"));
    clickRow(form->studentList, 0);
    QVERIFY(loaded(QStringLiteral("Students")));

    // The keyboard chooses as the selection moves, and Enter opens the selected row again.
    form->studentList->setFocus();
    // Down moves the selection to Bob and chooses him without opening anything; Return then
    // reopens the window.
    QTest::keyClick(form->studentList, Qt::Key_Down);
    QCOMPARE(shared().CurrentStudent, QStringLiteral("Bob"));
    WindowRegistry::instance().unload(QStringLiteral("Students"));
    QTest::keyClick(form->studentList, Qt::Key_Return);
    QVERIFY(loaded(QStringLiteral("Students")));

    // The student belongs to the class the roster shows, whatever the shared values say now.
    shared().ClassPath = Paths::classPath(QStringLiteral("Art"));
    clickRow(form->studentList, 0);
    QCOMPARE(shared().StudentFile,
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Lee.txt"));
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void RosterWindowTest::choosingUnsafeNameOpensNothing() {
    TestEnv env;
    // A name too long for a file name is listed cut short, as the other windows list it.
    const QString overlong(300, u'z');
    auto* form = openRoster(
        env, crlf({QStringLiteral("\"..\\..\\classes\""), QStringLiteral("\"students\""),
                   QStringLiteral("\"\""), QLatin1Char('"') + overlong + QLatin1Char('"')}));
    QVERIFY(form);
    QCOMPARE(form->studentList->item(3)->text(), overlong.left(40) + QChar(0x2026));
    // Sorted, the rows are "", "..\..\classes", "students" and the long name; each click must add
    // exactly one exclamation. "students" would name the roster file itself.
    for (int row = 0; row < 4; ++row) {
        clickRow(form->studentList, row);
        QCOMPARE(env.dialogs.transcript().size(), row + 1);
        QCOMPARE(env.dialogs.transcript().last().icon, MsgIcon::Exclamation);
    }
    // No click set the shared values or opened the student window.
    QCOMPARE(shared().StudentFile, QString());
    QCOMPARE(shared().CurrentStudent, QString());
    QVERIFY(!loaded(QStringLiteral("Students")));
}

// The same additions are run once through the button and once through the menu.
void RosterWindowTest::addStudent_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu") << true;
}

void RosterWindowTest::addStudent() {
    QFETCH(bool, byMenu);
    TestEnv env;
    auto* form = openRoster(env, crlf({QStringLiteral("\"bob\""), QStringLiteral("\"Dan\"")}));
    QVERIFY(form);
    // Each addition queues the answer, then starts Add Student.
    const auto add = [&](const QString& name) {
        env.dialogs.type(name);
        if (byMenu)
            form->addStudentItem->trigger();
        else
            QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
    };
    add(QStringLiteral("Carol Ann"));
    // A leading space is kept, though a trailing one is refused in addStudentRefusesNames.
    add(QStringLiteral(" ann"));
    add(QStringLiteral("Dan")); // the same name twice is allowed
    // The file appends in the order entered, while the list re-sorts; " ann" lists first because a
    // space sorts before letters.
    QCOMPARE(
        env.readFile(mathRoster),
        crlf({QStringLiteral("\"bob\""), QStringLiteral("\"Dan\""), QStringLiteral("\"Carol Ann\""),
              QStringLiteral("\" ann\""), QStringLiteral("\"Dan\"")}));
    QCOMPARE(rows(form->studentList), (QStringList{QStringLiteral(" ann"), QStringLiteral("bob"),
                                                   QStringLiteral("Carol Ann"),
                                                   QStringLiteral("Dan"), QStringLiteral("Dan")}));
    // Three identical prompts and nothing else, so the repeated "Dan" raised no warning.
    const QList<DialogRecord> expected(
        3, prompt(QStringLiteral("Enter new Student:"), QStringLiteral("Student Entry")));
    QCOMPARE(env.dialogs.transcript(), expected);
    QVERIFY(loaded(QStringLiteral("Form2")));
}

void RosterWindowTest::addedStudentIsInView() {
    TestEnv env;
    QStringList roster;
    // 100 names, M100 to M199, more than the list can show at once.
    for (int student = 100; student < 200; ++student)
        roster.append(QStringLiteral("\"M%1\"").arg(student));
    auto* form = openRoster(env, crlf(roster));
    QVERIFY(form);
    // The roster opens at its first student.
    QVERIFY(rowInView(form->studentList, 0));
    QVERIFY(!rowInView(form->studentList, form->studentList->count() - 1));
    // A name that sorts last, then one that sorts first, each out of sight before it is added.
    for (const QString& name : {QStringLiteral("Zed"), QStringLiteral("Al")}) {
        env.dialogs.type(name);
        QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
        const auto added = form->studentList->findItems(name, Qt::MatchExactly);
        QCOMPARE(added.size(), 1);
        QVERIFY2(rowInView(form->studentList, form->studentList->row(added.first())),
                 qPrintable(name));
    }
}

void RosterWindowTest::addStudentCancelAddsNothing() {
    TestEnv env;
    const QByteArray roster = crlf({QStringLiteral("\"Ann\"")});
    auto* form = openRoster(env, roster);
    QVERIFY(form);
    // With a null answer only the prompt is shown; the file and the list stay as they were.
    env.dialogs.type(QString());
    QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.readFile(mathRoster), roster);
    QCOMPARE(rows(form->studentList), QStringList{QStringLiteral("Ann")});
}

// With Bob and Carlab on the roster, "Bobab" is refused in any capitals as Bob's absence file, and
// "Carl" is refused because his absence file would be Carlab's grade file.
void RosterWindowTest::addStudentRefusesNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash") << QStringLiteral("..\\classes");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("colon") << QStringLiteral("a:b");
    QTest::newRow("star") << QStringLiteral("a*");
    QTest::newRow("question mark") << QStringLiteral("who?");
    QTest::newRow("double quote") << QStringLiteral("Ann \"A\"");
    QTest::newRow("angle") << QStringLiteral("<Ann>");
    QTest::newRow("bar") << QStringLiteral("a|b");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("trailing space") << QStringLiteral("Ann ");
    QTest::newRow("device") << QStringLiteral("con");
    QTest::newRow("roster file") << QStringLiteral("Students");
    QTest::newRow("master grades file") << QStringLiteral("MASTERGRADES2");
    QTest::newRow("report file") << QStringLiteral("print");
    QTest::newRow("another's absence file") << QStringLiteral("Bobab");
    QTest::newRow("another's absence file, other case") << QStringLiteral("BOBAB");
    QTest::newRow("whose absence file is another's") << QStringLiteral("Carl");
}

void RosterWindowTest::addStudentRefusesNames() {
    QFETCH(QString, name);
    TestEnv env;
    const QByteArray roster = crlf({QStringLiteral("\"Bob\""), QStringLiteral("\"Carlab\"")});
    auto* form = openRoster(env, roster);
    QVERIFY(form);
    env.dialogs.type(name);
    QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
    // Two dialogs: the prompt, then an exclamation with some text.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1).icon, MsgIcon::Exclamation);
    QVERIFY(!env.dialogs.transcript().at(1).text.isEmpty());
    QCOMPARE(env.readFile(mathRoster), roster);
    QCOMPARE(rows(form->studentList),
             (QStringList{QStringLiteral("Bob"), QStringLiteral("Carlab")}));
    // No file was made for the refused name; students.txt is still the only file in the class
    // folder.
    QCOMPARE(QDir(env.host(mathPath)).entryList(QDir::Files),
             QStringList{QStringLiteral("students.txt")});
}

void RosterWindowTest::addStudentReadOnlyRoster() {
    TestEnv env;
    const QByteArray roster = crlf({QStringLiteral("\"Ann\"")});
    auto* form = openRoster(env, roster);
    QVERIFY(form);
    // With the roster read-only, appending fails; this is told as a critical message, and the list
    // and window stay as they were.
    QFile::setPermissions(env.host(mathRoster), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    env.dialogs.type(QStringLiteral("Bob"));
    QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1).icon, MsgIcon::Critical);
    QCOMPARE(env.readFile(mathRoster), roster);
    QCOMPARE(rows(form->studentList), QStringList{QStringLiteral("Ann")});
    QVERIFY(loaded(QStringLiteral("Form2")));
}

void RosterWindowTest::deleteStudentWithoutSelection() {
    TestEnv env;
    const QByteArray roster = crlf({QStringLiteral("\"Ann\"")});
    auto* form = openRoster(env, roster);
    QVERIFY(form);
    // With no student chosen, Delete Student only shows this critical message and changes nothing.
    form->deleteStudentItem->trigger();
    const QList<DialogRecord> expected = {
        msg(QStringLiteral("To delete a student, click on the students name and then exit out of "
                           "that student.  This will bring you back to this screen.  Then click "
                           "on delete student again."),
            MsgIcon::Critical)};
    QCOMPARE(env.dialogs.transcript(), expected);
    QCOMPARE(env.readFile(mathRoster), roster);
    QVERIFY(loaded(QStringLiteral("Form2")));
}

void RosterWindowTest::deleteStudent_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("yes");
    // The roster file as it stands when the deletion runs (null: as loaded).
    QTest::addColumn<QByteArray>("fileAtDelete");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("notFound");

    const QByteArray annBobAnn =
        crlf({QStringLiteral("\"Ann\""), QStringLiteral("\"Bob\""), QStringLiteral("\"Ann\"")});
    // Every record equal to the name is removed: both Ann lines go and Bob stays.
    QTest::newRow("two matching records")
        << annBobAnn << QStringLiteral("Ann") << true << QByteArray()
        << crlf({QStringLiteral("\"Bob\"")}) << false;
    // The match is case-sensitive: deleting "ann" keeps "Ann".
    QTest::newRow("exact case") << crlf({QStringLiteral("\"Ann\""), QStringLiteral("\"ann\"")})
                                << QStringLiteral("ann") << true << QByteArray()
                                << crlf({QStringLiteral("\"Ann\"")}) << false;
    // Answering No keeps the file, but the roster window still closes.
    QTest::newRow("no still closes")
        << annBobAnn << QStringLiteral("Bob") << false << QByteArray() << annBobAnn << false;
    const QByteArray bobOnly = crlf({QStringLiteral("\"Bob\"")});
    // The roster is rewritten without Ann after she was chosen, so the deletion finds no match and
    // shows "Not found".
    QTest::newRow("gone from the file meanwhile")
        << annBobAnn << QStringLiteral("Ann") << true << bobOnly << bobOnly << true;
}

void RosterWindowTest::deleteStudent() {
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(bool, yes);
    QFETCH(QByteArray, fileAtDelete);
    QFETCH(QByteArray, expected);
    QFETCH(bool, notFound);
    TestEnv env;
    auto* form = openRoster(env, file);
    QVERIFY(form);
    // A grade file for Ann, which no row of the deletion may touch.
    env.writeFile(mathPath + QStringLiteral("Ann.txt"), "\"Test 1\",\" 90\"\r\n");
    selectRowByText(form->studentList, name);
    // Choosing the row opened the student window; closing it stands for the teacher leaving that
    // student before deleting.
    WindowRegistry::instance().unload(QStringLiteral("Students"));
    if (!fileAtDelete.isNull())
        env.writeFile(mathRoster, fileAtDelete);
    if (yes)
        env.dialogs.answerYes();
    else
        env.dialogs.answerNo();
    bool openWhileNotFound = false;
    // The hook runs while each dialog is up and notes whether the roster was still open when "Not
    // found" appeared.
    env.dialogs.whileShown = [&](const DialogRecord& record) {
        if (record.text == QStringLiteral("Not found"))
            openWhileNotFound = loaded(QStringLiteral("Form2"));
    };
    form->deleteStudentItem->trigger();

    QList<DialogRecord> dialogs = {
        question(QStringLiteral("Are you sure you want to delete %1?").arg(name))};
    if (notFound)
        dialogs.append(msg(QStringLiteral("Not found"), MsgIcon::None, QString()));
    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(openWhileNotFound, notFound);
    QCOMPARE(env.readFile(mathRoster), expected);
    // In every row, including No, the roster window ends up closed.
    QVERIFY(!loaded(QStringLiteral("Form2")));
    // Only the roster changes: the student's grade file stays.
    QCOMPARE(env.readFile(mathPath + QStringLiteral("Ann.txt")),
             QByteArray("\"Test 1\",\" 90\"\r\n"));
}

void RosterWindowTest::anotherClassLoadsAfresh() {
    TestEnv env;
    auto* form = openRoster(env, crlf({QStringLiteral("\"Ann\"")}));
    QVERIFY(form);
    const QString artRoster = Paths::studentsFile(Paths::classPath(QStringLiteral("Art")));
    env.writeFile(artRoster, crlf({QStringLiteral("\"Zed\"")}));
    // After Art is chosen and the roster shown again, it must list Art's students, and an addition
    // must go to Art's file while Math 7's stays as it was.
    TestEnv::selectClass(QStringLiteral("Art"));
    TestEnv::flushUnloaded();
    form = env.show<RosterWindow>(QStringLiteral("Form2"));
    QVERIFY(form);
    QCOMPARE(form->classNameLabel->text(), QStringLiteral("Art"));
    QCOMPARE(rows(form->studentList), QStringList{QStringLiteral("Zed")});
    env.dialogs.type(QStringLiteral("Amy"));
    QTest::mouseClick(form->addStudentButton, Qt::LeftButton);
    QCOMPARE(env.readFile(artRoster), crlf({QStringLiteral("\"Zed\""), QStringLiteral("\"Amy\"")}));
    QCOMPARE(env.readFile(mathRoster), crlf({QStringLiteral("\"Ann\"")}));
}

// Each control's object name is paired with the window it must load; an empty window means the
// control runs the class report flow instead.
void RosterWindowTest::controlsOpenTheirWindows_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::newRow("Command2") << QStringLiteral("Command2") << QStringLiteral("Form3");
    QTest::newRow("enterviewgrades")
        << QStringLiteral("enterviewgrades") << QStringLiteral("Form3");
    QTest::newRow("Command3") << QStringLiteral("Command3") << QStringLiteral("absent");
    QTest::newRow("absences") << QStringLiteral("absences") << QStringLiteral("absent");
    QTest::newRow("about") << QStringLiteral("about") << QStringLiteral("frmAbout");
    QTest::newRow("Command4") << QStringLiteral("Command4") << QString();
    QTest::newRow("printstud") << QStringLiteral("printstud") << QString();
}

void RosterWindowTest::controlsOpenTheirWindows() {
    QFETCH(QString, control);
    QFETCH(QString, window);
    TestEnv env;
    auto* form = openRoster(env);
    QVERIFY(form);
    reportRuns = 0;
    // Buttons are searched first, then menu actions, both by object name.
    if (auto* button = form->findChild<QAbstractButton*>(control))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (auto* action = form->findChild<QAction*>(control))
        action->trigger();
    else
        QFAIL("no such control");
    if (window.isEmpty())
        QCOMPARE(reportRuns, 1);
    else
        QVERIFY(loaded(window));
    // The report runs exactly once for the print controls and never for the others, and the roster
    // stays open either way.
    QCOMPARE(reportRuns, window.isEmpty() ? 1 : 0);
    QVERIFY(loaded(QStringLiteral("Form2")));
}

void RosterWindowTest::exitEndsProgram() {
    TestEnv env;
    auto* form = openRoster(env);
    QVERIFY(form);
    // Exit ends the program with every window unloaded and no dialog asked.
    form->exitItem->trigger();
    QVERIFY(WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void RosterWindowTest::everyControlIsNamed() {
    TestEnv env;
    auto* form = openRoster(env);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallivox 3.0"));
    QCOMPARE(form->studentList->accessibleName(), QStringLiteral("Students"));
    QCOMPARE(form->studentList->toolTip(), QStringLiteral("Click on a Student to see grades"));
    // The list's place and size are checked to the pixel.
    QCOMPARE(form->studentList->geometry(), QRect(160, 72, 185, 316));
    // The caption wraps on screen; screen readers still hear it whole.
    QCOMPARE(form->masterGradesButton->accessibleName(),
             QStringLiteral("Enter/View Master Grades"));
    QCOMPARE(form->printGradesButton->accessibleName(), QStringLiteral("Print All Grades"));
    const auto buttons = form->centralWidget()->findChildren<QAbstractButton*>();
    // Exactly four buttons sit in the central widget, and each must have an accessible name.
    QCOMPARE(buttons.size(), 4);
    for (const QAbstractButton* button : buttons)
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
    // Menu texts are compared with their & access-key markers.
    const QStringList items = {form->printGradesItem->text(),  form->exitItem->text(),
                               form->addStudentItem->text(),   form->deleteStudentItem->text(),
                               form->masterGradesItem->text(), form->absencesItem->text(),
                               form->aboutItem->text()};
    QCOMPARE(items, (QStringList{QStringLiteral("&Print Students Grades"), QStringLiteral("E&xit"),
                                 QStringLiteral("&Add Student"), QStringLiteral("&Delete Student"),
                                 QStringLiteral("&Enter/View Master Grades"),
                                 QStringLiteral("Ab&sences"), QStringLiteral("A&bout")}));
}

QTEST_MAIN(RosterWindowTest)
#include "tst_roster_window.moc"
