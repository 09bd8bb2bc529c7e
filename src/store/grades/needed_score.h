#pragma once

#include "grading_policy.h"

#include <QList>

// What a student needs on the work still to come to finish with at least a grade: the one
// percentage that, scored on every piece of remaining work, brings the grade the policy works out
// (drops, weights, extra credit and marks as they count) to the target. Found by bisection over
// the policy's own computation rather than by a formula of its own, so that it cannot disagree
// with the grade the sheet shows once the work is graded.
namespace NeededScore {

enum class Outcome {
    // `percent` on the remaining work reaches the target.
    Needed,
    // The target is reached even with 0% on the remaining work.
    Reached,
    // Not even 100% on the remaining work reaches it.
    OutOfReach,
    // There is no remaining work.
    NoWorkLeft,
};

struct Needed {
    Outcome outcome = Outcome::NoWorkLeft;
    // For Needed: the least percentage, to 0.01 points, rounded up.
    double percent = 0;
    // The points possible of the remaining work (extra credit left out).
    double remainingPoints = 0;
};

// The cells (one a master description, as Computation::of takes them) of work still to come: no
// grade and no mark.
QList<int> remainingWork(const QList<GradingPolicy::Cell>& cells);

// `target` in percent, as a letter's minimum: reached when the grade, rounded as the letter is
// found, is at least the target. `remaining` indexes `cells`.
Needed neededFor(const GradingPolicy::Computation& computation,
                 const QList<GradingPolicy::Cell>& cells, const QList<int>& remaining,
                 double target);

// "72.50%", "Reached", "Out of reach" or "No work left".
QString shownText(const Needed& needed);

} // namespace NeededScore
