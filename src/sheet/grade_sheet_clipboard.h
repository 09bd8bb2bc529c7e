#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cells on the clipboard as spreadsheets and text editors put them there and take them: a line
// per row, fields separated by tabs; a field holding a tab, a line break or a double quote is
// quoted, with its quotes doubled.
namespace GradeSheetClipboard {
QString text(const QList<QStringList>& rows);
// The rows of such a text; a last line break ends the last row rather than beginning an empty
// one. Quoted fields may hold tabs and line breaks.
QList<QStringList> rows(const QString& text);
} // namespace GradeSheetClipboard
