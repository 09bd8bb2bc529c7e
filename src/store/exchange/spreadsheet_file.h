#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// A spreadsheet the teacher chose, as a table of texts: a text or CSV file, or the first sheet
// of an .xlsx workbook. Files outside the program's folders, read whole and never written.
namespace SpreadsheetFile {
// What a grade book can justify reading from a file it is handed. Past them the file is refused
// with a message that names the limit, found while the file is unpacked and read, so that a small
// file cannot take the machine's memory or time first.
namespace Limits {
// A part of a workbook, unpacked.
inline constexpr qint64 partBytes = 64 * 1024 * 1024;
inline constexpr int rows = 100'000;
inline constexpr int columns = 1'000;
// Of the rows and columns, counted up to each row's last value: a class of 4,000 students with
// 600 assignments is 2.4 million.
inline constexpr qint64 cells = 5'000'000;
// As many as a spreadsheet's cell holds.
inline constexpr int cellCharacters = 32'767;
// How deep a workbook's XML elements nest; a sheet needs five.
inline constexpr int xmlDepth = 64;
// A text file, checked before it is read: the largest table the limits above let through, at a
// dozen characters a cell, as the workbook's part.
inline constexpr qint64 textBytes = 64 * 1024 * 1024;
} // namespace Limits

struct Table {
    // Every row's fields as texts, in file order; rows that are wholly empty are left out.
    QList<QStringList> rows;
    // The fields were separated by semicolons, as spreadsheets write CSV where the decimal mark is
    // a comma: a number in it may be written "12,5".
    bool decimalComma = false;
};
// The table of a file's bytes: the first sheet of an .xlsx workbook (told by its content: a zip),
// else text. Throws StoreError (InvalidValue) with a message for the teacher when the bytes are
// no spreadsheet it can read (a damaged zip, a workbook without a sheet).
Table fromBytes(const QByteArray& bytes);
// The same for a file of the host, read whole; StoreError also when it cannot be read.
Table read(const QString& hostPath, const QString& shownPath);

// True when the bytes begin as a zip does, as every .xlsx workbook does; fromBytes() then reads
// them as a workbook, never as text.
bool isZip(QByteArrayView bytes);
// The text of a text file: UTF-16 with its byte order mark (as spreadsheets save "Unicode
// text"), else as the record files are read (UTF-8, or Windows-1252 line by line).
QString decode(const QByteArray& bytes);
// The separator of CSV text: of comma, semicolon and tab, the one that occurs most outside quotes
// in its first line that is not empty; comma when none occurs, and before the others on a tie.
QChar separatorOf(const QString& text);
// How the fields and rows of delimited text are told apart; the defaults are CSV's.
struct Delimiting {
    QChar separator = u',';
    // A line with nothing on it is a row of one empty field, as a spreadsheet copies an empty
    // cell, rather than left out.
    bool emptyLineIsRow = false;
    // A double quote opens a quoted field only at the start of a field; elsewhere it is a
    // character of its field, as in 12" high copied from a text editor.
    bool quoteOnlyAtFieldStart = false;
};
// The rows of delimited text (RFC 4180: quoted fields with doubled quotes inside, line breaks
// inside quotes, any line ends); a last line break ends the last row rather than beginning an
// empty one. A line of separators only is a row of empty fields.
QList<QStringList> parseDelimited(const QString& text, const Delimiting& delimiting = {});
} // namespace SpreadsheetFile
