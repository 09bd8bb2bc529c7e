/*
 * Checks how the absences window, the grades window, the grade sheet and the class report handle
 * roster names whose files would collide or could not be file names. makeClass writes a class with
 * Ann, Tom and Tomab, a master file, and grade files for Tomab and Ann. Each test drives one
 * window or flow and checks the last dialog. Where an action is refused, it also checks that a
 * snapshot of the whole file tree taken beforehand is unchanged.
 */
#include "absences_window.h"
#include "drives.h"
#include "flows.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_model.h"
#include "grade_sheet_window.h"
#include "probes.h"
#include "student_grades_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QListWidget>
#include <QtTest>

// A hand-edited roster may hold "Tom" and "Tomab": Tom's absence file is then Tomab's grade
// file. No window reads or writes such a file, and the class report counts neither student's
// files; each says why.
namespace {
const QString className = QStringLiteral("Math 7");
// Tomab's grade file content, kept so the report test can show that the file was not rewritten.
const QByteArray tomabGrades = "\"Quiz 1\",\" 9\"\r\n";

// Joins the class path and the file name by plain concatenation, with no separator added.
QString classFile(const QString& name) {
    return Paths::classPath(className) + name;
}

// Ann has a grade of 7 in Quiz 1. Tom has no file of his own, because his absence file name, Tom
// plus ab.txt, is Tomab.txt, Tomab's grade file.
void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann\"\r\n\"Tom\"\r\n\"Tomab\"\r\n");
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), "\"Quiz 1\",10\r\n");
    env.writeFile(classFile(QStringLiteral("Tomab.txt")), tomabGrades);
    env.writeFile(classFile(QStringLiteral("Ann.txt")), "\"Quiz 1\",\" 7\"\r\n");
}

void select(QListWidget* list, const QString& name) {
    // MatchExactly matters: "Tom" must not also match "Tomab".
    const auto found = list->findItems(name, Qt::MatchExactly);
    // On failure QVERIFY returns only from this helper, so the calling test carries on and fails
    // later on its own checks.
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}

// Looks only at the last dialog, which must name both students and carry the Exclamation icon.
bool toldOfSharedFile(const TestEnv& env) {
    const auto& transcript = env.dialogs.transcript();
    return !transcript.isEmpty() &&
           transcript.last().text.contains(
               QStringLiteral("the absence file of \"Tom\" is the grade file of \"Tomab\"")) &&
           transcript.last().icon == MsgIcon::Exclamation;
}
} // namespace

class SharedStudentFilesTest : public QObject {
    Q_OBJECT
private slots:
    void absencesWindowRefuses_data();
    void absencesWindowRefuses();
    void absencesOfOthersStillWork();
    void gradesWindowRefuses_data();
    void gradesWindowRefuses();
    void reportCountsNeither();
    void overlongNameIsNeverAPath();
    void namesInOtherCapitalsKeepTheirFilesApart_data();
    void namesInOtherCapitalsKeepTheirFilesApart();
};

// The rows cover both menu actions for Tom and marking for Tomab; both names collide, so each
// action is refused.
void SharedStudentFilesTest::absencesWindowRefuses_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<bool>("mark");
    QTest::newRow("mark Tom absent") << QStringLiteral("Tom") << true;
    QTest::newRow("show Tom's absences") << QStringLiteral("Tom") << false;
    QTest::newRow("mark Tomab absent") << QStringLiteral("Tomab") << true;
}

void SharedStudentFilesTest::absencesWindowRefuses() {
    QFETCH(QString, student);
    QFETCH(bool, mark);
    TestEnv env;
    makeClass(env);
    auto* window = env.show<AbsencesWindow>(QStringLiteral("absent"));
    select(window->studentList, student);
    // A snapshot of every file under the test root, compared after the action to show that nothing
    // was written.
    const auto before = tree(env.root());
    (mark ? window->markAbsentItem : window->showAbsencesItem)->trigger();
    QVERIFY(toldOfSharedFile(env));
    QCOMPARE(tree(env.root()), before);
    // The refusal also leaves the list of absent days empty.
    QCOMPARE(window->daysAbsentList->count(), 0);
}

void SharedStudentFilesTest::absencesOfOthersStillWork() {
    TestEnv env;
    makeClass(env);
    auto* window = env.show<AbsencesWindow>(QStringLiteral("absent"));
    select(window->studentList, QStringLiteral("Ann"));
    window->markAbsentItem->trigger();
    // Ann's absence file is Annab.txt. Marking her absent writes the clock's date between hash
    // signs, ending with CRLF.
    QCOMPARE(env.readFile(classFile(QStringLiteral("Annab.txt"))), QByteArray("#2005-06-24#\r\n"));
}

void SharedStudentFilesTest::gradesWindowRefuses_data() {
    QTest::addColumn<QString>("student");
    QTest::newRow("Tom") << QStringLiteral("Tom");
    QTest::newRow("Tomab") << QStringLiteral("Tomab");
}

void SharedStudentFilesTest::gradesWindowRefuses() {
    QFETCH(QString, student);
    TestEnv env;
    makeClass(env);
    const auto before = tree(env.root());
    // Students is the grades window's registry name. Selecting either colliding student makes the
    // load stop after the warning.
    TestEnv::selectStudent(student);
    WindowRegistry::instance().show(QStringLiteral("Students"));
    QVERIFY(toldOfSharedFile(env));
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("Students")));
    QCOMPARE(tree(env.root()), before);
}

void SharedStudentFilesTest::reportCountsNeither() {
    TestEnv env;
    makeClass(env);
    // The dialog log answers No to whatever the report flow asks.
    env.dialogs.answerNo();
    QVERIFY(Flows::run(QStringLiteral("classReport")));
    const QByteArray report = env.readFile(classFile(QStringLiteral("print.txt")));
    // Ann is reported as always; Tomab's grade is neither Tomab's nor Tom's absence.
    QVERIFY(report.contains("\"Ann  \",\"Quiz 1  \",\"Grade:   7\""));
    QVERIFY(!report.contains("\"Tomab  \",\"Quiz 1  \""));
    // Tom and Tomab both show n/a for absences, while Ann, with no absence file, shows 0.
    QCOMPARE(report.count("\"Absences:\",\" \",\"n/a\""), 2);
    QCOMPARE(report.count("\"Absences:\",\" \",0"), 1);
    const QString told = env.dialogs.transcript().last().text;
    QVERIFY2(told.contains(QStringLiteral("- Tom: the files of this student would be one with "
                                          "those of \"Tomab\"")),
             qPrintable(told));
    QVERIFY(told.contains(QStringLiteral("- Tomab: the files of this student would be one with "
                                         "those of \"Tom\"")));
    QCOMPARE(env.readFile(classFile(QStringLiteral("Tomab.txt"))), tomabGrades);
}

// A name longer than any file name, read from a hand-made roster, is shown cut short and no
// file is made of it or of its cut form.
void SharedStudentFilesTest::overlongNameIsNeverAPath() {
    TestEnv env;
    makeClass(env);
    // One million characters, far past any file-name length. The list shows the first 40 followed
    // by an ellipsis character.
    const QString huge(1'000'000, u'x');
    const QString cut = huge.left(40) + QChar(0x2026);
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"" + huge.toLatin1() + "\"\r\n");
    const auto before = tree(env.root());

    auto* window = env.show<AbsencesWindow>(QStringLiteral("absent"));
    QCOMPARE(rows(window->studentList), QStringList{cut});
    select(window->studentList, cut);
    window->markAbsentItem->trigger();
    // Marking lists the students afresh.
    select(window->studentList, cut);
    window->showAbsencesItem->trigger();
    // One dialog per action, and both name the length problem.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    for (const DialogRecord& told : env.dialogs.transcript())
        QVERIFY(told.text.contains(QStringLiteral("longer than a file name")));
    QCOMPARE(tree(env.root()), before);

    env.dialogs.answerNo();
    QVERIFY(Flows::run(QStringLiteral("classReport")));
    const QByteArray report = env.readFile(classFile(QStringLiteral("print.txt")));
    // The report stays under 1000 bytes, so the full name was not written into it.
    QVERIFY(report.size() < 1000);
    QVERIFY(
        env.dialogs.transcript().last().text.contains(QStringLiteral("longer than a file name")));
}

// "Ann" and "ann" of a roster edited by hand would be one grade file and one absence file: no
// window reads or writes them, the sheet and the report tell why, and Ann's grade stays hers.
void SharedStudentFilesTest::namesInOtherCapitalsKeepTheirFilesApart_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("grades window") << QStringLiteral("Students");
    QTest::newRow("absences window") << QStringLiteral("absent");
    QTest::newRow("class report") << QStringLiteral("report");
    QTest::newRow("grade sheet") << QStringLiteral("GradeSheetWindow");
}

void SharedStudentFilesTest::namesInOtherCapitalsKeepTheirFilesApart() {
    QFETCH(QString, window);
    TestEnv env;
    makeClass(env);
    // Replaces the roster with two names that are equal apart from case.
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann\"\r\n\"ann\"\r\n");
    const auto before = tree(env.root());
    const QString told = QStringLiteral("names that differ only in capital letters");
    // Each row takes one branch. The report branch returns early because the flow writes
    // print.txt, which would change the tree compared at the end.
    if (window == QStringLiteral("Students")) {
        TestEnv::selectStudent(QStringLiteral("ann"));
        WindowRegistry::instance().show(window);
        QVERIFY(!WindowRegistry::instance().isLoaded(window));
        QVERIFY(env.dialogs.transcript().last().text.contains(told));
    } else if (window == QStringLiteral("absent")) {
        auto* absences = env.show<AbsencesWindow>(window);
        select(absences->studentList, QStringLiteral("ann"));
        absences->markAbsentItem->trigger();
        QVERIFY(env.dialogs.transcript().last().text.contains(told));
    } else if (window == QStringLiteral("report")) {
        env.dialogs.answerNo();
        QVERIFY(Flows::run(QStringLiteral("classReport")));
        const QByteArray report = env.readFile(classFile(QStringLiteral("print.txt")));
        QVERIFY(!report.contains("Grade:   7"));
        QVERIFY(env.dialogs.transcript().last().text.contains(
            QStringLiteral("- ann: the files of this student would be one with those of \"Ann\"")));
        return;
    } else {
        auto* sheet = env.show<GradeSheetWindow>(window);
        QVERIFY(sheet);
        for (int row = 0; row < 2; ++row) {
            // Both rows of the sheet carry the explanation, and each refuses a grade entered in
            // column 1.
            QVERIFY(sheet->model->nameProblem(row).contains(told));
            QVERIFY(!sheet->edits->enterGrade(row, 1, QStringLiteral("10")));
        }
    }
    QCOMPARE(tree(env.root()), before);
}

QTEST_MAIN(SharedStudentFilesTest)
#include "tst_shared_student_files.moc"
