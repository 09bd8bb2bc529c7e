/*
 * Tests GradeImport on tables given as rows of strings. layoutOf finds the heading and points
 * rows, suggested maps each column to be skipped, matched to an existing master grade or added as
 * a new one, plan compares the table with the class's files without writing, and apply writes the
 * master file, the grade files and the policy marks. Each test follows that order, and some change
 * the mapping by hand between suggested and plan. A student whose file changed after plan is
 * reported and not written by apply.
 */
#include "drives.h"
#include "grade_import.h"
#include "grading_policy.h"
#include "store_env.h"

#include <QtTest>

// Grades brought in from a spreadsheet's table: the layouts found, the mapping suggested, the
// plan checked as typing is, and each student's file written once.
class GradeImportTest : public QObject {
    Q_OBJECT
private slots:
    void layoutsAndSuggestedMappings();
    void mappableColumns();
    void categoryOfNewWork_data();
    void categoryOfNewWork();
    void handMadeFileThroughPlanAndApply();
    void marksAndNames();
    void studentChangedSinceThePreviewIsLeftAlone();
};

namespace {
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// S and L turn UTF-8 literals into a QString and a QStringList, to keep the table rows short.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The class has three students. Ann has both master grades, Bo's grade file exists but is empty,
// and Cy has no grade file at all.
void makeClass(const StoreEnv& env) {
    env.writeFile(Paths::studentsFile(classPath),
                  "\"Ann Lee\"\r\n\"Bo Van der Berg\"\r\n\"Cy\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz 1\",10\r\n\"Essay\",40\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                  "\"Quiz 1\",\"8\"\r\n\"Essay\",\"30\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Bo Van der Berg")), "");
}

using Kind = GradeImport::Target::Kind;
// kindsOf gives each target's kind in column order, so a whole mapping compares as one list.
QList<Kind> kindsOf(const GradeImport::Mapping& mapping) {
    QList<Kind> kinds;
    for (const GradeImport::Target& target : mapping.targets)
        kinds.append(target.kind);
    return kinds;
}
} // namespace

void GradeImportTest::layoutsAndSuggestedMappings() {
    const QStringList masters = L({"Quiz 1", "Essay"});
    // The sheet's own export: the policy line, headings, points, students, statistics.
    const QList<QStringList> sheet = {
        L({"Grading policy: Points"}),
        L({"Name", "Quiz 1", "Essay", "Total", "Percent", "Grade %", "Letter"}),
        L({"Points possible", "10", "40", "50", "", "", ""}),
        L({"Ann Lee", "8", "30", "38", "76.00%", "76.00%", "C"})};
    // The policy line in row 0 is not taken as the headings, which are found in row 1 with the
    // points in row 2.
    GradeImport::Layout layout = GradeImport::layoutOf(sheet);
    QCOMPARE(layout.headingRow, 1);
    QCOMPARE(layout.pointsRow, 2);
    GradeImport::Mapping mapping = GradeImport::suggested(sheet, layout, masters);
    QCOMPARE(mapping.nameColumn, 0);
    QCOMPARE(mapping.form, GradeImport::NameForm::AsOnRoster);
    // Only Quiz 1 and Essay map to master grades. Name and the total, percent and letter columns
    // are skipped.
    QCOMPARE(kindsOf(mapping), (QList<Kind>{Kind::Skip, Kind::Master, Kind::Master, Kind::Skip,
                                            Kind::Skip, Kind::Skip, Kind::Skip}));

    // A learning platform's layout: "Last, First" names, ids and a column the class lacks.
    const QList<QStringList> platform = {
        L({"Student", "ID", "SIS User ID", "SIS Login ID", "Section", "ESSAY ", "Lab 2",
           "Current Score"}),
        L({"    Points Possible", "", "", "", "", "40", "20", "(read only)"}),
        L({"Lee, Ann", "", "", "", "Math 7", "31", "18", "80"}),
        L({"Van der Berg, Bo", "", "", "", "Math 7", "", "15", "75"})};
    // The points row is found even though its label starts with spaces.
    layout = GradeImport::layoutOf(platform);
    QCOMPARE(layout.pointsRow, 1);
    mapping = GradeImport::suggested(platform, layout, masters);
    QCOMPARE(mapping.form, GradeImport::NameForm::LastCommaFirst);
    // "ESSAY " matches the master Essay despite its case and trailing space, and it takes the
    // master's spelling. Lab 2 becomes a new master grade and Current Score is skipped.
    QCOMPARE(kindsOf(mapping),
             (QList<Kind>{Kind::Skip, Kind::Skip, Kind::Skip, Kind::Skip, Kind::Skip, Kind::Master,
                          Kind::NewMaster, Kind::Skip}));
    QCOMPARE(mapping.targets[5].description, QStringLiteral("Essay"));

    StoreEnv env;
    makeClass(env);
    // The "Last, First" names match the roster, and Lab 2's points come from the points row.
    const GradeImport::Plan plan = GradeImport::plan(classPath, platform, layout, mapping);
    QVERIFY(plan.unknownNames.isEmpty());
    QCOMPARE(plan.newMasters.size(), 1);
    QCOMPARE(plan.newMasters.first().description, QStringLiteral("Lab 2"));
    QCOMPARE(plan.newMasters.first().points, qint16(20));
    QCOMPARE(plan.changes.size(), 3);

    // The names, and so the points possible, in the second column.
    const QList<QStringList> second = {L({"ID", "Student", "Lab 2"}),
                                       L({"", "Points Possible", "20"}), L({"7", "Ann Lee", "18"})};
    // With the names in column 1, the points label is looked for in that column too.
    layout = GradeImport::layoutOf(second);
    QCOMPARE(layout.pointsRow, 1);
    mapping = GradeImport::suggested(second, layout, masters);
    QCOMPARE(mapping.nameColumn, 1);
    const GradeImport::Plan fromSecond = GradeImport::plan(classPath, second, layout, mapping);
    QVERIFY(fromSecond.unknownNames.isEmpty());
    QCOMPARE(fromSecond.newMasters.size(), 1);
    QCOMPARE(fromSecond.newMasters.first().points, qint16(20));
}

void GradeImportTest::categoryOfNewWork_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("category");
    QTest::newRow("named for the category") << S("Quiz 3") << S("Quizzes");
    QTest::newRow("any case") << S("test 4") << S("Tests");
    QTest::newRow("no plural") << S("Homework 2") << S("Homework");
    // Else the category of the latest work that has one (Essay has none).
    QTest::newRow("latest work's") << S("Poster") << S("Projects");
}

void GradeImportTest::categoryOfNewWork() {
    QFETCH(QString, work);
    QFETCH(QString, category);
    GradingPolicy::Policy policy;
    // Categories carry their weights, and the rules give categories only to Model and Test 1.
    policy.categories = {
        {S("Tests"), 50, 0}, {S("Quizzes"), 20, 0}, {S("Homework"), 10, 0}, {S("Projects"), 20, 0}};
    policy.rules.insert(S("Model"), {S("Projects"), false, false});
    policy.rules.insert(S("Test 1"), {S("Tests"), false, false});
    // In this master order the latest work with a category is Model, which is why Poster gets
    // Projects.
    const QStringList masters = L({"Test 1", "Model", "Essay"});
    QCOMPARE(GradeImport::suggestedCategory(work, policy, masters), category);
    // With an empty policy no category is suggested at all.
    QCOMPARE(GradeImport::suggestedCategory(work, GradingPolicy::Policy(), masters), QString());
}

// The columns the mapping offers: the name column, those the suggestion fills, and those that
// hold a grade or a mark below the headings and the points.
void GradeImportTest::mappableColumns() {
    const QList<QStringList> platform = {
        L({"Student", "ID", "Section", "ESSAY ", "Lab 2", "Current Score", "Notes", "12"}),
        L({"Points Possible", "", "", "", "20", "(read only)", "", ""}),
        L({"Lee, Ann", "", "Math 7", "", "", "80", "late", ""}),
        L({"Van der Berg, Bo", "", "Math 7", "", "15", "75.5", "", ""})};
    const GradeImport::Layout layout = GradeImport::layoutOf(platform);
    const GradeImport::Mapping suggested =
        GradeImport::suggested(platform, layout, L({"Quiz 1", "Essay"}));
    // Column 3 comes in through the suggestion even though it is empty. Columns 4 and 5 hold
    // numbers. The ID, Section, Notes and "12" columns hold no grade or mark.
    QCOMPARE(GradeImport::mappableColumns(platform, layout, suggested), (QList<int>{0, 3, 4, 5}));

    // Marks in any case, and numbers with the file's decimal mark only.
    const QList<QStringList> marks = {L({"Name", "A", "B", "C", "D"}),
                                      L({"Ann", "EX", "12,5", "", "-"}),
                                      L({"Bo", "", "", "mi", "x"})};
    // With no master grades, only the cell contents decide which columns are offered.
    GradeImport::Mapping mapping = GradeImport::suggested(marks, GradeImport::layoutOf(marks), {});
    QCOMPARE(GradeImport::mappableColumns(marks, GradeImport::layoutOf(marks), mapping),
             (QList<int>{0, 1, 3}));
    // Once the decimal mark is a comma, "12,5" reads as a number and column 2 becomes mappable.
    // Column 4's "-" and "x" still never count.
    mapping.decimalComma = true;
    QCOMPARE(GradeImport::mappableColumns(marks, GradeImport::layoutOf(marks), mapping),
             (QList<int>{0, 1, 2, 3}));
}

void GradeImportTest::handMadeFileThroughPlanAndApply() {
    StoreEnv env;
    makeClass(env);
    // As a spreadsheet saves it where the decimal mark is a comma.
    const QList<QStringList> rows = {
        L({"name", "quiz 1", "Essay", "Project"}), L({"Points Possible", "", "", "25"}),
        L({" ann lee ", "9,5", "30", "20"}),       L({"Bo Van der Berg", "abc", "-", "22,5"}),
        L({"Dee Nobody", "5", "5", "5"}),          L({"Cy", "", "41", ""})};
    const GradeImport::Layout layout = GradeImport::layoutOf(rows);
    GradeImport::Mapping mapping = GradeImport::suggested(rows, layout, L({"Quiz 1", "Essay"}));
    // With a comma decimal mark, "9,5" and "22,5" read as 9.5 and 22.5.
    mapping.decimalComma = true;
    // "quiz 1" matches Quiz 1 regardless of case, and Project, which has 25 points possible,
    // becomes a new master grade.
    QCOMPARE(kindsOf(mapping),
             (QList<Kind>{Kind::Skip, Kind::Master, Kind::Master, Kind::NewMaster}));
    const GradeImport::Plan plan = GradeImport::plan(classPath, rows, layout, mapping);
    // " ann lee " still matches Ann Lee, and only Dee Nobody is not on the roster.
    QCOMPARE(plan.unknownNames, QStringList{QStringLiteral("Dee Nobody")});
    QCOMPARE(plan.refused,
             QStringList{QStringLiteral("Bo Van der Berg, Quiz 1: \"abc\": Scores must only be a "
                                        "number")});
    // Cy's 41 is above Essay's 40 points. It is listed here, yet still planned as a change.
    QCOMPARE(plan.abovePossible, QStringList{QStringLiteral("Cy, Essay: 41 of 40")});
    QStringList changes;
    for (const GradeImport::Change& change : plan.changes)
        changes.append(QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(int(change.kind))
                           .arg(change.student, change.description, change.before, change.after));
    // Ann Lee's essay is the grade she has: no change.
    QCOMPARE(changes, L({"1|Ann Lee|Quiz 1|8|9.5", "0|Ann Lee|Project||20",
                         "0|Bo Van der Berg|Project||22.5", "0|Cy|Essay||41"}));

    // Nothing is written until the plan is applied.
    const QByteArray annBefore =
        env.readFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")));
    // Cy's file does not exist before apply.
    QVERIFY(!env.fileExists(Paths::gradeFile(classPath, QStringLiteral("Cy"))));
    const GradeImport::Applied applied = GradeImport::apply(classPath, plan);
    QCOMPARE(applied.written, L({"Ann Lee", "Bo Van der Berg", "Cy"}));
    QVERIFY(applied.notWritten.isEmpty());
    QVERIFY(applied.failure.isEmpty());
    QVERIFY(annBefore != env.readFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee"))));
    // Project is appended to the master file with its 25 points.
    QCOMPARE(env.readFile(Paths::masterGradesFile(classPath)),
             QByteArray("\"Quiz 1\",10\r\n\"Essay\",40\r\n\"Project\",25\r\n"));
    // Quiz 1 is replaced in place by 9.5 and Project is appended, so the order of Ann's file is
    // kept.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee"))),
             QByteArray("\"Quiz 1\",\"9.5\"\r\n\"Essay\",\"30\"\r\n\"Project\",\"20\"\r\n"));
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Bo Van der Berg"))),
             QByteArray("\"Project\",\"22.5\"\r\n"));
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Cy"))),
             QByteArray("\"Essay\",\"41\"\r\n"));
    // No policy file is made, because the table held no marks.
    QVERIFY(!env.fileExists(GradingPolicy::path(classPath)));

    // The same file again changes nothing: Project is a master grade now, and every grade is
    // stored.
    GradeImport::Mapping again =
        GradeImport::suggested(rows, layout, L({"Quiz 1", "Essay", "Project"}));
    again.decimalComma = true;
    const GradeImport::Plan second = GradeImport::plan(classPath, rows, layout, again);
    QVERIFY(second.empty());
}

void GradeImportTest::marksAndNames() {
    StoreEnv env;
    makeClass(env);
    // The stored policy gives Ann's Quiz 1 the mark MI.
    env.writeFile(GradingPolicy::path(classPath),
                  "\"Tallivox grading policy\",1\r\n\"mark\",\"Ann Lee\",\"Quiz 1\",\"MI\"\r\n");
    // Last names and first names in columns of their own.
    const QList<QStringList> rows = {
        L({"Last", "First", "Quiz 1", "Essay"}), L({"Lee", "Ann", "7", "ex"}),
        L({"Van der Berg", "Bo", "MI", "Ex"}), L({"Lee", "Ann", "1", "1"})};
    const GradeImport::Layout layout = GradeImport::layoutOf(rows);
    GradeImport::Mapping mapping = GradeImport::suggested(rows, layout, L({"Quiz 1", "Essay"}));
    // The last and first names come from columns 0 and 1. Column 1's target is cleared so the
    // first names are not imported as grades.
    mapping.nameColumn = 0;
    mapping.firstNameColumn = 1;
    mapping.targets[1] = {};
    const GradeImport::Plan plan = GradeImport::plan(classPath, rows, layout, mapping);
    // Ann's second row is refused, and only her first row is used.
    QCOMPARE(plan.refused, QStringList{QStringLiteral("Ann Lee: named again in row 4; only the "
                                                      "first row was taken.")});
    QStringList changes;
    for (const GradeImport::Change& change : plan.changes)
        changes.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(change.student, change.description, change.before, change.after));
    // Ann's Quiz 1 shows its old mark MI as the value before, and "ex" is stored as EX.
    QCOMPARE(changes, L({"Ann Lee|Quiz 1|MI|7", "Ann Lee|Essay|30|EX", "Bo Van der Berg|Quiz 1||MI",
                         "Bo Van der Berg|Essay||EX"}));
    const GradeImport::Applied applied = GradeImport::apply(classPath, plan);
    // Only Ann and Bo are written, because Cy has no row.
    QCOMPARE(applied.written.size(), 2);
    // The grade replaces the missing mark; the excused essay's grade goes.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee"))),
             QByteArray("\"Quiz 1\",\"7\"\r\n"));
    // After apply, the policy holds no mark for Ann's Quiz 1, an excused mark for her Essay and a
    // missing mark for Bo's Quiz 1.
    const GradingPolicy::Policy policy = *GradingPolicy::read(classPath).policy;
    QCOMPARE(policy.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1")),
             GradingPolicy::Mark::None);
    QCOMPARE(policy.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Essay")),
             GradingPolicy::Mark::Excused);
    QCOMPARE(policy.markOf(QStringLiteral("Bo Van der Berg"), QStringLiteral("Quiz 1")),
             GradingPolicy::Mark::Missing);
}

void GradeImportTest::studentChangedSinceThePreviewIsLeftAlone() {
    StoreEnv env;
    makeClass(env);
    const QList<QStringList> rows = {L({"Name", "Quiz 1"}), L({"Ann Lee", "10"}),
                                     L({"Bo Van der Berg", "9"})};
    const GradeImport::Layout layout = GradeImport::layoutOf(rows);
    // The plan is made while Ann's file still holds its first grades.
    const GradeImport::Plan plan = GradeImport::plan(
        classPath, rows, layout, GradeImport::suggested(rows, layout, L({"Quiz 1", "Essay"})));
    const QByteArray elsewhere = "\"Quiz 1\",\"8\"\r\n\"Essay\",\"31\"\r\n";
    // Ann's file is rewritten after the plan, so her planned change no longer matches.
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")), elsewhere);
    const GradeImport::Applied applied = GradeImport::apply(classPath, plan);
    QCOMPARE(applied.written, QStringList{QStringLiteral("Bo Van der Berg")});
    // Ann is reported with the reason and her file keeps the bytes written after the plan, while
    // Bo is written as planned.
    QCOMPARE(applied.notWritten,
             QStringList{QStringLiteral("Ann Lee (the grades changed since the preview)")});
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee"))), elsewhere);
    QCOMPARE(env.readFile(Paths::gradeFile(classPath, QStringLiteral("Bo Van der Berg"))),
             QByteArray("\"Quiz 1\",\"9\"\r\n"));
}

QTEST_MAIN(GradeImportTest)
#include "tst_grade_import.moc"
