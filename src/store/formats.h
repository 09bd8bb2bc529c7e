#pragma once

#include <QDateTime>
#include <QString>

// Dates, times and percentages as the teacher's locale writes them (QLocale's default).
namespace Formats {
// The locale's short date with a four-digit year (en_US: 6/24/2005).
QString shortDate(const QDate& date);
// The locale's long time without a time zone (en_US: 3:04:05 PM).
QString longTime(const QTime& time);
// Short date, a space, long time.
QString generalDateTime(const QDateTime& dateTime);
// The ratio times 100 with two decimals and a percent sign (0.85 gives 85.00%).
QString percent(double ratio);
} // namespace Formats
