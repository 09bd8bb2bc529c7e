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
// The rows of CSV text (RFC 4180: quoted fields with doubled quotes inside, line breaks inside
// quotes, any line ends). A line with nothing on it is left out; one of separators only is a row
// of empty fields.
QList<QStringList> parseCsv(const QString& text, QChar separator = u',');
} // namespace SpreadsheetFile
