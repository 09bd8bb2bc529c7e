// The grade sheet on a class of 400 students with 600 master grades and 600 grades each, beside
// its floor: reading the same files with the plain record reader. Run
// build/<dir>/bench/tallivox_bench_sheet; the ratios are printed by the benchmark's counters.
#include "class_generator.h"
#include "drives.h"
#include "grade_sheet_model.h"
#include "grade_sheet_window.h"
#include "record_files.h"
#include "record_reader.h"
#include "services.h"
#include "window_registry.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
GeneratedClass g_class;

// The floor: every file the sheet reads, read by the plain record reader.
void readClassFiles(benchmark::State& state) {
    for (auto _ : state) {
        qint64 records = 0;
        records +=
            RecordReader::readAll(Paths::studentsFile(g_class.classPath), {ValueKind::Text}).size();
        records += RecordReader::readAll(Paths::masterGradesFile(g_class.classPath),
                                         {ValueKind::Text, ValueKind::General})
                       .size();
        for (const QString& student : g_class.students)
            records += RecordReader::readAll(Paths::gradeFile(g_class.classPath, student),
                                             {ValueKind::Text, ValueKind::General})
                           .size();
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(readClassFiles)->Unit(benchmark::kMillisecond);

// The sheet's model alone: the class read and every cell, total and percentage worked out.
void loadSheetModel(benchmark::State& state) {
    for (auto _ : state) {
        GradeSheetModel model;
        model.load(g_class.classPath);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(loadSheetModel)->Unit(benchmark::kMillisecond);

// Opening the window from the roster's menu item until it has painted once: model, statistics,
// chart and the views.
void openSheetWindow(benchmark::State& state) {
    WindowRegistry& windows = WindowRegistry::instance();
    for (auto _ : state) {
        auto* sheet =
            dynamic_cast<GradeSheetWindow*>(windows.show(QStringLiteral("GradeSheetWindow")));
        sheet->grades->viewport()->repaint();
        state.PauseTiming();
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(openSheetWindow)->Unit(benchmark::kMillisecond);

// One page down the sheet, painted.
void scrollOnePage(benchmark::State& state) {
    WindowRegistry& windows = WindowRegistry::instance();
    auto* sheet = dynamic_cast<GradeSheetWindow*>(windows.show(QStringLiteral("GradeSheetWindow")));
    QScrollBar* bar = sheet->grades->verticalScrollBar();
    QScrollBar* across = sheet->grades->horizontalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step * bar->pageStep()) % (bar->maximum() + 1));
        across->setValue((step * across->pageStep()) % (across->maximum() + 1));
        sheet->grades->viewport()->repaint();
        ++step;
    }
    windows.reset();
}
BENCHMARK(scrollOnePage)->Unit(benchmark::kMillisecond);

// One typed grade replacing a stored one: one student's file rewritten, the row and the
// statistics worked out again. The floor is writing that file once.
void editOneCell(benchmark::State& state) {
    WindowRegistry& windows = WindowRegistry::instance();
    auto* sheet = dynamic_cast<GradeSheetWindow*>(windows.show(QStringLiteral("GradeSheetWindow")));
    int i = 0;
    for (auto _ : state)
        sheet->enterGrade(7, 5, QString::number(10 + (i++ % 50)));
    windows.reset();
}
BENCHMARK(editOneCell)->Unit(benchmark::kMillisecond);

void rewriteOneFile(benchmark::State& state) {
    const QString file = Paths::gradeFile(g_class.classPath, g_class.students.at(8));
    const auto records = RecordReader::readAll(file, {ValueKind::Text, ValueKind::Text});
    for (auto _ : state)
        RecordFiles::writeAll(file, records);
}
BENCHMARK(rewriteOneFile)->Unit(benchmark::kMillisecond);

class QuietDialogs : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgButtons, MsgIcon,
                      const std::optional<QString>&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgAnswer::Ok;
    }
    QString input(const QString&, const std::optional<QString>&) override { return {}; }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "No temporary folder for the drive root\n");
        return 1;
    }
    qputenv("TALLIVOX_DRIVES", root.path().toLocal8Bit());
    Drives::prepare();
    QuietDialogs dialogs;
    Services::install(&dialogs, nullptr, nullptr);
    g_class = generateClass(QStringLiteral("Math 7"), ClassShape{400, 600, 600, 0});
    shared().CurrentClass = g_class.className;
    shared().ClassPath = g_class.classPath;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
