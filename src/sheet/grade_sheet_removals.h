#pragma once

#include <QString>
#include <QStringList>

class GradeSheetModel;

// What putting a value into a cell of the sheet takes away that the teacher may want kept: the
// grade an excuse removes, the mark a grade or another mark ends, what clearing a cell empties.
// Typing, pasting and Delete ask in these words before they remove anything.
namespace GradeSheetRemovals {
// One sentence, "Excusing Ann Lee from Essay removes the grade 35 stored for it.", for a value
// put into a grade cell (a model row and column); "" when the value removes nothing there. A
// grade that replaces a grade removes nothing: it is what the teacher typed.
QString of(const GradeSheetModel& model, int row, int column, const QString& value);
// The sentences one to a line, the first few of a long list and how many more there are.
QString listed(const QStringList& sentences);
} // namespace GradeSheetRemovals
