#pragma once

#include <QString>
#include <QtGlobal>

// The messages that refuse a spreadsheet the teacher chose, one for each limit a grade book
// keeps (SpreadsheetFile::Limits), shared by the workbook and the text readers so that both
// word a limit alike. Each throws StoreError (InvalidValue).
namespace SpreadsheetRefusal {
[[noreturn]] void unreadable(const QString& why);
[[noreturn]] void tooManyRows();
[[noreturn]] void tooManyCells();
// A value in a column past the limit; columns and rows counted from 1.
[[noreturn]] void pastLastColumn(qint64 column, qint64 row);
[[noreturn]] void cellTooLong(qint64 row);
[[noreturn]] void textTooLarge(qint64 bytes);
} // namespace SpreadsheetRefusal
