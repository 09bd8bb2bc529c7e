#pragma once

#include "spreadsheet_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The student names in a text or CSV file: one name per line, or the column headed "Name", or
// columns of last and first names joined as the teacher chooses.
namespace StudentImport {
enum class Join { FirstLast, LastCommaFirst };

// The text of an imported file (the store's one reading of spreadsheet text).
using SpreadsheetFile::decode;
// True when the first row heads a column of last names and one of first names, and none
// "Name": the names must then be joined, and the teacher chooses how.
bool needsJoin(const QString& text);
// The names in file order, blanks around them removed and empty ones left out.
QStringList names(const QString& text, Join join = Join::FirstLast);
} // namespace StudentImport
