/*
 * Works out the least percentage a student needs on the work still to come to reach a target
 * grade, by re-running the policy's own computation on copies of the cells with that work filled
 * in. `remainingWork` picks the ungraded, unmarked columns, and `neededFor` takes those indexes.
 * `neededFor` first totals their points possible, then tests 0% and 100% to settle the Reached and
 * OutOfReach cases, then bisects and rounds up to 0.01 points. `shownText` turns the result into
 * what is displayed.
 */
#include "needed_score.h"

#include "formats.h"

#include <cmath>

namespace NeededScore {

namespace {
// The grade with `percent` scored on each piece of remaining work.
bool reaches(const GradingPolicy::Computation& computation, QList<GradingPolicy::Cell> cells,
             const QList<int>& remaining, double percent, double target) {
    for (int column : remaining) {
        // `cells` was taken by value, so filling it here never changes the caller's list, and each
        // trial starts again from the cells as they stand.
        GradingPolicy::Cell& cell = cells[column];
        cell.graded = true;
        // A missing points possible counts as 0, so that piece adds nothing. For example, 20
        // possible at 72.5% gives 14.5 earned.
        cell.earned = cell.possible.value_or(0) * percent / 100.0;
    }
    const GradingPolicy::Result result = computation.of(cells);
    // A computation that yields no grade counts as not reaching the target.
    return result.grade && GradingPolicy::rounded(*result.grade) >= target;
}
} // namespace

QList<int> remainingWork(const QList<GradingPolicy::Cell>& cells) {
    QList<int> remaining;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        // Work with a mark is left out even when it has no grade, because its mark already decides
        // how it counts.
        if (!cells[column].graded && cells[column].mark == GradingPolicy::Mark::None)
            remaining.append(int(column));
    }
    return remaining;
}

Needed neededFor(const GradingPolicy::Computation& computation,
                 const QList<GradingPolicy::Cell>& cells, const QList<int>& remaining,
                 double target) {
    Needed needed;
    // No remaining work leaves the defaults: NoWorkLeft, percent 0 and remainingPoints 0.
    if (remaining.isEmpty())
        return needed;
    for (int column : remaining) {
        const bool extraCredit = computation.isExtraCredit(column);
        // Extra credit adds nothing to `remainingPoints`, but `reaches` still fills it in on every
        // trial.
        if (!extraCredit)
            needed.remainingPoints += cells[column].possible.value_or(0);
    }
    // Tested before 100% so that a target already secured is reported as Reached, never as a
    // percentage of 0.
    if (reaches(computation, cells, remaining, 0, target)) {
        needed.outcome = Outcome::Reached;
        return needed;
    }
    if (!reaches(computation, cells, remaining, 100, target)) {
        needed.outcome = Outcome::OutOfReach;
        return needed;
    }
    // More on every piece never lowers the grade: the least percentage that reaches the target
    // lies between one that does not and one that does.
    double low = 0;
    double high = 100;
    // Keeps `low` failing and `high` reaching. Seventeen halvings bring 100 points under 0.001
    // (100/2^17 ≈ 0.00076).
    while (high - low > 0.001) {
        const double middle = (low + high) / 2;
        (reaches(computation, cells, remaining, middle, target) ? high : low) = middle;
    }
    // To 0.01 points, upwards, so that the figure said is always enough.
    double percent = std::ceil(high * 100 - 1e-9) / 100;
    // Rounding up from a bound that is only within 0.001 can overshoot by one step, so one step
    // lower is tried and kept if it still reaches.
    if (percent - 0.01 >= 0 && reaches(computation, cells, remaining, percent - 0.01, target))
        percent -= 0.01;
    needed.outcome = Outcome::Needed;
    needed.percent = percent;
    return needed;
}

QString shownText(const Needed& needed) {
    switch (needed.outcome) {
    case Outcome::Needed:
        // The percentage is passed as a fraction: 72.5 becomes 0.725.
        return Formats::percent(needed.percent / 100.0);
    case Outcome::Reached:
        return QStringLiteral("Reached");
    case Outcome::OutOfReach:
        return QStringLiteral("Out of reach");
    case Outcome::NoWorkLeft:
        return QStringLiteral("No work left");
    }
    // Reached only for a value outside the four outcomes, and gives empty text.
    return {};
}

} // namespace NeededScore
