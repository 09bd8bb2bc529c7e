#pragma once

#include "progress_report.h"
#include "report_pages.h"

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// Where the progress reports go: any paged device (the printer, the preview), or PDF files
// written whole or not at all. Each student is read, laid out and drawn before the next one is
// read, so that a class of any size takes the memory of one student.
namespace ReportOutput {

struct Job {
    const ProgressReport::ClassReports* reports = nullptr;
    ReportPages::Heading heading;
};

// Draws the reports of these students, each from a fresh page, on the device the painter is
// open on; returns how many pages were drawn. Throws StoreError(PrinterFailure) when the device
// cannot begin a page.
int draw(const Job& job, const QStringList& students, QPainter& painter, QPagedPaintDevice& device);

// Writes the reports of these students into one PDF at a host path (`shown` names it in a
// message): beside it first, then renamed into place, so that a failure leaves what was there
// before. Throws StoreError that names the file.
void savePdf(const Job& job, const QStringList& students, const QString& hostPath,
             const QString& shown);

// The file of each student's own PDF: "<class> - <student>.pdf", with the characters a file
// name cannot hold replaced, cut short to fit a file name, and each name once (case aside).
QStringList fileNamesFor(const QString& className, const QStringList& students);

} // namespace ReportOutput
