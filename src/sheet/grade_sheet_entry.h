#pragma once

#include <QString>

// A grade typed into the sheet for one student and one master description. An empty cell
// gains a record as Add Grade by prompt stores it; a filled cell's records of the description
// are replaced by one, in one rewrite of the grade file; an emptied cell loses them, as Delete
// Grade removes them. The checks and messages are those of the student grades window; a
// refused grade writes nothing.
namespace GradeSheetEntry {
// Returns whether the grade file changed.
bool store(const QString& gradeFile, const QString& description, const QString& typed);
} // namespace GradeSheetEntry
