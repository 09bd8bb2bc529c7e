#include "record_reader.h"

#include "file_ops.h"
#include "host_files.h"
#include "numbers.h"
#include "store_error.h"
#include "text_codec.h"

#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// The scanning below runs over the bytes of an ASCII file or the characters of a decoded one.
char16_t unit(char c) {
    return static_cast<unsigned char>(c);
}
char16_t unit(QChar c) {
    return c.unicode();
}
bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}
// What an unquoted value loses at either end: white space, as a trimmed string loses it.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isSpace(QChar c) {
    return c.isSpace();
}

bool isAscii(QByteArrayView bytes) {
    unsigned char seen = 0;
    for (const char c : bytes)
        seen |= static_cast<unsigned char>(c);
    return seen < 0x80;
}
bool isAscii(QStringView text) {
    char16_t seen = 0;
    for (const QChar c : text)
        seen |= c.unicode();
    return seen < 0x80;
}

// Where the next quote lies from `pos` on; `end` when there is none. Looked for sixteen bytes
// (eight characters) at a time: nearly every value of a record file is a quoted text.
template <typename Char> qsizetype findQuote(const Char* text, qsizetype pos, qsizetype end) {
#ifdef __SSE2__
    constexpr bool bytes = sizeof(Char) == 1;
    constexpr qsizetype perBlock = 16 / sizeof(Char);
    const __m128i quote = bytes ? _mm_set1_epi8('"') : _mm_set1_epi16('"');
    for (; pos + perBlock <= end; pos += perBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i same = bytes ? _mm_cmpeq_epi8(block, quote) : _mm_cmpeq_epi16(block, quote);
        // A mask bit a byte.
        if (const int found = _mm_movemask_epi8(same))
            return pos + __builtin_ctz(unsigned(found)) / qsizetype(sizeof(Char));
    }
#endif
    while (pos < end && unit(text[pos]) != u'"')
        ++pos;
    return pos;
}

template <typename Char> qsizetype skipFiller(const Char* text, qsizetype pos, qsizetype end) {
    while (pos < end && RecordReader::isFiller(unit(text[pos])))
        ++pos;
    return pos;
}

// Anything between a closing quote and the separator is dropped; the separator is a comma or
// one line end (CR LF, LF or CR).
template <typename Char> qsizetype skipSeparator(const Char* text, qsizetype pos, qsizetype end) {
    while (pos < end && unit(text[pos]) != u',' && !isLineEnd(unit(text[pos])))
        ++pos;
    if (pos >= end)
        return pos;
    if (unit(text[pos]) == u'\r' && pos + 1 < end && unit(text[pos + 1]) == u'\n')
        return pos + 2;
    return pos + 1;
}

// Reads the value that starts at `pos` (no filler there) into the token: its form and where its
// text lies. Gives where the next value starts.
template <typename Char, typename Token>
qsizetype scanValue(const Char* text, qsizetype pos, qsizetype end, Token& token) {
    const char16_t first = unit(text[pos]);
    if (first == u'"') {
        // A quoted text runs to the next quote, across line ends: a text that a Windows
        // program wrote with a line break in it keeps the records after it in step.
        token.form = Token::Form::Quoted;
        token.start = ++pos;
        pos = findQuote(text, pos, end);
        token.size = pos - token.start;
        if (pos < end)
            ++pos;
    } else if (first == u'#') {
        token.form = Token::Form::Hash;
        token.start = ++pos;
        while (pos < end && unit(text[pos]) != first && !isLineEnd(unit(text[pos])))
            ++pos;
        token.size = pos - token.start;
        if (pos < end && unit(text[pos]) == first)
            ++pos;
    } else {
        token.form = Token::Form::Bare;
        qsizetype start = pos;
        while (pos < end && unit(text[pos]) != u',' && !isLineEnd(unit(text[pos])))
            ++pos;
        qsizetype stop = pos;
        while (start < stop && isSpace(text[start]))
            ++start;
        while (stop > start && isSpace(text[stop - 1]))
            --stop;
        token.start = start;
        token.size = stop - start;
    }
    return skipSeparator(text, pos, end);
}

// Appends the text in UTF-8 without a string of its own in between: narrowed as it is copied,
// as nearly every value even of a file with accents is plain ASCII, and encoded otherwise.
void appendAsUtf8(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    char16_t seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        seen |= unit;
        to[i] = char(unit);
    }
    if (seen >= 0x80) {
        out.truncate(start);
        out += text.toUtf8();
    }
}

// A run of `least` to `most` decimal digits from `at` on, `at` moved past it; nothing without
// one. Its value is as QString::toInt gives it: 0 for digits other than 0 to 9.
std::optional<int> digitsAt(QStringView text, qsizetype& at, int least, int most) {
    const qsizetype start = at;
    int value = 0;
    bool ascii = true;
    while (at < text.size() && at - start < most && text[at].isDigit()) {
        const char16_t digit = text[at].unicode();
        if (digit >= u'0' && digit <= u'9')
            value = value * 10 + (digit - u'0');
        else
            ascii = false;
        ++at;
    }
    if (at - start < least)
        return std::nullopt;
    return ascii ? value : 0;
}

bool charAt(QStringView text, qsizetype& at, char16_t wanted) {
    if (at >= text.size() || text[at] != QChar(wanted))
        return false;
    ++at;
    return true;
}

qsizetype skipSpaces(QStringView text, qsizetype at) {
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// "yyyy-m-d" or "yyyy-m-d h:mm:ss", blanks around it allowed. Read by hand: every date of every
// absence file passes here, and a pattern match cost more than the rest of reading the file.
Value parseDate(const QString& inner) {
    const QStringView text(inner);
    qsizetype at = skipSpaces(text, 0);
    const std::optional<int> year = digitsAt(text, at, 4, 4);
    std::optional<int> month, day;
    if (year && charAt(text, at, u'-'))
        month = digitsAt(text, at, 1, 2);
    if (month && charAt(text, at, u'-'))
        day = digitsAt(text, at, 1, 2);
    if (day) {
        const QDate date(*year, *month, *day);
        const qsizetype afterDate = at;
        at = skipSpaces(text, at);
        if (at == text.size()) {
            if (date.isValid())
                return Value::date(date);
        } else if (at > afterDate) {
            const std::optional<int> hour = digitsAt(text, at, 1, 2);
            std::optional<int> minute, second;
            if (hour && charAt(text, at, u':'))
                minute = digitsAt(text, at, 2, 2);
            if (minute && charAt(text, at, u':'))
                second = digitsAt(text, at, 2, 2);
            if (second && skipSpaces(text, at) == text.size()) {
                const QTime time(*hour, *minute, *second);
                if (date.isValid() && time.isValid())
                    return Value::dateTime(QDateTime(date, time));
            }
        }
    }
    // Not a date this program writes: keep its text so that nothing is lost.
    return Value::text(QLatin1Char('#') + inner + QLatin1Char('#'));
}
} // namespace

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;
RecordReader::RecordReader(RecordReader&&) noexcept = default;
RecordReader& RecordReader::operator=(RecordReader&&) noexcept = default;

RecordReader::RecordReader(const QString& logicalPath) {
    takeIn(FileOps::readFile(logicalPath), 0, true);
}

std::optional<RecordReader> RecordReader::openIfPresent(const QString& logicalPath) {
    const std::optional<QByteArray> bytes = FileOps::readFileIfPresent(logicalPath);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

RecordReader RecordReader::fromBytes(const QByteArray& bytes) {
    RecordReader reader;
    reader.takeIn(bytes, 0, true);
    return reader;
}

RecordReader RecordReader::inPieces(const QString& logicalPath, qsizetype pieceBytes) {
    RecordReader reader;
    reader.m_file = FileOps::openFile(logicalPath);
    reader.m_fileSize = reader.m_file->size();
    reader.m_pieceBytes = qMax(pieceBytes, qsizetype(1));
    reader.readNextPiece(0);
    return reader;
}

bool RecordReader::readNextPiece(qsizetype keepFrom) {
    if (!m_file)
        return false;
    // Whole lines only, so that a piece reads as its lines do in the whole file: a line that is
    // decoded on its own is never cut, a byte order mark at a piece's start is that line's own
    // (and the file's too only in the first piece), and a final Ctrl-Z meets a piece's end only
    // where the file ends.
    const bool atFileStart = !m_pastFileStart;
    m_pastFileStart = true;
    QByteArray piece = std::exchange(m_partLine, {});
    for (;;) {
        const qsizetype searchFrom = piece.size();
        if (m_file->appendTo(piece, m_pieceBytes) < m_pieceBytes) {
            m_file.reset();
            break;
        }
        // Only what was just read can hold one, so a file without line feeds (old Mac line
        // ends) is searched once, not once a piece.
        const qsizetype found = QByteArrayView(piece).sliced(searchFrom).lastIndexOf('\n');
        if (found >= 0) {
            const qsizetype lastLineEnd = searchFrom + found;
            m_partLine = piece.sliced(lastLineEnd + 1);
            piece.truncate(lastLineEnd + 1);
            break;
        }
    }
    takeIn(piece, keepFrom, atFileStart);
    return true;
}

qsizetype RecordReader::textSize() const {
    if (m_fileSize >= 0)
        return qsizetype(m_fileSize);
    return m_ascii ? m_bytes.size() : m_text.size();
}

void RecordReader::takeIn(const QByteArray& bytes, qsizetype keepFrom, bool atFileStart) {
    const QByteArrayView plain =
        atFileStart ? TextCodec::withoutFileMarks(bytes) : TextCodec::withoutEndMark(bytes);
    const bool plainAscii = isAscii(plain);
    if (keepFrom == m_end) {
        // Nothing kept, as for a whole file: its bytes are used as they are when they are ASCII.
        m_ascii = plainAscii;
        if (plainAscii) {
            m_bytes = bytes;
            m_text.clear();
            // An empty view need not point into the bytes.
            m_pos = plain.isEmpty() ? 0 : plain.data() - bytes.constData();
            m_end = m_pos + plain.size();
        } else {
            m_bytes = {};
            m_text = TextCodec::decodeLines(plain);
            m_pos = 0;
            m_end = m_text.size();
        }
        return;
    }
    if (!m_ascii && plainAscii) {
        // Back to bytes once what is in hand is plain again.
        const QStringView kept = QStringView(m_text).sliced(keepFrom, m_end - keepFrom);
        if (isAscii(kept)) {
            m_bytes = kept.toLatin1();
            m_text.clear();
            m_ascii = true;
            m_end = m_bytes.size();
            keepFrom = 0;
        }
    }
    if (m_ascii && plainAscii) {
        m_bytes.truncate(m_end);
        m_bytes.remove(0, keepFrom);
        m_bytes += plain;
        m_end = m_bytes.size();
    } else {
        QString text =
            m_ascii
                ? QString::fromLatin1(QByteArrayView(m_bytes).sliced(keepFrom, m_end - keepFrom))
                : QStringView(m_text).sliced(keepFrom, m_end - keepFrom).toString();
        text += plainAscii ? QString::fromLatin1(plain) : TextCodec::decodeLines(plain);
        m_text = std::move(text);
        m_bytes = {};
        m_ascii = false;
        m_end = m_text.size();
    }
    m_pos = 0;
}

bool RecordReader::atEndPastFiller() {
    for (;;) {
        m_pos = m_ascii ? skipFiller(m_bytes.constData(), m_pos, m_end)
                        : skipFiller(m_text.constData(), m_pos, m_end);
        if (m_pos < m_end)
            return false;
        if (!readNextPiece(m_pos))
            return true;
    }
}

template <typename Char> bool RecordReader::scanToken(const Char* text, Token& token) {
    m_pos = skipFiller(text, m_pos, m_end);
    if (m_pos >= m_end)
        return false;
    const qsizetype start = m_pos;
    m_pos = scanValue(text, m_pos, m_end, token);
    // A quoted text still open where the piece ends goes on in the next one.
    if (m_file && token.form == Token::Form::Quoted && token.start + token.size == m_end) {
        m_pos = start;
        return false;
    }
    return true;
}

// Inline, as nextToken() and textOf() below: they run for every value read, and a call costs
// as much as their work.
[[gnu::always_inline]] inline bool RecordReader::scanTokenInHand(Token& token) {
    return m_ascii ? scanToken(m_bytes.constData(), token) : scanToken(m_text.constData(), token);
}

[[gnu::always_inline]] inline RecordReader::Token RecordReader::nextToken() {
    Token token;
    if (!scanTokenInHand(token))
        scanTokenInNextPieces(token);
    return token;
}

void RecordReader::scanTokenInNextPieces(Token& token) {
    do {
        if (!readNextPiece(m_pos) && m_pos >= m_end)
            throw StoreError(InputPastEnd, QStringLiteral("Input past end of file"));
    } while (!scanTokenInHand(token));
}

QString RecordReader::shareTexts() {
    if (m_fileSize >= 0)
        return {};
    if (m_ascii) {
        // Widened once, which costs less than a string of its own for each value.
        m_text = QString::fromLatin1(m_bytes.constData() + m_pos, m_end - m_pos);
        m_bytes = {};
        m_ascii = false;
        m_pos = 0;
        m_end = m_text.size();
    }
    m_shared = true;
    return m_text;
}

[[gnu::always_inline]] inline QString RecordReader::textOf(const Token& token) {
    if (m_ascii)
        return QLatin1StringView(m_bytes.constData() + token.start, token.size);
    if (m_shared)
        return QString::fromRawData(m_text.constData() + token.start, token.size);
    return QStringView(m_text).sliced(token.start, token.size).toString();
}

Value RecordReader::toGeneral(const Token& token) {
    switch (token.form) {
    case Token::Form::Quoted:
        return Value::text(textOf(token));
    case Token::Form::Hash:
        return parseDate(textOf(token));
    case Token::Form::Bare:
        break;
    }
    bool ok = false;
    const double number =
        m_ascii ? Numbers::parseNumber(
                      QLatin1StringView(m_bytes.constData() + token.start, token.size), &ok)
                : Numbers::parseNumber(QStringView(m_text).sliced(token.start, token.size), &ok);
    return ok ? Value::number(number) : Value::text(textOf(token));
}

QString RecordReader::textValueOf(const Token& token) {
    // A text variable takes an unquoted value as it stands ("007" stays "007").
    return token.form == Token::Form::Hash ? parseDate(textOf(token)).toText() : textOf(token);
}

Value RecordReader::readGeneral() {
    return toGeneral(nextToken());
}

QString RecordReader::readText() {
    return textValueOf(nextToken());
}

void RecordReader::appendUtf8(QByteArray& out) {
    const Token token = nextToken();
    if (token.form == Token::Form::Hash)
        out += parseDate(textOf(token)).toText().toUtf8();
    else if (m_ascii)
        out += QByteArrayView(m_bytes.constData() + token.start, token.size);
    else
        appendAsUtf8(out, QStringView(m_text).sliced(token.start, token.size));
}

void RecordReader::skip() {
    nextToken();
}

bool RecordReader::endedRecord() const {
    // The separator taken after the value lies just before the reading place.
    if (m_pos >= m_end)
        return true;
    const char16_t separator =
        m_ascii ? unit(m_bytes.constData()[m_pos - 1]) : unit(m_text.constData()[m_pos - 1]);
    return isLineEnd(separator);
}

qint16 RecordReader::readWhole16() {
    return Numbers::toWhole16(readGeneral());
}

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
    while (!reader.atEnd())
        records.append(reader.readRecord(kinds));
    return records;
}
