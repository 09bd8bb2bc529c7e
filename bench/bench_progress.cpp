// Progress reports beside their floor: every student's report into one PDF against printing the
// grade sheet of the same class to a PDF, each with its peak memory above what was in use before.
// The reports are read and drawn one student at a time, so their memory should not grow with the
// students.
#include "bench_support.h"
#include "drives.h"
#include "grade_sheet_window.h"
#include "progress_report.h"
#include "qt_services.h"
#include "report_output.h"
#include "services.h"
#include "window_registry.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QString sheetName = QStringLiteral("GradeSheetWindow");

QString sizeName(int students, int grades) {
    return QStringLiteral("%1x%2/ab").arg(students).arg(grades);
}

// The reports as Save as PDF makes them: the class read afresh, then every student's report.
void progressReports(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("reports.pdf"));
    Bench::timeWithPeak(state, [&] {
        const ProgressReport::ClassReports reports(made.classPath);
        const ReportOutput::Job job{
            &reports, {made.className, QDate::currentDate(), QString(), reports.policyLine()}};
        ReportOutput::savePdf(job, reports.roster(), pdf, pdf);
        return QString();
    });
    state.counters["pdf_MiB"] = Bench::mebibytes(QFileInfo(pdf).size());
}

// The open grade sheet printed, by the program's printer, to a PDF file.
void gradeSheetPrint(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    auto* sheet = static_cast<GradeSheetWindow*>(WindowRegistry::instance().show(sheetName));
    Bench::runEvents();
    QTemporaryDir folder;
    qputenv("TALLIVOX_PRINT_DIR", folder.path().toLocal8Bit());
    QtPrinter printer;
    Printer& before = Services::printer();
    Services::install(&Services::dialogs(), &printer, &Services::clock());
    const QString pdf = QtPrinter::nextPdfPath();
    Bench::timeWithPeak(state, [&] {
        sheet->printSheet();
        state.PauseTiming();
        QFile::remove(pdf);
        state.ResumeTiming();
        return QString();
    });
    Services::install(&Services::dialogs(), &before, &Services::clock());
    qunsetenv("TALLIVOX_PRINT_DIR");
    WindowRegistry::instance().unload(sheetName);
    Bench::runEvents();
}
} // namespace

namespace Bench {
void registerProgress() {
    const QList<int> sizes = smokeOnly() ? QList<int>{40} : QList<int>{40, 400};
    for (int students : sizes) {
        const QString size = sizeName(students, 60);
        add(QStringLiteral("progressReports/") + size,
            [=](benchmark::State& state) { progressReports(state, students, 60); });
        add(QStringLiteral("gradeSheetPrint/") + size,
            [=](benchmark::State& state) { gradeSheetPrint(state, students, 60); });
    }
}
} // namespace Bench
