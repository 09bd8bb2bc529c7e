/*
 * Builds the messages that refuse a spreadsheet past one of a grade book's limits. Each function
 * puts its limit, and where the reader found the excess, into a sentence and throws it through
 * unreadable(). Limit counts go through an English locale so that thousands get commas. Byte sizes
 * are shown in mebibytes.
 */
#include "spreadsheet_refusal.h"

#include "spreadsheet_file.h"
#include "store_error.h"

#include <QLocale>

namespace {
// "100,000", as every message of the program writes a count.
QString counted(qint64 count) {
    // The fixed English locale keeps the comma grouping the same whatever the machine's own locale
    // is: 5000000 gives "5,000,000".
    return QLocale(QLocale::English).toString(count);
}

// Whole mebibytes show no decimal and the rest show one: 67,108,864 bytes give "64", and
// 67,000,000 give "63.9".
QString mebibytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', bytes % (1024 * 1024) ? 1 : 0);
}
} // namespace

namespace SpreadsheetRefusal {
void unreadable(const QString& why) {
    throw StoreError(InvalidValue, why);
}

void tooManyRows() {
    unreadable(QStringLiteral("The spreadsheet has more than %1 rows, more than a grade book "
                              "reads.")
                   .arg(counted(SpreadsheetFile::Limits::rows)));
}

void tooManyCells() {
    unreadable(QStringLiteral("The spreadsheet has more than %1 cells, more than a grade book "
                              "reads.")
                   .arg(counted(SpreadsheetFile::Limits::cells)));
}

// The column and row are printed as plain numbers, without the grouping that counted() gives the
// limit.
void pastLastColumn(qint64 column, qint64 row) {
    unreadable(QStringLiteral("The spreadsheet has a value in column %1 of row %2, past the %3 "
                              "columns a grade book reads.")
                   .arg(column)
                   .arg(row)
                   .arg(counted(SpreadsheetFile::Limits::columns)));
}

void cellTooLong(qint64 row) {
    unreadable(QStringLiteral("The spreadsheet has a cell of more than %1 characters in row %2, "
                              "more than a spreadsheet's cell holds.")
                   .arg(counted(SpreadsheetFile::Limits::cellCharacters))
                   .arg(row));
}

// The caller passes the file's whole size, after finding it larger than Limits::textBytes.
void textTooLarge(qint64 bytes) {
    unreadable(QStringLiteral("The file is too large for a grade book: it holds %1 MB of text, "
                              "more than the %2 MB a grade book reads.")
                   .arg(mebibytes(bytes), mebibytes(SpreadsheetFile::Limits::textBytes)));
}
} // namespace SpreadsheetRefusal
