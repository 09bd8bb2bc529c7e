// Start-up to the main window: Tallivox against a bare Qt main window, each started as its own
// process. The time runs from the start of the process to the moment its window is painted;
// the memory is the probe's own peak resident size up to that moment, which it reports itself.
#include "bench_support.h"
#include "drives.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts the probe, reads the time and the peak memory it prints when its window is painted,
// waits for its end.
bool runProbe(const std::string& program, double* seconds, long* peakKiB) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const long long started = monotonicNanoseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[64];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, std::size_t(got));
    close(out[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    long long painted = 0;
    long long kib = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(printed.c_str(), "%lld %lld", &painted, &kib) != 2 || kib <= 0)
        return false;
    *seconds = double(painted - started) / 1e9;
    *peakKiB = long(kib);
    return true;
}

void startup(benchmark::State& state, const char* probe) {
    const std::string program =
        (QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(probe))
            .toStdString();
    // The probes start on a data folder of their own, as a teacher's holds it: one class. On an
    // empty one the program would ask for the first class instead, and the classes of the other
    // benchmarks (hundreds of thousands of files) would be walked through by the tidying at
    // start.
    static QTemporaryDir root;
    const QByteArray benchRoot = qgetenv("TALLIVOX_DRIVES");
    qputenv("TALLIVOX_DRIVES", root.path().toLocal8Bit());
    static const bool made = [] {
        Drives::prepare();
        generateClass(QStringLiteral("Math 7"), ClassShape{});
        return true;
    }();
    Q_UNUSED(made);
    long peakKiB = 0;
    for (auto _ : state) {
        double seconds = 0;
        long kib = 0;
        if (!runProbe(program, &seconds, &kib)) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
        peakKiB = std::max(peakKiB, kib);
    }
    qputenv("TALLIVOX_DRIVES", benchRoot);
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}
} // namespace

namespace Bench {
void registerStartup() {
    for (const char* probe : {"startup_tallivox", "startup_bare"}) {
        const QString name = QStringLiteral("startup/") + QLatin1String(probe).mid(8);
        auto* benchmark = benchmark::RegisterBenchmark(
            name.toUtf8().constData(), [probe](benchmark::State& state) { startup(state, probe); });
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark->Iterations(smokeOnly() ? 1 : 15);
    }
}
} // namespace Bench
