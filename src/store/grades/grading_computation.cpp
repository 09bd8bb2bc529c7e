// A class's grade worked out by its grading policy: the policy's file and its checks are in
// grading_policy.cpp, this the arithmetic every window and export shares.
#include "grading_policy.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace GradingPolicy {

double rounded(double grade) {
    // Through a millionth first, so that a grade that is a decimal half in the teacher's eyes
    // (89.995, held as 89.99499...) rounds up as written.
    return std::round(std::round(grade * 1e6) / 1e4) / 100.0;
}

// The first row whose minimum is at or below the rounded grade wins, so the rows must run from the
// highest minimum down: with A at 90 and B at 80, a grade of 89.996 rounds to 90.00 and gets A.
QString letterFor(const QList<LetterRow>& letters, double grade) {
    const double shown = rounded(grade);
    for (const LetterRow& row : letters) {
        if (row.minimum <= shown)
            return row.letter;
    }
    // No row reached, or no rows at all, gives an empty letter.
    return {};
}

// Candidates are (earned, possible) pairs. The result is the sorted indexes of `count` of them
// whose removal gives the highest share of kept plus remaining earned over kept plus remaining
// possible. A count above the number of candidates is cut to it.
QList<int> bestDrops(const QList<std::pair<double, double>>& candidates, int count,
                     double keptEarned, double keptPossible) {
    const int n = int(candidates.size());
    count = qMin(count, n);
    if (count <= 0)
        return {};
    // The `count` cells of least e - q p, earlier cells first among equals: the set whose
    // removal leaves the most above a share of q.
    const auto lowest = [&](double q) {
        QList<bool> taken(n, false);
        QList<int> chosen;
        for (int pick = 0; pick < count; ++pick) {
            int best = -1;
            double bestKey = 0;
            for (int i = 0; i < n; ++i) {
                if (taken[i])
                    continue;
                const double key = candidates[i].first - q * candidates[i].second;
                // A relative tolerance, so that keys equal but for rounding noise count as equal
                // and the earlier index keeps the pick.
                const double tolerance = 1e-9 * (std::abs(key) + std::abs(bestKey) + 1);
                if (best < 0 || key < bestKey - tolerance) {
                    best = i;
                    bestKey = key;
                }
            }
            // An untaken cell is always left here, since count was cut to n.
            taken[best] = true;
            chosen.append(best);
        }
        // Sorted, so that shareWithout and the caller can walk the drops with one moving index.
        std::sort(chosen.begin(), chosen.end());
        return chosen;
    };
    const auto shareWithout = [&](const QList<int>& dropped) -> std::optional<double> {
        double earned = keptEarned;
        double possible = keptPossible;
        qsizetype next = 0;
        for (int i = 0; i < n; ++i) {
            if (next < dropped.size() && dropped[next] == i) {
                ++next;
                continue;
            }
            earned += candidates[i].first;
            possible += candidates[i].second;
        }
        // With no possible points left there is no share.
        if (possible <= 0)
            return std::nullopt;
        return earned / possible;
    };
    // Dinkelbach's method: from any set of the right size, each round drops the cells that
    // leave the most above the share reached so far, until the share no longer grows. The
    // last round's set then leaves that best share too, with the earlier cells among equals.
    QList<int> dropped = lowest(shareWithout({}).value_or(0));
    std::optional<double> share = shareWithout(dropped);
    for (int round = 0; round < 100 && share; ++round) {
        const QList<int> better = lowest(*share);
        const std::optional<double> next = shareWithout(better);
        const double tolerance = 1e-12 * (std::abs(*share) + 1);
        // A round that ends with no share, or a lower one, keeps the set found before it. The loop
        // also ends after 100 rounds with the last set that grew the share.
        if (!next || *next < *share - tolerance)
            break;
        if (*next <= *share + tolerance)
            return better;
        share = next;
        dropped = better;
    }
    return dropped;
}

// Excused wins over all else. A cell with no grade is Missing only when it is marked so, and Empty
// otherwise. A graded cell whose grade does not add is Unreadable.
CellState stateOf(bool graded, bool adds, Mark mark) {
    if (mark == Mark::Excused)
        return CellState::Excused;
    if (!graded)
        return mark == Mark::Missing ? CellState::Missing : CellState::Empty;
    return adds ? CellState::Graded : CellState::Unreadable;
}

Computation::Computation(const Policy& policy, const QStringList& descriptions)
    : m_policy(policy), m_descriptions(descriptions) {
    m_policy.marks.clear();
    QHash<QString, int> categoryIndex;
    for (qsizetype i = 0; i < m_policy.categories.size(); ++i)
        categoryIndex.insert(m_policy.categories[i].name, int(i));
    // A description whose rule names no listed category goes to the index one past the listed
    // ones, the other category that of() reports last.
    const int other = int(m_policy.categories.size());
    m_categoryOf.reserve(descriptions.size());
    // m_categoryOf, m_extraCredit and m_neverDrop run index for index with the descriptions.
    for (const QString& description : descriptions) {
        const DescriptionRule rule = m_policy.ruleOf(description);
        m_categoryOf.append(categoryIndex.value(rule.category, other));
        m_extraCredit.append(rule.extraCredit);
        m_neverDrop.append(rule.neverDrop);
    }
}

Result Computation::of(const QList<Cell>& cells) const {
    struct Gathered {
        QList<std::pair<double, double>> candidates;
        QList<int> candidateCells;
        double keptEarned = 0;
        double keptPossible = 0;
    };
    const int categories = int(m_policy.categories.size()) + 1;
    QList<Gathered> gathered(categories);
    Result result;
    result.dropped = QList<bool>(m_descriptions.size(), false);
    // Only indexes that both the descriptions and the cells have are read. Descriptions without a
    // cell add nothing.
    for (qsizetype i = 0; i < m_descriptions.size() && i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        double earned = 0;
        bool ungraded = false;
        switch (stateOf(cell)) {
        case CellState::Excused:
            continue;
        case CellState::Unreadable:
            // The loop goes on after an unreadable cell, so the categories and drops are still
            // filled in for display.
            result.notKnown = true;
            continue;
        case CellState::Graded:
            earned = *cell.earned;
            break;
        case CellState::Missing:
            // Counts as 0.
            break;
        case CellState::Empty:
            if (!m_policy.ungradedCountsZero)
                continue;
            ungraded = true;
            break;
        }
        Gathered& category = gathered[m_categoryOf[i]];
        // Extra credit adds earned points but no possible points, and is never a candidate for
        // dropping.
        if (m_extraCredit[i]) {
            category.keptEarned += earned;
            continue;
        }
        // A counted cell without points possible cannot be placed in a share, so the grade is not
        // known.
        if (!cell.possible) {
            result.notKnown = true;
            continue;
        }
        // Empty cells counted as 0 and never-drop work are always kept. Only the rest may be
        // dropped.
        if (ungraded || m_neverDrop[i]) {
            category.keptEarned += earned;
            category.keptPossible += *cell.possible;
        } else {
            category.candidates.append({earned, *cell.possible});
            category.candidateCells.append(int(i));
        }
    }

    double earnedSum = 0;
    double possibleSum = 0;
    double weighted = 0;
    double weights = 0;
    for (int c = 0; c < categories; ++c) {
        Gathered& category = gathered[c];
        CategoryResult shown;
        if (c < m_policy.categories.size()) {
            shown.name = m_policy.categories[c].name;
            shown.weight = m_policy.categories[c].weight;
        } else {
            shown.name = otherCategoryName();
            shown.weight = m_policy.otherWeight;
        }
        const int drop = c < m_policy.categories.size() ? m_policy.categories[c].dropLowest : 0;
        // At most one fewer than the candidates is dropped, so a category with candidates keeps at
        // least one: a drop of 2 with 2 candidates drops 1. The other category drops none.
        const int count = qMin(drop, int(category.candidates.size()) - 1);
        const QList<int> dropped =
            bestDrops(category.candidates, count, category.keptEarned, category.keptPossible);
        shown.earned = category.keptEarned;
        shown.possible = category.keptPossible;
        qsizetype next = 0;
        for (qsizetype i = 0; i < category.candidates.size(); ++i) {
            // The dropped indexes are sorted, so one moving index finds them and marks their
            // description's place in result.dropped.
            if (next < dropped.size() && dropped[next] == i) {
                ++next;
                result.dropped[category.candidateCells[i]] = true;
                continue;
            }
            shown.earned += category.candidates[i].first;
            shown.possible += category.candidates[i].second;
        }
        earnedSum += shown.earned;
        possibleSum += shown.possible;
        // A category that empty() reports is left out of the weighted mean, so its weight falls to
        // the others.
        if (!shown.empty()) {
            weighted += shown.weight * shown.earned / shown.possible;
            weights += shown.weight;
        }
        result.categories.append(shown);
    }
    // With any unreadable cell or missing points possible, the categories and drops are reported
    // but there is no grade or letter.
    if (result.notKnown)
        return result;
    // Any mode but Weighted divides the earned sum of all categories by their possible sum, and a
    // possible sum of 0 leaves no grade. Weighted takes the weighted mean of the category shares:
    // 60 at 80/100 and 40 at 45/50 give 84.
    if (m_policy.mode != Mode::Weighted) {
        if (possibleSum != 0)
            result.grade = 100.0 * earnedSum / possibleSum;
    } else if (weights != 0) {
        result.grade = 100.0 * weighted / weights;
    }
    if (result.grade)
        result.letter = letterFor(m_policy.letters, *result.grade);
    return result;
}

} // namespace GradingPolicy
