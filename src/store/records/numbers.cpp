#include "numbers.h"

#include "store_error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Blanks around, a leading sign, digits with an optional decimal point and fraction. No
// exponent, no group separators: the record files hold plain decimals only. Gives the number
// without its blanks; empty when the text is no such decimal.
template <typename View> View decimalIn(View text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    const View number = text.sliced(start, end - start);
    qsizetype i = 0;
    if (i < number.size() && (number[i] == QLatin1Char('+') || number[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < number.size() && isDigit(number[i]))
        ++i, ++digits;
    if (i < number.size() && number[i] == QLatin1Char('.')) {
        ++i;
        while (i < number.size() && isDigit(number[i]))
            ++i, ++digits;
    }
    return digits > 0 && i == number.size() ? number : View();
}

bool looksLikeDecimal(QStringView text) {
    return !decimalIn(text).isEmpty();
}

// A decimal of more digits than a double holds exactly, converted by the C++ library: correctly
// rounded, without a locale. Apart, so that the common short decimal does not pay for its
// buffers.
template <typename View> [[gnu::noinline]] double parseLongDecimal(View text, bool* ok) {
    const View decimal = decimalIn(text);
    char buffer[64];
    std::string longer;
    char* ascii = buffer;
    if (decimal.size() >= qsizetype(sizeof buffer)) {
        longer.resize(decimal.size());
        ascii = longer.data();
    }
    qsizetype length = 0;
    for (qsizetype at = 0; at < decimal.size(); ++at) {
        const QChar c = decimal[at];
        if (c != QLatin1Char('+'))
            ascii[length++] = char(c.unicode());
    }
    double number = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, number);
    if (error != std::errc() || end != ascii + length || !std::isfinite(number))
        return 0;
    *ok = true;
    return number;
}

// A decimal of at most 15 digits is a whole number a double holds exactly divided by a power
// of ten it holds exactly: one correctly rounded division, the same double the library's
// conversion gives. Such decimals, nearly every grade and point, are read in one pass.
template <typename View> double parseDecimal(View text, bool* ok) {
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr qsizetype exactDigits = 15;
    *ok = false;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // Past 19 digits the whole number wraps; it is not used then.
    std::uint64_t whole = 0;
    const qsizetype wholeStart = i;
    for (; i < size && isDigit(text[i]); ++i)
        whole = whole * 10 + std::uint64_t(text[i].unicode() - '0');
    qsizetype digits = i - wholeStart;
    qsizetype places = 0;
    if (i < size && text[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        for (; i < size && isDigit(text[i]); ++i)
            whole = whole * 10 + std::uint64_t(text[i].unicode() - '0');
        places = i - fractionStart;
        digits += places;
    }
    while (i < size && isBlank(text[i]))
        ++i;
    if (digits == 0 || i != size)
        return 0;
    if (digits > exactDigits)
        return parseLongDecimal(text, ok);
    *ok = true;
    const double number = places > 0 ? double(whole) / powersOfTen[places] : double(whole);
    return negative ? -number : number;
}
} // namespace

namespace Numbers {
double parseNumber(QStringView text, bool* ok) {
    return parseDecimal(text, ok);
}

double parseNumber(QLatin1StringView text, bool* ok) {
    return parseDecimal(text, ok);
}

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
    return readAsNumber(value.textRef());
}

double roundHalfEven(double number) {
    return std::nearbyint(number);
}

static qint16 checkedWhole16(double number) {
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
    add(Numbers::readAsNumber(value));
}

void RunningTotal::add(double number) {
    const double sum = Numbers::roundHalfEven(m_total + number);
    const double low = m_width == Width::Bits16 ? std::numeric_limits<qint16>::min()
                                                : std::numeric_limits<qint32>::min();
    const double high = m_width == Width::Bits16 ? std::numeric_limits<qint16>::max()
                                                 : std::numeric_limits<qint32>::max();
    if (!std::isfinite(sum) || sum < low || sum > high)
        throw StoreError(Overflow, QStringLiteral("Overflow"));
    m_total = static_cast<qint32>(sum);
}
