// The program's main paths on generated classes, each beside its floor: the class read against
// a plain reader of the same files, the report build against that reader and a plain write of
// print.txt, the report window against reading print.txt, the student grades window against
// reading its two files, the roster against a bare sorted list of the same names.
#include "bench_support.h"
#include "class_report.h"
#include "drives.h"
#include "host_files.h"
#include "report_file.h"
#include "roster.h"
#include "roster_window.h"
#include "services.h"
#include "store_error.h"
#include "window.h"
#include "window_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {
QString sizeName(int students, int grades, bool absenceFiles) {
    return QStringLiteral("%1x%2/%3")
        .arg(students)
        .arg(grades)
        .arg(absenceFiles ? QStringLiteral("ab") : QStringLiteral("noab"));
}

// The rows of the list of that name in a window, or -1 when there is no window or no list: a
// benchmark of a window that did not fill its list measures nothing and says so.
int listRows(const TvWindow* window, const char* list) {
    const auto* view =
        window ? window->findChild<QAbstractItemView*>(QLatin1String(list)) : nullptr;
    return view && view->model() ? view->model()->rowCount() : -1;
}

// Ends the benchmark with an error unless the list of the window shown holds `expected` rows.
bool filled(benchmark::State& state, const TvWindow* window, const char* list, int expected) {
    const int rows = listRows(window, list);
    if (rows == expected)
        return true;
    state.SkipWithError(QStringLiteral("%1 holds %2 rows, not %3")
                            .arg(QLatin1String(list))
                            .arg(rows)
                            .arg(expected)
                            .toUtf8()
                            .constData());
    return false;
}

double mebibytes(std::int64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// What the report reads: the names, then each student's grades, total and absences.
void classRead(benchmark::State& state, int students, int grades, bool absenceFiles) {
    const GeneratedClass& made = Bench::classOf(students, grades, absenceFiles);
    for (auto _ : state) {
        const Drives::ListingScope oneListing;
        qint64 rows = 0;
        qsizetype gradesBefore = 0;
        for (const QString& name : Roster::names(made.classPath)) {
            gradesBefore =
                ReportFile::readStudent(made.classPath, name, gradesBefore).grades.size();
            rows += gradesBefore;
        }
        benchmark::DoNotOptimize(rows);
    }
}

void plainRead(benchmark::State& state, int students, int grades, bool absenceFiles) {
    const GeneratedClass& made = Bench::classOf(students, grades, absenceFiles);
    std::int64_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = Bench::plainReadClass(made));
    state.counters["MiB"] = mebibytes(bytes);
}

// The whole report building, answered No to the question about the total; the peak memory of
// each building is measured above the memory in use before it.
void reportBuild(benchmark::State& state, int students, int grades, bool absenceFiles) {
    const GeneratedClass& made = Bench::classOf(students, grades, absenceFiles);
    std::int64_t overBase = 0;
    std::int64_t base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        base = Bench::residentMemory();
        Bench::resetPeakMemory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ClassReport::build(made.classPath));
        state.PauseTiming();
        overBase = std::max(overBase, Bench::peakMemory() - base);
        state.ResumeTiming();
    }
    std::ifstream report(Bench::host(Paths::reportFile(made.classPath)).toStdString(),
                         std::ios::binary | std::ios::ate);
    state.counters["peak_MiB"] = mebibytes(overBase);
    state.counters["base_MiB"] = mebibytes(base);
    state.counters["print_MiB"] = mebibytes(std::int64_t(report.tellg()));
}

// The floor of the report building: a plain read of the same files, and a plain write of what
// the building writes (print.txt, as many bytes again and more) through the same atomic save,
// synced before it takes the place of the old one.
void plainReadWrite(benchmark::State& state, int students, int grades, bool absenceFiles) {
    const GeneratedClass& made = Bench::classOf(students, grades, absenceFiles);
    const QString reportFile = Paths::reportFile(made.classPath);
    const QString host = Bench::host(reportFile);
    if (!QFileInfo::exists(host))
        ClassReport::build(made.classPath);
    QFile built(host);
    const QByteArray report = built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::plainReadClass(made));
        try {
            HostFiles::AtomicWriter file(host, host);
            file.write(report);
            file.commit();
        } catch (const StoreError&) {
            state.SkipWithError("print.txt cannot be written");
            return;
        }
    }
    state.counters["MiB"] = mebibytes(report.size());
}

// The report window shown and painted for a report built beforehand.
void reportWindow(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    const QString reportFile = Paths::reportFile(made.classPath);
    if (!QFileInfo::exists(Bench::host(reportFile)))
        ClassReport::build(made.classPath);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    // A student's grades, then the six summary rows.
    const int expectedRows = students * (grades + 6);
    Bench::timeWindowShows(state, QStringLiteral("report"), [&](const TvWindow* window) {
        return filled(state, window, "list1", expectedRows);
    });
}

void plainReportRead(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    const QString reportFile = Paths::reportFile(made.classPath);
    if (!QFileInfo::exists(Bench::host(reportFile)))
        ClassReport::build(made.classPath);
    const QByteArray path = Bench::host(reportFile).toLocal8Bit();
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::plainReadFile(path));
}

// The student grades window of the first student, shown and painted.
void studentWindow(benchmark::State& state, int grades) {
    const GeneratedClass& made = Bench::classOf(40, grades, true);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    shared().CurrentStudent = made.students.first();
    shared().StudentFile = Paths::gradeFile(made.classPath, made.students.first());
    // The grades of the student and the master grades.
    Bench::timeWindowShows(state, QStringLiteral("Students"), [&](const TvWindow* window) {
        return filled(state, window, "List1", grades) && filled(state, window, "List3", grades);
    });
}

void plainStudentRead(benchmark::State& state, int grades) {
    const GeneratedClass& made = Bench::classOf(40, grades, true);
    const QByteArray gradeFile =
        Bench::host(Paths::gradeFile(made.classPath, made.students.first())).toLocal8Bit();
    const QByteArray masterFile =
        Bench::host(Paths::masterGradesFile(made.classPath)).toLocal8Bit();
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::plainReadFile(gradeFile) +
                                 Bench::plainReadFile(masterFile));
}

// The class roster of a class of this many students, shown and painted.
void rosterFill(benchmark::State& state, int students) {
    const GeneratedClass& made = Bench::classOf(students, 0, false);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    Bench::timeWindowShows(state, QStringLiteral("Form2"), [&](const TvWindow* window) {
        return filled(state, window, "List1", students);
    });
}

// The same names read plainly, sorted as the roster sorts them and put into a list in a bare
// window.
void bareSortedList(benchmark::State& state, int students) {
    const GeneratedClass& made = Bench::classOf(students, 0, false);
    const std::string path = Bench::host(Paths::studentsFile(made.classPath)).toStdString();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        QStringList names;
        for (std::size_t open = bytes.find('"'); open != std::string::npos;) {
            const std::size_t close = bytes.find('"', open + 1);
            names.append(QString::fromUtf8(bytes.data() + open + 1, qsizetype(close - open - 1)));
            open = bytes.find('"', close + 1);
        }
        std::sort(names.begin(), names.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        auto window = std::make_unique<QWidget>();
        auto* list = new QListWidget(window.get());
        list->addItems(names);
        window->resize(400, 400);
        window->show();
        Bench::runEvents();
        // Taken down outside the timing, as the roster is.
        state.PauseTiming();
        window.reset();
        Bench::runEvents();
        state.ResumeTiming();
    }
}

QByteArray readHostFile(const QString& logicalPath) {
    QFile file(Bench::host(logicalPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the file's bytes back between runs, outside the timing.
void restoreHostFile(const QString& logicalPath, const QByteArray& bytes) {
    QFile file(Bench::host(logicalPath));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Import Students of a file of this many new names into the roster of a class that has as many
// students already: every name checked against the roster and the student list written once.
void rosterImport(benchmark::State& state, int students) {
    const GeneratedClass& made = Bench::classOf(students, 0, false);
    const QString rosterFile = Paths::studentsFile(made.classPath);
    const QString namesFile =
        QDir::temp().filePath(QStringLiteral("tallivox-import-%1.txt").arg(students));
    {
        QFile file(namesFile);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the file of names cannot be written");
            return;
        }
        for (const QString& name : made.students)
            file.write(QStringLiteral("New %1\n").arg(name).toUtf8());
    }
    const QByteArray before = readHostFile(rosterFile);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    for (auto _ : state) {
        state.PauseTiming();
        restoreHostFile(rosterFile, before);
        auto* window =
            dynamic_cast<RosterWindow*>(WindowRegistry::instance().show(WindowIds::Roster));
        state.ResumeTiming();
        if (!window) {
            state.SkipWithError("the roster did not open");
            return;
        }
        window->importStudentsFrom(namesFile);
        state.PauseTiming();
        const bool added = filled(state, window, "List1", 2 * students);
        WindowRegistry::instance().unload(window);
        Bench::runEvents();
        state.ResumeTiming();
        if (!added)
            return;
    }
    restoreHostFile(rosterFile, before);
    QFile::remove(namesFile);
}

// The floor of an import: the same names appended to the student list in one atomic write.
void plainNamesWrite(benchmark::State& state, int students) {
    const GeneratedClass& made = Bench::classOf(students, 0, false);
    const QString rosterFile = Paths::studentsFile(made.classPath);
    const QByteArray before = readHostFile(rosterFile);
    QByteArray added;
    for (const QString& name : made.students)
        added += "\"New " + name.toUtf8() + "\"\r\n";
    for (auto _ : state) {
        QSaveFile file(Bench::host(rosterFile));
        if (!file.open(QIODevice::WriteOnly) || file.write(before + added) < 0 || !file.commit()) {
            state.SkipWithError("the student list cannot be written");
            return;
        }
    }
    restoreHostFile(rosterFile, before);
}
} // namespace

namespace Bench {
void registerPaths() {
    const QList<int> studentCounts = smokeOnly() ? QList<int>{40} : QList<int>{40, 400, 4000};
    const QList<int> gradeCounts = smokeOnly() ? QList<int>{60} : QList<int>{60, 600};
    for (const bool absenceFiles : {true, false}) {
        for (const int grades : gradeCounts) {
            for (const int students : studentCounts) {
                const QString size = sizeName(students, grades, absenceFiles);
                add(QStringLiteral("classRead/") + size, [=](benchmark::State& state) {
                    classRead(state, students, grades, absenceFiles);
                });
                add(QStringLiteral("plainRead/") + size, [=](benchmark::State& state) {
                    plainRead(state, students, grades, absenceFiles);
                });
                add(QStringLiteral("reportBuild/") + size, [=](benchmark::State& state) {
                    reportBuild(state, students, grades, absenceFiles);
                });
                add(QStringLiteral("plainReadWrite/") + size, [=](benchmark::State& state) {
                    plainReadWrite(state, students, grades, absenceFiles);
                });
            }
        }
    }
    for (const int grades : gradeCounts) {
        for (const int students : studentCounts) {
            const QString size = sizeName(students, grades, true);
            add(QStringLiteral("reportWindow/") + size,
                [=](benchmark::State& state) { reportWindow(state, students, grades); });
            add(QStringLiteral("plainReportRead/") + size,
                [=](benchmark::State& state) { plainReportRead(state, students, grades); });
        }
    }
    for (const int grades : gradeCounts) {
        const QString size = sizeName(40, grades, true);
        add(QStringLiteral("studentWindow/") + size,
            [=](benchmark::State& state) { studentWindow(state, grades); });
        add(QStringLiteral("plainStudentRead/") + size,
            [=](benchmark::State& state) { plainStudentRead(state, grades); });
    }
    const QList<int> importSizes = smokeOnly() ? QList<int>{160} : QList<int>{1600, 16000};
    for (const int students : importSizes) {
        const QString size = sizeName(students, 0, false);
        add(QStringLiteral("rosterImport/") + size,
            [=](benchmark::State& state) { rosterImport(state, students); });
        add(QStringLiteral("plainNamesWrite/") + size,
            [=](benchmark::State& state) { plainNamesWrite(state, students); });
    }
    const QList<int> rosterSizes = smokeOnly() ? QList<int>{500} : QList<int>{500, 5000};
    for (const int students : rosterSizes) {
        const QString size = sizeName(students, 0, false);
        add(QStringLiteral("rosterFill/") + size,
            [=](benchmark::State& state) { rosterFill(state, students); });
        add(QStringLiteral("bareSortedList/") + size,
            [=](benchmark::State& state) { bareSortedList(state, students); });
    }
}
} // namespace Bench
