#include "grade_sheet_due_order.h"

#include "grade_sheet_model.h"

#include <QDate>
#include <algorithm>

namespace GradeSheetDueOrder {

QList<int> ordered(const GradeSheetModel& model, QList<int> columns) {
    struct Work {
        int column;
        // The due date, else the assigned date; invalid for undated work.
        QDate day;
    };
    QList<qsizetype> places;
    QList<Work> work;
    for (qsizetype place = 0; place < columns.size(); ++place) {
        const int column = columns[place];
        if (model.kind(column) != GradeSheetModel::ColumnKind::Grade)
            continue;
        const WorkDates::Dates dates = model.datesOf(column);
        places.append(place);
        work.append({column, dates.due.isValid() ? dates.due : dates.assigned});
    }
    // Stable: work of one day, and undated work, keeps the order it was given in.
    std::stable_sort(work.begin(), work.end(), [](const Work& a, const Work& b) {
        if (a.day.isValid() != b.day.isValid())
            return a.day.isValid();
        return a.day.isValid() && a.day < b.day;
    });
    for (qsizetype i = 0; i < places.size(); ++i)
        columns[places[i]] = work[i].column;
    return columns;
}

} // namespace GradeSheetDueOrder
