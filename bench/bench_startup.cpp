// Start-up to the main window: Tallivox against a bare Qt main window, each started as its own
// process. The time runs from the start of the process to the moment its window is shown and
// painted; the memory is the probe's own peak resident size up to that moment, which it reports
// itself. Offscreen rows always; X11 rows when the benchmark runs with an X display
// (scripts/bench.sh gives it one with a window manager), since teachers start the program there
// and only there does it meet the window manager and the OpenGL of the X server.
#include "bench_support.h"
#include "drives.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The benchmark's environment with the probe's window system in place of its own.
std::vector<std::string> probeEnvironment(const char* platform) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    return variables;
}

// Starts the probe, reads the time and the peak memory it prints when its window is painted,
// waits for its end.
bool runProbe(const std::string& program, const char* platform, double* seconds, long* peakKiB) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<std::string> variables = probeEnvironment(platform);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const long long started = monotonicNanoseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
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

// How one probe is started and counted: offscreen, the mean of the iterations; on X11 each
// iteration starts the probe seven times and counts the median, time and memory alike, as the
// window manager and the X server make single starts there vary more.
struct Platform {
    const char* name;
    const char* rowPrefix;
    int iterations;
    int startsPerIteration;
};

template <class T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void startup(benchmark::State& state, const char* probe, Platform platform) {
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
        std::vector<double> times;
        std::vector<long> peaks;
        for (int start = 0; start < platform.startsPerIteration; ++start) {
            double seconds = 0;
            long kib = 0;
            if (!runProbe(program, platform.name, &seconds, &kib))
                break;
            times.push_back(seconds);
            peaks.push_back(kib);
        }
        if (int(times.size()) != platform.startsPerIteration) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(median(times));
        peakKiB = std::max(peakKiB, median(peaks));
    }
    qputenv("TALLIVOX_DRIVES", benchRoot);
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}
} // namespace

namespace Bench {
void registerStartup() {
    std::vector<Platform> platforms = {{"offscreen", "startup/", smokeOnly() ? 1 : 15, 1}};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms.push_back({"xcb", "startup/x11/", 1, smokeOnly() ? 1 : 7});
    for (const Platform& platform : platforms) {
        for (const char* probe : {"startup_tallivox", "startup_bare"}) {
            const QString name = QLatin1String(platform.rowPrefix) + QLatin1String(probe).mid(8);
            auto* benchmark = benchmark::RegisterBenchmark(
                name.toUtf8().constData(),
                [probe, platform](benchmark::State& state) { startup(state, probe, platform); });
            benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
            benchmark->Iterations(platform.iterations);
        }
    }
}
} // namespace Bench
