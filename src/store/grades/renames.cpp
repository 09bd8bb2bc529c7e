/*
 * Renames a student or an assignment description across every file of a class folder that names
 * it. `planStudent` and `planDescription` read the files and return either a refusal message or
 * the list of byte-level changes, gathered in a `Step` without touching the disk. `renameStudent`
 * and `renameDescription` hold a `DataFolder::Scope` across planning and writing, and pass the
 * plan to `written`. `written` writes the changes through `StepPlan::write` and records them in
 * the edit journal when one is given. `rewriteSideFiles` applies the edits in `SideChanges` to
 * each side file that is present.
 */
#include "renames.h"

#include "attendance_codes.h"
#include "cell_comments.h"
#include "closed_periods.h"
#include "data_folder.h"
#include "drives.h"
#include "edit_journal.h"
#include "file_ops.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "names.h"
#include "numbers.h"
#include "one_roster_ids.h"
#include "record_files.h"
#include "record_reader.h"
#include "roster.h"
#include "standards.h"
#include "student_details.h"
#include "work_dates.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

using Records = QList<QList<Value>>;

// A missing file gives no records. Otherwise every record is read with the same kinds until the
// end.
Records recordsOf(const std::optional<QByteArray>& bytes, const QList<ValueKind>& kinds) {
    Records records;
    if (!bytes)
        return records;
    RecordReader reader = RecordReader::fromBytes(*bytes);
    while (!reader.atEnd())
        records.append(reader.readRecord(kinds));
    return records;
}

// Concatenates the encoded records, so reading the result with `recordsOf` gives the records back.
QByteArray bytesOf(const Records& records) {
    QByteArray bytes;
    for (const QList<Value>& record : records)
        bytes += RecordFiles::encodeRecord(record);
    return bytes;
}

// Where a record's first value names the old name, the new one.
bool renameFirst(Records& records, const QString& from, const QString& to) {
    // Returns whether any record matched, so callers add a change only for files that actually
    // name the old name. The match is exact, capitals included.
    bool renamed = false;
    for (QList<Value>& record : records) {
        if (record.first().toText() == from) {
            record.first() = Value::text(to);
            renamed = true;
        }
    }
    return renamed;
}

bool containsIgnoringCase(const QStringList& names, const QString& name) {
    // For example, "ana" is found among "Ana" and "Ben".
    return std::any_of(names.cbegin(), names.cend(), [&name](const QString& other) {
        return other.compare(name, Qt::CaseInsensitive) == 0;
    });
}

template <typename Hash> void moveKey(Hash& hash, const QString& from, const QString& to) {
    // Nothing happens when `from` is absent. Otherwise the value is taken out under `from` and put
    // back under `to`.
    if (hash.contains(from))
        hash.insert(to, hash.take(from));
}

// The step's changes, each file read as it stands now.
class Step {
public:
    void change(const QString& path, const std::optional<QByteArray>& before,
                const std::optional<QByteArray>& after) {
        // A file whose bytes come out the same is neither written nor journaled.
        if (before != after)
            m_changes.append({path, before, after});
    }
    // A file of the class that is there is rewritten from its bytes; one that is not stays
    // missing.
    template <typename Rewrite> void rewrite(const QString& path, Rewrite rewrite) {
        const std::optional<QByteArray> before = FileOps::readFileIfPresent(path);
        // A file that is absent is skipped, and the rewrite is never called for it.
        if (before)
            change(path, before, std::optional<QByteArray>(rewrite(*before)));
    }
    // A file moved to a new name, where it is.
    void move(const QString& from, const QString& to) {
        const std::optional<QByteArray> bytes = FileOps::readFileIfPresent(from);
        if (!bytes)
            return;
        // A move is two changes: the old file goes (after empty) and the new one appears (before
        // empty) with the same bytes.
        change(from, bytes, std::nullopt);
        change(to, std::nullopt, bytes);
    }
    // Moves the changes out, so a Step gives its plan once. An empty refusal marks the plan as
    // accepted.
    Renames::Planned planned() { return {QString(), std::move(m_changes)}; }

private:
    QList<StepPlan::Change> m_changes;
};

Renames::Planned refused(const QString& why) {
    // A refused plan carries no changes, so `written` writes nothing for it.
    return {why, {}};
}

QStringList descriptionsOf(const QString& classPath) {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    // A master file that cannot be read throws here, before any change is written.
    if (master.readFailure)
        throw *master.readFailure;
    QStringList descriptions;
    for (const GradeBook::DescriptionPoints& column : GradeBook::pointsByDescription(master))
        descriptions.append(column.description);
    return descriptions;
}

// The side files that name students and descriptions, rewritten by the changes of their
// records. Each file is read whole first: one that cannot be read throws, and nothing changes.
struct SideChanges {
    // Each function edits a side file's parsed contents in memory. `rewriteSideFiles` calls
    // policy, comments, ids and standards whenever their file exists, so callers must set them. An
    // empty dates, kept, codes or details function leaves its file untouched.
    std::function<void(GradingPolicy::Policy&)> policy;
    std::function<void(CellComments::Comments&)> comments;
    std::function<void(OneRosterIds::Ids&)> ids;
    std::function<void(WorkDates::ByDescription&)> dates;
    std::function<void(ClosedPeriods::Grades&)> kept;
    std::function<void(Standards::Settings&)> standards;
    std::function<void(Attendance::Register&)> codes;
    std::function<void(StudentDetails::ByStudent&)> details;
};

void rewriteSideFiles(Step& step, const QString& classPath, const QStringList& students,
                      const QStringList& descriptions, const SideChanges& side) {
    step.rewrite(GradingPolicy::path(classPath), [&](const QByteArray& bytes) {
        GradingPolicy::Policy policy = GradingPolicy::fromBytes(bytes);
        side.policy(policy);
        // Encoded against the new student and description lists, so these files are written in
        // terms of the new names.
        return GradingPolicy::encode(policy, students, descriptions);
    });
    step.rewrite(CellComments::path(classPath), [&](const QByteArray& bytes) {
        CellComments::Comments comments = CellComments::fromBytes(bytes);
        side.comments(comments);
        return CellComments::encode(comments, students, descriptions);
    });
    step.rewrite(OneRosterIds::path(classPath), [&](const QByteArray& bytes) {
        OneRosterIds::Ids ids = OneRosterIds::Ids::fromBytes(bytes);
        side.ids(ids);
        return OneRosterIds::encode(ids);
    });
    // Only description renames set this. Student renames leave the dates file as it is.
    if (side.dates) {
        step.rewrite(WorkDates::path(classPath), [&](const QByteArray& bytes) {
            WorkDates::ByDescription dates = WorkDates::fromBytes(bytes);
            side.dates(dates);
            // A class whose work has no dates keeps no file of them.
            return WorkDates::encode(dates);
        });
    }
    step.rewrite(Standards::path(classPath), [&](const QByteArray& bytes) {
        Standards::Settings settings = Standards::fromBytes(bytes);
        side.standards(settings);
        return Standards::encode(settings);
    });
    if (side.kept) {
        step.rewrite(ClosedPeriods::path(classPath), [&](const QByteArray& bytes) {
            ClosedPeriods::Grades grades = ClosedPeriods::fromBytes(bytes);
            side.kept(grades);
            return ClosedPeriods::encode(grades);
        });
    }
    if (side.codes) {
        step.rewrite(Attendance::CodesFile::path(classPath), [&](const QByteArray& bytes) {
            Attendance::CodesFile::Contents contents = Attendance::CodesFile::fromBytes(bytes);
            side.codes(contents.codes);
            // A class without codes or a share of its own keeps no file of them.
            return Attendance::CodesFile::encode(contents);
        });
    }
    if (side.details) {
        step.rewrite(StudentDetails::path(classPath), [&](const QByteArray& bytes) {
            StudentDetails::ByStudent details = StudentDetails::fromBytes(bytes);
            side.details(details);
            return StudentDetails::encode(details);
        });
    }
}

QString studentCollision(const QString& from, const QString& to, const QStringList& others) {
    // The capital-insensitive clash is checked first so it gets its own message.
    // `Names::problemWithStudentName` then checks the name's other rules.
    if (containsIgnoringCase(others, to))
        return QStringLiteral("\"%1\" cannot be renamed \"%2\": the class has a student of that "
                              "name already (names that differ only in capital letters are one "
                              "name). Nothing was changed.")
            .arg(from, to);
    const QString problem = Names::problemWithStudentName(to, others);
    if (!problem.isEmpty())
        return problem + QStringLiteral(" Nothing was changed.");
    return {};
}

QString descriptionProblem(const QString& from, const QString& to, const QStringList& others) {
    // A description of only spaces is refused as empty.
    if (to.trimmed().isEmpty())
        return QStringLiteral("The description cannot be empty. Nothing was changed.");
    if (!RecordFiles::isStorableText(to))
        return RecordFiles::unstorableTextMessage(QStringLiteral("The description"));
    if (containsIgnoringCase(others, to))
        return QStringLiteral("\"%1\" cannot be renamed \"%2\": the class has an assignment of "
                              "that description already (descriptions that differ only in "
                              "capital letters are one description). Nothing was changed.")
            .arg(from, to);
    return {};
}

Renames::Planned written(Renames::Planned planned, EditJournal* journal) {
    // Refused plans and plans without changes come back untouched, with nothing written and
    // nothing journaled.
    if (!planned.refusal.isEmpty() || planned.changes.isEmpty())
        return planned;
    const QString what = QStringLiteral("Rename");
    std::optional<EditJournal::Recording> recording;
    // Without a journal the changes are still written, just not recorded.
    if (journal)
        recording.emplace(*journal, what, QStringList());
    StepPlan::write(what, planned.changes);
    if (recording) {
        // Changes are recorded only after `StepPlan::write` has returned.
        for (const StepPlan::Change& change : std::as_const(planned.changes))
            recording->wrote(change.path, change.before, change.after);
    }
    return planned;
}

} // namespace

namespace Renames {

Planned planStudent(const QString& classPath, const QString& from, const QString& to) {
    const QString rosterPath = Paths::studentsFile(classPath);
    const std::optional<QByteArray> rosterBytes = FileOps::readFileIfPresent(rosterPath);
    Records roster = recordsOf(rosterBytes, {ValueKind::Text});
    QStringList names;
    for (const QList<Value>& record : std::as_const(roster))
        names.append(record.first().toText());
    // The old name must match a roster entry exactly, capitals included.
    if (!names.contains(from))
        return refused(QStringLiteral("The student \"%1\" is no longer on the student list of "
                                      "this class. Nothing was changed.")
                           .arg(from));
    // Renaming to the same name gives an empty plan with no refusal, which `written` then leaves
    // alone.
    if (from == to)
        return {};
    QStringList others = names;
    // The student's own name is left out of the clash checks, so "ana" can become "Ana" without
    // counting as a clash.
    others.removeAll(from);
    const QString collision = studentCollision(from, to, others);
    if (!collision.isEmpty())
        return refused(collision);

    Step step;
    // Files of a name that differs only in capitals are the same files: they stay.
    const bool sameFiles = from.compare(to, Qt::CaseInsensitive) == 0;
    if (!sameFiles && GradeBook::studentFiles(from, Names::FileSharing(names)).open()) {
        const QString toGrades = Paths::gradeFile(classPath, to);
        const QString toAbsences = Paths::absenceFile(classPath, to);
        const QString toCodes = Attendance::StudentCodesFile::path(classPath, to);
        // Refused if any target file already exists, so a former student's grade, absence or codes
        // files are never overwritten.
        if (FileOps::readFileIfPresent(toGrades) || FileOps::readFileIfPresent(toAbsences) ||
            FileOps::readFileIfPresent(toCodes))
            return refused(
                QStringLiteral("\"%1\" cannot be renamed \"%2\": the class folder still holds "
                               "the grade or absence file of a former student of that name. "
                               "Nothing was changed.")
                    .arg(from, to));
        // Each move skips a source file that is not there.
        step.move(Paths::gradeFile(classPath, from), toGrades);
        step.move(Paths::absenceFile(classPath, from), toAbsences);
        step.move(Attendance::StudentCodesFile::path(classPath, from), toCodes);
    }
    // Every roster record under the old name is renamed.
    renameFirst(roster, from, to);
    step.change(rosterPath, rosterBytes, bytesOf(roster));

    QStringList students = names;
    // `std::replace` changes every occurrence of the old name in the list that the side files are
    // encoded with.
    std::replace(students.begin(), students.end(), from, to);
    // `descriptionsOf` can throw here, and the plan then fails before anything is written.
    rewriteSideFiles(
        step, classPath, students, descriptionsOf(classPath),
        {.policy = [&](GradingPolicy::Policy& policy) { moveKey(policy.marks, from, to); },
         .comments = [&](CellComments::Comments& comments) { moveKey(comments, from, to); },
         .ids = [&](OneRosterIds::Ids& ids) { ids.rename(OneRosterIds::Kind::Student, from, to); },
         .dates = {},
         .kept =
             [&](ClosedPeriods::Grades& grades) {
                 // Closed-period grades are grouped first, then keyed by student, so each group
                 // moves the student's key.
                 for (auto& byStudent : grades)
                     moveKey(byStudent, from, to);
             },
         .standards =
             [&](Standards::Settings& settings) { Standards::renameStudent(settings, from, to); },
         .codes = [&](Attendance::Register& codes) { moveKey(codes, from, to); },
         .details = [&](StudentDetails::ByStudent& details) { moveKey(details, from, to); }});
    return step.planned();
}

Planned planDescription(const QString& classPath, const QString& from, const QString& to,
                        qint16 points) {
    const QString masterPath = Paths::masterGradesFile(classPath);
    const std::optional<QByteArray> masterBytes = FileOps::readFileIfPresent(masterPath);
    // A description may span several master records, each holding text and 16-bit whole points.
    // `held` adds up the points of all the records of `from`.
    Records master = recordsOf(masterBytes, {ValueKind::Text, ValueKind::Whole16});
    QStringList descriptions;
    RunningTotal held;
    for (const QList<Value>& record : std::as_const(master)) {
        const QString description = record.first().toText();
        if (!descriptions.contains(description))
            descriptions.append(description);
        if (description == from)
            held.add(record.last());
    }
    if (!descriptions.contains(from))
        return refused(QStringLiteral("The assignment \"%1\" is no longer in the master grades "
                                      "of this class. Nothing was changed.")
                           .arg(from));
    // For example, records of 10 and 5 points give `held` 15, so asking for 15 is not a change of
    // points.
    const bool pointsChange = held.value() != points;
    if (from == to && !pointsChange)
        return {};
    QStringList others = descriptions;
    others.removeAll(from);
    QString problem = descriptionProblem(from, to, others);
    if (problem.isEmpty())
        problem = ClosedPeriods::ClosedWork(classPath).refusal(from);
    if (!problem.isEmpty())
        return refused(problem);

    Records renamed;
    bool placed = false;
    RunningTotal total;
    // Each record is copied, so `master` stays as it was read.
    for (QList<Value> record : std::as_const(master)) {
        if (record.first().toText() == from) {
            // When the points change, only the first record of `from` is kept and it takes all the
            // points. For example, records of 10 and 5 with 20 asked give a single record of 20.
            if (pointsChange && placed)
                continue;
            record.first() = Value::text(to);
            if (pointsChange)
                record.last() = Value::number(points);
            placed = true;
        }
        try {
            // `RunningTotal` throws `StoreError` when the sum leaves the range in the message
            // below. For example, other work worth 32000 and new points of 1000 is refused.
            total.add(record.last());
        } catch (const StoreError&) {
            return refused(QStringLiteral("With these points the total points of the class would "
                                          "lie outside -32768 to 32767, which Tallivox cannot "
                                          "count. Nothing was changed."));
        }
        renamed.append(std::move(record));
    }

    Step step;
    step.change(masterPath, masterBytes, bytesOf(renamed));
    const QStringList students = Roster::names(classPath);
    // A change of points alone leaves the students' grade files as they are.
    if (from != to) {
        const Names::FileSharing sharing(students);
        QSet<QString> seen;
        for (const QString& student : students) {
            // A student listed twice is handled once, and students whose files are not open are
            // skipped.
            if (seen.contains(student) || !GradeBook::studentFiles(student, sharing).open())
                continue;
            seen.insert(student);
            const QString path = Paths::gradeFile(classPath, student);
            const std::optional<QByteArray> before = FileOps::readFileIfPresent(path);
            Records grades = recordsOf(before, {ValueKind::Text, ValueKind::Text});
            for (const QList<Value>& record : std::as_const(grades)) {
                // Grades already held under the new description would merge with the renamed ones,
                // so the whole rename is refused.
                if (record.first().toText() == to)
                    return refused(
                        QStringLiteral("\"%1\" cannot be renamed \"%2\": %3 has grades of \"%2\" "
                                       "already, which would be added to those of \"%1\". "
                                       "Nothing was changed.")
                            .arg(from, to, student));
            }
            // Only grade files that name the old description get a change.
            if (renameFirst(grades, from, to))
                step.change(path, before, bytesOf(grades));
        }
    }
    QStringList newDescriptions = descriptions;
    // `indexOf` finds `from` here because its absence was refused above.
    newDescriptions[newDescriptions.indexOf(from)] = to;
    rewriteSideFiles(
        step, classPath, students, newDescriptions,
        {.policy =
             [&](GradingPolicy::Policy& policy) {
                 moveKey(policy.rules, from, to);
                 // Marks are grouped first, then keyed by description, so each group moves its
                 // key.
                 for (auto& byDescription : policy.marks)
                     moveKey(byDescription, from, to);
                 for (GradingPolicy::FinalComponent& component : policy.finalComponents) {
                     if (component.description == from)
                         component.description = to;
                 }
             },
         .comments =
             [&](CellComments::Comments& comments) {
                 // Comments are grouped first, then keyed by description, so each group moves its
                 // key.
                 for (auto& byDescription : comments)
                     moveKey(byDescription, from, to);
             },
         .ids =
             [&](OneRosterIds::Ids& ids) { ids.rename(OneRosterIds::Kind::Description, from, to); },
         .dates = [&](WorkDates::ByDescription& dates) { moveKey(dates, from, to); },
         .kept = {},
         .standards =
             [&](Standards::Settings& settings) {
                 Standards::renameDescription(settings, from, to);
             },
         .codes = {},
         .details = {}});
    return step.planned();
}

Planned renameStudent(const QString& classPath, const QString& from, const QString& to,
                      EditJournal* journal) {
    const DataFolder::Scope held;
    // The scope is held across both planning and writing, so the files are read and written under
    // it.
    return written(planStudent(classPath, from, to), journal);
}

Planned renameDescription(const QString& classPath, const QString& from, const QString& to,
                          qint16 points, EditJournal* journal) {
    const DataFolder::Scope held;
    // Same as `renameStudent`: the scope spans both planning and writing.
    return written(planDescription(classPath, from, to, points), journal);
}

} // namespace Renames
