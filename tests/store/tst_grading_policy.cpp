/*
 * Tests the grading-policy code from outside: the grade computation on small hand-built classes,
 * the drop search against brute force, letter lookup, the summary, problem and warning texts, and
 * the policy file's text form. Computation cases go through the local compute helper, which names
 * each column d0, d1 and so on and gives it a rule, so a case's expected dropped list holds cell
 * indexes. File tests each build a StoreEnv, write or store through the library, then compare
 * exact bytes and read them back. Because the bytes are compared exactly, the expected strings fix
 * record order, the header version and the end record's count. Damaged input must throw StoreError
 * or come back as a failure from read, and one test checks that a later store leaves such a file
 * untouched.
 */
#include "drives.h"
#include "grading_policy.h"
#include "store_checks.h"
#include "store_env.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace GradingPolicy;

// A class's grading policy: every rule of the computation on a small class, the search for the
// best cells to drop against trying every set, the letter at its edges, and the policy file
// read, written and refused.
class GradingPolicyTest : public QObject {
    Q_OBJECT
private slots:
    void computation();
    void bestDropsMatchTryingEverySet();
    void letters_data();
    void letters();
    void summaryLine();
    void problemsAndWarnings();
    void fileRoundTrip();
    void finalGradeParts();
    void damagedFiles_data();
    void damagedFiles();
    void storeMark();
    void unreadableFileIsNeverOverwritten();
};

namespace {
// The one class folder shared by the file tests; it ends in a backslash because file names such as
// students.txt are appended to it directly.
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// A cell with a grade entered: the second field is true, earned is set and there is no mark.
Cell graded(double possible, double earned) {
    return {possible, true, earned, Mark::None};
}
// A cell with nothing entered; ungradedCountsZero decides whether it is left out or counted as 0
// of its points possible.
Cell ungraded(double possible) {
    return {possible, false, std::nullopt, Mark::None};
}
// A cell carrying a mark. The second field follows whether a grade was also typed, so a Missing
// mark with 6 counts as 6 while a bare Missing counts 0.
Cell marked(double possible, Mark mark, std::optional<double> earned = std::nullopt) {
    return {possible, earned.has_value(), earned, mark};
}

// One description of a case: its cell and what the teacher said of it.
struct Column {
    // An empty category puts the column in Other. extraCredit and neverDrop default to off, so
    // most cases give only a cell and a category.
    Column(Cell cell, QString category = {}, bool extraCredit = false, bool neverDrop = false)
        : cell(cell), category(std::move(category)), extraCredit(extraCredit),
          neverDrop(neverDrop) {}
    Cell cell;
    QString category;
    bool extraCredit;
    bool neverDrop;
};

// One computation case: the policy settings, the columns in order, the expected grade, and the
// cells expected to be dropped.
struct Case {
    const char* name;
    Mode mode;
    bool ungradedCountsZero;
    QList<Category> categories;
    double otherWeight;
    QList<Column> columns;
    // -1 for no grade.
    double grade;
    // Ascending cell indexes, compared as a whole list with the true entries of Result::dropped.
    QList<int> dropped;
    // Expected only when a counted cell's grade or points possible could not be read; an excused
    // cell's unreadable values do not set it.
    bool notKnown = false;
};

// Builds a Policy from the case and names the columns d0, d1 and so on, so each has its own rule.
// It then runs the computation over the cells in that order, so the result's dropped flags line up
// with Case::columns.
Result compute(const Case& c) {
    Policy policy;
    policy.mode = c.mode;
    policy.ungradedCountsZero = c.ungradedCountsZero;
    policy.categories = c.categories;
    policy.otherWeight = c.otherWeight;
    QStringList descriptions;
    QList<Cell> cells;
    for (qsizetype i = 0; i < c.columns.size(); ++i) {
        const QString description = QStringLiteral("d%1").arg(i);
        descriptions.append(description);
        cells.append(c.columns[i].cell);
        policy.rules.insert(
            description, {c.columns[i].category, c.columns[i].extraCredit, c.columns[i].neverDrop});
    }
    return Computation(policy, descriptions).of(cells);
}
} // namespace

void GradingPolicyTest::computation() {
    // Category Q, weight 100, dropping one cell. In the Points cases the weight has no effect:
    // category T with weight 0 still counts in the per-category drop case.
    const Category quizzesDrop1{QStringLiteral("Q"), 100, 1};
    const QString q = QStringLiteral("Q");
    // In the first case the lowest share is 0/1, but dropping it leaves 60/110, about 54.5.
    // Dropping 50/100 leaves 10/11, about 90.9. So the drop is chosen by the grade it leaves, and
    // index 2 is expected.
    const QList<Case> cases = {
        {"the best set is dropped, not the lowest share",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 10), q}, {graded(1, 0), q}, {graded(100, 50), q}},
         100.0 * 10 / 11,
         {2}},
        {"weighted with an empty category",
         Mode::Weighted,
         false,
         {{QStringLiteral("Homework"), 25, 0},
          {QStringLiteral("Quizzes"), 25, 0},
          {QStringLiteral("Final"), 50, 0}},
         0,
         {{graded(100, 80), QStringLiteral("Homework")},
          {graded(100, 80), QStringLiteral("Homework")},
          {graded(100, 70), QStringLiteral("Quizzes")},
          {ungraded(200), QStringLiteral("Final")}},
         75,
         {}},
        {"weights not adding to 100 are scaled",
         Mode::Weighted,
         false,
         {{QStringLiteral("Tests"), 30, 0}, {QStringLiteral("Homework"), 10, 0}},
         0,
         {{graded(100, 90), QStringLiteral("Tests")},
          {graded(100, 50), QStringLiteral("Homework")}},
         80,
         {}},
        {"weighted, all categories empty",
         Mode::Weighted,
         false,
         {{QStringLiteral("Tests"), 50, 0}},
         50,
         {{ungraded(10), QStringLiteral("Tests")}, {ungraded(10)}},
         -1,
         {}},
        {"points, nothing graded",
         Mode::Points,
         false,
         {},
         0,
         {{ungraded(10)}, {ungraded(20)}},
         -1,
         {}},
        {"other of weight 0 does not count",
         Mode::Weighted,
         false,
         {{QStringLiteral("Tests"), 50, 0}},
         0,
         {{graded(10, 5), QStringLiteral("Tests")}, {graded(10, 10)}},
         50,
         {}},
        {"other with a weight counts",
         Mode::Weighted,
         false,
         {{QStringLiteral("Tests"), 50, 0}},
         50,
         {{graded(10, 5), QStringLiteral("Tests")}, {graded(10, 10)}},
         75,
         {}},
        {"the drop is capped at the candidates less one",
         Mode::Points,
         false,
         {{q, 0, 5}},
         0,
         {{graded(10, 4), q}, {graded(10, 6), q}},
         60,
         {0}},
        {"excused is neither counted nor dropped, its grade ignored",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 10), q}, {marked(10, Mark::Excused, 0), q}, {graded(10, 5), q}},
         100,
         {2}},
        {"extra credit adds earned points only",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 8)}, {graded(5, 5), {}, true}},
         130,
         {}},
        {"extra credit is never dropped",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 8), q}, {graded(10, 9), q}, {graded(5, 0), q, true}},
         90,
         {0}},
        {"extra credit alone leaves a category empty",
         Mode::Weighted,
         false,
         {{QStringLiteral("Bonus"), 50, 0}, {q, 50, 0}},
         0,
         {{graded(5, 5), QStringLiteral("Bonus"), true}, {graded(10, 7), q}},
         70,
         {}},
        {"ungraded counted as zero, and never dropped",
         Mode::Points,
         true,
         {quizzesDrop1},
         0,
         {{graded(10, 8), q}, {ungraded(10), q}},
         40,
         {}},
        {"ungraded left out",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 8), q}, {ungraded(10), q}},
         80,
         {}},
        {"missing counts 0 and may be dropped",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 9), q}, {marked(10, Mark::Missing), q}, {graded(10, 7), q}},
         80,
         {1}},
        {"missing without drops counts 0",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 9)}, {marked(10, Mark::Missing)}},
         45,
         {}},
        {"a grade typed over a missing mark counts",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 9)}, {marked(10, Mark::Missing, 6)}},
         75,
         {}},
        {"never drop keeps a low score",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 2), q, false, true}, {graded(10, 9), q}, {graded(10, 8), q}},
         55,
         {2}},
        {"ties go to the earlier description",
         Mode::Points,
         false,
         {quizzesDrop1},
         0,
         {{graded(10, 5), q}, {graded(10, 10), q}, {graded(10, 5), q}},
         75,
         {0}},
        {"drops in each category apart",
         Mode::Points,
         false,
         {quizzesDrop1, {QStringLiteral("T"), 0, 1}},
         0,
         {{graded(10, 2), q},
          {graded(10, 8), q},
          {graded(10, 3), QStringLiteral("T")},
          {graded(10, 7), QStringLiteral("T")}},
         75,
         {0, 2}},
        {"a grade that is no number",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 9)}, {{10, true, std::nullopt, Mark::None}}},
         -1,
         {},
         true},
        {"points possible that are no number",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 9)}, {{std::nullopt, true, 5, Mark::None}}},
         -1,
         {},
         true},
        {"an excused cell's unreadable grade does not matter",
         Mode::Points,
         false,
         {},
         0,
         {{graded(10, 9)}, {{std::nullopt, true, std::nullopt, Mark::Excused}}},
         90,
         {}},
    };
    for (const Case& c : cases) {
        // Weighted example: Homework 160/200 is 80 and Quizzes 70/100 is 70. Final has nothing
        // graded, so its weight of 50 drops out: (25·80 + 25·70)/50 = 75. With weights 30 and 10
        // that do not add to 100, the result is (30·90 + 10·50)/40 = 80.
        const Result result = compute(c);
        const QByteArray name(c.name);
        // notKnown is compared both ways, so every readable case must report false.
        QVERIFY2(result.notKnown == c.notKnown, name);
        // A negative expected grade means no grade at all, as in the nothing-graded,
        // all-empty-weighted and unreadable cases.
        if (c.grade < 0) {
            QVERIFY2(!result.grade, name);
        } else {
            QVERIFY2(result.grade, name);
            // The tolerance is needed because results such as 100·10/11 are not exact in double.
            QVERIFY2(qAbs(*result.grade - c.grade) < 1e-9,
                     name + " gave " + QByteArray::number(*result.grade));
        }
        // Ungraded counted as zero: 8/10 and 0/10 give 40 with no drop. The ungraded cell is not a
        // candidate, and one candidate less one allows none.
        QList<int> dropped;
        for (qsizetype i = 0; i < result.dropped.size(); ++i) {
            if (result.dropped[i])
                dropped.append(int(i));
        }
        // In the tie case, 5, 10, 5 with one drop leaves 15/20 whichever 5 goes, and index 0 is
        // expected because ties go to the earlier cell. In the per-category case, Q drops 2/10 and
        // T drops 3/10, leaving 8 + 7 of 20, which is 75.
        QVERIFY2(dropped == c.dropped, name);
    }
}

// Compares bestDrops with a brute-force search over every drop set of the same size. The fixed
// seed makes any failing trial repeat exactly.
void GradingPolicyTest::bestDropsMatchTryingEverySet() {
    QRandomGenerator random(20261213);
    for (int trial = 0; trial < 400; ++trial) {
        // n runs from 2 to 8 candidates and count from 1 to n-1, so at least one candidate is
        // always kept.
        const int n = 2 + int(random.bounded(7));
        const int count = 1 + int(random.bounded(n - 1));
        QList<std::pair<double, double>> candidates;
        for (int i = 0; i < n; ++i) {
            // Points possible is one of 1, 6, 11 or 16, so it is never zero.
            const double possible = double(1 + random.bounded(4) * 5);
            // Whole grades, so that equal shares are met often and the earlier rule is tried.
            candidates.append({double(random.bounded(int(possible) + 1)), possible});
        }
        const double keptEarned = double(random.bounded(3) * 5);
        // The kept totals can be 0/0. The share is still defined because a kept candidate adds at
        // least 1 possible point.
        const double keptPossible = keptEarned + double(random.bounded(2) * 5);

        // Every set of `count` in lexicographic order, so that the first best set is the one
        // that drops the earlier cells.
        QList<int> best;
        double bestShare = -1;
        // At most 2^8 = 256 masks; those whose bit count is not count are skipped.
        for (quint32 mask = 0; mask < (1u << n); ++mask) {
            if (std::popcount(mask) != count)
                continue;
            double earned = keptEarned;
            double possible = keptPossible;
            QList<int> set;
            for (int i = 0; i < n; ++i) {
                if (mask & (1u << i))
                    set.append(i);
                else {
                    earned += candidates[i].first;
                    possible += candidates[i].second;
                }
            }
            const double share = earned / possible;
            // bestShare starts at -1, so the first set of the right size is always taken. A later
            // set wins only if its share is higher by more than 1e-12. On a tie within that
            // margin, QList's lexicographic < keeps the set whose indexes come first, which is the
            // earlier-cell rule.
            if (share > bestShare + 1e-12 || (qAbs(share - bestShare) <= 1e-12 && set < best)) {
                bestShare = share;
                best = set;
            }
        }
        // bestDrops takes (earned, possible) pairs, the number to drop and the kept totals. Its
        // result must equal best exactly, so its indexes must be in ascending order.
        const QList<int> found = bestDrops(candidates, count, keptEarned, keptPossible);
        QString shown;
        for (const auto& c : candidates)
            shown += QStringLiteral(" %1/%2").arg(c.first).arg(c.second);
        // The message shows only the first index of each set, enough to find the trial and replay
        // it by seed.
        QVERIFY2(found == best,
                 qPrintable(QStringLiteral("trial %1:%2 kept %3/%4 count %5 best %6 found %7")
                                .arg(trial)
                                .arg(shown)
                                .arg(keptEarned)
                                .arg(keptPossible)
                                .arg(count)
                                .arg(best.value(0))
                                .arg(found.value(0))));
    }
}

// Edge rows for the default scale of A 90, B 80, C 70, D 60, F 0. The grade is rounded to two
// places before comparing, so 89.995 reaches 90 and 59.999 reaches 60, while 89.994 stays below.
// Above 100 still takes the top letter, and below every minimum gives an empty letter.
void GradingPolicyTest::letters_data() {
    QTest::addColumn<double>("grade");
    QTest::addColumn<QString>("letter");
    QTest::newRow("89.995 rounds up to an A") << 89.995 << QStringLiteral("A");
    QTest::newRow("89.994 stays a B") << 89.994 << QStringLiteral("B");
    QTest::newRow("exactly the minimum") << 80.0 << QStringLiteral("B");
    QTest::newRow("above 100") << 130.0 << QStringLiteral("A");
    QTest::newRow("59.999 rounds to 60.00") << 59.999 << QStringLiteral("D");
    QTest::newRow("zero") << 0.0 << QStringLiteral("F");
    QTest::newRow("below every minimum") << -1.0 << QString();
}

void GradingPolicyTest::letters() {
    QFETCH(double, grade);
    QFETCH(QString, letter);
    // Each row checks the default scale and then a scale of its own.
    QCOMPARE(letterFor(defaultLetterScale(), grade), letter);
    const QList<LetterRow> finer = {
        {QStringLiteral("A-"), 90}, {QStringLiteral("B+"), 87}, {QStringLiteral("F"), 0}};
    // 88 is below A-'s minimum of 90 but at least B+'s 87, so the first row whose minimum is met
    // gives B+.
    QCOMPARE(letterFor(finer, 88.0), QStringLiteral("B+"));
}

// Weighted mode lists every category with its weight and any drop. Other 0% appears only once a
// description, here Essay, has no rule. Points mode names only the categories that drop, followed
// by the ungraded note.
void GradingPolicyTest::summaryLine() {
    Policy policy;
    policy.mode = Mode::Weighted;
    policy.categories = {{QStringLiteral("Tests"), 50, 0},
                         {QStringLiteral("Homework"), 30, 1},
                         {QStringLiteral("Quizzes"), 20, 0}};
    policy.rules.insert(QStringLiteral("Quiz 1"), {QStringLiteral("Quizzes"), false, false});
    QCOMPARE(summary(policy, {QStringLiteral("Quiz 1")}),
             QStringLiteral("Weighted: Tests 50%, Homework 30% (drop 1), Quizzes 20%"));
    QCOMPARE(summary(policy, {QStringLiteral("Quiz 1"), QStringLiteral("Essay")}),
             QStringLiteral("Weighted: Tests 50%, Homework 30% (drop 1), Quizzes 20%, Other 0%"));
    policy.mode = Mode::Points;
    policy.ungradedCountsZero = true;
    QCOMPARE(summary(policy, {}),
             QStringLiteral("Points: Homework (drop 1); ungraded work counts as 0"));
}

void GradingPolicyTest::problemsAndWarnings() {
    // A default Policy has no problems.
    QVERIFY(problemsWith(Policy()).isEmpty());
    Policy bad;
    bad.categories = {{QStringLiteral("Tests"), -1, 0},
                      {QStringLiteral(" tests "), 10, 0},
                      {QStringLiteral("other"), 10, 0},
                      {QString(), 10, 0},
                      {QStringLiteral("Say \"hi\""), 10, 0}};
    bad.letters = {{QStringLiteral("A"), 90}, {QStringLiteral("B"), 95}, {QString(), 10}};
    // Each of the five bad categories and each of the three bad letter rows gives one problem,
    // eight in all. The duplicate shows names are compared after trimming and ignoring case.
    // "other" is refused in any case. The lowest letter minimum of 10 gives the "minimum of 0"
    // problem.
    const QStringList problems = problemsWith(bad);
    const QString all = problems.join(QLatin1Char('\n'));
    for (const char* expected :
         {"cannot be below 0", "two categories named \"tests\"", "cannot be named \"Other\"",
          "Every category needs a name", "cannot hold a double quote",
          "B (95) must be below A (90)", "needs a letter", "minimum of 0"})
        QVERIFY2(all.contains(QLatin1String(expected)), qPrintable(all));
    QCOMPARE(problems.size(), 8);

    Policy weighted;
    weighted.mode = Mode::Weighted;
    weighted.categories = {{QStringLiteral("Tests"), 50, 0}, {QStringLiteral("Quizzes"), 0, 0}};
    weighted.rules.insert(QStringLiteral("Test 1"), {QStringLiteral("Tests"), false, false});
    // Warnings come in this order: zero-weight categories, then descriptions falling into a
    // zero-weight Other, then weights not adding to 100.
    QCOMPARE(warningsAbout(weighted, {QStringLiteral("Test 1"), QStringLiteral("Essay")}),
             QStringList({QStringLiteral("The category \"Quizzes\" has a weight of 0: it does "
                                         "not count toward the grade."),
                          QStringLiteral("1 description in no category is in \"Other\", whose "
                                         "weight is 0: it does not count toward the grade."),
                          QStringLiteral("The weights add up to 50, not 100: each counts as its "
                                         "share of 50.")}));
    weighted.categories[1].weight = 50;
    // With weights 50 and 50 and every description in a category, there is nothing to warn of.
    QVERIFY(warningsAbout(weighted, {QStringLiteral("Test 1")}).isEmpty());
    // Points mode gives no weight warnings, even with Essay in Other.
    weighted.mode = Mode::Points;
    QVERIFY(warningsAbout(weighted, {QStringLiteral("Test 1"), QStringLiteral("Essay")}).isEmpty());
}

void GradingPolicyTest::fileRoundTrip() {
    StoreEnv env;
    env.makeFolder(classPath);
    Policy policy;
    policy.mode = Mode::Weighted;
    policy.ungradedCountsZero = true;
    policy.otherWeight = 12.5;
    policy.categories = {{QStringLiteral("Tests"), 50, 0}, {QStringLiteral("Quizzes"), 37.5, 2}};
    policy.rules.insert(QStringLiteral("Quiz 1"), {QStringLiteral("Quizzes"), false, true});
    policy.rules.insert(QStringLiteral("Bonus"), {QString(), true, false});
    policy.rules.insert(QStringLiteral("Gone"), {QStringLiteral("Tests"), false, false});
    policy.rules.insert(QStringLiteral("Plain"), {});
    policy.letters = {{QStringLiteral("Pass"), 50}, {QStringLiteral("Fail"), 0}};
    policy.setMark(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), Mark::Excused);
    policy.setMark(QStringLiteral("Ann Lee"), QStringLiteral("Gone"), Mark::Missing);
    policy.setMark(QStringLiteral("Left"), QStringLiteral("Quiz 1"), Mark::Missing);
    policy.setMark(QStringLiteral("Bo"), QStringLiteral("Bonus"), Mark::Missing);
    const QStringList students = {QStringLiteral("Bo"), QStringLiteral("Ann Lee")};
    const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Bonus"),
                                      QStringLiteral("Plain")};
    // write filters by the roster and the master descriptions it is given. Gone has no description
    // and Left is not on the roster, so neither is written. Plain's rule is all defaults and is
    // not written either.
    write(classPath, policy, students, descriptions);

    // Rules and marks of descriptions and students that are gone are not written; the marks
    // follow the roster and the master grades.
    const QByteArray expected = "\"Tallivox grading policy\",2\r\n"
                                "\"mode\",\"weighted\"\r\n"
                                "\"ungraded\",\"zero\"\r\n"
                                "\"other\",12.5\r\n"
                                "\"category\",\"Tests\",50,0\r\n"
                                "\"category\",\"Quizzes\",37.5,2\r\n"
                                "\"description\",\"Quiz 1\",\"Quizzes\",0,1\r\n"
                                "\"description\",\"Bonus\",\"\",1,0\r\n"
                                "\"letter\",\"Pass\",50\r\n"
                                "\"letter\",\"Fail\",0\r\n"
                                "\"mark\",\"Bo\",\"Bonus\",\"MI\"\r\n"
                                "\"mark\",\"Ann Lee\",\"Quiz 1\",\"EX\"\r\n"
                                "\"end\",11\r\n";
    QCOMPARE(env.readFile(path(classPath)), expected);

    // Reading back must give a policy and no failure.
    const Loaded loaded = read(classPath);
    QVERIFY(!loaded.failure);
    QVERIFY(loaded.policy);
    const Policy& back = *loaded.policy;
    QCOMPARE(back.mode, Mode::Weighted);
    QVERIFY(back.ungradedCountsZero);
    QCOMPARE(back.otherWeight, 12.5);
    QCOMPARE(back.categories.size(), 2);
    QCOMPARE(back.categories[1].name, QStringLiteral("Quizzes"));
    QCOMPARE(back.categories[1].weight, 37.5);
    QCOMPARE(back.categories[1].dropLowest, 2);
    QVERIFY(back.ruleOf(QStringLiteral("Quiz 1")).neverDrop);
    QVERIFY(back.ruleOf(QStringLiteral("Bonus")).extraCredit);
    // Gone's rule was never written, so it comes back absent.
    QVERIFY(!back.rules.contains(QStringLiteral("Gone")));
    QCOMPARE(back.letters.size(), 2);
    QCOMPARE(back.letters[0].letter, QStringLiteral("Pass"));
    QCOMPARE(back.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1")), Mark::Excused);
    // A mark that was not written reads back as Mark::None.
    QCOMPARE(back.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Gone")), Mark::None);
    QCOMPARE(back.markOf(QStringLiteral("Left"), QStringLiteral("Quiz 1")), Mark::None);

    // Written on Windows: CR LF or LF, Windows-1252 text, a Ctrl-Z at the end.
    const Policy windows = fromBytes("\"Tallivox grading policy\",1\n\"category\",\"Pr\xfc"
                                     "fungen\",100,1\n\x1a");
    QCOMPARE(windows.categories.value(0).name, QStringLiteral("Pr\u00fcfungen"));
    // The default scale has as many rows as the file gives none of its own.
    QCOMPARE(windows.letters.size(), defaultLetterScale().size());
    // No file: no policy and no failure.
    QVERIFY(!read(QStringLiteral("c:\\program files\\tvdata\\None\\")).policy);
    QVERIFY(!read(QStringLiteral("c:\\program files\\tvdata\\None\\")).failure);
}

// How the final grade is made is the third version of the file; a policy without it is still
// written as the second, which the programs before this part read.
void GradingPolicyTest::finalGradeParts() {
    StoreEnv env;
    env.makeFolder(classPath);
    Policy policy;
    policy.periodWeights = {{QStringLiteral("Q1"), 40}, {QStringLiteral("Q2"), 40}};
    policy.finalComponents = {{QStringLiteral("Exam"), 20}, {QStringLiteral("Gone"), 5}};
    // Gone is not among the descriptions, so only Exam's final part is written. The header says
    // version 3, and the end count is again 11: three settings, five letters, two period weights
    // and one part.
    write(classPath, policy, {}, {QStringLiteral("Exam")});
    QCOMPARE(env.readFile(path(classPath)),
             QByteArray("\"Tallivox grading policy\",3\r\n\"mode\",\"points\"\r\n"
                        "\"ungraded\",\"left out\"\r\n\"other\",0\r\n"
                        "\"letter\",\"A\",90\r\n\"letter\",\"B\",80\r\n"
                        "\"letter\",\"C\",70\r\n\"letter\",\"D\",60\r\n"
                        "\"letter\",\"F\",0\r\n\"period weight\",\"Q1\",40\r\n"
                        "\"period weight\",\"Q2\",40\r\n\"final part\",\"Exam\",20\r\n"
                        "\"end\",11\r\n"));
    // Only Exam survives the round trip.
    const Policy back = *read(classPath).policy;
    QCOMPARE(back.periodWeights, policy.periodWeights);
    QCOMPARE(back.finalComponents, QList<FinalComponent>{policy.finalComponents.first()});
    // weightOf gives the stored weight of a grading period, or nullopt when it has none.
    QCOMPARE(back.weightOf(QStringLiteral("Q2")), std::optional<double>(40));
    QCOMPARE(back.weightOf(QStringLiteral("Q3")), std::nullopt);
    // A policy with no period weights or final parts goes back to version 2.
    write(classPath, Policy(), {}, {});
    QVERIFY(env.readFile(path(classPath)).startsWith("\"Tallivox grading policy\",2\r\n"));

    Policy bad;
    bad.periodWeights = {{QStringLiteral("Q1"), -1}, {QStringLiteral("Q1"), 10}};
    bad.finalComponents = {{QStringLiteral("Exam"), 20}, {QStringLiteral("Exam"), 10}, {{}, 5}};
    // Problems come in the order checked: a negative period weight, a period weighted twice, a
    // repeated part, then a part with no description.
    QCOMPARE(
        problemsWith(bad),
        (QStringList{QStringLiteral("The final grade's weight of \"Q1\" cannot be below 0."),
                     QStringLiteral("The grading period \"Q1\" is given two weights in the final "
                                    "grade."),
                     QStringLiteral("\"Exam\" is counted twice as a part of the final grade."),
                     QStringLiteral("Every part of the final grade needs a master description.")}));

    const std::optional<double> unset;
    Policy exam;
    exam.finalComponents = {{QStringLiteral("Exam"), 20}};
    // The second argument gives one weight per grading period, unset where a period has none. With
    // no final parts, or with only unset periods, nothing is warned of.
    QVERIFY(finalWarnings(Policy(), {unset, unset}).isEmpty());
    QVERIFY(finalWarnings(exam, {unset, unset}).isEmpty());
    QVERIFY(finalWarnings(exam, {40.0, 40.0}).isEmpty());
    // Exam's 20 plus periods of 40 and 30 make 90, so each weight counts as its share of 90. With
    // 40 and 40 the total is 100 and there is no warning.
    QCOMPARE(finalWarnings(exam, {40.0, 30.0}),
             QStringList{QStringLiteral("The final grade's weights add up to 90, not 100: each "
                                        "counts as its share of 90.")});
    // A part of weight 100 is warned of even when no period has a weight.
    exam.finalComponents.first().weight = 100;
    QCOMPARE(finalWarnings(exam, {unset, unset}),
             QStringList{QStringLiteral("The final grade's parts of their own weigh 100, which "
                                        "leaves nothing to the grading periods.")});
}

// Each row gives the bytes and a piece of the expected StoreError detail. head is a readable
// version-1 header, so each row built on it fails on its one record.
void GradingPolicyTest::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("detail");
    const QByteArray head = "\"Tallivox grading policy\",1\r\n";
    QTest::newRow("empty") << QByteArray() << QStringLiteral("it is empty");
    QTest::newRow("another file") << QByteArray("\"Ann\",\"90\"\r\n")
                                  << QStringLiteral("does not begin as a grading policy does");
    // Version 5 is refused as later than this code reads.
    QTest::newRow("a later version") << QByteArray("\"Tallivox grading policy\",5\r\n\"end\",0\r\n")
                                     << QStringLiteral("later version");
    QTest::newRow("unknown record") << head + "\"colour\",\"red\"\r\n"
                                    << QStringLiteral("\"colour\" is unknown");
    // A category record needs four fields; this one has three.
    QTest::newRow("cut short") << head + "\"category\",\"Tests\",50\r\n"
                               << QStringLiteral("cut short");
    // A quoted field where a number belongs is refused, although its text is a number.
    QTest::newRow("text for a number") << head + "\"category\",\"Tests\",\"50\",1\r\n"
                                       << QStringLiteral("holds no number");
    QTest::newRow("a drop below 0") << head + "\"category\",\"Tests\",50,-1\r\n"
                                    << QStringLiteral("holds -1 where a whole number");
    // Flags must be 0 or 1, so 2 is out of range.
    QTest::newRow("a flag of 2") << head + "\"description\",\"Q\",\"\",2,0\r\n"
                                 << QStringLiteral("holds 2 where a whole number from 0 to 1");
    QTest::newRow("unknown mark") << head + "\"mark\",\"Ann\",\"Q\",\"XX\"\r\n"
                                  << QStringLiteral("the mark \"XX\" is unknown");
    QTest::newRow("unknown mode") << head + "\"mode\",\"curve\"\r\n"
                                  << QStringLiteral("the mode \"curve\" is unknown");
}

// fromBytes must throw. Reaching QFAIL means the bytes were accepted.
void GradingPolicyTest::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, detail);
    try {
        fromBytes(bytes);
        QFAIL("a damaged policy was read");
    } catch (const StoreError& error) {
        QVERIFY2(error.detail().contains(detail), qPrintable(error.detail()));
    }
}

void GradingPolicyTest::storeMark() {
    StoreEnv env;
    env.writeFile(classPath + QStringLiteral("students.txt"), "\"Ann Lee\"\r\n\"Bo\"\r\n");
    env.writeFile(classPath + QStringLiteral("mastergrades2.txt"),
                  "\"Quiz 1\",10\r\n\"Quiz 2\",10\r\n");
    const QString annFile = Paths::gradeFile(classPath, QStringLiteral("Ann Lee"));
    // Ann's grade file holds Quiz 1 twice, so excusing her must remove both lines.
    env.writeFile(annFile, "\"Quiz 1\",\"7\"\r\n\"Quiz 2\",\"9\"\r\n\"Quiz 1\",\"1\"\r\n");

    // Clearing a mark of a class without a policy makes no policy.
    QVERIFY(!GradingPolicy::storeMark(classPath, QStringLiteral("Bo"), QStringLiteral("Quiz 1"),
                                      Mark::None)
                 .policyMade);
    // exists checks for the policy file, which clearing a mark must not create.
    QVERIFY(!exists(classPath));

    // The first mark gives the class the default policy; excusing removes the grades.
    QVERIFY(GradingPolicy::storeMark(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"),
                                     Mark::Excused)
                .policyMade);
    // Excusing removes every Quiz 1 line from Ann's grade file and leaves Quiz 2 as it was.
    QCOMPARE(env.readFile(annFile), QByteArray("\"Quiz 2\",\"9\"\r\n"));
    // The policy already exists, so this mark reports no new policy made.
    QVERIFY(!GradingPolicy::storeMark(classPath, QStringLiteral("Bo"), QStringLiteral("Quiz 2"),
                                      Mark::Missing)
                 .policyMade);
    Policy policy = *read(classPath).policy;
    // The policy made by the first mark uses Points mode.
    QCOMPARE(policy.mode, Mode::Points);
    QCOMPARE(policy.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1")), Mark::Excused);
    QCOMPARE(policy.markOf(QStringLiteral("Bo"), QStringLiteral("Quiz 2")), Mark::Missing);

    // A mark of a master grade no longer there is dropped when the file is next written.
    env.writeFile(classPath + QStringLiteral("mastergrades2.txt"), "\"Quiz 1\",10\r\n");
    // Clearing Ann's mark rewrites the file, and Bo's mark on Quiz 2 goes with it because Quiz 2
    // is no longer a master grade.
    GradingPolicy::storeMark(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"),
                             Mark::None);
    policy = *read(classPath).policy;
    QVERIFY(policy.marks.isEmpty());
}

void GradingPolicyTest::unreadableFileIsNeverOverwritten() {
    StoreEnv env;
    env.writeFile(classPath + QStringLiteral("students.txt"), "\"Ann Lee\"\r\n");
    // The category record has no weight or drop, so the file cannot be read.
    const QByteArray damaged = "\"Tallivox grading policy\",1\r\n\"category\",\"Tests\"\r\n";
    env.writeFile(path(classPath), damaged);
    const Loaded loaded = read(classPath);
    QVERIFY(!loaded.policy);
    QVERIFY(loaded.failure);
    // Storing a mark in a class whose policy cannot be read fails with TypeMismatch instead of
    // writing a fresh policy. The damaged bytes are then checked unchanged.
    QCOMPARE(failureNumberOf([] {
                 GradingPolicy::storeMark(classPath, QStringLiteral("Ann Lee"),
                                          QStringLiteral("Quiz 1"), Mark::Missing);
             }),
             int(TypeMismatch));
    QCOMPARE(env.readFile(path(classPath)), damaged);
}

// Runs the slots under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(GradingPolicyTest)
#include "tst_grading_policy.moc"
