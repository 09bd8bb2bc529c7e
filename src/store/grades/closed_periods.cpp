/*
 * Closes and reopens grading periods across every class, and answers whether a piece of work falls
 * in a closed period. run checks the period against the school year, then builds one change per
 * class to its period grades file. When closing, that change snapshots each open student's rounded
 * grade and letter; when reopening, it drops the period. All the class changes and the updated
 * school year file are written as one StepPlan step, and a failing class stops the run before
 * anything is written. ClosedWork loads the year and the work dates once and places a description
 * in a period with GradingPeriods::assign.
 */
#include "closed_periods.h"

#include "class_grades.h"
#include "class_list.h"
#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "grading_periods.h"
#include "school_year.h"
#include "side_file.h"
#include "step_plan.h"

#include <algorithm>

// The file's records after its first: "grade", period, student, grade (or ""), letter.
namespace {
const QString kGrade = QStringLiteral("grade");

const SideFile kFile(
    QStringLiteral("Tallivox period grades"), {.current = 2, .closedFrom = 2},
    SideFile::Messages::fileOf(QStringLiteral("the grades of closed periods"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

// Every record must start with the "grade" kind; an unknown kind throws as a damaged file rather
// than being skipped. A repeated period and student pair replaces the earlier one, since
// QHash::insert overwrites.
ClosedPeriods::Grades readGrades(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    ClosedPeriods::Grades grades;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind != kGrade)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString period = field.text();
        const QString student = field.text();
        ClosedPeriods::StoredGrade stored;
        stored.grade = field.optionalNumber();
        stored.letter = field.text();
        grades[period].insert(student, stored);
    }
    return grades;
}

// The class's file of period grades with the period's grades stored anew (closing) or let go.
std::optional<StepPlan::Change> changeOf(const QString& classPath, const QString& period,
                                         bool closing) {
    // before holds the file's current bytes (none when absent); after is set only when some grades
    // remain.
    StepPlan::Change change{ClosedPeriods::path(classPath), {}, {}};
    change.before = FileOps::readFileIfPresent(change.path);
    ClosedPeriods::Grades grades =
        change.before ? ClosedPeriods::fromBytes(*change.before) : ClosedPeriods::Grades();
    // Removing first means closing replaces any earlier snapshot of the period and reopening
    // simply drops it.
    grades.remove(period);
    if (closing) {
        std::optional<ClassGrades::Class> gathered;
        try {
            gathered.emplace(classPath);
        } catch (const StoreError& error) {
            // A class of no students yet has nothing to keep.
            if (error.number() != FileNotFound && error.number() != PathNotFound)
                throw;
        }
        // The period's position in this class's view of the year, found by name; -1 when no grades
        // were gathered or there is no year. A name not found makes find_if return cend, so the
        // index equals the number of periods and is still not negative.
        const int index =
            gathered && gathered->year()
                ? int(std::find_if(gathered->year()->periods.cbegin(),
                                   gathered->year()->periods.cend(),
                                   [&](const SchoolYear::Period& p) { return p.name == period; }) -
                      gathered->year()->periods.cbegin())
                : -1;
        if (gathered && index >= 0) {
            for (const ClassGrades::Student& student : gathered->students()) {
                // Students that are not open, or that have no result at this index, get no stored
                // grade and are absent from the snapshot.
                if (!student.open() || index >= student.periods.size())
                    continue;
                const GradingPolicy::Result& result = student.periods[index];
                grades[period].insert(
                    student.name,
                    {result.grade ? std::optional<double>(GradingPolicy::rounded(*result.grade))
                                  : std::nullopt,
                     result.letter});
            }
        }
    }
    if (!grades.isEmpty())
        change.after = ClosedPeriods::encode(grades);
    // Comparing bytes relies on encode's sorted order; for example, reopening a period in a class
    // with no file leaves before and after both unset, so no change is planned.
    if (change.after == change.before)
        return std::nullopt;
    return change;
}

// today matters only when closing; reopen passes a null date.
ClosedPeriods::Outcome run(int period, bool closing, const QDate& today) {
    const DataFolder::Scope heldWhileClosing;
    SchoolYear::Loaded loaded = SchoolYear::load();
    if (loaded.failure)
        throw *loaded.failure;
    if (!loaded.year || period < 0 || period >= loaded.year->periods.size())
        throw StoreError(InvalidValue, QStringLiteral("There is no such grading period."));
    // The flag is changed on a copy of the year, which reaches the disk only through the step
    // plan.
    SchoolYear::Year year = *loaded.year;
    SchoolYear::Period& chosen = year.periods[period];
    if (closing && chosen.closed)
        throw StoreError(InvalidValue, QStringLiteral("%1 is closed already.").arg(chosen.name));
    // A period closes only after its last day; today equal to that day is refused.
    if (closing && today <= chosen.last)
        throw StoreError(
            InvalidValue,
            QStringLiteral("%1 can be closed once its last day is over.").arg(chosen.name));
    if (!closing && !chosen.closed)
        throw StoreError(InvalidValue, QStringLiteral("%1 is open.").arg(chosen.name));
    chosen.closed = closing;

    ClosedPeriods::Outcome outcome;
    QList<StepPlan::Change> changes;
    // With no class list, only the school year file changes.
    if (ClassList::exists()) {
        ClassList::readEach([&](QString&& name) {
            try {
                if (auto change = changeOf(Paths::classPath(name), chosen.name, closing))
                    changes.append(std::move(*change));
            } catch (const StoreError& error) {
                // The loop goes on after a failing class, so every failing class is reported at
                // once.
                outcome.failures.append(QStringLiteral("%1: %2").arg(name, error.detail()));
            }
        });
    }
    // Nothing is written when any class failed, and done stays false.
    if (!outcome.failures.isEmpty())
        return outcome;
    // The year file is written in the same step as the class files, so the closed flags and the
    // stored grades change together.
    changes.append({SchoolYear::path(), FileOps::readFileIfPresent(SchoolYear::path()),
                    SchoolYear::encode(year)});

    try {
        StepPlan::write(QStringLiteral("%1 %2").arg(closing ? QStringLiteral("Close")
                                                            : QStringLiteral("Reopen"),
                                                    chosen.name),
                        changes);
    } catch (const StoreError& error) {
        // A failed write is reported as one failure without a class name.
        outcome.failures.append(error.detail());
        return outcome;
    }
    outcome.done = true;
    return outcome;
}
} // namespace

namespace ClosedPeriods {

QString fileName() {
    return QStringLiteral("period.grades");
}

QString path(const QString& classPath) {
    // The file name is appended with no separator, so classPath must already end with one.
    return classPath + fileName();
}

Loaded load(const QString& classPath) {
    auto loaded = kFile.load(path(classPath), readGrades);
    // A file that cannot be read still gives empty grades next to the failure, so callers can go
    // on with no stored grades.
    return {loaded.value.value_or(Grades()), loaded.failure};
}

QByteArray encode(const Grades& grades) {
    SideFile::Records records;
    QStringList periods = grades.keys();
    // Periods and students are sorted so the same grades always encode to the same bytes; changeOf
    // depends on this to spot an unchanged file.
    std::sort(periods.begin(), periods.end());
    for (const QString& period : std::as_const(periods)) {
        const auto& byStudent = grades[period];
        QStringList students = byStudent.keys();
        std::sort(students.begin(), students.end());
        for (const QString& student : std::as_const(students)) {
            const StoredGrade& stored = byStudent[student];
            records.append({Value::text(kGrade), Value::text(period), Value::text(student),
                            stored.grade ? Value::number(*stored.grade) : Value::text({}),
                            Value::text(stored.letter)});
        }
    }
    return kFile.encode(records);
}

Grades fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readGrades);
}

Outcome close(int period, const QDate& today) {
    return run(period, true, today);
}

Outcome reopen(int period) {
    return run(period, false, {});
}

ClosedWork::ClosedWork(const QString& classPath) {
    std::optional<SchoolYear::Year> year = SchoolYear::load().year;
    // The object stays empty, so any() is false and every refusal is empty, when the year cannot
    // be loaded or no period is closed; the dates are then never loaded.
    if (!year || std::none_of(year->periods.cbegin(), year->periods.cend(),
                              [](const SchoolYear::Period& period) { return period.closed; }))
        return;
    m_year = std::move(*year);
    for (const SchoolYear::Period& period : std::as_const(m_year.periods))
        m_closed.append(period.closed);
    m_dates = WorkDates::load(classPath).dates;
}

QString ClosedWork::periodOf(const QString& description) const {
    if (m_closed.isEmpty())
        return {};
    // Only this one description is assigned, with its stored dates; a description with no dates
    // gets default Dates from value().
    const int period =
        GradingPeriods::assign(m_year, {{description, m_dates.value(description)}}, {description})
            .periodOf.first();
    // m_closed runs parallel to m_year.periods, index for index.
    return m_closed[period] ? m_year.periods[period].name : QString();
}

QString ClosedWork::refusal(const QString& description) const {
    const QString period = periodOf(description);
    if (period.isEmpty())
        return {};
    return QStringLiteral("%1 belongs to %2, which is closed, so its grades, marks and comments "
                          "no longer change. Reopen %2 with Tools > School Year to change them.")
        .arg(description, period);
}

QString ClosedWork::refusalToRedate(const QString& description,
                                    const WorkDates::Dates& dates) const {
    // The work's current period is checked first, then the period the new dates would put it in.
    const QString now = refusal(description);
    if (!now.isEmpty() || m_closed.isEmpty())
        return now;
    const int period =
        GradingPeriods::assign(m_year, {{description, dates}}, {description}).periodOf.first();
    if (!m_closed[period])
        return {};
    return QStringLiteral(
               "%1 would then belong to %2, which is closed: no work moves into a closed "
               "period. Reopen %2 with Tools > School Year first.")
        .arg(description, m_year.periods[period].name);
}

QString ClosedWork::refusalOfAny(const QStringList& descriptions) const {
    if (m_closed.isEmpty())
        return {};
    // Descriptions are checked in list order, and the first closed one is returned.
    for (const QString& description : descriptions) {
        const QString refused = refusal(description);
        if (!refused.isEmpty())
            return refused;
    }
    return {};
}

} // namespace ClosedPeriods
