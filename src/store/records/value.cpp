/*
 * Builds record values of three kinds (text, number, or date with or without a time) and turns
 * them into display text or into the record encoding. A number is written as plain decimal digits,
 * a text inside double quotes, and a date between # signs as yyyy-MM-dd, followed by HH:mm:ss when
 * it has a time.
 */
#include "value.h"

#include "formats.h"

#include <QLocale>

Value Value::text(QString text) {
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = std::move(text);
    return v;
}

Value Value::number(double number) {
    Value v;
    v.m_kind = Kind::Number;
    v.m_number = number;
    return v;
}

Value Value::date(const QDate& date) {
    Value v;
    v.m_kind = Kind::Date;
    v.m_date = date;
    // A plain date carries midnight, so dateTime() on it gives the start of that day.
    v.m_time = QTime(0, 0);
    return v;
}

Value Value::dateTime(const QDateTime& dateTime) {
    Value v;
    v.m_kind = Kind::Date;
    v.m_date = dateTime.date();
    v.m_time = dateTime.time();
    v.m_hasTime = true;
    return v;
}

// Plain decimal digits, never an exponent, so that what is written reads back as a number.
static QString numberDigits(double number) {
    // Without this, -0 could print with a minus sign.
    if (number == 0)
        return QStringLiteral("0"); // also -0
    // The shortest digits that read back as the same double, in fixed form: 0.1 gives "0.1", and
    // 1e20 gives twenty-one digits with no exponent.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

QString Value::toText() && {
    // Only a text value has a string worth moving. Other kinds are formatted by the const
    // overload.
    return m_kind == Kind::Text ? std::move(m_text) : std::as_const(*this).toText();
}

QString Value::toText() const& {
    switch (m_kind) {
    case Kind::Text:
        return m_text;
    case Kind::Number:
        return numberDigits(m_number);
    case Kind::Date:
        return m_hasTime ? Formats::generalDateTime(dateTime()) : Formats::shortDate(date());
    }
    return m_text;
}

QString Value::encoded() const {
    switch (m_kind) {
    case Kind::Text:
        return QLatin1Char('"') + m_text + QLatin1Char('"');
    case Kind::Number:
        return numberDigits(m_number);
    case Kind::Date: {
        QString inner = m_date.toString(QStringLiteral("yyyy-MM-dd"));
        if (m_hasTime)
            inner += QLatin1Char(' ') + m_time.toString(QStringLiteral("HH:mm:ss"));
        return QLatin1Char('#') + inner + QLatin1Char('#');
    }
    }
    return {};
}

bool Value::operator==(const Value& other) const {
    return m_kind == other.m_kind && m_text == other.m_text && m_number == other.m_number &&
           m_date == other.m_date && m_time == other.m_time && m_hasTime == other.m_hasTime;
}
