/*
 * Helpers shared by the benchmarks. Registration follows the smoke setting, generated classes are
 * cached by shape, floors of plain reading come from open and read, and memory figures come from
 * /proc/self/status. timeWithPeak ties the memory helpers together: it trims the allocator, reads
 * the resident size, resets the high-water mark, runs the step, then reads the peak.
 * timeWindowShows runs the show, unload and trim cycle for windows.
 */
#include "bench_support.h"

#include "drives.h"
#include "window_registry.h"

#include <QCoreApplication>
#include <QMap>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace Bench {
namespace {
// add reads this when it registers a benchmark, so setSmokeOnly must be called before any
// benchmark is registered.
bool g_smoke = false;

// This turns a kB field into bytes. For "VmRSS:   12345 kB", stoll skips the spaces and stops at "
// kB", giving 12345 * 1024 = 12641280. It returns 0 when the field is absent.
std::int64_t statusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    }
    return 0;
}
} // namespace

void runEvents() {
    // Deferred deletions are sent first, so windows unloaded with deleteLater are destroyed before
    // the other pending events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void timeWindowShows(benchmark::State& state, const QString& name,
                     const std::function<bool(const TvWindow*)>& shownWhole) {
    WindowRegistry& windows = WindowRegistry::instance();
    for (auto _ : state) {
        const TvWindow* window = windows.show(name);
        runEvents();
        // Only the show and its events are timed. The check, the unload and the return of memory
        // happen while timing is paused.
        state.PauseTiming();
        if (!shownWhole(window))
            break;
        windows.unload(name);
        runEvents();
        malloc_trim(0);
        state.ResumeTiming();
    }
}

void add(const QString& name, std::function<void(benchmark::State&)> run) {
    auto* benchmark = benchmark::RegisterBenchmark(name.toUtf8().constData(), std::move(run));
    benchmark->Unit(benchmark::kMillisecond);
    // Smoke runs keep the library's default run time and a single repetition.
    if (!g_smoke)
        benchmark->MinTime(0.7)->Repetitions(3);
}

bool smokeOnly() {
    return g_smoke;
}

void setSmokeOnly(bool smoke) {
    g_smoke = smoke;
}

const GeneratedClass& classOf(int students, int grades, bool absenceFiles) {
    // Classes are keyed by their shape, so equal arguments return the same generated class. For
    // example, (40, 60, true) is named "Class 40x60 ab".
    static QMap<std::tuple<int, int, bool>, GeneratedClass> made;
    const auto key = std::make_tuple(students, grades, absenceFiles);
    auto found = made.find(key);
    if (found == made.end()) {
        ClassShape shape;
        shape.students = students;
        shape.masterGrades = grades;
        shape.gradesPerStudent = grades;
        shape.absencesPerStudent = absenceFiles ? 8 : 0;
        const QString name = QStringLiteral("Class %1x%2%3")
                                 .arg(students)
                                 .arg(grades)
                                 .arg(absenceFiles ? QStringLiteral(" ab") : QString());
        found = made.insert(key, generateClass(name, shape));
    }
    return *found;
}

QString host(const QString& logicalPath) {
    return Drives::hostPath(logicalPath);
}

std::int64_t plainReadFile(const QByteArray& hostPath) {
    const int fd = ::open(hostPath.constData(), O_RDONLY);
    // A file that cannot be opened counts as 0 bytes.
    if (fd < 0)
        return 0;
    char buffer[1 << 16];
    std::int64_t total = 0;
    std::int64_t separators = 0;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        total += got;
        for (ssize_t i = 0; i < got; ++i)
            separators += buffer[i] == ',' || buffer[i] == '\n';
    }
    ::close(fd);
    // Adding the separators' parity (0 or 1) makes the result depend on the scan. For "a,b", that
    // gives 3 + 1 = 4.
    return total + (separators & 1);
}

std::int64_t plainReadClass(const GeneratedClass& made) {
    const QString folder = host(made.classPath);
    std::ifstream students((folder + QStringLiteral("students.txt")).toStdString(),
                           std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(students)),
                            std::istreambuf_iterator<char>());
    std::int64_t total = std::int64_t(bytes.size());
    const QByteArray prefix = folder.toLocal8Bit();
    // Each quoted name in students.txt leads to the student's grade file and their "ab" absence
    // file. A quote with no closing partner ends the scan.
    for (std::size_t open = bytes.find('"'); open != std::string::npos;) {
        const std::size_t close = bytes.find('"', open + 1);
        if (close == std::string::npos)
            break;
        const QByteArray name =
            prefix + QByteArray(bytes.data() + open + 1, qsizetype(close - open - 1));
        total += plainReadFile(name + ".txt");
        total += plainReadFile(name + "ab.txt");
        open = bytes.find('"', close + 1);
    }
    return total;
}

std::int64_t residentMemory() {
    return statusField("VmRSS");
}

std::int64_t peakMemory() {
    return statusField("VmHWM");
}

void resetPeakMemory() {
    // Writing 5 to clear_refs sets the peak resident size back to the present one.
    std::ofstream("/proc/self/clear_refs") << "5";
}
double mebibytes(std::int64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

void timeWithPeak(benchmark::State& state, const std::function<QString()>& step) {
    // This keeps the largest peak above the base across all iterations.
    std::int64_t overBase = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The allocator's retained memory is given back before the base is read, so the base is
        // the present resident size. resetPeakMemory then sets the mark to that same size.
        malloc_trim(0);
        const std::int64_t base = residentMemory();
        resetPeakMemory();
        state.ResumeTiming();
        const QString failure = step();
        state.PauseTiming();
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toUtf8().constData());
            // A failed step skips the benchmark and returns without setting peak_MiB.
            return;
        }
        overBase = std::max(overBase, peakMemory() - base);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = mebibytes(overBase);
}

} // namespace Bench
