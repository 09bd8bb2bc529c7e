#pragma once

#include "class_generator.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>

class TvWindow;

// What the benchmarks share: the generated classes, a plain reader of their bytes and the
// memory figures of this process.
namespace Bench {

// The sizes the benchmarks run at: the smallest only for a smoke run, every size otherwise.
bool smokeOnly();
void setSmokeOnly(bool smoke);

// Registers a benchmark, timed in milliseconds. Outside a smoke run each one is run three
// times, each time for 0.7 seconds at least: a path of half a second is averaged over runs like
// the smaller sizes it is compared with, not timed once, and the tables take the fastest run.
void add(const QString& name, std::function<void(benchmark::State&)> run);

// A class of this size, made on first use in the drive root of this run and kept.
const GeneratedClass& classOf(int students, int grades, bool absenceFiles);

// The host path of a logical one.
QString host(const QString& logicalPath);

// The floor of reading: every byte of the files read with open/read/close, the values counted
// by their separators. Gives the number of bytes read.
std::int64_t plainReadFile(const QByteArray& hostPath);
// The floor of a class read: students.txt, then each student's grade and absence file, the
// names taken from students.txt by a scan for quotes. Gives the bytes read.
std::int64_t plainReadClass(const GeneratedClass& made);

// Runs what is waiting in the event loop, the deletion of unloaded windows included.
void runEvents();
// Times showing the window of this name until its events have run. Outside the timing each
// shown window is checked by `shownWhole` (the benchmark stops when it gives false), unloaded
// and its memory given back.
void timeWindowShows(benchmark::State& state, const QString& name,
                     const std::function<bool(const TvWindow*)>& shownWhole);

// Resident memory of this process now and at its peak since the last resetPeakMemory(), in
// bytes (Linux /proc/self/status).
std::int64_t residentMemory();
std::int64_t peakMemory();
void resetPeakMemory();
double mebibytes(std::int64_t bytes);
// Times `step` and sets the counter "peak_MiB": the highest peak of resident memory above what
// was in use before it, once malloc_trim has given back what the allocator kept. `step` gives
// why it went wrong ("" when it did not), which stops the benchmark.
void timeWithPeak(benchmark::State& state, const std::function<QString()>& step);

} // namespace Bench
