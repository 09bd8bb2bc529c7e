// Timings of the record store's main paths on a generated class of 40 students with 60 master
// grades and 60 grades each.
#include "bench_support.h"
#include "drives.h"
#include "grade_book.h"
#include "numbers.h"
#include "record_files.h"
#include "record_reader.h"

#include <benchmark/benchmark.h>

namespace {
// Every benchmark here uses this one class of 40 students, 60 master grades and 60 grades each,
// with absence files. Bench::classOf generates it on its first call and afterwards returns the
// same cached class.
const GeneratedClass& g_class() {
    return Bench::classOf(40, 60, true);
}

// This is the first student's grade file. readGradeFile, runningTotalOfGrades and removeRecord all
// use it, so removeRecord has to leave it holding its 60 grades when each iteration ends.
QString firstGradeFile() {
    return Paths::gradeFile(g_class().classPath, g_class().students.first());
}

void readGradeFile(benchmark::State& state) {
    const QString file = firstGradeFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordReader::readAll(file, {ValueKind::Text, ValueKind::Text}));
}
BENCHMARK(readGradeFile);

void runningTotalOfGrades(benchmark::State& state) {
    const QString file = firstGradeFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(GradeBook::readStudentGrades(file).total);
}
BENCHMARK(runningTotalOfGrades);

// g_class() is called inside the timed loop. Once the class is cached, each call costs only a map
// lookup next to the read.
void runningTotalOfMasterGrades(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GradeBook::readMasterGrades(g_class().classPath).total);
}
BENCHMARK(runningTotalOfMasterGrades);

// What a class report reads: every student's grades and total, and the absences counted.
void readWholeClass(benchmark::State& state) {
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString& student : g_class().students) {
            const QString grades = Paths::gradeFile(g_class().classPath, student);
            const GradeBook::StudentGrades read = GradeBook::readStudentGrades(grades);
            // Grade counts, totals (0 when none) and absence counts are added into sum. Passing
            // sum to DoNotOptimize keeps every read from being dropped.
            sum += read.records.size() + read.total.value_or(0);
            sum += RecordReader::readAll(Paths::absenceFile(g_class().classPath, student),
                                         {ValueKind::Date})
                       .size();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(readWholeClass)->Unit(benchmark::kMillisecond);

// Removal of one grade from a 60-grade file; the grade is put back outside the timing.
void removeRecord(benchmark::State& state) {
    const QString file = firstGradeFile();
    const QList<Value> record = {Value::text(QStringLiteral("Extra credit")),
                                 Value::text(QStringLiteral("5"))};
    for (auto _ : state) {
        // Adding the record while timing is paused means each timed removal finds one "Extra
        // credit" record among 61. It also leaves the file at its 60 grades once the record is
        // removed.
        state.PauseTiming();
        RecordFiles::append(file, record);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecordFiles::removeRecords(file, QStringLiteral("Extra credit"),
                                                            {ValueKind::Text, ValueKind::Text}));
    }
}
BENCHMARK(removeRecord);

// Appending one grade to a 60-grade file; the file is cut back outside the timing.
void appendRecord(benchmark::State& state) {
    // This uses the second student's file, apart from the first student's file that removeRecord
    // changes, so the class needs at least two students.
    const QString file = Paths::gradeFile(g_class().classPath, g_class().students.at(1));
    const QList<Value> record = {Value::text(QStringLiteral("Extra credit")),
                                 Value::text(QStringLiteral("5"))};
    for (auto _ : state) {
        RecordFiles::append(file, record);
        state.PauseTiming();
        RecordFiles::removeRecords(file, QStringLiteral("Extra credit"),
                                   {ValueKind::Text, ValueKind::Text});
        state.ResumeTiming();
    }
}
BENCHMARK(appendRecord);

void parseRecordBytes(benchmark::State& state) {
    // The 60 records are encoded once, outside the loop. The loop then times parsing from memory
    // only, with no file access.
    QByteArray bytes;
    for (int i = 0; i < 60; ++i)
        bytes += RecordFiles::encodeRecord({Value::text(QStringLiteral("Assignment %1").arg(i)),
                                            Value::text(QStringLiteral("85.5"))});
    for (auto _ : state) {
        RecordReader reader = RecordReader::fromBytes(bytes);
        while (!reader.atEnd())
            benchmark::DoNotOptimize(reader.readRecord({ValueKind::Text, ValueKind::Text}));
    }
    // The bytes parsed across all iterations give a throughput figure as well as the time.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(parseRecordBytes);
} // namespace
