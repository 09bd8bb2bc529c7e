/*
 * Turns text and values read from record files into numbers under fixed rules: plain decimals
 * only, halves rounded to even, and signed 16- or 32-bit ranges. readAsNumber is the common gate,
 * and it tells a decimal too large for a double (Overflow) from text that is no number
 * (TypeMismatch). toWhole16 and RunningTotal both round first and check the range after.
 * RunningTotal::ofFile sums one column of every record of a file under the same checks.
 */
#include "numbers.h"

#include "record_reader.h"
#include "store_error.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
// Blanks around, a leading sign, digits with an optional decimal point and fraction. No
// exponent, no group separators: the record files hold plain decimals only.
bool looksLikeDecimal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[ \\t]*$"));
    return pattern.match(text).hasMatch();
}
} // namespace

namespace Numbers {
double parseNumber(const QString& text, bool* ok) {
    *ok = looksLikeDecimal(text);
    if (!*ok)
        return 0;
    const double number = text.trimmed().toDouble(ok);
    if (*ok && !std::isfinite(number))
        *ok = false;
    return *ok ? number : 0;
}

// The pattern is tested again only after parsing has failed, so that a well-formed decimal reports
// Overflow and an empty or malformed text reports TypeMismatch.
double readAsNumber(const QString& text) {
    bool ok = false;
    const double number = parseNumber(text, &ok);
    if (ok)
        return number;
    // A decimal with more digits than a double holds is a number, only far too large.
    if (looksLikeDecimal(text))
        throw StoreError(Overflow, QStringLiteral("Overflow"));
    throw StoreError(TypeMismatch, QStringLiteral("Type mismatch: \"%1\"").arg(text));
}

double readAsNumber(const Value& value) {
    if (value.isNumber())
        return value.number();
    if (value.isDate())
        throw StoreError(TypeMismatch, QStringLiteral("Type mismatch: a date"));
    return readAsNumber(value.toText());
}

// Under the default rounding mode, nearbyint takes halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
double roundHalfEven(double number) {
    return std::nearbyint(number);
}

static qint16 checkedWhole16(double number) {
    // Rounded before the range test, so 32767.4 passes as 32767 while 32767.5 rounds to 32768 and
    // overflows.
    const double rounded = roundHalfEven(number);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        throw StoreError(Overflow, QStringLiteral("Overflow"));
    return static_cast<qint16>(rounded);
}

qint16 toWhole16(const QString& text) {
    return checkedWhole16(readAsNumber(text));
}
qint16 toWhole16(const Value& value) {
    return checkedWhole16(readAsNumber(value));
}
} // namespace Numbers

void RunningTotal::add(const Value& value) {
    // Each addition is rounded, not only the final sum: adding 1.5 twice gives round(1.5) = 2,
    // then round(3.5) = 4.
    const double sum = Numbers::roundHalfEven(m_total + Numbers::readAsNumber(value));
    const double low = m_width == Width::Bits16 ? std::numeric_limits<qint16>::min()
                                                : std::numeric_limits<qint32>::min();
    const double high = m_width == Width::Bits16 ? std::numeric_limits<qint16>::max()
                                                 : std::numeric_limits<qint32>::max();
    if (!std::isfinite(sum) || sum < low || sum > high)
        throw StoreError(Overflow, QStringLiteral("Overflow"));
    m_total = static_cast<qint32>(sum);
}

qint32 RunningTotal::ofFile(const QString& logicalPath, int valuesPerRecord, int column,
                            Width width) {
    if (valuesPerRecord < 1 || column < 0 || column >= valuesPerRecord)
        throw StoreError(InvalidValue, QStringLiteral("No such value in the record"));
    RunningTotal total(width);
    RecordReader reader(logicalPath);
    // Every value of a record is read, so the reader stays in step, but only the one at column is
    // added; a file that stops partway through a record throws from the reader.
    while (!reader.atEnd()) {
        Value wanted;
        for (int i = 0; i < valuesPerRecord; ++i) {
            Value v = reader.readGeneral();
            if (i == column)
                wanted = v;
        }
        total.add(wanted);
    }
    return total.value();
}
