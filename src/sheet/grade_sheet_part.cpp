/*
 * Picks the grade sheet columns a part shows: always the name, never the standard columns, and, by
 * the part's kind, either one period's work and figures, or the final grade with each period's
 * grade and letter, or all but the period and final columns. columns() keeps the shown indexes in
 * model order; shownPeriod() gives the period only for a period part whose period the school year
 * has.
 */
#include "grade_sheet_part.h"

#include "grade_sheet_model.h"

bool GradeSheetPart::shows(const GradeSheetModel& model, int column) const {
    using ColumnKind = GradeSheetModel::ColumnKind;
    const ColumnKind columnKind = model.kind(column);
    if (columnKind == ColumnKind::Name)
        return true;
    // No part shows the standard columns of itself: the view opens them beside their work.
    if (columnKind == ColumnKind::StandardLevel)
        return false;
    const bool ofPeriods =
        columnKind == ColumnKind::PeriodTotal || columnKind == ColumnKind::PeriodPercent ||
        columnKind == ColumnKind::PeriodGrade || columnKind == ColumnKind::PeriodLetter;
    const bool ofFinal = columnKind == ColumnKind::ExamGrade ||
                         columnKind == ColumnKind::FinalGrade ||
                         columnKind == ColumnKind::FinalLetter;
    const bool knownPeriod = period >= 0 && period < model.periodCount();
    if (kind == Kind::Final && model.periodCount() > 0)
        return ofFinal || columnKind == ColumnKind::PeriodGrade ||
               columnKind == ColumnKind::PeriodLetter;
    if (kind == Kind::Period && knownPeriod)
        return (columnKind == ColumnKind::Grade || ofPeriods) && model.periodOf(column) == period;
    // Reached by a period kind whose period the year lacks, by a final kind without periods, and
    // by any other kind.
    return !ofPeriods && !ofFinal;
}

QList<int> GradeSheetPart::columns(const GradeSheetModel& model) const {
    QList<int> shown;
    const int count = model.columnCount();
    for (int column = 0; column < count; ++column) {
        if (shows(model, column))
            shown.append(column);
    }
    return shown;
}

std::optional<int> GradeSheetPart::shownPeriod(const GradeSheetModel& model) const {
    if (kind == Kind::Period && period >= 0 && period < model.periodCount())
        return period;
    return std::nullopt;
}
