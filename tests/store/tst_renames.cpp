/*
 * Tests Renames::renameStudent and renameDescription on a class whose every file that can name a
 * student or an assignment holds such a name. These are the roster, grade and absence files,
 * grading policy marks and rules, cell comments, roster ids, kept period grades, standards
 * evidence and work dates. The success tests check each file after the rename, then compare the
 * whole class folder with a snapshot taken before it, through undo and redo. The refusal table
 * runs each rename that must be refused against the same class and requires the folder to be
 * unchanged and nothing left to undo. A rename to the same name, or to the same name in other
 * capitals, is checked last.
 */
#include "cell_comments.h"
#include "closed_periods.h"
#include "drives.h"
#include "edit_journal.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "one_roster_ids.h"
#include "renames.h"
#include "roster.h"
#include "school_year.h"
#include "standards.h"
#include "store_env.h"
#include "work_dates.h"

#include <QtTest>

// A student or an assignment renamed in every file of the class that names it, as one step
// that undo takes back whole; and every rename that would strand, merge or lose work refused
// with the files as they were.
class RenamesTest : public QObject {
    Q_OBJECT
private slots:
    void studentRenamedInEveryFile();
    void descriptionRenamedInEveryFile();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void sameNameOrOnlyCapitals();
};

namespace {
// Ends with a backslash, because file paths are built by appending names to it.
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
const QString ann = QStringLiteral("Ann Lee");
const QString bo = QStringLiteral("Bo");
const QString quiz = QStringLiteral("Quiz 1");
const QString essay = QStringLiteral("Essay");

// Quiz 1 is work of Q1, which is closed; the essay is work of Q2. Ann has grades, absences, a
// mark, a comment, an identifier and a kept grade; the policy counts the essay as a part of the
// final grade.
void makeClass(const StoreEnv& env) {
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Bo\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz 1\",10\r\n\"Essay\",40\r\n");
    env.writeFile(Paths::gradeFile(classPath, ann), "\"Quiz 1\",\"8\"\r\n\"Essay\",\"30\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, bo), "\"Essay\",\"35\"\r\n");
    env.writeFile(Paths::absenceFile(classPath, ann), "#2026-09-03#\r\n");

    SchoolYear::Year year;
    // The last field marks the first period closed and the second open.
    year.periods = {{QStringLiteral("Q1"), QDate(2026, 8, 20), QDate(2026, 10, 31), {}, true},
                    {QStringLiteral("Q2"), QDate(2026, 11, 1), QDate(2027, 1, 20), {}, false}};
    env.writeFile(SchoolYear::path(), SchoolYear::encode(year));
    // These dates place the quiz inside the closed first period and the essay inside the open
    // second one.
    WorkDates::store(classPath, quiz, {QDate(2026, 9, 1), QDate(2026, 9, 2)});
    WorkDates::store(classPath, essay, {QDate(2026, 11, 10), QDate(2026, 11, 20)});

    GradingPolicy::Policy policy;
    policy.mode = GradingPolicy::Mode::Weighted;
    policy.categories = {{QStringLiteral("Tests"), 100, 0}};
    policy.rules.insert(essay, {QStringLiteral("Tests"), false, true});
    policy.setMark(ann, quiz, GradingPolicy::Mark::Excused);
    policy.setMark(bo, essay, GradingPolicy::Mark::Missing);
    policy.finalComponents = {{essay, 20}};
    GradingPolicy::write(classPath, policy, {ann, bo}, {quiz, essay});
    CellComments::store(classPath, ann, essay, QStringLiteral("Well argued"));
    // Gives ids to both students, both assignments and the category, so the tests can check that
    // an id follows its renamed owner.
    OneRosterIds::extend(classPath, {ann, bo}, {quiz, essay}, {QStringLiteral("Tests")});
    // Kept grades of the closed period, one for each student.
    env.writeFile(ClosedPeriods::path(classPath),
                  ClosedPeriods::encode(
                      {{QStringLiteral("Q1"),
                        {{ann, {85.0, QStringLiteral("B")}}, {bo, {92.0, QStringLiteral("A")}}}}}));
    Standards::Settings standards;
    standards.standards = {{QStringLiteral("W.1"), QStringLiteral("Writing")}};
    standards.alignments.insert(essay, {QStringLiteral("W.1")});
    standards.typed.insert({ann, essay, QStringLiteral("W.1")}, 3);
    Standards::write(classPath, standards);
}

QMap<QString, QByteArray> classFiles(const StoreEnv& env) {
    // A snapshot of every file under the class folder as file name to bytes; the tests look files
    // up in it by bare name.
    return tree(env.host(classPath));
}

// Undo puts every file back as it was, redo as the rename left it.
void undoAndRedo(const StoreEnv& env, EditJournal& journal,
                 const QMap<QString, QByteArray>& before) {
    // Taken before undo, so that redo can be checked against the state the rename left.
    const QMap<QString, QByteArray> after = classFiles(env);
    QVERIFY(journal.undo().done);
    QCOMPARE(classFiles(env), before);
    QVERIFY(journal.redo().done);
    QCOMPARE(classFiles(env), after);
}
} // namespace

void RenamesTest::studentRenamedInEveryFile() {
    StoreEnv env;
    makeClass(env);
    const QMap<QString, QByteArray> before = classFiles(env);
    // Read before the rename, so the id can be shown to move to the new name instead of a new one
    // being issued.
    const QString annsId = OneRosterIds::read(classPath).idOf(OneRosterIds::Kind::Student, ann);
    const QString cy = QStringLiteral("Cy Lee-Park");

    EditJournal journal;
    const Renames::Planned done = Renames::renameStudent(classPath, ann, cy, &journal);
    QCOMPARE(done.refusal, QString());
    QCOMPARE(done.changes.size(), 10);

    QCOMPARE(Roster::names(classPath), QStringList({cy, bo}));
    // Grade and absence files keep their bytes under the new name, and the files under the old
    // name are gone.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, cy)),
             before.value(QStringLiteral("Ann Lee.txt")));
    QCOMPARE(env.readFile(Paths::absenceFile(classPath, cy)),
             before.value(QStringLiteral("Ann Leeab.txt")));
    QVERIFY(!env.fileExists(Paths::gradeFile(classPath, ann)));
    QVERIFY(!env.fileExists(Paths::absenceFile(classPath, ann)));
    const GradingPolicy::Policy policy = *GradingPolicy::read(classPath).policy;
    QCOMPARE(policy.markOf(cy, quiz), GradingPolicy::Mark::Excused);
    QCOMPARE(policy.markOf(bo, essay), GradingPolicy::Mark::Missing);
    // No marks remain under the old name; the other student's mark is untouched.
    QVERIFY(!policy.marks.contains(ann));
    const CellComments::Comments comments = CellComments::read(classPath).comments;
    QCOMPARE(comments.value(cy).value(essay), QStringLiteral("Well argued"));
    QVERIFY(!comments.contains(ann));
    // The other system sees the same student under the new name.
    OneRosterIds::Ids ids = OneRosterIds::read(classPath);
    QCOMPARE(ids.idOf(OneRosterIds::Kind::Student, cy), annsId);
    QVERIFY(!ids.extended());
    const ClosedPeriods::Grades kept = ClosedPeriods::load(classPath).grades;
    // The kept Q1 grade of 85 moves to the new name along with the rest.
    QCOMPARE(kept.value(QStringLiteral("Q1")).value(cy).grade, std::optional<double>(85.0));
    QVERIFY(!kept.value(QStringLiteral("Q1")).contains(ann));
    const Standards::Settings standards = *Standards::load(classPath).settings;
    QCOMPARE(standards.typed,
             (QHash<Standards::EvidenceKey, int>{{{cy, essay, QStringLiteral("W.1")}, 3}}));
    // Work dates and the master grades name no student.
    QCOMPARE(env.readFile(WorkDates::path(classPath)), before.value(QStringLiteral("work.dates")));
    QCOMPARE(env.readFile(Paths::masterGradesFile(classPath)),
             before.value(QStringLiteral("mastergrades2.txt")));

    undoAndRedo(env, journal, before);
}

void RenamesTest::descriptionRenamedInEveryFile() {
    StoreEnv env;
    makeClass(env);
    const QMap<QString, QByteArray> before = classFiles(env);
    // Read before the rename, for the same reason as the student id above.
    const QString essaysId =
        OneRosterIds::read(classPath).idOf(OneRosterIds::Kind::Description, essay);
    const QString paper = QStringLiteral("Term paper");

    EditJournal journal;
    // The rename also sets the total to 50 points, which replaces 40 in the master grades line.
    const Renames::Planned done = Renames::renameDescription(classPath, essay, paper, 50, &journal);
    QCOMPARE(done.refusal, QString());

    QCOMPARE(env.readFile(Paths::masterGradesFile(classPath)),
             QByteArray("\"Quiz 1\",10\r\n\"Term paper\",50\r\n"));
    // In each grade file, only the description field of the essay's record changes; the grade
    // stays as written.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, ann)),
             QByteArray("\"Quiz 1\",\"8\"\r\n\"Term paper\",\"30\"\r\n"));
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, bo)),
             QByteArray("\"Term paper\",\"35\"\r\n"));
    const GradingPolicy::Policy policy = *GradingPolicy::read(classPath).policy;
    QCOMPARE(policy.ruleOf(paper).category, QStringLiteral("Tests"));
    QVERIFY(policy.ruleOf(paper).neverDrop);
    QVERIFY(!policy.rules.contains(essay));
    QCOMPARE(policy.markOf(bo, paper), GradingPolicy::Mark::Missing);
    QCOMPARE(policy.markOf(ann, quiz), GradingPolicy::Mark::Excused);
    // The final-grade component keeps its weight of 20 under the new description.
    QCOMPARE(policy.finalComponents, QList<GradingPolicy::FinalComponent>({{paper, 20}}));
    QCOMPARE(CellComments::read(classPath).comments.value(ann),
             (QHash<QString, QString>{{paper, QStringLiteral("Well argued")}}));
    OneRosterIds::Ids ids = OneRosterIds::read(classPath);
    QCOMPARE(ids.idOf(OneRosterIds::Kind::Description, paper), essaysId);
    QVERIFY(!ids.extended());
    const WorkDates::ByDescription dates = WorkDates::load(classPath).dates;
    QCOMPARE(dates.value(paper), WorkDates::Dates({QDate(2026, 11, 10), QDate(2026, 11, 20)}));
    // The work dates move to the new description and leave no entry under the old one.
    QVERIFY(!dates.contains(essay));
    const Standards::Settings standards = *Standards::load(classPath).settings;
    QCOMPARE(standards.alignments, (QHash<QString, QStringList>{{paper, {QStringLiteral("W.1")}}}));
    QCOMPARE(standards.typed,
             (QHash<Standards::EvidenceKey, int>{{{ann, paper, QStringLiteral("W.1")}, 3}}));
    // The kept grades name no work; the student list and absences no description.
    for (const char* unchanged : {"period.grades", "students.txt", "Ann Leeab.txt"})
        QCOMPARE(env.readFile(classPath + QLatin1String(unchanged)),
                 before.value(QLatin1String(unchanged)));

    undoAndRedo(env, journal, before);
}

void RenamesTest::refusalsChangeNothing_data() {
    QTest::addColumn<bool>("student");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("refusal");
    // Student rows pass 0 points, which renameStudent does not take.
    const auto student = [](const char* row, const QString& from, const QString& to,
                            const QString& refusal) {
        QTest::newRow(row) << true << from << to << 0 << refusal;
    };
    const auto work = [](const char* row, const QString& from, const QString& to, int points,
                         const QString& refusal) {
        QTest::newRow(row) << false << from << to << points << refusal;
    };
    student("another student", ann, bo, QStringLiteral("has a student of that name already"));
    // A name that differs from the other student's only in capitals is refused as the same name.
    student("another student in other capitals", ann, QStringLiteral("BO"),
            QStringLiteral("has a student of that name already"));
    student("not a file name", ann, QStringLiteral("Ann/Lee"), QStringLiteral("cannot contain"));
    student("empty", ann, QString(), QStringLiteral("cannot be empty"));
    student("a class file's name", ann, QStringLiteral("Students"),
            QStringLiteral("the class keeps a file"));
    student("another's absence file", ann, QStringLiteral("boAB"),
            QStringLiteral("would share a file with the student \"Bo\""));
    // Dee is on no list, but refusalsChangeNothing writes a grade file for that name, and that
    // file blocks the rename.
    student("a former student's files", ann, QStringLiteral("Dee"),
            QStringLiteral("still holds the grade or absence file"));
    student("no longer listed", QStringLiteral("Eve"), QStringLiteral("Eva"),
            QStringLiteral("no longer on the student list"));
    // "quiz 1" differs from the quiz only in capitals, so it clashes with it.
    work("another description", essay, QStringLiteral("quiz 1"), 40,
         QStringLiteral("has an assignment of that description already"));
    work("empty description", essay, QStringLiteral("  "), 40, QStringLiteral("cannot be empty"));
    work("unstorable description", essay, QStringLiteral("The \"big\" one"), 40,
         QStringLiteral("cannot hold"));
    // A grade of "Extra" that the second student still holds, with no master grade line for it,
    // blocks that description.
    work("grades of the new name already", essay, QStringLiteral("Extra"), 40,
         QStringLiteral("Bo has grades of \"Extra\" already"));
    // The name stays the same, so the points alone cause this refusal.
    work("total out of range", essay, essay, 32767, QStringLiteral("outside -32768 to 32767"));
    // Quiz 1 is work of the closed Q1: both a new name and new points for it are refused.
    work("work of a closed period renamed", quiz, QStringLiteral("Quiz A"), 10,
         QStringLiteral("Q1, which is closed"));
    work("work of a closed period given points", quiz, quiz, 12,
         QStringLiteral("Q1, which is closed"));
    work("no longer in the master grades", QStringLiteral("Lab"), QStringLiteral("Lab 1"), 5,
         QStringLiteral("no longer in the master grades"));
}

void RenamesTest::refusalsChangeNothing() {
    QFETCH(bool, student);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, points);
    QFETCH(QString, refusal);
    StoreEnv env;
    makeClass(env);
    // A former student's files, and a grade Bo was given of work no longer in the master grades.
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Dee")), "\"Quiz 1\",\"4\"\r\n");
    // Rewritten with an extra grade line, for the "grades of the new name already" row.
    env.writeFile(Paths::gradeFile(classPath, bo), "\"Essay\",\"35\"\r\n\"Extra\",\"2\"\r\n");
    const QMap<QString, QByteArray> before = classFiles(env);

    EditJournal journal;
    const Renames::Planned done =
        student ? Renames::renameStudent(classPath, from, to, &journal)
                : Renames::renameDescription(classPath, from, to, qint16(points), &journal);
    // The refusal is matched as a substring, and the full text is printed when the match fails.
    QVERIFY2(done.refusal.contains(refusal), qPrintable(done.refusal));
    // A refused rename plans no changes, writes nothing and leaves nothing in the journal.
    QVERIFY(done.changes.isEmpty());
    QCOMPARE(classFiles(env), before);
    QVERIFY(!journal.canUndo());
}

void RenamesTest::sameNameOrOnlyCapitals() {
    StoreEnv env;
    makeClass(env);
    const QMap<QString, QByteArray> before = classFiles(env);
    // Nothing to do: no step, nothing to undo.
    EditJournal journal;
    // The same name and, for the essay, the same 40 points it already has, so neither call plans a
    // change.
    QVERIFY(Renames::renameStudent(classPath, bo, bo, &journal).changes.isEmpty());
    QVERIFY(Renames::renameDescription(classPath, essay, essay, 40, &journal).changes.isEmpty());
    QVERIFY(!journal.canUndo());
    QCOMPARE(classFiles(env), before);

    // A name respelt in capitals names the same files, which stay; the records take the new
    // spelling.
    const QString annLower = QStringLiteral("ann lee");
    // Unlike a clash with another student's name in capitals, a change of capitals only to the
    // student's own name is allowed.
    QCOMPARE(Renames::renameStudent(classPath, ann, annLower, &journal).refusal, QString());
    QCOMPARE(Roster::names(classPath), QStringList({annLower, bo}));
    // The grade file is found under the lower-case spelling and still holds both records.
    QCOMPARE(GradeBook::readStudentGrades(Paths::gradeFile(classPath, annLower)).records.size(), 2);
    QCOMPARE(GradingPolicy::read(classPath).policy->markOf(annLower, quiz),
             GradingPolicy::Mark::Excused);
    // The file under the old spelling still exists, because the files are not renamed.
    QVERIFY(env.fileExists(Paths::gradeFile(classPath, ann)));
    // Undo also takes back a rename in capitals only, leaving every file byte for byte as before.
    QVERIFY(journal.undo().done);
    QCOMPARE(classFiles(env), before);
}

QTEST_GUILESS_MAIN(RenamesTest)
#include "tst_renames.moc"
