#pragma once

#include "value.h"

#include <QString>

namespace Numbers {
// Reads a decimal number: blanks around it, a leading sign and a decimal point with a
// fraction are allowed. Sets *ok to false for anything else, the empty text included.
double parseNumber(QStringView text, bool* ok);
double parseNumber(QLatin1StringView text, bool* ok);
// A value read as a number: a number unchanged, a text parsed; throws TypeMismatch.
double readAsNumber(const Value& value);
double readAsNumber(const QString& text);
// Half to even, from the C library in the default rounding mode.
double roundHalfEven(double number);
// Text to whole number: read as a number, halves to even, within -32768..32767.
// Throws TypeMismatch or Overflow.
qint16 toWhole16(const QString& text);
qint16 toWhole16(const Value& value);
} // namespace Numbers

// The total of one value over the records of a file: every addition is brought to a whole
// number (halves to even) and checked against the range of the total's width.
class RunningTotal {
public:
    enum class Width { Bits16, Bits32 };
    explicit RunningTotal(Width width = Width::Bits16) : m_width(width) {}

    // Throws TypeMismatch when the value does not read as a number, Overflow when the rounded
    // sum leaves the range; the total is then unchanged.
    void add(const Value& value);
    // Throws Overflow as above.
    void add(double number);
    qint32 value() const { return m_total; }
    QString text() const { return QString::number(m_total); }

private:
    Width m_width;
    qint32 m_total = 0;
};
