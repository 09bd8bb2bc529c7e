#pragma once

#include "spreadsheet_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The student names in a text or CSV file, or in the first sheet of an .xlsx workbook: one name
// per line (per row), or the column headed "Name", or columns of last and first names joined as
// the teacher chooses.
namespace StudentImport {
enum class Join { FirstLast, LastCommaFirst };

// The text of an imported text file (the store's one reading of spreadsheet text).
using SpreadsheetFile::decode;

// What an imported file holds: a text file's text, whose lines are names as they stand when no
// heading row names the columns (a comma in "Lee, Ann" stays part of the name), or a workbook's
// first sheet.
struct File {
    QString text;
    // The sheet's rows, for a workbook only.
    std::optional<QList<QStringList>> sheet;
};
// Throws StoreError when the bytes are a workbook that cannot be read.
File fromBytes(const QByteArray& bytes);

// True when the first row heads a column of last names and one of first names, and none
// "Name": the names must then be joined, and the teacher chooses how.
bool needsJoin(const QString& text);
bool needsJoin(const File& file);
// The names in file order, blanks around them removed and empty ones left out. A sheet without
// such headings has one name per row, in its first field.
QStringList names(const QString& text, Join join = Join::FirstLast);
QStringList names(const File& file, Join join = Join::FirstLast);

// The file's rows split into fields: a text file's at commas, as names() splits them.
QList<QStringList> rows(const File& file);
// The columns that name the students under the first row's headings: "Name", or last and first
// names; none when the headings name no students.
QList<int> nameColumns(const QList<QStringList>& rows);
struct NamedRow {
    // Of rows(), from 0.
    int row = 0;
    QString name;
};
// The rows that name a student, with the names as names() gives them, when the first row's
// headings name the students; none otherwise, where no column can be told from another.
QList<NamedRow> namedRows(const QList<QStringList>& rows, Join join = Join::FirstLast);
} // namespace StudentImport
