#include "grade_sheet_entry.h"

#include "grade_book.h"
#include "record_files.h"
#include "services.h"
#include "store_error.h"

namespace {
QList<QList<Value>> recordsOf(const QList<GradeBook::GradeRecord>& records) {
    QList<QList<Value>> values;
    values.reserve(records.size());
    for (const GradeBook::GradeRecord& record : records)
        values.append({Value::text(record.description), Value::text(record.grade.toText())});
    return values;
}

void tellWriteFailure(const StoreError& error) {
    msgBox(QStringLiteral("The grade could not be stored: the student's grade file could not be "
                          "read or written. The file was not changed.\n\n%1")
               .arg(error.detail()),
           MsgButtons::Ok, MsgIcon::Critical);
}
} // namespace

namespace GradeSheetEntry {
bool store(const QString& gradeFile, const QString& description, const QString& typed) {
    try {
        const GradeBook::StudentGrades before = GradeBook::readStudentGrades(gradeFile);
        // A file read only in part would be written back without the rest.
        if (before.firstFailure && before.firstFailure->number() != TypeMismatch &&
            before.firstFailure->number() != Overflow)
            throw *before.firstFailure;
        qsizetype first = -1;
        QList<GradeBook::GradeRecord> after;
        for (const GradeBook::GradeRecord& record : before.records) {
            if (record.description != description) {
                after.append(record);
            } else if (first < 0) {
                first = after.size();
            }
        }
        if (typed.trimmed().isEmpty()) {
            if (first < 0)
                return false;
            return RecordFiles::removeRecords(gradeFile, description,
                                              {ValueKind::Text, ValueKind::Text});
        }
        const GradeBook::GradeRecord entered = GradeBook::makeRecord(description, typed);
        after.insert(first < 0 ? after.size() : first, entered);
        const QString problem = GradeBook::problemWithNewGrade(typed, before, after);
        if (!problem.isEmpty()) {
            msgBox(problem, MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
        if (first < 0)
            RecordFiles::append(gradeFile, {Value::text(description), Value::text(typed)});
        else
            RecordFiles::writeAll(gradeFile, recordsOf(after));
        return true;
    } catch (const StoreError& error) {
        tellWriteFailure(error);
        return false;
    }
}
} // namespace GradeSheetEntry
