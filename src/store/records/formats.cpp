/*
 * Writes dates, times and numbers as the default locale shows them, reads a typed short date back,
 * and builds comma-separated files. shortDateFormat is shared: shortDate writes with it, and
 * readShortDate tries it first and then falls back on bare digits in the same day, month and year
 * order. plainNumber and the CSV helpers ignore the locale; csvField and csvFieldRead are a
 * matched pair around the formula apostrophe.
 */
#include "formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace Formats {
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen a two-digit year; a format that already has four y's stays as it is.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString shortDate(const QDate& date) {
    return QLocale().toString(date, shortDateFormat());
}

QDate readShortDate(const QString& text) {
    // Exactly as the short date is shown (also a form that names the month: 3 Apr 2000).
    const QDate shown = QLocale().toDate(text.trimmed(), shortDateFormat());
    if (shown.isValid())
        return shown;
    // The order of day, month and year in the locale's short date.
    QString order;
    // Each of d, M and y counts once, at its first place, so M/d/yyyy gives "Mdy"; a form lacking
    // one of them has no fallback.
    for (const QChar c : shortDateFormat()) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) &&
            !order.contains(c))
            order += c;
    }
    if (order.size() != 3)
        return {};
    // Three runs of digits with one separator between each two.
    QList<QStringView> parts;
    const QStringView typed = QStringView(text).trimmed();
    qsizetype start = 0;
    // The loop runs one step past the end so that the last run is closed; "01/20/2005" gives the
    // runs 01, 20 and 2005.
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i].isDigit())
            continue;
        // An empty run (from a leading, trailing or doubled separator), or a letter or blank used
        // as a separator, refuses the text; any other single character separates.
        if (i == start || (i < typed.size() && (typed[i].isLetter() || typed[i].isSpace())))
            return {};
        parts.append(typed.mid(start, i - start));
        start = i + 1;
    }
    if (parts.size() != 3)
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QStringView part = parts[i];
        const int value = part.toInt();
        switch (order[i].unicode()) {
        case 'd':
            if (part.size() > 2)
                return {};
            day = value;
            break;
        case 'M':
            if (part.size() > 2)
                return {};
            month = value;
            break;
        default:
            if (part.size() != 4)
                return {};
            year = value;
        }
    }
    // QDate is invalid for a day or month out of range, such as 2/30/2005 or month 0.
    return QDate(year, month, day);
}

QString longTime(const QTime& time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Drops the time-zone letters and any blanks before them, so "h:mm:ss AP t" becomes "h:mm:ss
    // AP".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale().toString(time, format.trimmed());
}

QString generalDateTime(const QDateTime& dateTime) {
    return shortDate(dateTime.date()) + QLatin1Char(' ') + longTime(dateTime.time());
}

QString percent(double ratio) {
    return QLocale().toString(ratio * 100.0, 'f', 2) + QLatin1Char('%');
}

QString number(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // FloatingPointShortest keeps only the digits the value needs: 40.5 stays "40.5", and 85.0
    // gives "85".
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString plainNumber(double value) {
    // QString::number always writes a point: 3.333 gives "3.33", and then trailing zeros go, so
    // 40.50 gives "40.5" and 85.00 gives "85".
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative number rounds to "-0", which reads as a different score from 0.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

namespace {
bool beginsAsFormula(QStringView text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front());
}
} // namespace

QString csvFieldRead(const QString& field) {
    // Only an apostrophe before a formula start is stripped, so "'tis", which csvField leaves as
    // it is, reads back whole.
    if (field.startsWith(QLatin1Char('\'')) && beginsAsFormula(QStringView(field).sliced(1)))
        return field.mid(1);
    return field;
}

QString csvField(const QString& text, bool isText) {
    QString value = text;
    if (isText && beginsAsFormula(value))
        value.prepend(QLatin1Char('\''));
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        // Doubling comes after the apostrophe is added, so the apostrophe sits inside the quotes;
        // a"b is written as "a""b".
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QByteArray csvDocument(const QStringList& lines) {
    // An empty list gives the mark and a single CR LF.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() +
           QByteArrayLiteral("\r\n");
}
} // namespace Formats
