#include "grade_sheet_entry.h"

#include "grade_book.h"
#include "services.h"
#include "store_error.h"

namespace GradeSheetEntry {
Outcome store(const QString& gradeFile, const QString& description, const QString& typed,
              const QList<GradeBook::GradeRecord>& shown) {
    try {
        const GradeBook::StoredGrade stored = GradeBook::storeGrade(
            gradeFile, description, typed, GradeBook::GradeChange::Replace, &shown);
        if (stored.changedSinceShown)
            return Outcome::ChangedElsewhere;
        if (!stored.problem.isEmpty())
            msgBox(stored.problem, MsgButtons::Ok, MsgIcon::Critical);
        return stored.written ? Outcome::Stored : Outcome::NotStored;
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The grade could not be stored: the student's grade file could not "
                              "be read or written. The file was not changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return Outcome::NotStored;
    }
}
} // namespace GradeSheetEntry
