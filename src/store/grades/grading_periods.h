#pragma once

#include "grading_policy.h"
#include "school_year.h"
#include "work_dates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A class's grades by grading period: the period each piece of work belongs to, the class's
// policy applied to each period's work alone, and the final grade made of the periods' grades.
namespace GradingPeriods {

struct Assignment {
    // The period of each master description, in their order.
    QList<int> periodOf;
    // Descriptions with neither a due nor an assigned date, which count in the last period.
    int undated = 0;
};
// Work belongs to the period of its due date, else of its assigned date, else to the last
// period (SchoolYear::Year::periodOf). Empty for a year without periods.
Assignment assign(const SchoolYear::Year& year, const WorkDates::ByDescription& dates,
                  const QStringList& descriptions);

struct Final {
    // Empty when no period has a grade, or when one cannot be worked out.
    std::optional<double> grade;
    // A period's grade cannot be worked out (a grade that is no number).
    bool notKnown = false;
    QString letter;
};

class Computation {
public:
    // `weights` holds each period's part of the final grade, empty where none is set: with
    // none set the periods weigh the same, else a period without one counts for nothing.
    Computation(const GradingPolicy::Policy& policy, const QStringList& descriptions,
                const Assignment& assignment, const QList<std::optional<double>>& weights);
    int periods() const { return int(m_columns.size()); }
    // The master descriptions (their indexes) of a period's work.
    const QList<int>& columnsOf(int period) const { return m_columns[period]; }
    // One result a period, worked out from one cell a master description.
    QList<GradingPolicy::Result> periodResults(const QList<GradingPolicy::Cell>& cells) const;
    // The weighted mean of the periods that have a grade: the weight of a period without
    // graded work goes to the rest.
    Final finalOf(const QList<GradingPolicy::Result>& periods) const;

private:
    QList<GradingPolicy::Computation> m_computations;
    QList<QList<int>> m_columns;
    QList<double> m_weights;
    QList<GradingPolicy::LetterRow> m_letters;
};

} // namespace GradingPeriods
