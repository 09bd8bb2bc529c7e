/*
 * Reads a class's master grade file and each student's grade file record by record. Each grade is
 * parsed once into a number and added in file order through RunningTotal, whose thrown StoreError
 * makes a total unknown. A bad grade never stops the reading: the record is still kept or handed
 * on, and only the total is given up. totalOf and problemWithNewGrade repeat the same ordered
 * addition on records in memory, so a typed grade is judged as the next read of the file would
 * judge it.
 */
#include "grade_book.h"

#include "drives.h"
#include "file_ops.h"
#include "numbers.h"
#include "record_reader.h"

#include <limits>

namespace {
// The sign of the sum the failed add would have reached picks the bound: with 32000 already added
// and a grade of 1000, 33000 gives "add up to more than 32767".
QString rangeProblem(double sum) {
    return sum > 0
               ? QStringLiteral("add up to more than %1").arg(std::numeric_limits<qint16>::max())
               : QStringLiteral("add up to less than %1").arg(std::numeric_limits<qint16>::min());
}

// "the grade "abc" for "Test 1" is not a number"; points are plural.
QString notANumber(const QString& what, const QString& value, const QString& description) {
    // The noun picks the verb: "points" ends in s and takes "are", "grade" takes "is".
    const bool plural = what.endsWith(QLatin1Char('s'));
    const QString verb = plural ? QStringLiteral("are") : QStringLiteral("is");
    // A blank value gets its own wording, since quoting it would show nothing: the grade for "Test
    // 1" is empty.
    if (value.trimmed().isEmpty())
        return QStringLiteral("the %1 for \"%2\" %3 empty").arg(what, description, verb);
    return QStringLiteral("the %1 \"%2\" for \"%3\" %4 not a number")
        .arg(what, value, description, verb);
}

// The value as a number, as reading it as one would give it; none where that would fail. Asked
// for each grade, so a text is parsed here rather than through a thrown failure.
std::optional<double> numberOf(const Value& value) {
    // A number passes as it is; a text is parsed, and any other kind of value leaves ok false and
    // gives none.
    if (value.isNumber())
        return value.number();
    bool ok = false;
    const double number = value.isText() ? Numbers::parseNumber(value.textRef(), &ok) : 0;
    return ok ? std::optional<double>(number) : std::nullopt;
}
} // namespace

namespace GradeBook {
// Both known flags start true and only the failure that first clears `known` writes `problem`, so
// the message names what went wrong first.
MasterGrades readMasterGrades(const QString& classPath) {
    MasterGrades master;
    const QString file = Paths::masterGradesFile(classPath);
    // No master file gives no grades and totals of 0 in both widths, with no problem.
    if (!FileOps::exists(file)) {
        master.total = 0;
        master.total32 = 0;
        return master;
    }
    RunningTotal total;
    RunningTotal total32(RunningTotal::Width::Bits32);
    bool known = true;
    bool known32 = true;
    try {
        RecordReader reader(file);
        while (!reader.atEnd()) {
            const QString description = reader.readText();
            // A description that ends the file has no points after it, so both totals are given up
            // and reading stops.
            if (reader.atEnd()) {
                if (known)
                    master.problem =
                        QStringLiteral("the master grade \"%1\" has no points possible")
                            .arg(description);
                known = known32 = false;
                break;
            }
            const Value points = reader.readGeneral();
            master.grades.append({description, points});
            const std::optional<double> number = numberOf(points);
            // Points that are not a number are still listed, so every grade is shown, but neither
            // width can be totalled.
            if (!number) {
                if (known)
                    master.problem =
                        notANumber(QStringLiteral("points"), points.toText(), description);
                known = known32 = false;
                continue;
            }
            // The widths are followed apart: when only the add to `total` throws, total32 can stay
            // known while `total` is empty and `problem` says why; a failure in total32 alone sets
            // no problem.
            if (known32) {
                try {
                    total32.add(*number);
                } catch (const StoreError&) {
                    known32 = false;
                }
            }
            if (known) {
                try {
                    total.add(*number);
                } catch (const StoreError&) {
                    // total.value() still holds the sum before the failed add, so adding the
                    // points gives the sum that left the range.
                    master.problem = QStringLiteral("the points possible ") +
                                     rangeProblem(total.value() + *number);
                    known = false;
                }
            }
        }
    } catch (const StoreError& error) {
        // A read failure keeps the grades read before it but gives up both totals.
        if (known)
            master.problem =
                QStringLiteral("the master grade file could not be read (%1)").arg(error.detail());
        known = known32 = false;
    }
    if (known)
        master.total = qint16(total.value());
    if (known32)
        master.total32 = total32.value();
    return master;
}

// Each text goes through Value::text, so it is added as the same points read from the file would
// be; any throw empties the result.
std::optional<qint32> totalOfPoints(const QStringList& points, RunningTotal::Width width) {
    RunningTotal total(width);
    try {
        for (const QString& text : points)
            total.add(Value::text(text));
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return total.value();
}

StudentGrades readStudentGrades(const QString& gradeFile) {
    QList<GradeRecord> records;
    // Gathers the handed records and then moves them into the result, whose `records` the other
    // overload leaves empty.
    StudentGrades student = readStudentGrades(
        gradeFile, [&records](QString&& description, Value&& grade, std::optional<double> number) {
            records.append({std::move(description), std::move(grade), number});
        });
    student.records = std::move(records);
    return student;
}

StudentGrades readStudentGrades(const QString& gradeFile, const GradeTaker& take,
                                QString* fileText) {
    StudentGrades student;
    RunningTotal total;
    bool totalKnown = true;
    qsizetype rowsRead = 0;
    // Only the first failure is kept, with the rows read at that moment; later failures still add
    // to `problems`.
    const auto stop = [&student, &rowsRead](const StoreError& failure) {
        if (!student.firstFailure) {
            student.firstFailure = failure;
            student.rowsBeforeStop = rowsRead;
        }
    };
    try {
        std::optional<RecordReader> file = RecordReader::openIfPresent(gradeFile);
        // A missing file gives a total of 0, no rows and no failure.
        if (!file) {
            student.total = 0;
            return student;
        }
        RecordReader& reader = *file;
        // The shared text is set before any record is read, so every text handed to `take` may
        // point into it.
        if (fileText)
            *fileText = reader.shareTexts();
        while (!reader.atEnd()) {
            QString description = reader.readText();
            // A description with no grade after it is neither counted as a row nor handed to
            // `take`.
            if (reader.atEnd()) {
                student.problems.append(
                    QStringLiteral("the grade for \"%1\" is missing at the end of the grade file")
                        .arg(description));
                stop(StoreError(InputPastEnd, QStringLiteral("Input past end of file")));
                break;
            }
            Value grade = reader.readGeneral();
            const std::optional<double> number = numberOf(grade);
            // Counted before the checks, so the failing row is included: grades "90", "abc", "80"
            // stop at row 2 with TypeMismatch, rowsBeforeStop 2 and an empty total, while `take`
            // is still called three times.
            ++rowsRead;
            if (!number) {
                student.problems.append(
                    notANumber(QStringLiteral("grade"), grade.toText(), description));
                stop(StoreError(TypeMismatch, QStringLiteral("Type mismatch")));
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
            // Every complete record reaches `take`, whether or not its grade is a number or fits
            // the total.
            take(std::move(description), std::move(grade), number);
        }
    } catch (const StoreError& error) {
        // The records already handed to `take` stay with the caller.
        student.problems.append(
            QStringLiteral("the grade file could not be read (%1)").arg(error.detail()));
        stop(error);
        totalKnown = false;
    }
    if (!student.firstFailure)
        student.rowsBeforeStop = rowsRead;
    if (totalKnown)
        student.total = qint16(total.value());
    return student;
}

// Adds in the same order and width as the reader, so a total made in memory matches the next read
// of the file.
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

// The grade is stored as a text value and parsed as a text read from the file would be.
GradeRecord makeRecord(const QString& description, const QString& grade) {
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
    // Reached when the grade parses and either the stored grades had already failed or the new
    // total fits; the empty text means the grade may be stored.
    return {};
}

QString notKnownMark() {
    return QStringLiteral("n/a");
}

// A total of 85 against 100 gives 0.85, which Formats::percent shows as 85.00%; a total possible
// of 0 gives none instead of a division.
std::optional<double> ratio(std::optional<qint32> total, std::optional<qint32> totalPossible) {
    if (!total || !totalPossible || *totalPossible == 0)
        return std::nullopt;
    return double(*total) / double(*totalPossible);
}
} // namespace GradeBook
