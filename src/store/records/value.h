#pragma once

#include <QDateTime>
#include <QString>

// One value of a record: a text, a number or a date (optionally with a time of day).
class Value {
public:
    enum class Kind { Text, Number, Date };

    Value() = default;
    static Value text(QString text);
    static Value number(double number);
    static Value date(const QDate& date);
    static Value dateTime(const QDateTime& dateTime);

    Kind kind() const { return m_kind; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isDate() const { return m_kind == Kind::Date; }
    bool hasTime() const { return m_hasTime; }

    // The value as a text variable reads it: a text unchanged, a number as its digits, a
    // date in the short date form (with the long time when it carries one).
    QString toText() const&;
    // The same for a value that is done with: its text is handed on, not copied.
    QString toText() &&;
    // The text of a text value, without a copy; empty for a number or a date.
    const QString& textRef() const { return m_text; }
    double number() const { return m_number; }
    QDate date() const { return m_date; }
    QDateTime dateTime() const { return QDateTime(m_date, m_time); }

    // The value in the record encoding, without separators.
    QString encoded() const;

    bool operator==(const Value& other) const;

private:
    Kind m_kind = Kind::Text;
    QString m_text;
    double m_number = 0;
    // A date and a time of day rather than a date-time, which is costly to make and to drop:
    // values are made by the million, and few of them are dates.
    QDate m_date;
    QTime m_time;
    bool m_hasTime = false;
};
