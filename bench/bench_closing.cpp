// Closing a grading period beside its floor: every class of the data folder gathered and its
// students' period grades kept (period.grades), the school year marked, as one step; against a
// plain read of the same files and a plain atomic write of files of the same size. A teacher is
// told the closing takes under a second of work per class: per_class_ms says what it takes.
#include "bench_support.h"
#include "class_generator.h"
#include "closed_periods.h"
#include "drives.h"
#include "host_files.h"
#include "record_files.h"
#include "school_year.h"
#include "store_error.h"
#include "work_dates.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <benchmark/benchmark.h>
#include <optional>

namespace {
// Four quarters; the first is closed, on the day after it ends.
const QDate firstDay(2026, 8, 24);
const QDate closingDay = firstDay.addDays(66);

SchoolYear::Year yearOfQuarters() {
    SchoolYear::Year year;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QDate first = firstDay.addDays(70 * quarter);
        year.periods.append({QStringLiteral("Q%1").arg(quarter + 1), first, first.addDays(65),
                             std::nullopt, false});
    }
    return year;
}

QByteArray readHostFile(const QString& logicalPath) {
    QFile file(Bench::host(logicalPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the data folder as it was (or its absence), to be put back so.
class KeptFile {
public:
    explicit KeptFile(const QString& logicalPath) : m_host(Bench::host(logicalPath)) {
        QFile file(m_host);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }
    void restore() const {
        if (!m_bytes) {
            QFile::remove(m_host);
            return;
        }
        QFile file(m_host);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*m_bytes);
    }

private:
    QString m_host;
    std::optional<QByteArray> m_bytes;
};

// Classes of their own, their work due in each quarter in turn, made on first use and kept.
const QList<GeneratedClass>& classesOf(int classes, int students, int grades) {
    static QMap<std::tuple<int, int, int>, QList<GeneratedClass>> made;
    const auto key = std::make_tuple(classes, students, grades);
    auto found = made.find(key);
    if (found != made.end())
        return *found;
    const SchoolYear::Year year = yearOfQuarters();
    // The classes stay out of the data folder's list, which the other benchmarks read; a run
    // lists them for itself.
    const KeptFile classList(Paths::classesFile());
    QList<GeneratedClass> generated;
    for (int i = 0; i < classes; ++i) {
        ClassShape shape;
        shape.students = students;
        shape.masterGrades = grades;
        shape.gradesPerStudent = grades;
        shape.absencesPerStudent = 0;
        generated.append(generateClass(
            QStringLiteral("Closing %1x%2 %3").arg(students).arg(grades).arg(i + 1), shape));
        const GeneratedClass& one = generated.last();
        for (qsizetype d = 0; d < one.descriptions.size(); ++d)
            WorkDates::store(one.classPath, one.descriptions[d],
                             {QDate(), year.periods[d % 4].first.addDays(7 + d % 50)});
    }
    classList.restore();
    return *made.insert(key, generated);
}

// The data folder of the run: the school year, and a class list of these classes alone (closing
// walks every class of the list, and the folder holds the other benchmarks' classes too). Both
// as they were once it goes.
class ClosingFolder {
public:
    explicit ClosingFolder(const QList<GeneratedClass>& classes)
        : m_classList(Paths::classesFile()), m_year(SchoolYear::path()) {
        QList<QList<Value>> names;
        for (const GeneratedClass& made : classes)
            names.append({Value::text(made.className)});
        RecordFiles::writeAll(Paths::classesFile(), names);
        SchoolYear::save(yearOfQuarters());
    }
    ~ClosingFolder() {
        m_classList.restore();
        m_year.restore();
    }
    ClosingFolder(const ClosingFolder&) = delete;
    ClosingFolder& operator=(const ClosingFolder&) = delete;

private:
    KeptFile m_classList;
    KeptFile m_year;
};

QString sizeName(int classes, int students, int grades) {
    return QStringLiteral("%1x%2/%3classes").arg(students).arg(grades).arg(classes);
}

// Q1 closed for every class, then reopened untimed for the next round.
void periodClose(benchmark::State& state, int classes, int students, int grades) {
    const QList<GeneratedClass>& made = classesOf(classes, students, grades);
    const ClosingFolder folder(made);
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    qint64 rounds = 0;
    Bench::timeWithPeak(state, [&] {
        clock.start();
        const ClosedPeriods::Outcome closed = ClosedPeriods::close(0, closingDay);
        nanoseconds += clock.nsecsElapsed();
        ++rounds;
        state.PauseTiming();
        const bool reopened = closed.done && ClosedPeriods::reopen(0).done;
        state.ResumeTiming();
        if (!closed.done)
            return QStringLiteral("Q1 was not closed: ") +
                   closed.failures.join(QStringLiteral("; "));
        return reopened ? QString() : QStringLiteral("Q1 was not reopened");
    });
    if (rounds > 0)
        state.counters["per_class_ms"] = double(nanoseconds) / 1e6 / double(rounds * classes);
}

// The floor: each class's students, master grades and dates read plainly, and a file of the size
// of its period.grades written through the same atomic save, synced before it takes the place of
// the old one; then the school year so.
void plainCloseReadWrite(benchmark::State& state, int classes, int students, int grades) {
    const QList<GeneratedClass>& made = classesOf(classes, students, grades);
    const ClosingFolder folder(made);
    // The bytes the closing keeps, taken from one closing.
    const ClosedPeriods::Outcome closed = ClosedPeriods::close(0, closingDay);
    QList<QByteArray> kept;
    for (const GeneratedClass& one : made)
        kept.append(readHostFile(ClosedPeriods::path(one.classPath)));
    const QByteArray year = readHostFile(SchoolYear::path());
    if (!closed.done || !ClosedPeriods::reopen(0).done) {
        state.SkipWithError("Q1 could not be closed and reopened");
        return;
    }
    const QString scratch = Bench::host(Paths::dataRoot() + QStringLiteral("closing.floor"));
    Bench::timeWithPeak(state, [&] {
        try {
            for (qsizetype i = 0; i < made.size(); ++i) {
                const GeneratedClass& one = made[i];
                benchmark::DoNotOptimize(
                    Bench::plainReadClass(one) +
                    Bench::plainReadFile(
                        Bench::host(Paths::masterGradesFile(one.classPath)).toLocal8Bit()) +
                    Bench::plainReadFile(
                        Bench::host(WorkDates::path(one.classPath)).toLocal8Bit()));
                HostFiles::AtomicWriter file(scratch, scratch);
                file.write(kept[i]);
                file.commit();
            }
            HostFiles::AtomicWriter file(scratch, scratch);
            file.write(year);
            file.commit();
        } catch (const StoreError& error) {
            return error.detail();
        }
        return QString();
    });
    QFile::remove(scratch);
    qint64 bytes = 0;
    for (const QByteArray& one : kept)
        bytes += one.size();
    state.counters["kept_MiB"] = Bench::mebibytes(bytes);
}
} // namespace

namespace Bench {
void registerClosing() {
    // The smoke run checks the path runs, on two small classes.
    const int classes = smokeOnly() ? 2 : 10;
    const int students = smokeOnly() ? 40 : 400;
    const QString size = sizeName(classes, students, 60);
    add(QStringLiteral("periodClose/") + size,
        [=](benchmark::State& state) { periodClose(state, classes, students, 60); });
    add(QStringLiteral("plainCloseReadWrite/") + size,
        [=](benchmark::State& state) { plainCloseReadWrite(state, classes, students, 60); });
}
} // namespace Bench
