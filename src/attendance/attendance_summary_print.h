#pragma once

#include "attendance_summary.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The register's summary columns on paper: the "Attendance Summary" of a class over the days
// shown, one line per student in the register's order.
namespace AttendanceSummaryPrint {
struct Row {
    QString student;
    AttendanceSummary::Summary summary;
    // Why the student's attendance could not be read ("" when it was); the row then says so.
    QString refusal;
};
struct Page {
    QString className;
    // The grading period or month shown, and its first and last days.
    QString rangeName;
    QDate first;
    QDate last;
    // The summary counts the school days up to this one.
    QDate today;
    int chronicPercent = Attendance::kDefaultChronicPercent;
    QList<Row> rows;
};
// The page's lines: the title, the class, the range, the counting, the column headings, the
// rows; the figures stand right-aligned under their headings.
QStringList lines(const Page& page);
// Prints them as one job. Throws StoreError(PrinterFailure) when the printer cannot print.
void print(const Page& page);
} // namespace AttendanceSummaryPrint
