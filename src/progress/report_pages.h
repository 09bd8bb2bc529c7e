#pragma once

#include "progress_report.h"

#include <QDate>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// A student's progress report laid out on pages and drawn: a heading on every page (class,
// student, date, the teacher's note), the table of the assignments, the category subtotals, the
// totals, the missing work and the absences, and "Page n of m" for that student at the foot. One
// typeface family throughout, and a wide left margin for a hole punch.
namespace ReportPages {

// What every report of one printing shares.
struct Heading {
    QString className;
    QDate date;
    // The teacher's note for every report; "" for none.
    QString note;
    // The grading policy in one line; "" without one.
    QString policyLine;
};

// The page size a teacher's paper most likely has: Letter where the locale measures in inches,
// else A4.
QPageSize paperSize();
// The margins of a report page in millimetres, the left one wide enough for a hole punch.
QMarginsF marginsMillimetres();

// Draws the student's report from the page the painter is on (a fresh page); returns how many
// pages it took. Throws StoreError(PrinterFailure) when the device cannot begin a page.
int draw(const ProgressReport::Student& student, const Heading& heading, QPainter& painter,
         QPagedPaintDevice& device);

} // namespace ReportPages
