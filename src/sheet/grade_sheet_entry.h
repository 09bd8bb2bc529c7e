#pragma once

#include "grade_book.h"

#include <QList>
#include <QString>

// A grade typed into the sheet for one student and one master description. An empty cell
// gains a record as Add Grade by prompt stores it; a filled cell's records of the description
// are replaced by one, in one rewrite of the grade file; an emptied cell loses them, as Delete
// Grade removes them. The checks and messages are those of the student grades window; a
// refused grade writes nothing.
// The caller tells the teacher: typed into a cell at once, pasted in one summary.
namespace GradeSheetEntry {
enum class Outcome { Stored, NotStored, ChangedElsewhere };
struct Entered {
    Outcome outcome = Outcome::NotStored;
    // Why a grade was not stored, ready to show ("" when it was, or there was nothing to store).
    QString problem;
};
// `shown` are the student's records as the sheet shows them: a file that holds others now is
// left as it is (ChangedElsewhere), for the sheet to show what it holds.
Entered store(const QString& gradeFile, const QString& description, const QString& typed,
              const QList<GradeBook::GradeRecord>& shown);
} // namespace GradeSheetEntry
