/*
 * Checks NeededScore::neededFor, which finds the percentage a student must score on all remaining
 * work to reach a target grade, against a brute force that tries every hundredth of a percent from
 * 0 to 100. Helper functions build grade cells and two cases, a weighted policy with a dropped
 * quiz and a bonus, and a plain points policy; each row picks a case by number. remainingWork
 * gives the columns still to come, and the brute force fills each of them with the same share of
 * its own possible points before asking the Computation for the grade.
 */
#include "needed_score.h"

#include <QtTest>

using namespace GradingPolicy;
using NeededScore::Outcome;

// What a student needs on the work to come, against trying every percentage to 0.01 points.
class NeededScoreTest : public QObject {
    Q_OBJECT
private slots:
    void againstTryingEveryPercentage_data();
    void againstTryingEveryPercentage();
};

namespace {
// Brace order is possible points, graded, earned and mark; the three helpers differ only in these.
Cell graded(double possible, double earned) {
    return {possible, true, earned, Mark::None};
}
Cell toCome(double possible) {
    return {possible, false, std::nullopt, Mark::None};
}
Cell marked(double possible, Mark mark) {
    return {possible, false, std::nullopt, mark};
}

struct Case {
    Policy policy;
    QStringList descriptions;
    QList<Cell> cells;
};

// Quiz 1 to 3 in Quizzes (40%, lowest dropped), Test 1 and 2 in Tests (60%), a bonus.
Case weighted() {
    Case made;
    made.policy.mode = Mode::Weighted;
    // Each category is a name, a weight and how many of its lowest scores are dropped.
    made.policy.categories = {{QStringLiteral("Quizzes"), 40, 1}, {QStringLiteral("Tests"), 60, 0}};
    made.descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Quiz 2"),
                         QStringLiteral("Quiz 3"), QStringLiteral("Test 1"),
                         QStringLiteral("Test 2"), QStringLiteral("Bonus")};
    for (const QString& description : made.descriptions.first(3))
        made.policy.rules.insert(description, {QStringLiteral("Quizzes"), false, false});
    for (const QString& description : made.descriptions.mid(3, 2))
        made.policy.rules.insert(description, {QStringLiteral("Tests"), false, false});
    made.policy.rules.insert(QStringLiteral("Bonus"), {QStringLiteral("Tests"), true, false});
    return made;
}

// Points, with ungraded work counted as 0 as the sheet's percentage counts it.
Case points(QList<Cell> cells) {
    Case made;
    made.policy.ungradedCountsZero = true;
    for (qsizetype i = 0; i < cells.size(); ++i)
        made.descriptions.append(QStringLiteral("Work %1").arg(i + 1));
    made.cells = std::move(cells);
    return made;
}
} // namespace

void NeededScoreTest::againstTryingEveryPercentage_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("percent"); // -1: found only by trying
    // 40 of 50, 50 to come: 40 + 0.5 p is 79.995 at p = 79.99, which shows as 80.00% and earns
    // the letter of 80, as the sheet finds it; 85 likewise at 89.99.
    QTest::newRow("points") << 0 << 80.0 << int(Outcome::Needed) << 79.99;
    QTest::newRow("points, higher") << 0 << 85.0 << int(Outcome::Needed) << 89.99;
    // 40 of 50 graded and 50 to come count as 40 of 100, so 40 is reached with nothing more, while
    // even full marks give only 90, short of 95.
    QTest::newRow("points, reached with nothing") << 0 << 40.0 << int(Outcome::Reached) << -1.0;
    QTest::newRow("points, out of reach") << 0 << 95.0 << int(Outcome::OutOfReach) << -1.0;
    QTest::newRow("weighted, drops, extra credit") << 1 << 80.0 << int(Outcome::Needed) << -1.0;
    QTest::newRow("weighted, a mark") << 2 << 90.0 << int(Outcome::Needed) << -1.0;
    // Case 3 has a single graded cell, so nothing is left to score.
    QTest::newRow("no work left") << 3 << 90.0 << int(Outcome::NoWorkLeft) << -1.0;
}

void NeededScoreTest::againstTryingEveryPercentage() {
    QFETCH(int, which);
    QFETCH(double, target);
    QFETCH(int, outcome);
    QFETCH(double, percent);
    Case given;
    if (which == 0) {
        given = points({graded(50, 40), toCome(30), toCome(20)});
    } else if (which == 1 || which == 2) {
        given = weighted();
        // The six cells follow the six descriptions, so the third quiz, the second test and the
        // bonus are still to come.
        given.cells = {graded(10, 9),   graded(10, 4), toCome(10),
                       graded(100, 72), toCome(100),   toCome(5)};
        // Row 2 replaces the lowest quiz so far, 4 of 10, with a Missing mark.
        if (which == 2)
            given.cells[1] = marked(10, Mark::Missing);
    } else {
        given = points({graded(50, 40)});
    }
    const Computation computation(given.policy, given.descriptions);
    const QList<int> remaining = NeededScore::remainingWork(given.cells);
    const NeededScore::Needed needed =
        NeededScore::neededFor(computation, given.cells, remaining, target);
    QCOMPARE(int(needed.outcome), outcome);
    // The brute force runs only when neededFor says a score is needed.
    if (needed.outcome != Outcome::Needed)
        return;
    // The least hundredth of a point that reaches the target, tried one by one.
    double tried = -1;
    // Hundredths 0 to 10000 stand for 0.00% to 100.00%; the loop stops at the first that reaches
    // the target, and that value must equal needed.percent exactly.
    for (int hundredths = 0; hundredths <= 10000 && tried < 0; ++hundredths) {
        QList<Cell> cells = given.cells;
        for (int column : remaining) {
            cells[column].graded = true;
            // Each remaining cell gets the same fraction of its own points; 7999 hundredths on a
            // 30-point cell gives 23.997.
            cells[column].earned = cells[column].possible.value_or(0) * hundredths / 10000.0;
        }
        const Result result = computation.of(cells);
        // The grade is rounded before comparing, so a raw 79.995 already counts as 80, as the
        // first row's note traces.
        if (result.grade && rounded(*result.grade) >= target)
            tried = hundredths / 100.0;
    }
    QCOMPARE(needed.percent, tried);
    if (percent >= 0)
        QCOMPARE(needed.percent, percent);
}

QTEST_GUILESS_MAIN(NeededScoreTest)
#include "tst_needed_score.moc"
