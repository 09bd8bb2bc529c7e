#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Dates, times and percentages as the teacher's locale writes them (QLocale's default).
namespace Formats {
// The locale's short date with a four-digit year (en_US: 6/24/2005).
QString shortDate(const QDate& date);
// Its form, for a date field that shows and reads it (en_US: M/d/yyyy).
QString shortDateFormat();
// A whole date typed as the short date shows it, or in its order of day, month and year with
// numbers (en_US: 1/20/2005 or 01/20/2005): day and month of one or two digits, a four-digit
// year, one separator between them. Anything else, and a day that does not exist (2/30/2005),
// gives an invalid date.
QDate readShortDate(const QString& text);
// The locale's long time without a time zone (en_US: 3:04:05 PM).
QString longTime(const QTime& time);
// Short date, a space, long time.
QString generalDateTime(const QDateTime& dateTime);
// The ratio times 100 with two decimals and a percent sign (0.85 gives 85.00%).
QString percent(double ratio);
// A number without group separators: a whole number bare, a fraction with the decimals it
// needs (85, 40.5).
QString number(double value);
// A number for another program to read, whatever the teacher's locale: at most two decimals,
// a point before them and no trailing zeros (85, 40.5, 3.33).
QString plainNumber(double value);
// One field of a comma-separated file (RFC 4180): quoted when it holds a comma, a double quote
// or a line end. A text that begins as a formula does (=, +, -, @, a tab or a carriage return)
// gets a leading apostrophe, so that a spreadsheet shows it instead of running it; numbers, and
// fields a program rather than a spreadsheet reads, are given with isText false and left as
// they are.
QString csvField(const QString& text, bool isText);
// A field read from such a file: the apostrophe csvField() puts before a text that begins as a
// formula does is taken off, so that the program's own files read back as they were written.
QString csvFieldRead(const QString& field);
// Lines of fields as a CSV file spreadsheets and importers read: UTF-8 after a byte order mark,
// each line ended by CR LF.
QByteArray csvDocument(const QStringList& lines);
} // namespace Formats
