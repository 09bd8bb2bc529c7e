/*
 * Turns a student's shown levels on the standards into a report-card mark. Their mean picks a mark
 * band, and the optional mark rule may hold the letter down; otherwise the percentage is placed
 * within the band in step with the mean.
 */
#include "standards_mark.h"

#include "grading_policy.h"

#include <algorithm>

namespace StandardsMark {

std::optional<Mark> markOf(const QList<Standards::StudentLevel>& levels,
                           const Standards::Settings& settings) {
    const QList<Standards::MarkBand>& bands = settings.markBands;
    double sum = 0;
    double lowestShown = 0;
    int counted = 0;
    for (const Standards::StudentLevel& of : levels) {
        if (!of.level)
            continue;
        // The levels the teacher sees, so that the mean can be worked out again from them.
        const double shown = StandardLevels::shownLevel(*of.level);
        lowestShown = counted == 0 ? shown : std::min(lowestShown, shown);
        sum += shown;
        ++counted;
    }
    if (counted == 0 || bands.isEmpty())
        return std::nullopt;
    Mark mark;
    mark.mean = GradingPolicy::rounded(sum / counted);
    const qsizetype last = bands.size() - 1;
    qsizetype band = 0;
    // Bands are checked highest first, and the last one is taken when the mean is below every
    // other minimum. With the default bands, a mean of 3.40 stops at B (3.00).
    while (band < last && mark.mean < bands[band].minimum)
        ++band;

    if (settings.markRule && lowestShown < settings.markRule->level) {
        const auto held = std::find_if(bands.cbegin(), bands.cend(), [&](const auto& each) {
            return each.letter == settings.markRule->letter;
        });
        const qsizetype heldAt = held - bands.cbegin();
        // The rule acts only when the held letter is a band other than the last and the mean has
        // reached that letter or a higher one.
        if (held != bands.cend() && heldAt < last && band <= heldAt) {
            mark.heldBelow = true;
            mark.letter = bands[heldAt + 1].letter;
            // Holding at B (80%) gives C at 79.99%, but never below C's own percentage.
            mark.percent = std::max(bands[heldAt + 1].percent, held->percent - 0.01);
            return mark;
        }
    }

    const StandardLevels::Scale scale = settings.scale();
    const double top = band == 0 ? scale.highest : bands[band - 1].minimum;
    const double topPercent = band == 0 ? 100 : bands[band - 1].percent;
    // The lowest band reaches down to the lowest level a student can have, not to 0.
    double bottom = bands[band].minimum;
    if (band == last && scale.lowest > bottom && scale.lowest < top)
        bottom = scale.lowest;
    mark.letter = bands[band].letter;
    mark.percent = bands[band].percent;
    // For a mean of 3.40 in B: 80 + 0.40/0.75 × 10 ≈ 85.33%.
    if (top > bottom)
        mark.percent += (mark.mean - bottom) / (top - bottom) * (topPercent - bands[band].percent);
    mark.percent = std::min(std::max(mark.percent, bands[band].percent), topPercent);
    return mark;
}

} // namespace StandardsMark
