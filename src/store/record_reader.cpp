/*
 * Reads comma- and line-separated record files value by value from decoded text held in memory,
 * with m_pos as the one cursor every method moves. nextToken is the core: it skips filler, takes
 * one value in quoted, hash-delimited or bare form, then consumes its separator. The typed readers
 * convert that token, so that a bare token becomes a number where it parses as one and a hash
 * token becomes a date where it is a valid date. readRecord and readAll repeat them for each value
 * kind until only filler is left.
 */
#include "record_reader.h"

#include "file_ops.h"
#include "numbers.h"
#include "store_error.h"
#include "text_codec.h"

#include <QRegularExpression>

namespace {
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
// What lies between values and is no value: blanks, line ends, and the Ctrl-Z that ends a
// file written on Windows.
bool isFiller(QChar c) {
    return isBlank(c) || isLineEnd(c) || c == QChar(0x1A);
}

// Takes year-month-day with an optional hour:minute:second; a well-formed but impossible date such
// as 2023-02-30 fails isValid and falls through to text.
Value parseDate(const QString& inner) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{2}):(\\d{2}))?\\s*$"));
    const auto match = pattern.match(inner);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
        if (date.isValid()) {
            if (match.captured(4).isEmpty())
                return Value::date(date);
            const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                             match.captured(6).toInt());
            if (time.isValid())
                return Value::dateTime(QDateTime(date, time));
        }
    }
    // Not a date this program writes: keep its text so that nothing is lost.
    return Value::text(QLatin1Char('#') + inner + QLatin1Char('#'));
}
} // namespace

RecordReader::RecordReader(const QString& logicalPath) {
    m_text = TextCodec::decodeFile(FileOps::readFile(logicalPath));
}

std::optional<RecordReader> RecordReader::openIfPresent(const QString& logicalPath) {
    const std::optional<QByteArray> bytes = FileOps::readFileIfPresent(logicalPath);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

RecordReader RecordReader::fromBytes(const QByteArray& bytes) {
    RecordReader reader;
    reader.m_text = TextCodec::decodeFile(bytes);
    return reader;
}

bool RecordReader::atLineEnd() const {
    return m_pos < m_text.size() && isLineEnd(m_text.at(m_pos));
}

void RecordReader::skipBlanksAndLineEnds() {
    const QChar* text = m_text.constData();
    const qsizetype size = m_text.size();
    while (m_pos < size && isFiller(text[m_pos]))
        ++m_pos;
}

// Checks without moving the cursor, so trailing blanks, blank lines or a final Ctrl-Z do not count
// as one more record.
bool RecordReader::atEnd() const {
    const QChar* text = m_text.constData();
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        if (!isFiller(text[i]))
            return false;
    }
    return true;
}

void RecordReader::skipSeparatorAfterValue() {
    // Anything between a closing quote and the separator is dropped; the separator is a comma
    // or one line end (CR LF, LF or CR).
    const QChar* text = m_text.constData();
    const qsizetype size = m_text.size();
    while (m_pos < size && text[m_pos] != QLatin1Char(',') && !isLineEnd(text[m_pos]))
        ++m_pos;
    // The last value of a file may end the text with no separator after it.
    if (m_pos >= size)
        return;
    if (text[m_pos] == QLatin1Char(',')) {
        ++m_pos;
        return;
    }
    if (text[m_pos] == QLatin1Char('\r')) {
        ++m_pos;
        if (m_pos < size && text[m_pos] == QLatin1Char('\n'))
            ++m_pos;
        return;
    }
    ++m_pos;
}

RecordReader::Token RecordReader::nextToken() {
    skipBlanksAndLineEnds();
    const QChar* text = m_text.constData();
    const qsizetype size = m_text.size();
    // Only filler is left, so asking for another value is an error; loops test atEnd() before
    // reading.
    if (m_pos >= size)
        throw StoreError(InputPastEnd, QStringLiteral("Input past end of file"));
    const QChar first = text[m_pos];
    Token token;
    if (first == QLatin1Char('"')) {
        // A quoted text runs to the next quote, across line ends: a text that a Windows
        // program wrote with a line break in it keeps the records after it in step.
        token.form = Token::Form::Quoted;
        // A quote cannot be escaped inside a quoted text: the value stops at the next quote, and a
        // missing closing quote takes the rest of the file.
        const qsizetype start = ++m_pos;
        while (m_pos < size && text[m_pos] != first)
            ++m_pos;
        token.text = QStringView(m_text).sliced(start, m_pos - start);
        if (m_pos < size)
            ++m_pos;
    } else if (first == QLatin1Char('#')) {
        token.form = Token::Form::Hash;
        const qsizetype start = ++m_pos;
        // Unlike a quoted text, a hash value stops at a line end, so an unclosed # spoils only its
        // own line.
        while (m_pos < size && text[m_pos] != first && !isLineEnd(text[m_pos]))
            ++m_pos;
        token.text = QStringView(m_text).sliced(start, m_pos - start);
        if (m_pos < size && text[m_pos] == first)
            ++m_pos;
    } else {
        token.form = Token::Form::Bare;
        qsizetype start = m_pos;
        while (m_pos < size && text[m_pos] != QLatin1Char(',') && !isLineEnd(text[m_pos]))
            ++m_pos;
        // A bare value runs to the comma or line end and is trimmed; two commas in a row give an
        // empty bare value, because filler skipping does not pass commas.
        token.text = QStringView(m_text).sliced(start, m_pos - start).trimmed();
    }
    skipSeparatorAfterValue();
    return token;
}

Value RecordReader::toGeneral(const Token& token) {
    switch (token.form) {
    case Token::Form::Quoted:
        return Value::text(token.text.toString());
    case Token::Form::Hash:
        return parseDate(token.text.toString());
    case Token::Form::Bare:
        break;
    }
    // A bare value that passes parseNumber becomes a number, e.g. 007 gives 7; anything else, an
    // empty value included, stays text.
    bool ok = false;
    const double number = Numbers::parseNumber(token.text, &ok);
    return ok ? Value::number(number) : Value::text(token.text.toString());
}

Value RecordReader::readGeneral() {
    return toGeneral(nextToken());
}

QString RecordReader::readText() {
    // A text variable takes an unquoted value as it stands ("007" stays "007").
    const Token token = nextToken();
    // A hash value goes through parseDate, so a date comes back in Value's text form and an
    // unreadable one keeps its # marks.
    return token.form == Token::Form::Hash ? parseDate(token.text.toString()).toText()
                                           : token.text.toString();
}

// Works as readText does but adds to an existing string, appending a bare or quoted value straight
// from the token's view.
void RecordReader::appendText(QString& out) {
    const Token token = nextToken();
    if (token.form == Token::Form::Hash)
        out += parseDate(token.text.toString()).toText();
    else
        out += token.text;
}

// Consumes one value of any form without converting it.
void RecordReader::skip() {
    nextToken();
}

qint16 RecordReader::readWhole16() {
    return Numbers::toWhole16(readGeneral());
}

// Only a hash value that parses as a date passes; text or a number throws TypeMismatch in read().
QDate RecordReader::readDate() {
    return read(ValueKind::Date).date();
}

Value RecordReader::read(ValueKind kind) {
    switch (kind) {
    case ValueKind::Text:
        return Value::text(readText());
    case ValueKind::Whole16:
        return Value::number(readWhole16());
    case ValueKind::Date: {
        const Value value = readGeneral();
        if (!value.isDate())
            throw StoreError(TypeMismatch, QStringLiteral("Type mismatch: not a date"));
        return value;
    }
    case ValueKind::General:
        break;
    }
    return readGeneral();
}

// Values are read in the order of kinds; a failure midway leaves the cursor after the values
// already read.
QList<Value> RecordReader::readRecord(const QList<ValueKind>& kinds) {
    QList<Value> record;
    record.reserve(kinds.size());
    for (const ValueKind kind : kinds)
        record.append(read(kind));
    return record;
}

QList<QList<Value>> RecordReader::readAll(const QString& logicalPath,
                                          const QList<ValueKind>& kinds) {
    // A record of no values would never reach the end of the file.
    if (kinds.isEmpty())
        throw StoreError(InvalidValue, QStringLiteral("A record needs at least one value"));
    RecordReader reader(logicalPath);
    QList<QList<Value>> records;
    // A file that ends partway through a record throws InputPastEnd from nextToken instead of
    // giving a short record.
    while (!reader.atEnd())
        records.append(reader.readRecord(kinds));
    return records;
}
