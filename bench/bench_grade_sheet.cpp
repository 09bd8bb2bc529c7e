// The grade sheet beside its floors: opening it against the plain read of the same class files
// (the students, each grade file), and one typed grade against rewriting that student's file once.
#include "bench_support.h"
#include "drives.h"
#include "file_ops.h"
#include "grade_book.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_standards.h"
#include "grade_sheet_view.h"
#include "grade_sheet_window.h"
#include "grading_policy.h"
#include "record_files.h"
#include "record_reader.h"
#include "school_year.h"
#include "services.h"
#include "standards.h"
#include "standards_sheet_view.h"
#include "student_sheet.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {
const QString sheetName = QStringLiteral("GradeSheetWindow");

// Sheet sizes are those of the plain class read, so that each finds its floor there.
QString sizeName(int students, int grades) {
    return QStringLiteral("%1x%2/noab").arg(students).arg(grades);
}

GradeSheetWindow* showSheet(const GeneratedClass& made) {
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    auto* sheet = static_cast<GradeSheetWindow*>(WindowRegistry::instance().show(sheetName));
    benchmark::DoNotOptimize(sheet->view->gradeTable->grab());
    return sheet;
}

// Each round opens the sheet until it has painted once, and closes it untimed.
void openAndClose(benchmark::State& state, const GeneratedClass& made) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(showSheet(made));
        Bench::runEvents();
        state.PauseTiming();
        WindowRegistry::instance().unload(sheetName);
        Bench::runEvents();
        state.ResumeTiming();
    }
}

// Opening the sheet until it has painted once: the class read, every cell, the statistics, the
// chart and the views.
void gradeSheet(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, false);
    openAndClose(state, made);
}

// The same with a grading policy: three weighted categories that each drop two grades, every
// master description in one of them, and a mark in every tenth student's row.
void gradeSheetWithPolicy(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, false);
    GradingPolicy::Policy policy;
    policy.mode = GradingPolicy::Mode::Weighted;
    const QStringList categories = {QStringLiteral("Tests"), QStringLiteral("Homework"),
                                    QStringLiteral("Quizzes")};
    for (const QString& category : categories)
        policy.categories.append({category, 100.0 / 3, 2});
    const QStringList descriptions =
        StudentSheet::Columns(GradeBook::readMasterGrades(made.classPath)).descriptions();
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        policy.rules.insert(descriptions[i], {categories[i % 3], false, false});
    for (qsizetype i = 0; i < made.students.size(); i += 10)
        policy.setMark(made.students[i], descriptions.value(i % descriptions.size()),
                       i % 20 == 0 ? GradingPolicy::Mark::Excused : GradingPolicy::Mark::Missing);
    GradingPolicy::write(made.classPath, policy, made.students, descriptions);
    openAndClose(state, made);
    // The other measures read the class without one.
    QFile::remove(FileOps::hostPath(GradingPolicy::path(made.classPath)));
}

// A school year of four quarters over the class, its work due in each quarter in turn, for as
// long as it lives: the other measures read the class without one.
class YearOfQuarters {
public:
    explicit YearOfQuarters(const GeneratedClass& made) : m_classPath(made.classPath) {
        SchoolYear::Year year;
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QDate first = QDate(2026, 8, 24).addDays(70 * quarter);
            year.periods.append({QStringLiteral("Q%1").arg(quarter + 1), first, first.addDays(65),
                                 std::nullopt, false});
        }
        SchoolYear::save(year);
        const QStringList descriptions =
            StudentSheet::Columns(GradeBook::readMasterGrades(m_classPath)).descriptions();
        for (qsizetype i = 0; i < descriptions.size(); ++i)
            WorkDates::store(m_classPath, descriptions[i],
                             {QDate(), year.periods[i % 4].first.addDays(7 + i % 50)});
    }
    ~YearOfQuarters() {
        QFile::remove(FileOps::hostPath(WorkDates::path(m_classPath)));
        QFile::remove(FileOps::hostPath(SchoolYear::path()));
    }
    YearOfQuarters(const YearOfQuarters&) = delete;
    YearOfQuarters& operator=(const YearOfQuarters&) = delete;

private:
    QString m_classPath;
};

// Opening the sheet of a class graded in a school year until it has painted once, on all the
// work or (the item of View > Grading Period chosen before the first paint) on a period or on
// the final grades.
void gradeSheetInAYear(benchmark::State& state, int students, int grades, const QString& item) {
    const GeneratedClass& made = Bench::classOf(students, grades, false);
    const YearOfQuarters year(made);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    for (auto _ : state) {
        auto* sheet = static_cast<GradeSheetWindow*>(WindowRegistry::instance().show(sheetName));
        if (!item.isEmpty())
            sheet->columnChoices->gradingPeriodMenu->findChild<QAction*>(item)->trigger();
        benchmark::DoNotOptimize(sheet->view->gradeTable->grab());
        Bench::runEvents();
        state.PauseTiming();
        WindowRegistry::instance().unload(sheetName);
        Bench::runEvents();
        state.ResumeTiming();
    }
}

// Thirty standards over the class's work, each piece of work giving evidence on one of them in
// turn, levels worked out by the decaying average, for as long as it lives: the other measures
// read the class without them.
class ThirtyStandards {
public:
    explicit ThirtyStandards(const GeneratedClass& made) : m_classPath(made.classPath) {
        Standards::Settings settings;
        for (int standard = 0; standard < 30; ++standard)
            settings.standards.append({QStringLiteral("S.%1").arg(standard + 1),
                                       QStringLiteral("Standard %1").arg(standard + 1)});
        const QStringList descriptions =
            StudentSheet::Columns(GradeBook::readMasterGrades(m_classPath)).descriptions();
        for (qsizetype i = 0; i < descriptions.size(); ++i)
            settings.alignments.insert(descriptions[i], {settings.standards[i % 30].code});
        settings.choice.method = StandardLevels::Method::DecayingAverage;
        Standards::write(m_classPath, settings);
    }
    ~ThirtyStandards() { QFile::remove(FileOps::hostPath(Standards::path(m_classPath))); }
    ThirtyStandards(const ThirtyStandards&) = delete;
    ThirtyStandards& operator=(const ThirtyStandards&) = delete;

private:
    QString m_classPath;
};

// Opening the sheet of a class graded by standards and turning to View > Standards until the
// levels have painted once: against the sheet's open on all the work.
void gradeSheetStandards(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, false);
    const ThirtyStandards standards(made);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    for (auto _ : state) {
        auto* sheet = static_cast<GradeSheetWindow*>(WindowRegistry::instance().show(sheetName));
        sheet->standards->standardsItem->trigger();
        benchmark::DoNotOptimize(sheet->standards->view->grab());
        Bench::runEvents();
        state.PauseTiming();
        WindowRegistry::instance().unload(sheetName);
        Bench::runEvents();
        state.ResumeTiming();
    }
}

// One page down and across the open sheet, drawn into a picture as the screen would show it.
void sheetScroll(benchmark::State& state, int students, int grades) {
    GradeSheetWindow* sheet = showSheet(Bench::classOf(students, grades, false));
    QScrollBar* down = sheet->view->gradeTable->verticalScrollBar();
    QScrollBar* across = sheet->view->gradeTable->horizontalScrollBar();
    int step = 0;
    for (auto _ : state) {
        down->setValue((step * down->pageStep()) % (down->maximum() + 1));
        across->setValue((step * across->pageStep()) % (across->maximum() + 1));
        benchmark::DoNotOptimize(sheet->view->gradeTable->grab());
        ++step;
    }
    WindowRegistry::instance().unload(sheetName);
    Bench::runEvents();
}

// One typed grade replacing a stored one: the student's file rewritten, the row and the
// statistics brought up to date.
void sheetEdit(benchmark::State& state, int students, int grades) {
    GradeSheetWindow* sheet = showSheet(Bench::classOf(students, grades, false));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->edits->enterGrade(7, 5, QString::number(10 + (i++ % 50))));
    WindowRegistry::instance().unload(sheetName);
    Bench::runEvents();
}

// The floor of an edit: one grade file of the same class read and written back once.
void fileRewrite(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, false);
    const QString file = Paths::gradeFile(made.classPath, made.students.at(8));
    for (auto _ : state)
        RecordFiles::writeAll(file,
                              RecordReader::readAll(file, {ValueKind::Text, ValueKind::Text}));
}

} // namespace

namespace Bench {
void registerGradeSheet() {
    const QList<QPair<int, int>> sizes =
        smokeOnly() ? QList<QPair<int, int>>{{40, 60}}
                    : QList<QPair<int, int>>{{40, 60}, {400, 60}, {400, 600}, {4000, 60}};
    for (const auto& [students, grades] : sizes) {
        const QString size = sizeName(students, grades);
        add(QStringLiteral("gradeSheet/") + size,
            [=](benchmark::State& state) { gradeSheet(state, students, grades); });
        if (grades == 600 || smokeOnly()) {
            add(QStringLiteral("gradeSheetPolicy/") + size,
                [=](benchmark::State& state) { gradeSheetWithPolicy(state, students, grades); });
            add(QStringLiteral("gradeSheetStandards/") + size,
                [=](benchmark::State& state) { gradeSheetStandards(state, students, grades); });
            const QList<QPair<QString, QString>> parts = {
                {QStringLiteral("gradeSheetYear/"), QString()},
                {QStringLiteral("gradeSheetPeriod/"), QStringLiteral("period2")},
                {QStringLiteral("gradeSheetFinal/"), QStringLiteral("final")}};
            for (const auto& [path, item] : parts)
                add(path + size, [=](benchmark::State& state) {
                    gradeSheetInAYear(state, students, grades, item);
                });
        }
        add(QStringLiteral("sheetScroll/") + size,
            [=](benchmark::State& state) { sheetScroll(state, students, grades); });
        add(QStringLiteral("sheetEdit/") + size,
            [=](benchmark::State& state) { sheetEdit(state, students, grades); });
        add(QStringLiteral("fileRewrite/") + size,
            [=](benchmark::State& state) { fileRewrite(state, students, grades); });
    }
}
} // namespace Bench
