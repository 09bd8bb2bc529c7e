#include "formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace Formats {
QString shortDate(const QDate& date) {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen a two-digit year; a format that already has four y's stays as it is.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(date, format);
}

QString longTime(const QTime& time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale().toString(time, format.trimmed());
}

QString generalDateTime(const QDateTime& dateTime) {
    return shortDate(dateTime.date()) + QLatin1Char(' ') + longTime(dateTime.time());
}

QString percent(double ratio) {
    return QLocale().toString(ratio * 100.0, 'f', 2) + QLatin1Char('%');
}
} // namespace Formats
