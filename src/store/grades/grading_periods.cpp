/*
 * Places each master description in a grading period by its dates, and runs the class's policy on
 * each period's work and on each final component alone. It then combines those grades into a
 * weighted final grade. assign() and finalParts() make the inputs for the Computation constructor,
 * and a caller passes the same cells, one per master description, to periodResults() and
 * componentResults(). Both result lists then go to finalOf(). Every column index in the assignment
 * and the components must point into the descriptions given to the constructor.
 */
#include "grading_periods.h"

#include <algorithm>

namespace GradingPeriods {

Assignment assign(const SchoolYear::Year& year, const WorkDates::ByDescription& dates,
                  const QStringList& descriptions) {
    Assignment assignment;
    // A year without periods leaves periodOf empty, so no work is put in any period.
    if (year.periods.isEmpty())
        return assignment;
    assignment.periodOf.reserve(descriptions.size());
    for (const QString& description : descriptions) {
        const WorkDates::Dates given = dates.value(description);
        const QDate day = given.due.isValid() ? given.due : given.assigned;
        if (!day.isValid())
            ++assignment.undated;
        // The index from year.periodOf is not checked here. The constructor leaves out indexes
        // outside its periods.
        assignment.periodOf.append(day.isValid() ? year.periodOf(day)
                                                 : int(year.periods.size()) - 1);
    }
    return assignment;
}

FinalParts finalParts(const SchoolYear::Year& year, const GradingPolicy::Policy& policy,
                      const QStringList& descriptions) {
    FinalParts parts;
    for (const SchoolYear::Period& period : year.periods) {
        const std::optional<double> own = policy.weightOf(period.name);
        // The policy's own weight for the period comes first, then the year's, which may also be
        // empty.
        parts.periodWeights.append(own ? own : period.weight);
    }
    for (const GradingPolicy::FinalComponent& component : policy.finalComponents) {
        // A component whose description the class does not have is left out.
        const qsizetype column = descriptions.indexOf(component.description);
        if (column >= 0)
            parts.components.append({int(column), component.weight});
    }
    return parts;
}

Computation::Computation(const GradingPolicy::Policy& policy, const QStringList& descriptions,
                         const Assignment& assignment, const FinalParts& parts)
    : m_letters(policy.letters) {
    const QList<std::optional<double>>& weights = parts.periodWeights;
    // One set weight is enough for every period to use its own weight, and an unset one then
    // counts 0.
    const bool anyWeight =
        std::any_of(weights.cbegin(), weights.cend(),
                    [](const std::optional<double>& w) { return w.has_value(); });
    double componentsWeight = 0;
    for (const Component& component : parts.components) {
        m_componentColumns.append(component.column);
        m_componentWeights.append(component.weight);
        m_componentComputations.append(
            GradingPolicy::Computation(policy, {descriptions[component.column]}));
        componentsWeight += component.weight;
    }
    // Periods of no weight share what the components leave, as a final exam of 20% leaves 80%.
    const double sameWeight = m_componentColumns.isEmpty() || weights.isEmpty()
                                  ? 1
                                  : std::max(0.0, 100 - componentsWeight) / double(weights.size());
    m_columns.resize(weights.size());
    for (qsizetype column = 0; column < assignment.periodOf.size(); ++column) {
        const int period = assignment.periodOf[column];
        // A component's column and a period index outside the known periods keep a column out of
        // every period.
        if (period >= 0 && period < m_columns.size() && !m_componentColumns.contains(int(column)))
            m_columns[period].append(int(column));
    }
    for (qsizetype period = 0; period < weights.size(); ++period) {
        QStringList work;
        for (int column : std::as_const(m_columns[period]))
            work.append(descriptions[column]);
        m_computations.append(GradingPolicy::Computation(policy, work));
        m_weights.append(anyWeight ? weights[period].value_or(0) : sameWeight);
    }
}

QList<GradingPolicy::Result>
Computation::periodResults(const QList<GradingPolicy::Cell>& cells) const {
    QList<GradingPolicy::Result> results;
    results.reserve(m_columns.size());
    QList<GradingPolicy::Cell> work;
    for (qsizetype period = 0; period < m_columns.size(); ++period) {
        work.clear();
        // Each period's computation is given only its own columns' cells, in the order of the
        // descriptions it was built with.
        for (int column : m_columns[period])
            work.append(cells[column]);
        results.append(m_computations[period].of(work));
    }
    return results;
}

QList<GradingPolicy::Result>
Computation::componentResults(const QList<GradingPolicy::Cell>& cells) const {
    QList<GradingPolicy::Result> results;
    results.reserve(m_componentColumns.size());
    for (qsizetype component = 0; component < m_componentColumns.size(); ++component)
        results.append(
            m_componentComputations[component].of({cells[m_componentColumns[component]]}));
    return results;
}

Final Computation::finalOf(const QList<GradingPolicy::Result>& periods,
                           const QList<GradingPolicy::Result>& components) const {
    Final final;
    double weighted = 0;
    double weights = 0;
    // A part that is not known and has a weight makes the final grade not known. A part without a
    // grade or of weight 0 is skipped, so its weight goes to the rest.
    const auto add = [&](const QList<GradingPolicy::Result>& parts,
                         const QList<double>& partWeights) {
        // Only as many parts as both the results and the weights have are counted.
        for (qsizetype part = 0; part < parts.size() && part < partWeights.size(); ++part) {
            if (parts[part].notKnown && partWeights[part] != 0)
                return false;
            if (!parts[part].grade || partWeights[part] == 0)
                continue;
            weighted += partWeights[part] * *parts[part].grade;
            weights += partWeights[part];
        }
        return true;
    };
    if (!add(periods, m_weights) || !add(components, m_componentWeights)) {
        final.notKnown = true;
        return final;
    }
    // Periods of 85 and 91 at 40 each and a component of 70 at 20 give (3400 + 3640 + 1400) / 100
    // = 84.40. With no weight counted the grade stays empty.
    if (weights > 0) {
        final.grade = GradingPolicy::rounded(weighted / weights);
        final.letter = GradingPolicy::letterFor(m_letters, *final.grade);
    }
    return final;
}

} // namespace GradingPeriods
