/*
 * Reads and writes the master grade file and each student's grade file, both sequences of
 * description and value records. readMasterGrades and readGrades walk the records with a
 * RecordReader and keep every record they can. They total the numeric values with RunningTotal and
 * record the first failure (a read error, a value that is no number, or an out-of-range total)
 * with a readable problem, instead of throwing. The storing functions reread a student's file
 * while the data folder is held. They refuse when the file no longer matches what was shown or the
 * new grade would break the total, and otherwise append the new records or rewrite the whole file.
 * studentFiles decides whether a roster name can have a grade file of its own.
 */
#include "grade_book.h"

#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "numbers.h"
#include "record_files.h"
#include "record_reader.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace {
QString rangeProblem(double sum) {
    // sum is the total that went out of range, and its sign picks the bound named: 32000 + 1000 =
    // 33000 gives "add up to more than 32767".
    return sum > 0
               ? QStringLiteral("add up to more than %1").arg(std::numeric_limits<qint16>::max())
               : QStringLiteral("add up to less than %1").arg(std::numeric_limits<qint16>::min());
}

// "the grade "abc" for "Test 1" is not a number"; points are plural.
QString notANumber(const QString& what, const QString& value, const QString& description) {
    // "points" ends in s and takes "are"; "grade" takes "is".
    const bool plural = what.endsWith(QLatin1Char('s'));
    const QString verb = plural ? QStringLiteral("are") : QStringLiteral("is");
    if (value.trimmed().isEmpty())
        return QStringLiteral("the %1 for \"%2\" %3 empty").arg(what, description, verb);
    return QStringLiteral("the %1 \"%2\" for \"%3\" %4 not a number")
        .arg(what, value, description, verb);
}

// The value as a number, as reading it as one would give it; none where that would fail. Asked
// for each grade, so a text is parsed here rather than through a thrown failure.
std::optional<double> numberOf(const Value& value) {
    if (value.isNumber())
        return value.number();
    bool ok = false;
    // A text is parsed with Numbers::parseNumber; a value that is neither number nor text gives
    // none.
    const double number = value.isText() ? Numbers::parseNumber(value.textRef(), &ok) : 0;
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Opens for appending and closes, as the windows make a file they are about to read; true when
// the file was made.
bool createIfMissing(const QString& file) {
    // An existing file is left untouched, so its records are kept.
    if (FileOps::exists(file))
        return false;
    RecordFiles::createEmpty(file);
    return true;
}
} // namespace

namespace GradeBook {
std::optional<qint32> MasterGrades::totalIn(RunningTotal::Width width) const {
    if (width == RunningTotal::Width::Bits16)
        return total ? std::optional<qint32>(*total) : std::nullopt;
    return total32;
}

qint32 MasterGrades::totalOrThrow(RunningTotal::Width width) const {
    // The read failure is thrown first, then the width's own failure. For a value from
    // readMasterGrades, a width with no failure has its total set, so the final dereference has a
    // value.
    if (readFailure)
        throw *readFailure;
    if (failureIn(width))
        throw *failureIn(width);
    return *totalIn(width);
}

MasterGrades readMasterGrades(const QString& classPath) {
    MasterGrades master;
    const QString file = Paths::masterGradesFile(classPath);
    // A class with no master file counts as zero points, not as a failure.
    if (!FileOps::exists(file)) {
        master.total = 0;
        master.total32 = 0;
        return master;
    }
    RunningTotal total;
    RunningTotal total32(RunningTotal::Width::Bits32);
    // Records the error for both widths, keeping any earlier failure of either.
    const auto failBoth = [&master](const StoreError& error) {
        if (!master.failure16)
            master.failure16 = error;
        if (!master.failure32)
            master.failure32 = error;
    };
    try {
        RecordReader reader(file);
        while (!reader.atEnd()) {
            const QString description = reader.readText();
            // A description with no points after it ends the file in the middle of a record: both
            // widths fail and reading stops.
            if (reader.atEnd()) {
                // problem is set only while failure16 is unset, so it describes the first failure;
                // later failures leave it alone.
                if (!master.failure16)
                    master.problem =
                        QStringLiteral("the master grade \"%1\" has no points possible")
                            .arg(description);
                master.readFailure =
                    StoreError(InputPastEnd, QStringLiteral("Input past end of file"));
                failBoth(*master.readFailure);
                break;
            }
            const Value points = reader.readGeneral();
            // The record is kept even when its points are not a number, so grades lists every
            // record read.
            master.grades.append({description, points});
            const std::optional<double> number = numberOf(points);
            if (!number) {
                if (!master.failure16)
                    master.problem =
                        notANumber(QStringLiteral("points"), points.toText(), description);
                failBoth(StoreError(TypeMismatch, QStringLiteral("Type mismatch")));
                // After a value that is no number, both totals are unknown, but reading goes on so
                // later descriptions are still listed.
                continue;
            }
            // The widths are tallied apart: 30000 + 5000 fails only the 16-bit total, while the
            // 32-bit total goes on to 35000.
            if (!master.failure32) {
                try {
                    total32.add(*number);
                } catch (const StoreError& error) {
                    master.failure32 = error;
                }
            }
            if (!master.failure16) {
                try {
                    total.add(*number);
                } catch (const StoreError& error) {
                    // total.value() + *number is the sum the failed add would have reached, e.g.
                    // 32000 + 1000 names "more than 32767".
                    master.problem = QStringLiteral("the points possible ") +
                                     rangeProblem(total.value() + *number);
                    master.failure16 = error;
                }
            }
        }
    } catch (const StoreError& error) {
        // A read error ends the loop; records read before it stay in grades.
        if (!master.failure16)
            master.problem =
                QStringLiteral("the master grade file could not be read (%1)").arg(error.detail());
        master.readFailure = error;
        failBoth(error);
    }
    // A total is set only for a width that never failed, so an empty total means that width
    // failed.
    if (!master.failure16)
        master.total = qint16(total.value());
    if (!master.failure32)
        master.total32 = total32.value();
    return master;
}

// Merges repeated descriptions into one column, in first-seen order, adding up their points. Once
// any of a description's points is no number, the column's points become none and stay none:
// "Quiz" 5, "Quiz" x, "Quiz" 3 gives none.
QList<DescriptionPoints> pointsByDescription(const MasterGrades& master) {
    QList<DescriptionPoints> columns;
    QHash<QString, qsizetype> columnOf;
    for (const MasterGrade& grade : master.grades) {
        const std::optional<double> points = numberOf(grade.points);
        const qsizetype at = columnOf.value(grade.description, -1);
        if (at < 0) {
            columnOf.insert(grade.description, columns.size());
            columns.append({grade.description, points});
        } else if (columns[at].points && points) {
            *columns[at].points += *points;
        } else {
            columns[at].points.reset();
        }
    }
    return columns;
}

bool createMasterFileIfMissing(const QString& classPath) {
    return createIfMissing(Paths::masterGradesFile(classPath));
}

void addMasterGrade(const QString& classPath, const QString& description, qint16 points) {
    // No total check is made here; problemWithNewPoints makes that check.
    RecordFiles::append(Paths::masterGradesFile(classPath),
                        {Value::text(description), Value::number(points)});
}

bool removeMasterGrade(const QString& classPath, const QString& description) {
    // Removes the records of this description that are read as a text followed by a 16-bit whole
    // number.
    return RecordFiles::removeRecords(Paths::masterGradesFile(classPath), description,
                                      {ValueKind::Text, ValueKind::Whole16});
}

QString problemWithNewPoints(const QString& classPath, const QString& points) {
    // Points that are not a 16-bit whole number, or a stored total that already failed, give no
    // problem here; only an out-of-range sum does, e.g. a stored 32000 plus 800.
    qint16 added = 0;
    try {
        added = Numbers::toWhole16(points);
    } catch (const StoreError&) {
        return {};
    }
    const MasterGrades stored = readMasterGrades(classPath);
    if (!stored.total)
        return {};
    // Stored, such points would make every later opening of the master grades fail.
    RunningTotal total;
    try {
        total.add(*stored.total);
        total.add(added);
    } catch (const StoreError&) {
        return QStringLiteral("With these points the total points of the class would lie outside "
                              "-32768 to 32767, which Tallivox cannot count. The grade was not "
                              "stored.");
    }
    return {};
}

QString problemWithMasterTotal(const MasterGrades& master, RunningTotal::Width width) {
    // A file that cannot be read, or points that are no number, are told as the window loads.
    if (master.readFailure || master.totalIn(width) ||
        master.failureIn(width)->number() != Overflow)
        return {};
    return QStringLiteral("The points possible of this class add up to more than %1, more than "
                          "the Add Grade button can count. The grade was not stored; add it with "
                          "Add Grade in the File menu.")
        .arg(width == RunningTotal::Width::Bits16 ? std::numeric_limits<qint16>::max()
                                                  : std::numeric_limits<qint32>::max());
}

bool createStudentFileIfMissing(const QString& gradeFile) {
    return createIfMissing(gradeFile);
}

namespace {
// Where a grade file's records are read from: the reader of its bytes, none where no file
// stands. A failure to read is met, and told, as the records are.
using GradeSource = std::function<std::optional<RecordReader>()>;

GradeSource fileSource(const QString& gradeFile) {
    // The returned source opens the file when it is called, and gives none where no file stands.
    return [&gradeFile] { return RecordReader::openIfPresent(gradeFile); };
}

StudentGrades readGrades(const GradeSource& source, const GradeTaker& take, QString* fileText);

StudentGrades readWithRecords(const GradeSource& source, qsizetype expectedRecords,
                              bool shareTexts) {
    // Every record reaches the list through the taker, with expectedRecords reserved up front;
    // with shareTexts the reader's shared text is kept in fileText.
    QList<GradeRecord> records;
    records.reserve(expectedRecords);
    QString fileText;
    StudentGrades student = readGrades(
        source,
        [&records](QString&& description, Value&& grade, std::optional<double> number) {
            records.append({std::move(description), std::move(grade), number});
        },
        shareTexts ? &fileText : nullptr);
    student.records = std::move(records);
    student.fileText = std::move(fileText);
    return student;
}
} // namespace

StudentGrades readStudentGrades(const QString& gradeFile) {
    return readWithRecords(fileSource(gradeFile), 0, false);
}

StudentGrades readSharedStudentGrades(const QString& gradeFile, qsizetype expectedRecords) {
    return readWithRecords(fileSource(gradeFile), expectedRecords, true);
}

StudentGrades sharedStudentGradesOf(const QByteArray& bytes) {
    // Reads from bytes already in memory rather than from a file.
    return readWithRecords([&bytes] { return RecordReader::fromBytes(bytes); }, 0, true);
}

StudentGrades readStudentGrades(const QString& gradeFile, const GradeTaker& take,
                                QString* fileText) {
    return readGrades(fileSource(gradeFile), take, fileText);
}

namespace {
// Passes every complete record to take, even when its grade is no number or the total is out of
// range. Only the first failure and the row count at that point are kept, and the total is set
// only when every grade was counted.
StudentGrades readGrades(const GradeSource& source, const GradeTaker& take, QString* fileText) {
    StudentGrades student;
    RunningTotal total;
    bool totalKnown = true;
    qsizetype rowsRead = 0;
    const auto stop = [&student, &rowsRead](const StoreError& failure) {
        if (!student.firstFailure) {
            student.firstFailure = failure;
            student.rowsBeforeStop = rowsRead;
        }
    };
    try {
        std::optional<RecordReader> file = source();
        // No file means a student with no records and a total of zero.
        if (!file) {
            student.total = 0;
            return student;
        }
        RecordReader& reader = *file;
        if (fileText)
            *fileText = reader.shareTexts();
        while (!reader.atEnd()) {
            QString description = reader.readText();
            // A trailing description without a grade stops reading and is not counted in rowsRead.
            if (reader.atEnd()) {
                student.problems.append(
                    QStringLiteral("the grade for \"%1\" is missing at the end of the grade file")
                        .arg(description));
                stop(StoreError(InputPastEnd, QStringLiteral("Input past end of file")));
                break;
            }
            Value grade = reader.readGeneral();
            const std::optional<double> number = numberOf(grade);
            // rowsRead is raised before the checks, so rowsBeforeStop includes the failing record:
            // "abc" as the third grade gives 3.
            ++rowsRead;
            if (!number) {
                student.problems.append(
                    notANumber(QStringLiteral("grade"), grade.toText(), description));
                stop(StoreError(TypeMismatch, QStringLiteral("Type mismatch")));
                // Once the total is unknown, later numbers are not added, but records are still
                // read and later values that are no number still add problems.
                totalKnown = false;
            } else if (totalKnown) {
                try {
                    total.add(*number);
                } catch (const StoreError& error) {
                    student.problems.append(QStringLiteral("the grades ") +
                                            rangeProblem(total.value() + *number));
                    stop(error);
                    totalKnown = false;
                }
            }
            take(std::move(description), std::move(grade), number);
        }
    } catch (const StoreError& error) {
        student.problems.append(
            QStringLiteral("the grade file could not be read (%1)").arg(error.detail()));
        stop(error);
        totalKnown = false;
    }
    // With no failure, rowsBeforeStop is every record read.
    if (!student.firstFailure)
        student.rowsBeforeStop = rowsRead;
    if (totalKnown)
        student.total = qint16(total.value());
    return student;
}
} // namespace

// A 32-bit sum of the given records; any value that is no number, or an overflow, gives none.
std::optional<double> sumOfGrades(const QList<const GradeRecord*>& records) {
    RunningTotal total(RunningTotal::Width::Bits32);
    try {
        for (const GradeRecord* record : records) {
            if (!record->number)
                return std::nullopt;
            total.add(*record->number);
        }
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return total.value();
}

// The 16-bit total a reload of these records would compute, or none when such a reload would fail.
std::optional<qint16> totalOf(const QList<GradeRecord>& records) {
    RunningTotal total;
    try {
        for (const GradeRecord& record : records) {
            if (!record.number)
                return std::nullopt;
            total.add(*record.number);
        }
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return qint16(total.value());
}

GradeRecord makeRecord(const QString& description, const QString& grade) {
    // The grade is held as text, and its number is whatever parsing that text gives.
    const Value value = Value::text(grade);
    return {description, value, numberOf(value)};
}

QString problemWithNewGrade(const QString& grade, const StudentGrades& before,
                            const QList<GradeRecord>& after) {
    bool isNumber = false;
    Numbers::parseNumber(grade, &isNumber);
    if (!isNumber)
        return QStringLiteral("Scores must only be a number");
    // A grade that takes the total out of range would stop every later load of this student
    // at that record, just as a grade that is no number would.
    if (!before.firstFailure && !totalOf(after))
        return QStringLiteral("With this grade the student's total points would lie outside "
                              "-32768 to 32767, which Tallivox cannot count. The grade was not "
                              "stored.");
    return {};
}

namespace {
QList<QList<Value>> recordsOf(const QList<GradeRecord>& records) {
    QList<QList<Value>> values;
    values.reserve(records.size());
    for (const GradeRecord& record : records)
        values.append({Value::text(record.description), Value::text(record.grade.toText())});
    return values;
}

bool sameRecords(const QList<GradeRecord>& one, const QList<GradeRecord>& other) {
    // Compares descriptions and grade texts in order; lists of different lengths differ.
    return std::equal(one.cbegin(), one.cend(), other.cbegin(), other.cend(),
                      [](const GradeRecord& a, const GradeRecord& b) {
                          return a.description == b.description &&
                                 a.grade.toText() == b.grade.toText();
                      });
}
} // namespace

StoredGrade storeGrade(const QString& gradeFile, const QString& description, const QString& grade,
                       GradeChange change, const QList<GradeRecord>* shown) {
    const DataFolder::Scope heldWhileStoring;
    const QList<ValueKind> recordKinds = {ValueKind::Text, ValueKind::Text};
    StoredGrade stored;
    if (change == GradeChange::Remove) {
        // Removal skips the shown check and the reread.
        stored.written = RecordFiles::removeRecords(gradeFile, description, recordKinds);
        return stored;
    }

    // The file is read once: the bytes checked are the bytes written over, and are handed on.
    bool read = false;
    // The source body runs once inside readWithRecords: it keeps the bytes in stored.before and
    // sets read. If reading the file throws, read stays false and the failure lands in
    // before.firstFailure.
    const StudentGrades before = readWithRecords(
        [&] {
            stored.before = FileOps::readFileIfPresent(gradeFile);
            read = true;
            return stored.before ? std::optional(RecordReader::fromBytes(*stored.before))
                                 : std::nullopt;
        },
        0, false);
    // shown is what the caller displayed; a file changed since then is not written, and
    // changedSinceShown tells the caller.
    if (shown && !sameRecords(before.records, *shown)) {
        stored.changedSinceShown = true;
        return stored;
    }
    QList<GradeRecord> after;
    qsizetype first = -1;
    if (change == GradeChange::Append) {
        // Append keeps every existing record, repeats of the description included, and adds one at
        // the end.
        after = before.records;
        after.append(makeRecord(description, grade));
    } else {
        // A file read only in part would be written back without the rest.
        if (before.firstFailure && before.firstFailure->number() != TypeMismatch &&
            before.firstFailure->number() != Overflow)
            throw *before.firstFailure;
        // Every record of the description is dropped, and first marks where the first one stood so
        // the new grade takes that place: A, Q, B, Q with Q replaced gives A, Q, B.
        for (const GradeRecord& record : before.records) {
            if (record.description != description)
                after.append(record);
            else if (first < 0)
                first = after.size();
        }
        // An empty grade removes the description's records from the bytes already read; when it
        // had none, nothing is written and written stays false.
        if (grade.trimmed().isEmpty()) {
            if (first >= 0)
                stored.after =
                    RecordFiles::removeRecords(gradeFile, *stored.before, description, recordKinds);
            stored.written = stored.after.has_value();
            return stored;
        }
        after.insert(first < 0 ? after.size() : first, makeRecord(description, grade));
    }
    // The check runs before any write; when there is a problem the function returns with written
    // false.
    stored.problem = problemWithNewGrade(grade, before, after);
    if (!stored.problem.isEmpty())
        return stored;
    // A file that could not be read is not written either.
    if (!read)
        throw *before.firstFailure;
    // A description not yet in the file is appended to the bytes read; a replacement rewrites the
    // whole file from after.
    if (first < 0)
        stored.after = RecordFiles::appendAll(gradeFile, stored.before,
                                              {{Value::text(description), Value::text(grade)}});
    else
        stored.after = RecordFiles::writeAll(gradeFile, recordsOf(after));
    stored.written = true;
    return stored;
}

// Follows the same rule as storeGrade's replace: every record of the description is dropped and
// the grade goes where the first one stood, or at the end; an empty grade only removes.
QList<GradeRecord> withGrade(const QList<GradeRecord>& records, const GradeRecord& grade) {
    QList<GradeRecord> after;
    qsizetype first = -1;
    for (const GradeRecord& record : records) {
        if (record.description != grade.description)
            after.append(record);
        else if (first < 0)
            first = after.size();
    }
    if (!grade.grade.toText().trimmed().isEmpty())
        after.insert(first < 0 ? after.size() : first, grade);
    return after;
}

StoredGrade storeGrades(const QString& gradeFile, const QList<GradeRecord>& grades,
                        const QList<GradeRecord>& shown) {
    const DataFolder::Scope heldWhileStoring;
    const StudentGrades before = readStudentGrades(gradeFile);
    if (!sameRecords(before.records, shown)) {
        StoredGrade changed;
        changed.changedSinceShown = true;
        return changed;
    }
    QList<GradeRecord> after = before.records;
    QList<QList<Value>> added;
    bool onlyAdded = true;
    for (const GradeRecord& grade : grades) {
        const bool replaces = std::any_of(after.cbegin(), after.cend(), [&](const auto& record) {
            return record.description == grade.description;
        });
        // onlyAdded stays true only while every grade is non-empty and new to the file; then
        // appending the new records gives the same result as a rewrite.
        onlyAdded = onlyAdded && !replaces && !grade.grade.toText().trimmed().isEmpty();
        after = withGrade(after, grade);
        if (grade.grade.toText().trimmed().isEmpty())
            continue;
        const QString problem = problemWithNewGrade(grade.grade.toText(), before, after);
        if (!problem.isEmpty()) {
            StoredGrade refused;
            refused.problem = QStringLiteral("%1: %2").arg(grade.description, problem);
            return refused;
        }
        added.append({Value::text(grade.description), Value::text(grade.grade.toText())});
    }
    // When there are no grades, or the result equals the file, nothing is written and the default
    // StoredGrade is returned with written false.
    if (grades.isEmpty() || sameRecords(after, before.records))
        return {};
    // A file read only in part would be written back without the rest.
    if (!onlyAdded && before.firstFailure && before.firstFailure->number() != TypeMismatch &&
        before.firstFailure->number() != Overflow)
        throw *before.firstFailure;
    if (onlyAdded)
        RecordFiles::appendAll(gradeFile, added);
    else
        RecordFiles::writeAll(gradeFile, recordsOf(after));
    StoredGrade stored;
    stored.written = true;
    return stored;
}

StudentFiles studentFiles(const QString& name, const Names::FileSharing& roster) {
    // Checks the length first, then sharing a file with another roster name, then the file name
    // itself; the first that fails gives the verdict, and a default StudentFiles is returned when
    // all pass.
    if (Names::isTooLong(name))
        return {StudentFiles::Verdict::TooLong,
                {},
                Names::problemWithName(name, QStringLiteral("The student name"))};
    const QString other = roster.studentSharingFiles(name);
    if (!other.isEmpty())
        return {StudentFiles::Verdict::SharedWithAnother, other, roster.problem(name)};
    const QString problem = Names::problemWithStudentFileName(name);
    if (!problem.isEmpty())
        return {StudentFiles::Verdict::NotAFileName, {}, problem};
    return {};
}

QString notKnownMark() {
    return QStringLiteral("n/a");
}

QString totalText(std::optional<qint32> total) {
    // A total that is not known is shown as "n/a".
    return total ? QString::number(*total) : notKnownMark();
}

std::optional<double> ratio(std::optional<qint32> total, std::optional<qint32> totalPossible) {
    // None when either total is unknown or the possible total is zero, which keeps the division
    // defined; 45 of 50 gives 0.9.
    if (!total || !totalPossible || *totalPossible == 0)
        return std::nullopt;
    return double(*total) / double(*totalPossible);
}
} // namespace GradeBook
