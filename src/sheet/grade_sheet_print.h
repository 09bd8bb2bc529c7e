#pragma once

#include "grade_sheet_chart.h"

#include <QDate>
#include <QList>
#include <QString>

class GradeSheetModel;
class GradeSheetStatisticsModel;

// The printed sheet: landscape pages within margins, each with the class, the date and its page
// number, the name column and the column headings; the columns that do not fit go on further
// pages, the statistics follow the students, and the chart has the last page.
namespace GradeSheetPrint {
struct Sheet {
    const GradeSheetModel* model;
    const GradeSheetStatisticsModel* statistics;
    // The model's rows in the order shown.
    QList<int> rowOrder;
    Histogram histogram;
    QString chartTitle;
    QString className;
    QDate date;
    // The grading policy in one line above the table; "" without one.
    QString policyLine;
    // The model's columns printed, the name first; empty for all of them.
    QList<int> columns = {};
};
// Throws StoreError(PrinterFailure) when the printer cannot print.
void print(const Sheet& sheet);
} // namespace GradeSheetPrint
