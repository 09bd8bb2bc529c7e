#include "grading_periods.h"

#include <algorithm>

namespace GradingPeriods {

Assignment assign(const SchoolYear::Year& year, const WorkDates::ByDescription& dates,
                  const QStringList& descriptions) {
    Assignment assignment;
    if (year.periods.isEmpty())
        return assignment;
    assignment.periodOf.reserve(descriptions.size());
    for (const QString& description : descriptions) {
        const WorkDates::Dates given = dates.value(description);
        const QDate day = given.due.isValid() ? given.due : given.assigned;
        if (!day.isValid())
            ++assignment.undated;
        assignment.periodOf.append(day.isValid() ? year.periodOf(day)
                                                 : int(year.periods.size()) - 1);
    }
    return assignment;
}

Computation::Computation(const GradingPolicy::Policy& policy, const QStringList& descriptions,
                         const Assignment& assignment, const QList<std::optional<double>>& weights)
    : m_letters(policy.letters) {
    const bool anyWeight =
        std::any_of(weights.cbegin(), weights.cend(),
                    [](const std::optional<double>& w) { return w.has_value(); });
    m_columns.resize(weights.size());
    for (qsizetype column = 0; column < assignment.periodOf.size(); ++column) {
        const int period = assignment.periodOf[column];
        if (period >= 0 && period < m_columns.size())
            m_columns[period].append(int(column));
    }
    for (qsizetype period = 0; period < weights.size(); ++period) {
        QStringList work;
        for (int column : std::as_const(m_columns[period]))
            work.append(descriptions[column]);
        m_computations.append(GradingPolicy::Computation(policy, work));
        m_weights.append(anyWeight ? weights[period].value_or(0) : 1);
    }
}

QList<GradingPolicy::Result>
Computation::periodResults(const QList<GradingPolicy::Cell>& cells) const {
    QList<GradingPolicy::Result> results;
    results.reserve(m_columns.size());
    QList<GradingPolicy::Cell> work;
    for (qsizetype period = 0; period < m_columns.size(); ++period) {
        work.clear();
        for (int column : m_columns[period])
            work.append(cells[column]);
        results.append(m_computations[period].of(work));
    }
    return results;
}

Final Computation::finalOf(const QList<GradingPolicy::Result>& periods) const {
    Final final;
    double weighted = 0;
    double weights = 0;
    for (qsizetype period = 0; period < periods.size() && period < m_weights.size(); ++period) {
        if (periods[period].notKnown && m_weights[period] != 0) {
            final.notKnown = true;
            return final;
        }
        if (!periods[period].grade || m_weights[period] == 0)
            continue;
        weighted += m_weights[period] * *periods[period].grade;
        weights += m_weights[period];
    }
    if (weights > 0) {
        final.grade = GradingPolicy::rounded(weighted / weights);
        final.letter = GradingPolicy::letterFor(m_letters, *final.grade);
    }
    return final;
}

} // namespace GradingPeriods
