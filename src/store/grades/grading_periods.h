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

// A master description the final grade counts as a part of its own, apart from its period.
struct Component {
    // The description's index among the master descriptions.
    int column = 0;
    double weight = 0;
};

// What the final grade is made of.
struct FinalParts {
    // Each period's weight, empty where none is set.
    QList<std::optional<double>> periodWeights;
    QList<Component> components;
};
// A class's final parts: each period weighs what the class's policy says, else what the school
// year says; the policy's components of descriptions the class has count on their own.
FinalParts finalParts(const SchoolYear::Year& year, const GradingPolicy::Policy& policy,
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
    // With no period's weight set the periods weigh the same, sharing what the components leave
    // of 100; else a period without a weight counts for nothing. A component's work is left out
    // of its period.
    Computation(const GradingPolicy::Policy& policy, const QStringList& descriptions,
                const Assignment& assignment, const FinalParts& parts);
    int periods() const { return int(m_columns.size()); }
    // The master descriptions (their indexes) of a period's work.
    const QList<int>& columnsOf(int period) const { return m_columns[period]; }
    int components() const { return int(m_componentColumns.size()); }
    // Whether a master description (its index) counts on its own, in no period.
    bool countsOnItsOwn(int column) const { return m_componentColumns.contains(column); }
    // The master description (its index) a component counts.
    int componentColumn(int component) const { return m_componentColumns[component]; }
    // One result a period, worked out from one cell a master description.
    QList<GradingPolicy::Result> periodResults(const QList<GradingPolicy::Cell>& cells) const;
    // One result a component, its description's work alone under the class's policy.
    QList<GradingPolicy::Result> componentResults(const QList<GradingPolicy::Cell>& cells) const;
    // The weighted mean of the parts that have a grade: the weight of a part without graded
    // work goes to the rest.
    Final finalOf(const QList<GradingPolicy::Result>& periods,
                  const QList<GradingPolicy::Result>& components = {}) const;

private:
    QList<GradingPolicy::Computation> m_computations;
    QList<QList<int>> m_columns;
    QList<double> m_weights;
    QList<GradingPolicy::Computation> m_componentComputations;
    QList<int> m_componentColumns;
    QList<double> m_componentWeights;
    QList<GradingPolicy::LetterRow> m_letters;
};

} // namespace GradingPeriods
