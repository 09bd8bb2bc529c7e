/*
 * Stores a grade typed into a sheet cell through GradeBook::storeGrade as a replacement checked
 * against the records shown, and turns its answer, or a store failure, into an Outcome with a
 * message.
 */
#include "grade_sheet_entry.h"

#include "grade_book.h"
#include "store_error.h"

namespace GradeSheetEntry {
Entered store(const QString& gradeFile, const QString& description, const QString& typed,
              const QList<GradeBook::GradeRecord>& shown) {
    try {
        const GradeBook::StoredGrade stored = GradeBook::storeGrade(
            gradeFile, description, typed, GradeBook::GradeChange::Replace, &shown);
        // Checked before `written`, so a file changed since it was shown reports ChangedElsewhere
        // with no problem text, whatever storeGrade did.
        if (stored.changedSinceShown)
            return {Outcome::ChangedElsewhere, {}};
        return {stored.written ? Outcome::Stored : Outcome::NotStored, stored.problem};
    } catch (const StoreError& error) {
        return {Outcome::NotStored,
                QStringLiteral("The grade could not be stored: the student's grade file could not "
                               "be read or written. The file was not changed.\n\n%1")
                    .arg(error.detail())};
    }
}
} // namespace GradeSheetEntry
