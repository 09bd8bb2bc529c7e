/*
 * Counts each grading period's points for a class. `load` caches, per period, its name, its work
 * columns and the sum of their points possible. `total` and `percent` then add up a student's
 * cells over those cached columns, so they need `load` first and a period below `count()`.
 * `workOf` stands apart: it reads the class's periods afresh and throws when the chosen period no
 * longer exists.
 */
#include "period_points.h"

#include "store_error.h"

#include <numeric>

void PeriodPoints::load(const ClassGrades::Class& gathered) {
    // Cleared first so that a reload for a class without periods leaves `count()` at 0.
    m_names.clear();
    m_work.clear();
    m_possible.clear();
    const std::optional<GradingPeriods::Computation>& periods = gathered.periods();
    if (!periods)
        return;
    for (int period = 0; period < periods->periods(); ++period) {
        // Names are taken from the school year's periods in the same order as the computation's
        // periods.
        m_names.append(gathered.year()->periods[period].name);
        m_work.append(periods->columnsOf(period));
        // Starting at 0 gives a period with no work 0 points possible, which `percent` then treats
        // as empty.
        std::optional<double> possible = 0.0;
        for (int work : periods->columnsOf(period)) {
            const std::optional<double>& points = gathered.columns().points()[work];
            // Once any piece's points are missing, the sum stays empty for the whole period.
            possible =
                possible && points ? std::optional<double>(*possible + *points) : std::nullopt;
        }
        m_possible.append(possible);
    }
}

std::optional<double> PeriodPoints::total(const ClassGrades::Student& student, int period) const {
    if (!student.open())
        return std::nullopt;
    double total = 0;
    for (int work : m_work[period]) {
        const StudentSheet::Cell& cell = student.cells[work];
        // Cells with no records add nothing, yet their points stay in `possible`. For example, 40
        // earned with 100 possible gives 40% even when half the work is not yet recorded.
        if (cell.records == 0)
            continue;
        // A recorded cell without a number makes the whole period's total empty, not a partial
        // sum.
        if (!cell.value)
            return std::nullopt;
        total += *cell.value;
    }
    return total;
}

std::optional<double> PeriodPoints::percent(const ClassGrades::Student& student, int period) const {
    const std::optional<double> earned = total(student, period);
    const std::optional<double>& outOf = m_possible[period];
    // Points possible of 0 or below give empty rather than dividing by them.
    if (!earned || !outOf || *outOf <= 0)
        return std::nullopt;
    // For example, 45 earned of 60 possible gives 75.
    return *earned / *outOf * 100.0;
}

QList<int> PeriodPoints::workOf(const ClassGrades::Class& gathered, std::optional<int> period) {
    if (!period) {
        QList<int> all(gathered.columns().count());
        // Fills 0, 1, … count-1: every master description in order.
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    const std::optional<GradingPeriods::Computation>& periods = gathered.periods();
    // The range is checked against the periods as they are now, since the period index may have
    // been chosen under an earlier school year.
    if (!periods || *period < 0 || *period >= periods->periods())
        throw StoreError(InvalidValue,
                         QStringLiteral("The school year no longer has the grading period chosen. "
                                        "Choose the period again in View > Grading Period."));
    return periods->columnsOf(*period);
}
