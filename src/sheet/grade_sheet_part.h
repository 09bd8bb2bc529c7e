#pragma once

#include <QList>
#include <optional>

class GradeSheetModel;

// What of the class the sheet shows: all the work with its totals, one grading period's work
// with that period's figures, or each period's grade and the final grade made of them. The model
// holds every column; a part chooses among them.
struct GradeSheetPart {
    enum class Kind { AllWork, Period, Final };
    Kind kind = Kind::AllWork;
    // The period shown, for a period.
    int period = -1;

    static GradeSheetPart allWork() { return {}; }
    static GradeSheetPart ofPeriod(int period) { return {Kind::Period, period}; }
    static GradeSheetPart finalGrade() { return {Kind::Final, -1}; }
    bool operator==(const GradeSheetPart& other) const = default;

    // Whether the part shows the model's column; a period the model no longer has shows as all
    // the work.
    bool shows(const GradeSheetModel& model, int column) const;
    // The model's columns the part shows, in the model's order, the name first.
    QList<int> columns(const GradeSheetModel& model) const;
    // The grading period shown, whose work an export of the class sends; empty for all the
    // work, the final grade, and a period the model no longer has.
    std::optional<int> shownPeriod(const GradeSheetModel& model) const;
};
