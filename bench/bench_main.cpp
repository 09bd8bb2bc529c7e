// Runs every benchmark in a drive root of its own, offscreen, then prints each path beside its
// floor with the ratio, and how each path grows when its data grows tenfold.
//
//   tallivox_bench [--smoke] [Google Benchmark flags]
//
// --smoke runs only the smallest sizes, each benchmark once: a check that every path still
// runs, which asserts no time.
#include "application.h"
#include "bench_support.h"
#include "drives.h"
#include "services.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Bench {
void registerPaths();
void registerStartup();
void registerGradeSheet();
void registerProgress();
void registerSpreadsheet();
void registerClosing();
void registerAttendance();
void registerFamilies();
} // namespace Bench

namespace {
// Answers No to every question and OK to every message; every prompt is cancelled.
class AnsweringDialogs : public Dialogs {
public:
    MsgAnswer message(const QString&, MsgButtons buttons, MsgIcon,
                      const std::optional<QString>&) override {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    QString input(const QString&, const std::optional<QString>&) override { return {}; }
};

class WallClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

struct Result {
    double seconds = 0;
    benchmark::UserCounters counters;
};

// Keeps every result for the tables printed at the end: of a path run several times, the fastest
// run. Whatever else runs on a shared machine only ever adds time, so the fastest run is the one
// that measures the path itself; paths and their floors are taken the same way.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // "startup/bare/iterations:15/manual_time" is "startup/bare" in the tables.
            static const QRegularExpression settings(
                QStringLiteral("/(iterations:\\d+|repeats:\\d+|manual_time|min_time:[^/]*)"));
            const QString name = QString::fromStdString(run.run_name.str()).remove(settings);
            m_runs[name].append({run.real_accumulated_time / double(run.iterations), run.counters});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    QMap<QString, Result> results() const {
        QMap<QString, Result> fastest;
        for (auto it = m_runs.begin(); it != m_runs.end(); ++it)
            fastest.insert(it.key(), *std::min_element(it->begin(), it->end(),
                                                       [](const Result& a, const Result& b) {
                                                           return a.seconds < b.seconds;
                                                       }));
        return fastest;
    }

private:
    QMap<QString, QList<Result>> m_runs;
};

QString milliseconds(double seconds) {
    return QString::number(seconds * 1000.0, 'f', seconds < 0.01 ? 3 : 1);
}

void printLine(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

// "classRead/400x60/ab" with the students or the grades taken ten times.
QString tenfold(const QString& name, bool students) {
    static const QRegularExpression size(QStringLiteral("/(\\d+)x(\\d+)/"));
    const auto match = size.match(name);
    if (!match.hasMatch() || match.captured(students ? 1 : 2).toLongLong() == 0)
        return {};
    const qint64 s = match.captured(1).toLongLong() * (students ? 10 : 1);
    const qint64 g = match.captured(2).toLongLong() * (students ? 1 : 10);
    return QString(name).replace(match.capturedStart(), match.capturedLength(),
                                 QStringLiteral("/%1x%2/").arg(s).arg(g));
}

void printTables(const QMap<QString, Result>& results) {
    // Each path and the floor it is measured against.
    const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("classRead"), QStringLiteral("plainRead")},
        {QStringLiteral("reportBuild"), QStringLiteral("plainReadWrite")},
        {QStringLiteral("reportWindow"), QStringLiteral("plainReportRead")},
        {QStringLiteral("studentWindow"), QStringLiteral("plainStudentRead")},
        {QStringLiteral("rosterFill"), QStringLiteral("bareSortedList")},
        {QStringLiteral("rosterImport"), QStringLiteral("plainNamesWrite")},
        {QStringLiteral("startup"), QStringLiteral("startup")},
        {QStringLiteral("gradeSheet"), QStringLiteral("plainRead")},
        // A class in a school year against the same class without one, and its period and final
        // views against its view of all the work.
        {QStringLiteral("gradeSheetYear"), QStringLiteral("gradeSheet")},
        {QStringLiteral("gradeSheetPeriod"), QStringLiteral("gradeSheetYear")},
        {QStringLiteral("gradeSheetFinal"), QStringLiteral("gradeSheetYear")},
        // The levels on thirty standards against the grades of the same class.
        {QStringLiteral("gradeSheetStandards"), QStringLiteral("gradeSheet")},
        {QStringLiteral("sheetScroll"), QString()},
        {QStringLiteral("sheetEdit"), QStringLiteral("fileRewrite")},
        {QStringLiteral("progressReports"), QStringLiteral("plainReportPdf")},
        {QStringLiteral("gradeSheetPrint"), QString()},
        {QStringLiteral("spreadsheetRead"), QStringLiteral("fileRead")},
        {QStringLiteral("periodClose"), QStringLiteral("plainCloseReadWrite")},
        {QStringLiteral("attendanceRegister"), QStringLiteral("plainAttendanceRead")},
        {QStringLiteral("attendanceType"), QStringLiteral("attendanceRewrite")},
        {QStringLiteral("attendanceTypeAbsence"), QStringLiteral("attendanceRewrite")},
        {QStringLiteral("sendToFamilies"), QStringLiteral("pdfPerStudent")},
        {QStringLiteral("pdfPerStudent"), QString()},
    };
    printLine(QStringLiteral("\nTALLIVOX BENCHMARK TABLE"));
    printLine(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                  .arg(QStringLiteral("path"), -36)
                  .arg(QStringLiteral("ms"), 10)
                  .arg(QStringLiteral("floor ms"), 10)
                  .arg(QStringLiteral("ratio"), 7)
                  .arg(QStringLiteral("x10 stud"), 9)
                  .arg(QStringLiteral("x10 grad"), 9)
                  .arg(QStringLiteral("memory")));
    for (const auto& [path, floor] : pairs) {
        for (auto it = results.begin(); it != results.end(); ++it) {
            const QString& name = it.key();
            // A start-up row's floor is the bare window started on the same platform.
            const bool startup = path == QStringLiteral("startup");
            if (!name.startsWith(path + QLatin1Char('/')) ||
                (startup && name.endsWith(QStringLiteral("/bare"))))
                continue;
            const QString floorName =
                startup ? name.left(name.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/bare")
                        : QString(name).replace(0, path.size(), floor);
            const auto floorResult = results.constFind(floorName);
            const bool hasFloor = floorResult != results.constEnd();
            QString growth[2];
            for (int students = 0; students < 2; ++students) {
                const auto bigger = results.constFind(tenfold(name, students == 0));
                if (bigger != results.constEnd())
                    growth[students] = QString::number(bigger->seconds / it->seconds, 'f', 1);
            }
            QString memory;
            const auto& counters = it->counters;
            if (counters.count("print_MiB")) {
                const double print = counters.at("print_MiB").value;
                const double peak = counters.at("peak_MiB").value;
                memory = QStringLiteral("peak +%1 MiB over %2 MiB in use; print.txt %3 MiB "
                                        "(%4x)")
                             .arg(peak, 0, 'f', 1)
                             .arg(counters.at("base_MiB").value, 0, 'f', 1)
                             .arg(print, 0, 'f', 1)
                             .arg(print > 0 ? peak / print : 0.0, 0, 'f', 2);
            } else if (counters.count("file_MiB")) {
                const double peak = counters.at("peak_MiB").value;
                const double file = counters.at("file_MiB").value;
                memory = QStringLiteral("peak +%1 MiB for a %2 MiB file (%3x)")
                             .arg(peak, 0, 'f', 1)
                             .arg(file, 0, 'f', 1)
                             .arg(file > 0 ? peak / file : 0.0, 0, 'f', 2);
            } else if (counters.count("peak_MiB") && hasFloor &&
                       floorResult->counters.count("peak_MiB")) {
                const double peak = counters.at("peak_MiB").value;
                const double bare = floorResult->counters.at("peak_MiB").value;
                memory = QStringLiteral("peak %1 MiB vs %2 MiB (%3x)")
                             .arg(peak, 0, 'f', 1)
                             .arg(bare, 0, 'f', 1)
                             .arg(peak / bare, 0, 'f', 2);
            }
            // The closing of a period is told to the teacher as so much work a class.
            if (counters.count("per_class_ms"))
                memory += QStringLiteral("; %1 ms a class")
                              .arg(counters.at("per_class_ms").value, 0, 'f', 1);
            printLine(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                          .arg(name, -36)
                          .arg(milliseconds(it->seconds), 10)
                          .arg(hasFloor ? milliseconds(floorResult->seconds) : QString(), 10)
                          .arg(hasFloor
                                   ? QString::number(it->seconds / floorResult->seconds, 'f', 2)
                                   : QString(),
                               7)
                          .arg(growth[0], 9)
                          .arg(growth[1], 9)
                          .arg(memory));
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            Bench::setSmokeOnly(true);
        else
            arguments.push_back(argv[i]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtCount = 1;
    TvApplication app(qtCount, argv);
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "No temporary folder for the drive root\n");
        return 1;
    }
    qputenv("TALLIVOX_DRIVES", root.path().toLocal8Bit());
    Drives::prepare();
    AnsweringDialogs dialogs;
    NullPrinter printer;
    WallClock clock;
    Services::install(&dialogs, &printer, &clock);

    Bench::registerPaths();
    Bench::registerStartup();
    Bench::registerGradeSheet();
    Bench::registerProgress();
    Bench::registerSpreadsheet();
    Bench::registerClosing();
    Bench::registerAttendance();
    Bench::registerFamilies();
    if (Bench::smokeOnly()) {
        arguments.push_back(const_cast<char*>("--benchmark_min_time=0"));
    } else {
        // The runs of all paths are shuffled, so that a busy stretch of a shared machine falls
        // on one run of several paths rather than on every run of one. Given first, so that
        // the command line can turn it off.
        static char interleaved[] = "--benchmark_enable_random_interleaving=true";
        arguments.insert(arguments.begin() + 1, interleaved);
    }
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTables(reporter.results());
    return 0;
}
