/*
 * Tests how the school year, work dates and grading periods are stored, refused, assigned and
 * graded. Most tests build a fresh StoreEnv holding one or more classes and then go through
 * SchoolYear, WorkDates, ClosedPeriods and ClassGrades, checking both their results and the bytes
 * left on disk. quarters() supplies the fixture year used throughout. The grading tests build a
 * GradingPeriods::Computation from a policy, the work list, the period assignment and the final
 * parts, and then compare period and final grades with sums worked out by hand. The closing test
 * depends on its order of steps: it saves the year, damages a file, restores it, closes and
 * finally reopens.
 */
#include "class_grades.h"
#include "closed_periods.h"
#include "drives.h"
#include "file_ops.h"
#include "grading_periods.h"
#include "school_year.h"
#include "step_plan.h"
#include "store_env.h"
#include "work_dates.h"

#include <QtTest>

// The school year and the dates of work as their files keep them, the bad input each refuses,
// the period each piece of work belongs to, and the period and final grades worked out of them.
namespace {
// The default year of 2026 covers the autumn dates, so spring dates pass 2027 themselves.
QDate day(int month, int dayOfMonth, int year = 2026) {
    return QDate(year, month, dayOfMonth);
}

// Four quarters of the year 2026-27, no weights set, one break.
SchoolYear::Year quarters() {
    SchoolYear::Year year;
    // The fields are name, first day, last day, weight and closed. Q2 ends Friday 1/15/2027 and Q3
    // starts Tuesday 1/19/2027, so the gap holds one weekday (Monday the 18th). Q1 and Q2, and Q3
    // and Q4, meet Friday to Monday with no weekday between.
    year.periods = {{QStringLiteral("Q1"), day(8, 24), day(10, 23), std::nullopt, false},
                    {QStringLiteral("Q2"), day(10, 26), day(1, 15, 2027), std::nullopt, false},
                    {QStringLiteral("Q3"), day(1, 19, 2027), day(3, 26, 2027), std::nullopt, false},
                    {QStringLiteral("Q4"), day(3, 29, 2027), day(6, 4, 2027), std::nullopt, false}};
    // The break runs 12/21/2026 to 1/1/2027, and the isSchoolDay checks test against it.
    year.daysOff = {{day(12, 21), day(1, 1, 2027), QStringLiteral("Winter break")}};
    return year;
}

// The fields are points possible, graded, points earned and mark. The ungraded Q3 cell in
// periodAndFinalGrades passes false and no earned points instead.
GradingPolicy::Cell graded(double earned, double possible) {
    return {possible, true, earned, GradingPolicy::Mark::None};
}
} // namespace

class SchoolYearTest : public QObject {
    Q_OBJECT
private slots:
    void yearIsKeptAndReadBack();
    void badYearIsRefusedNamingTheField_data();
    void badYearIsRefusedNamingTheField();
    void damagedYearIsToldAndNeverWrittenOver();
    void workBelongsToThePeriodOfItsDates_data();
    void workBelongsToThePeriodOfItsDates();
    void workDatesAreKeptByDescription();
    void periodAndFinalGrades_data();
    void periodAndFinalGrades();
    void finalPartsOfAClass();
    void closingKeepsEveryClassesGradesOfThePeriod();
};

// With no file yet, load reports neither a year nor a failure, which tells a missing year apart
// from a damaged one.
void SchoolYearTest::yearIsKeptAndReadBack() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    QVERIFY(!SchoolYear::load().year && !SchoolYear::load().failure);
    SchoolYear::Year year = quarters();
    year.periods[1].weight = 30;
    year.periods[0].closed = true;
    // The swap puts Q4 first and the closed Q1 last, and the next line pads Q4's name. The checks
    // below expect Q1 back at index 0, still closed, and a plain "Q4" at index 3, so what is read
    // back is ordered by date with trimmed names. Q2's weight of 30 stays at index 1 through the
    // swap.
    std::swap(year.periods[0], year.periods[3]);
    year.periods[0].name = QStringLiteral("  Q4 ");
    SchoolYear::save(year);
    const SchoolYear::Loaded loaded = SchoolYear::load();
    QVERIFY(loaded.year && !loaded.failure);
    QCOMPARE(loaded.year->periods.size(), 4);
    QCOMPARE(loaded.year->periods[0].name, QStringLiteral("Q1"));
    QVERIFY(loaded.year->periods[0].closed);
    QCOMPARE(loaded.year->periods[1].weight, std::optional<double>(30));
    QCOMPARE(loaded.year->periods[3].name, QStringLiteral("Q4"));
    QCOMPARE(loaded.year->periods[3].last, day(6, 4, 2027));
    QCOMPARE(loaded.year->daysOff.size(), 1);
    QCOMPARE(loaded.year->daysOff[0].name, QStringLiteral("Winter break"));
    // The stored bytes are exactly the encoding of the year read back.
    QCOMPARE(env.readFile(SchoolYear::path()), SchoolYear::encode(*loaded.year));

    // 12/18/2026 is a Friday in Q2, just before the break.
    QVERIFY(loaded.year->isSchoolDay(day(12, 18)));
    QVERIFY(!loaded.year->isSchoolDay(day(12, 21)));      // the break
    QVERIFY(!loaded.year->isSchoolDay(day(12, 19)));      // a Saturday
    // Monday 1/18/2027 is the one gap weekday. warningsAbout counts it and says work due then
    // falls to Q2, the period before.
    QVERIFY(!loaded.year->isSchoolDay(day(1, 18, 2027))); // between Q2 and Q3
    QCOMPARE(SchoolYear::warningsAbout(*loaded.year),
             QStringList{QStringLiteral("1 weekdays between Q2 and Q3 belong to no period; work "
                                        "due then counts in Q2.")});
}

// Each row replaces the second period (index 1) with one bad field and expects a single problem.
// The problem names the period by its 1-based number, plus its name when it has one. A weight of
// 0.0 is accepted, since only below 0 is refused.
void SchoolYearTest::badYearIsRefusedNamingTheField_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("problem");
    // A default QDate is invalid, which is how a row has no first day.
    const QDate none;
    QTest::newRow("no name") << 1 << QStringLiteral(" ") << day(10, 26) << day(1, 15, 2027) << 0.0
                             << QStringLiteral("Period 2: type the period's name.");
    // "q1" clashes with "Q1", so names are compared without regard to case.
    QTest::newRow("same name") << 1 << QStringLiteral("q1") << day(10, 26) << day(1, 15, 2027)
                               << 0.0
                               << QStringLiteral("Period 2 (q1): another period has this name.");
    QTest::newRow("no first day") << 1 << QStringLiteral("Q2") << none << day(1, 15, 2027) << 0.0
                                  << QStringLiteral("Period 2 (Q2): the first day is not a date.");
    QTest::newRow("last before first")
        << 1 << QStringLiteral("Q2") << day(10, 26) << day(10, 25) << 0.0
        << QStringLiteral("Period 2 (Q2): the last day (10/25/2026) is before the first day "
                          "(10/26/2026).");
    // Q2 starting 10/23, Q1's last day, counts as an overlap, so a period's last day is part of
    // it.
    QTest::newRow("overlap") << 1 << QStringLiteral("Q2") << day(10, 23) << day(1, 15, 2027) << 0.0
                             << QStringLiteral("Period 1 (Q1) and period 2 (Q2) overlap.");
    QTest::newRow("negative weight")
        << 1 << QStringLiteral("Q2") << day(10, 26) << day(1, 15, 2027) << -5.0
        << QStringLiteral("Period 2 (Q2): the weight cannot be below 0.");
}

// The problem is reported three ways: by problemsWith, as the StoreError detail with the
// InvalidValue number, and by no file being written.
void SchoolYearTest::badYearIsRefusedNamingTheField() {
    QFETCH(int, period);
    QFETCH(QString, name);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(double, weight);
    QFETCH(QString, problem);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    SchoolYear::Year year = quarters();
    year.periods[period] = {name, first, last, weight, false};
    QCOMPARE(SchoolYear::problemsWith(year), QStringList{problem});
    try {
        SchoolYear::save(year);
        QFAIL("saved");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), InvalidValue);
        QCOMPARE(error.detail(), problem);
    }
    // The env had no year file before, so its absence shows the refused save wrote nothing.
    QVERIFY(!FileOps::exists(SchoolYear::path()));
}

void SchoolYearTest::damagedYearIsToldAndNeverWrittenOver() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // The period record holds text where a date belongs, so the header reads but the record does
    // not.
    const QByteArray damaged = "\"Tallivox school year\",1\r\n\"period\",\"Q1\",\"soon\"\r\n";
    env.writeFile(SchoolYear::path(), damaged);
    const SchoolYear::Loaded loaded = SchoolYear::load();
    QVERIFY(!loaded.year && loaded.failure);
    QCOMPARE(loaded.failure->detail(), QStringLiteral("The file of the school year is damaged: it "
                                                      "holds no date where one belongs."));
    // While the file on disk cannot be read, even a good year is refused, and the damaged bytes
    // stay for the user to see.
    QVERIFY_THROWS_EXCEPTION(StoreError, SchoolYear::save(quarters()));
    QCOMPARE(env.readFile(SchoolYear::path()), damaged);
}

// The due date decides the period, and the assigned date decides when there is no due date. Work
// with neither date goes to the last period. A date before the year goes to the first period,
// after the year to the last, and in a gap to the period before it. For example, assigned 10/20
// (Q1) and due 10/27 (Q2) gives 1, because the due date wins.
void SchoolYearTest::workBelongsToThePeriodOfItsDates_data() {
    QTest::addColumn<QDate>("assigned");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<int>("period");
    const QDate none;
    QTest::newRow("due in Q2") << day(10, 20) << day(10, 27) << 1;
    QTest::newRow("assigned only") << day(10, 20) << none << 0;
    QTest::newRow("neither: the last") << none << none << 3;
    QTest::newRow("due on the last day") << none << day(10, 23) << 0;
    QTest::newRow("due in the gap: before it") << none << day(1, 18, 2027) << 1;
    QTest::newRow("before the year") << none << day(8, 1) << 0;
    QTest::newRow("after the year") << none << day(7, 1, 2027) << 3;
}

void SchoolYearTest::workBelongsToThePeriodOfItsDates() {
    QFETCH(QDate, assigned);
    QFETCH(QDate, due);
    QFETCH(int, period);
    // Only "Work" has dates, so "Undated" always lands in period 3 and always counts as undated.
    // "Work" adds to undated only in the row with both dates invalid, which makes 2.
    const GradingPeriods::Assignment assignment =
        GradingPeriods::assign(quarters(), {{QStringLiteral("Work"), {assigned, due}}},
                               {QStringLiteral("Work"), QStringLiteral("Undated")});
    QCOMPARE(assignment.periodOf, (QList<int>{period, 3}));
    QCOMPARE(assignment.undated, assigned.isValid() || due.isValid() ? 1 : 2);
}

// assignIfUndated leaves Test 1's stored dates alone and gives Quiz an assigned date with no due
// date. Storing empty dates then removes Quiz's entry.
void SchoolYearTest::workDatesAreKeptByDescription() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString math = Paths::classPath(QStringLiteral("Math 7"));
    WorkDates::store(math, QStringLiteral("Test 1"), {day(9, 1), day(9, 8)});
    WorkDates::assignIfUndated(math, QStringLiteral("Test 1"), day(9, 3));
    WorkDates::assignIfUndated(math, QStringLiteral("Quiz"), day(9, 3));
    WorkDates::ByDescription dates = WorkDates::load(math).dates;
    QCOMPARE(dates.size(), 2);
    QCOMPARE(dates[QStringLiteral("Test 1")], (WorkDates::Dates{day(9, 1), day(9, 8)}));
    QCOMPARE(dates[QStringLiteral("Quiz")], (WorkDates::Dates{day(9, 3), {}}));
    WorkDates::store(math, QStringLiteral("Quiz"), {});
    dates = WorkDates::load(math).dates;
    QCOMPARE(dates.keys(), QStringList{QStringLiteral("Test 1")});
    // Parsing the file's bytes gives the same map that load returns.
    QCOMPARE(WorkDates::fromBytes(env.readFile(WorkDates::path(math))), dates);
}

// Two pieces of work a quarter (10 points each, one Q2 piece a quiz of 20), hand worked out.
void SchoolYearTest::periodAndFinalGrades_data() {
    QTest::addColumn<QList<std::optional<double>>>("weights");
    QTest::addColumn<int>("drop");
    // The exam is a final component taken on column 6, "Q4 b".
    QTest::addColumn<double>("exam");                // Q4 b's weight as a part of its own; -1: none
    QTest::addColumn<QList<double>>("periodGrades"); // -1: none
    QTest::addColumn<double>("final");               // -1: none
    QTest::addColumn<QString>("letter");
    // unset is an empty optional, meaning a period with no weight of its own. Worked example for
    // the drop row: Q1 drops the 8 for 9/10 = 90, Q2 drops the quiz for 10/10 = 100, Q3 has no
    // grade, and Q4 drops the 5 for 100. That gives (90 + 100 + 100) / 3 = 96.67, an A.
    const auto unset = std::optional<double>();
    // Q1 9+8 of 20 = 85; Q2 10+12 of 30 = 73.33; Q3 no graded work; Q4 5+10 of 20 = 75.
    QTest::newRow("same weights") << QList<std::optional<double>>{unset, unset, unset, unset} << 0
                                  << -1.0 << QList<double>{85, 100.0 * 22 / 30, -1, 75} << 77.78
                                  << QStringLiteral("C");
    // (0.4 x 85 + 0.2 x 73.33 + 0.2 x 75) / 0.8 = 79.58: Q3's weight goes to the rest.
    QTest::newRow("weights") << QList<std::optional<double>>{40.0, 20.0, 20.0, 20.0} << 0 << -1.0
                             << QList<double>{85, 100.0 * 22 / 30, -1, 75} << 79.58
                             << QStringLiteral("C");
    // A period without a weight among weighted ones counts for nothing.
    QTest::newRow("one weight") << QList<std::optional<double>>{unset, 50.0, unset, unset} << 0
                                << -1.0 << QList<double>{85, 100.0 * 22 / 30, -1, 75} << 73.33
                                << QStringLiteral("C");
    // Drops are per period: each period drops one of its two (Q2 the quiz, 12 of 20).
    QTest::newRow("drop per period")
        << QList<std::optional<double>>{unset, unset, unset, unset} << 1 << -1.0
        << QList<double>{90, 100, -1, 100} << 96.67 << QStringLiteral("A");
    // Q4 b (10 of 10) counts 20% on its own, leaving Q4 a alone in Q4 (5 of 10): the periods
    // share the other 80%, 20% each, and Q3's share goes to the rest:
    // (20 x 85 + 20 x 73.33 + 20 x 50 + 20 x 100) / 80 = 77.08.
    QTest::newRow("final exam, same weights")
        << QList<std::optional<double>>{unset, unset, unset, unset} << 0 << 20.0
        << QList<double>{85, 100.0 * 22 / 30, -1, 50} << 77.08 << QStringLiteral("C");
    // (40 x 85 + 20 x 73.33 + 20 x 50 + 20 x 100) / 100 = 78.67.
    QTest::newRow("final exam, weights")
        << QList<std::optional<double>>{40.0, 20.0, 20.0, 20.0} << 0 << 20.0
        << QList<double>{85, 100.0 * 22 / 30, -1, 50} << 78.67 << QStringLiteral("C");
    // A final exam of 100% leaves the periods nothing.
    QTest::newRow("final exam alone")
        << QList<std::optional<double>>{unset, unset, unset, unset} << 0 << 100.0
        << QList<double>{85, 100.0 * 22 / 30, -1, 50} << 100.0 << QStringLiteral("A");
}

// Every piece of work is ruled into one category, "All", at 100% with the row's drop count, so
// each period grade is points earned over points possible after drops.
void SchoolYearTest::periodAndFinalGrades() {
    QFETCH(QList<std::optional<double>>, weights);
    QFETCH(int, drop);
    QFETCH(double, exam);
    QFETCH(QList<double>, periodGrades);
    QFETCH(double, final);
    QFETCH(QString, letter);
    const QStringList work{QStringLiteral("Q1 a"), QStringLiteral("Q1 b"),
                           QStringLiteral("Q2 a"), QStringLiteral("Q2 quiz"),
                           QStringLiteral("Q3 a"), QStringLiteral("Q4 a"),
                           QStringLiteral("Q4 b")};
    WorkDates::ByDescription dates;
    // Due dates pair with the work by index: two in Q1, two in Q2 (12/3 is before the break), one
    // in Q3 and two in Q4. No work has an assigned date.
    const QList<QDate> due{day(9, 10),      day(10, 1),      day(11, 5),     day(12, 3),
                           day(2, 2, 2027), day(4, 6, 2027), day(5, 5, 2027)};
    for (int i = 0; i < work.size(); ++i)
        dates.insert(work[i], {QDate(), due[i]});
    GradingPolicy::Policy policy;
    policy.categories = {{QStringLiteral("All"), 100, drop}};
    for (const QString& description : work)
        policy.rules.insert(description, {QStringLiteral("All"), false, false});
    GradingPeriods::FinalParts parts{weights, {}};
    // Column 6 is the index of "Q4 b" in work. As a component it leaves Q4's period grade to Q4 a
    // alone, 5/10 = 50 in the exam rows.
    if (exam >= 0)
        parts.components.append({6, exam});
    const GradingPeriods::Computation computation(
        policy, work, GradingPeriods::assign(quarters(), dates, work), parts);
    // Columns 2 and 3 ("Q2 a", "Q2 quiz") are due 11/5 and 12/3, both inside Q2.
    QCOMPARE(computation.columnsOf(1), (QList<int>{2, 3}));
    const QList<GradingPolicy::Cell> cells{graded(9, 10),
                                           graded(8, 10),
                                           graded(10, 10),
                                           graded(12, 20),
                                           {10, false, std::nullopt, GradingPolicy::Mark::None},
                                           graded(5, 10),
                                           graded(10, 10)};
    const QList<GradingPolicy::Result> periods = computation.periodResults(cells);
    QCOMPARE(periods.size(), 4);
    // -1 in the data means the period must have no grade. Other values are compared after rounding
    // on both sides.
    for (int period = 0; period < 4; ++period) {
        if (periodGrades[period] < 0)
            QVERIFY(!periods[period].grade);
        else
            QCOMPARE(GradingPolicy::rounded(*periods[period].grade),
                     GradingPolicy::rounded(periodGrades[period]));
    }
    const QList<GradingPolicy::Result> components = computation.componentResults(cells);
    // One component result is expected exactly when the row sets an exam weight.
    QCOMPARE(components.size(), exam >= 0 ? 1 : 0);
    const GradingPeriods::Final made = computation.finalOf(periods, components);
    QCOMPARE(made.grade, std::optional<double>(final));
    QCOMPARE(made.letter, letter);
}

// A class's own weight of a period stands before the year's; a component of work the class no
// longer has is left out.
void SchoolYearTest::finalPartsOfAClass() {
    // Every period gets a year weight of 25. Only Q1 is overridden by the class (to 10), and the
    // class's Q9 matches no period of the year, so four weights come back.
    SchoolYear::Year year = quarters();
    for (SchoolYear::Period& period : year.periods)
        period.weight = 25;
    GradingPolicy::Policy policy;
    policy.periodWeights = {{QStringLiteral("Q1"), 10}, {QStringLiteral("Q9"), 50}};
    // "Gone" is not in the work list passed below, so it is dropped. "Exam" is found at index 1 of
    // that list.
    policy.finalComponents = {{QStringLiteral("Gone"), 5}, {QStringLiteral("Exam"), 15}};
    const GradingPeriods::FinalParts parts =
        GradingPeriods::finalParts(year, policy, {QStringLiteral("Quiz"), QStringLiteral("Exam")});
    QCOMPARE(parts.periodWeights, (QList<std::optional<double>>{10.0, 25.0, 25.0, 25.0}));
    QCOMPARE(parts.components.size(), 1);
    QCOMPARE(parts.components.first().column, 1);
    QCOMPARE(parts.components.first().weight, 15.0);
}

// Math 7 and Art get the same roster, grades and dates, while "New" has none. The Quiz (due 9/15)
// falls in Q1 and the Test (due 11/2) in Q2. Bo's grade file is empty, so he has nothing graded.
void SchoolYearTest::closingKeepsEveryClassesGradesOfThePeriod() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7"), QStringLiteral("Art"), QStringLiteral("New")});
    const QString math = Paths::classPath(QStringLiteral("Math 7"));
    const QString art = Paths::classPath(QStringLiteral("Art"));
    for (const QString& classPath : {math, art}) {
        env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Bo Li\"\r\n");
        env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz\",10\r\n\"Test\",20\r\n");
        env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                      "\"Quiz\",\"9\"\r\n\"Test\",\"10\"\r\n");
        env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Bo Li")), "");
        WorkDates::store(classPath, QStringLiteral("Quiz"), {day(9, 8), day(9, 15)});
        WorkDates::store(classPath, QStringLiteral("Test"), {QDate(), day(11, 2)});
    }
    SchoolYear::save(quarters());
    // The year's bytes before any closing, for comparing after the refused close and after
    // reopening.
    const QByteArray open = env.readFile(SchoolYear::path());

    // Not before its last day is over.
    QVERIFY_THROWS_EXCEPTION(StoreError, ClosedPeriods::close(0, day(10, 23)));
    // A class whose file of period grades is damaged stops the closing of every class.
    env.writeFile(ClosedPeriods::path(art), "damaged");
    // 10/24 is the day after Q1's last day, so only Art's damaged file stands in the way.
    ClosedPeriods::Outcome outcome = ClosedPeriods::close(0, day(10, 24));
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.failures.size(), 1);
    QVERIFY(outcome.failures.first().startsWith(QStringLiteral("Art: ")));
    // Math's file of closed grades was not written, and the year file still shows Q1 open. Closing
    // changes nothing for any class unless it can be done for all of them.
    QVERIFY(!FileOps::exists(ClosedPeriods::path(math)));
    QCOMPARE(env.readFile(SchoolYear::path()), open);

    // Removing Art's damaged file lets the next close proceed.
    QVERIFY(QFile::remove(env.host(ClosedPeriods::path(art))));
    outcome = ClosedPeriods::close(0, day(10, 24));
    QVERIFY2(outcome.done, qPrintable(outcome.failures.join(u'\n')));
    QVERIFY(SchoolYear::load().year->periods[0].closed);
    // Q1 holds the quiz alone (the test is due in Q2): Ann 9 of 10, Bo nothing graded.
    for (const QString& classPath : {math, art}) {
        const ClosedPeriods::Grades grades = ClosedPeriods::load(classPath).grades;
        const auto q1 = grades.value(QStringLiteral("Q1"));
        QCOMPARE(q1.size(), 2);
        // 9 of 10 is 90, which is an A.
        QCOMPARE(q1[QStringLiteral("Ann Lee")].grade, std::optional<double>(90));
        QCOMPARE(q1[QStringLiteral("Ann Lee")].letter, QStringLiteral("A"));
        QCOMPARE(q1[QStringLiteral("Bo Li")].grade, std::nullopt);
    }
    QVERIFY(!FileOps::exists(StepPlan::path()));
    // A second close of Q1 is refused because the period is already closed.
    QVERIFY_THROWS_EXCEPTION(StoreError, ClosedPeriods::close(0, day(10, 24)));

    // Ann's quiz changed since (5 of 10): the class gathered gives Q1 as kept, and her final
    // is made of it and Q2's 10 of 20, (90 + 50) / 2 = 70 C, rather than 50 F. A damaged file
    // of kept grades is told, and the class reads as one without them.
    env.writeFile(Paths::gradeFile(math, QStringLiteral("Ann Lee")),
                  "\"Quiz\",\"5\"\r\n\"Test\",\"10\"\r\n");
    // The file of kept grades is saved here so it can be put back after the loop damages it.
    const QByteArray kept = env.readFile(ClosedPeriods::path(math));
    for (const bool damaged : {false, true}) {
        if (damaged)
            env.writeFile(ClosedPeriods::path(math), "damaged");
        // With the file of kept grades intact, Q1 reads as the kept 90, and keptDiffers flags that
        // the live Q1 is now 5/10 = 50. When the file is damaged, keptFailure is set and the live
        // grades are used: quiz 5/10 plus test 10/20 gives 15/30 = 50, an F.
        const ClassGrades::Class gathered(math);
        const ClassGrades::Student ann = gathered.student(QStringLiteral("Ann Lee"));
        const ClassGrades::PeriodGrade q1 = ann.periodGrade(0);
        QCOMPARE(gathered.keptFailure().has_value(), damaged);
        QCOMPARE(q1.kept, !damaged);
        QCOMPARE(q1.grade, std::optional<double>(damaged ? 50 : 90));
        QCOMPARE(ann.keptDiffers(0), !damaged);
        QCOMPARE(ann.final.grade, std::optional<double>(damaged ? 50 : 70));
        QCOMPARE(ann.final.letter, damaged ? QStringLiteral("F") : QStringLiteral("C"));
    }
    // The undamaged file is put back so reopen finds it readable.
    env.writeFile(ClosedPeriods::path(math), kept);

    // Reopening clears Q1's closed flag, removes Math's file of kept grades, and leaves the year
    // file byte for byte as it was before closing.
    QVERIFY(ClosedPeriods::reopen(0).done);
    QVERIFY(!SchoolYear::load().year->periods[0].closed);
    QVERIFY(!FileOps::exists(ClosedPeriods::path(math)));
    QCOMPARE(env.readFile(SchoolYear::path()), open);
}

QTEST_GUILESS_MAIN(SchoolYearTest)
#include "tst_school_year.moc"
