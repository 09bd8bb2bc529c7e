#include "class_grades.h"
#include "drives.h"
#include "store_env.h"

#include <QtTest>

Q_DECLARE_METATYPE(GradingPolicy::Mark)
Q_DECLARE_METATYPE(GradingPolicy::CellState)

// A class gathered once: what every window and export of a whole class formats.
class ClassGradesTest : public QObject {
    Q_OBJECT
private slots:
    void cellStates_data();
    void cellStates();
    void gathersAClass();
    void unreadableSideFilesAreKeptAsFailures();
    void marksAndCommentsTakenWithoutARead();
};

namespace {
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

void makeClass(const StoreEnv& env) {
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::masterGradesFile(classPath),
                  "\"Quiz\",10\r\n\"Test\",50\r\n\"Essay\",40\r\n");
    // Di's name can be no file name, so her files are neither read nor written.
    env.writeFile(Paths::studentsFile(classPath), "\"Cy Adams\"\r\n\"Ann Lee\"\r\n\"di/Ray\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                  "\"Quiz\",\"4\"\r\n\"Test\",\"45\"\r\n\"Quiz\",\"3\"\r\n\"Bonus\",\"2\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Cy Adams")),
                  "\"Quiz\",\"ten\"\r\n\"Essay\",\"30\"\r\n");
    env.writeFile(GradingPolicy::path(classPath), "\"Tallivox grading policy\",1\r\n"
                                                  "\"mode\",\"points\"\r\n"
                                                  "\"mark\",\"Ann Lee\",\"Essay\",\"MI\"\r\n"
                                                  "\"mark\",\"Cy Adams\",\"Essay\",\"EX\"\r\n");
    env.writeFile(CellComments::path(classPath),
                  "\"Tallivox grade comments\",1\r\n"
                  "\"comment\",\"Ann Lee\",\"Test\",\"Well argued\"\r\n");
}
} // namespace

void ClassGradesTest::cellStates_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("adds");
    QTest::addColumn<GradingPolicy::Mark>("mark");
    QTest::addColumn<GradingPolicy::CellState>("state");
    using Mark = GradingPolicy::Mark;
    using State = GradingPolicy::CellState;
    QTest::newRow("nothing") << 0 << false << Mark::None << State::Empty;
    QTest::newRow("graded") << 1 << true << Mark::None << State::Graded;
    QTest::newRow("several adding up") << 2 << true << Mark::None << State::Graded;
    QTest::newRow("no number") << 1 << false << Mark::None << State::Unreadable;
    QTest::newRow("excused") << 0 << false << Mark::Excused << State::Excused;
    QTest::newRow("excused wins over a grade stored since")
        << 1 << true << Mark::Excused << State::Excused;
    QTest::newRow("excused wins over a grade of no number")
        << 1 << false << Mark::Excused << State::Excused;
    QTest::newRow("missing") << 0 << false << Mark::Missing << State::Missing;
    QTest::newRow("a grade stored since ends missing")
        << 1 << true << Mark::Missing << State::Graded;
    QTest::newRow("a grade of no number stored since")
        << 1 << false << Mark::Missing << State::Unreadable;
}

void ClassGradesTest::cellStates() {
    QFETCH(int, records);
    QFETCH(bool, adds);
    QFETCH(GradingPolicy::Mark, mark);
    QFETCH(GradingPolicy::CellState, state);
    StudentSheet::Cell cell;
    cell.records = records;
    if (adds)
        cell.value = 5;
    QCOMPARE(ClassGrades::stateOf(cell, mark), state);
    // The grade computation reads the same rule from its own cells.
    GradingPolicy::Cell counted;
    counted.graded = records > 0;
    if (adds)
        counted.earned = 5;
    counted.mark = mark;
    QCOMPARE(GradingPolicy::stateOf(counted), state);
}

void ClassGradesTest::gathersAClass() {
    StoreEnv env;
    makeClass(env);
    const ClassGrades::Class gathered(classPath);
    QCOMPARE(gathered.roster(), (QStringList{QStringLiteral("Cy Adams"), QStringLiteral("Ann Lee"),
                                             QStringLiteral("di/Ray")}));
    QCOMPARE(
        gathered.columns().descriptions(),
        (QStringList{QStringLiteral("Quiz"), QStringLiteral("Test"), QStringLiteral("Essay")}));
    QCOMPARE(gathered.totalPossible(), std::optional<qint32>(100));
    QVERIFY(gathered.policy().has_value());

    const QList<ClassGrades::Student> students = gathered.students();
    QCOMPARE(students.size(), 3);
    using State = ClassGrades::CellState;

    // Cy: a quiz of no number, so neither a total nor a grade; his essay excused over its grade.
    const ClassGrades::Student& cy = students[0];
    QVERIFY(cy.open());
    QCOMPARE(cy.stateIn(0), State::Unreadable);
    QCOMPARE(cy.stateIn(1), State::Empty);
    QCOMPARE(cy.stateIn(2), State::Excused);
    QCOMPARE(cy.total(), std::optional<qint32>());
    QCOMPARE(gathered.ratio(cy), std::optional<double>());
    QVERIFY(cy.result.notKnown);

    // Ann: two quiz records added up, a grade of no master description in the total (not in the
    // policy's grade), her essay missing and counting 0 in the policy's grade.
    const ClassGrades::Student& ann = students[1];
    QCOMPARE(ann.cells[0].records, 2);
    QCOMPARE(ann.cells[0].value, std::optional<double>(7));
    QCOMPARE(ann.cells.last().records, 1);
    QCOMPARE(ann.stateIn(0), State::Graded);
    QCOMPARE(ann.stateIn(2), State::Missing);
    QCOMPARE(ann.total(), std::optional<qint32>(54));
    QCOMPARE(gathered.ratio(ann), std::optional<double>(0.54));
    QCOMPARE(ann.result.grade, std::optional<double>(52));
    QCOMPARE(gathered.comment(QStringLiteral("Ann Lee"), 1), QStringLiteral("Well argued"));
    QCOMPARE(gathered.comment(QStringLiteral("Ann Lee"), 0), QString());

    // Di: listed, never read.
    const ClassGrades::Student& di = students[2];
    QVERIFY(!di.open());
    QVERIFY(!di.problem.isEmpty());
    QCOMPARE(di.total(), std::optional<qint32>());
    QCOMPARE(di.stateIn(0), State::Empty);

    // One student read alone is the same as in the whole class; a file shared with the class's
    // texts reads the same figures.
    const ClassGrades::Student alone =
        gathered.student(QStringLiteral("Ann Lee"), ClassGrades::Texts::PartsOfFile);
    QCOMPARE(alone.total(), ann.total());
    QCOMPARE(StudentSheet::shownText(alone.grades, alone.cells[1]), QStringLiteral("45"));
    QCOMPARE(alone.marks, ann.marks);
}

void ClassGradesTest::unreadableSideFilesAreKeptAsFailures() {
    StoreEnv env;
    makeClass(env);
    env.writeFile(GradingPolicy::path(classPath), "\"not a policy\"\r\n");
    env.writeFile(CellComments::path(classPath), "garbage");
    const ClassGrades::Class gathered(classPath);
    // The class reads as one without them; the marks go with the policy.
    QVERIFY(gathered.policyFailure().has_value());
    QVERIFY(gathered.commentsFailure().has_value());
    QVERIFY(!gathered.policy().has_value());
    QVERIFY(gathered.policySummary().isEmpty());
    const ClassGrades::Student cy = gathered.student(QStringLiteral("Cy Adams"));
    QCOMPARE(cy.stateIn(2), ClassGrades::CellState::Graded);
    QCOMPARE(gathered.comment(QStringLiteral("Ann Lee"), 1), QString());
}

void ClassGradesTest::marksAndCommentsTakenWithoutARead() {
    StoreEnv env;
    makeClass(env);
    ClassGrades::Class gathered(classPath);
    ClassGrades::Student ann = gathered.student(QStringLiteral("Ann Lee"));
    gathered.setMark(ann.name, 1, GradingPolicy::Mark::Excused);
    gathered.workOut(ann);
    QCOMPARE(ann.stateIn(1), ClassGrades::CellState::Excused);
    // The quiz alone counts now, with the missing essay: 7 of 50.
    QCOMPARE(ann.result.grade, std::optional<double>(14));
    gathered.setComment(ann.name, 1, QString());
    QCOMPARE(gathered.comment(ann.name, 1), QString());
    gathered.setComment(ann.name, 0, QStringLiteral("Late"));
    QCOMPARE(gathered.comment(ann.name, 0), QStringLiteral("Late"));
}

QTEST_GUILESS_MAIN(ClassGradesTest)
#include "tst_class_grades.moc"
