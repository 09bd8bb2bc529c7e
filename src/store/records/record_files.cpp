#include "record_files.h"

#include "data_folder.h"
#include "file_ops.h"
#include "host_files.h"
#include "store_error.h"
#include "text_codec.h"

#include <QFileInfo>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
void checkFolder(const QString& logicalPath, const QString& host) {
    const QFileInfo info(host);
    if (!QFileInfo(info.path()).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    if (info.isDir() || host.endsWith(QLatin1Char('/')))
        throw StoreError(PathFileAccess, QStringLiteral("%1 is a folder").arg(logicalPath));
}

// A file whose owner may not write it is read-only, also for a user (root) whom the system
// would let write it anyway: a read-only record file is never changed.
void checkWritable(const QString& logicalPath, const QString& host) {
    const QFileInfo info(host);
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        throw StoreError(PathFileAccess, QStringLiteral("%1 is read-only").arg(logicalPath));
}

void checkStorable(const QList<Value>& record) {
    for (const Value& value : record) {
        if (value.isText() && !RecordFiles::isStorableText(value.toText()))
            throw StoreError(InvalidValue,
                             RecordFiles::unstorableTextMessage(QStringLiteral("The text")));
        if (value.isDate() && !value.date().isValid())
            throw StoreError(InvalidValue, QStringLiteral("The date is not a valid date."));
        if (value.isNumber() && !std::isfinite(value.number()))
            throw StoreError(InvalidValue, QStringLiteral("The number is not a valid number."));
    }
}

// Appends text in the encoding of the record files: plain ASCII byte for byte, anything else
// as the text codec encodes it. Asked to refuse them, it appends no text that cannot be stored
// (see isStorableText()) and gives false for it.
enum class Unstorable { Refuse, Keep };
bool appendEncoded(QByteArray& out, QStringView text, Unstorable unstorable = Unstorable::Keep) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    bool ascii = true;
    for (const QChar c : text) {
        if (unstorable == Unstorable::Refuse &&
            (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            out.truncate(start);
            return false;
        }
        ascii = ascii && c.unicode() < 0x80;
        *to++ = char(c.unicode());
    }
    if (!ascii) {
        out.truncate(start);
        out += TextCodec::encode(text.toString());
    }
    return true;
}

// Appends one record in the encoding, with its CR LF, as encodeRecord() gives it.
void appendRecord(QByteArray& out, const QList<Value>& record) {
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (i > 0)
            out += ',';
        const Value& value = record[i];
        if (value.isText()) {
            out += '"';
            appendEncoded(out, value.toText());
            out += '"';
        } else {
            appendEncoded(out, value.encoded());
        }
    }
    out += "\r\n";
}

QByteArray readExisting(const QString& logicalPath, const QString& host) {
    if (HostFiles::kindOf(host) == HostFiles::Kind::Missing)
        return {};
    return HostFiles::readFile(host, logicalPath);
}

// The new contents go beside the file and are renamed into place once they are whole and on
// the disk, so a failure at any point leaves the old file as it was.
void replaceAtomically(const QString& logicalPath, const QString& host, const QByteArray& bytes) {
    checkWritable(logicalPath, host);
    HostFiles::writeFile(host, logicalPath, bytes);
}

// Writes the file's present bytes with the records after them; returns what it wrote.
QByteArray appendTo(const QString& logicalPath, const QString& host, const QByteArray& present,
                    const QList<QList<Value>>& records) {
    const QByteArray bytes = RecordFiles::withAppended(present, records);
    replaceAtomically(logicalPath, host, bytes);
    return bytes;
}
} // namespace

namespace RecordFiles {
bool isStorableText(const QString& text) {
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

QString unstorableTextMessage(const QString& what) {
    return QStringLiteral("%1 cannot hold a double quote (\") or a line break. "
                          "Please type it again without them.")
        .arg(what);
}

QByteArray withAppended(QByteArray bytes, const QList<QList<Value>>& records) {
    for (const auto& record : records)
        checkStorable(record);
    // A file written on Windows may end in Ctrl-Z or without a line end; the new record must
    // still start on a line of its own before any end-of-file mark.
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    for (const auto& record : records)
        appendRecord(bytes, record);
    return bytes;
}

QByteArray encodeRecord(const QList<Value>& record) {
    QByteArray bytes;
    appendRecord(bytes, record);
    return bytes;
}

void append(const QString& logicalPath, const QList<Value>& record) {
    appendAll(logicalPath, {record});
}

void appendAll(const QString& logicalPath, const QList<QList<Value>>& records) {
    for (const auto& record : records)
        checkStorable(record);
    const QString host = FileOps::hostPath(logicalPath);
    checkFolder(logicalPath, host);
    const DataFolder::Scope lock;
    appendTo(logicalPath, host, readExisting(logicalPath, host), records);
}

QByteArray appendAll(const QString& logicalPath, const std::optional<QByteArray>& present,
                     const QList<QList<Value>>& records) {
    for (const auto& record : records)
        checkStorable(record);
    const QString host = FileOps::hostPath(logicalPath);
    checkFolder(logicalPath, host);
    return appendTo(logicalPath, host, present.value_or(QByteArray()), records);
}

void createEmpty(const QString& logicalPath) {
    const QString host = FileOps::hostPath(logicalPath);
    checkFolder(logicalPath, host);
    if (QFileInfo(host).isFile())
        return;
    replaceAtomically(logicalPath, host, {});
}

QByteArray writeAll(const QString& logicalPath, const QList<QList<Value>>& records) {
    for (const auto& record : records)
        checkStorable(record);
    const QString host = FileOps::hostPath(logicalPath);
    checkFolder(logicalPath, host);
    QByteArray bytes;
    for (const auto& record : records)
        bytes += encodeRecord(record);
    replaceAtomically(logicalPath, host, bytes);
    return bytes;
}

Writer::Writer(const QString& logicalPath) : m_logicalPath(logicalPath) {
    const QString host = FileOps::hostPath(logicalPath);
    checkFolder(logicalPath, host);
    checkWritable(logicalPath, host);
    m_file = std::make_unique<HostFiles::AtomicWriter>(host, logicalPath);
}

Writer::~Writer() = default;

void Writer::write(const QList<Value>& record) {
    if (!m_file)
        throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1").arg(m_logicalPath));
    checkStorable(record);
    appendRecord(m_pending, record);
    flushWhenFull();
}

namespace {
// Copies the characters into bytes and tells whether every one is plain ASCII that a quoted text
// can hold. Eight at a time where the processor allows, without a branch a character.
bool copyPlain(char* to, const char16_t* from, qsizetype count) {
    qsizetype i = 0;
    unsigned refused = 0;
#ifdef __SSE2__
    const __m128i notAscii = _mm_set1_epi16(qint16(0xFF80));
    __m128i badUnits = _mm_setzero_si128();
    __m128i badBytes = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        badUnits = _mm_or_si128(badUnits, _mm_and_si128(units, notAscii));
        // Exact for ASCII; anything else is refused by badUnits whatever it packs to.
        const __m128i bytes = _mm_packus_epi16(units, units);
        badBytes = _mm_or_si128(badBytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        badBytes = _mm_or_si128(badBytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        badBytes = _mm_or_si128(badBytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), bytes);
    }
    refused = unsigned(_mm_movemask_epi8(
        _mm_or_si128(badBytes, _mm_cmpeq_epi8(_mm_cmpeq_epi16(badUnits, _mm_setzero_si128()),
                                              _mm_setzero_si128()))));
#endif
    for (; i < count; ++i) {
        const char16_t unit = from[i];
        to[i] = char(unit);
        refused |= unsigned(unit >= 0x80) | unsigned(unit == u'"') | unsigned(unit == u'\r') |
                   unsigned(unit == u'\n');
    }
    return refused == 0;
}

// Puts the record of texts into `out` when every character is plain ASCII that a text can hold,
// as nearly every one is: sized once and copied whole, then checked. False, with `out` as it
// was, for any other record.
bool appendPlainTexts(QByteArray& out,
                      std::initializer_list<std::initializer_list<QStringView>> texts) {
    qsizetype size = 2;
    for (const auto& pieces : texts) {
        size += 3;
        for (const QStringView piece : pieces)
            size += piece.size();
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char* to = out.data() + start;
    bool plain = true;
    bool first = true;
    for (const auto& pieces : texts) {
        if (!first)
            *to++ = ',';
        first = false;
        *to++ = '"';
        for (const QStringView piece : pieces) {
            plain &= copyPlain(to, piece.utf16(), piece.size());
            to += piece.size();
        }
        *to++ = '"';
    }
    if (!plain) {
        out.truncate(start);
        return false;
    }
    *to++ = '\r';
    *to++ = '\n';
    out.truncate(to - out.constData());
    return true;
}
} // namespace

void Writer::writeTexts(std::initializer_list<std::initializer_list<QStringView>> texts) {
    if (!m_file)
        throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1").arg(m_logicalPath));
    if (appendPlainTexts(m_pending, texts)) {
        flushWhenFull();
        return;
    }
    const qsizetype start = m_pending.size();
    bool first = true;
    for (const auto& pieces : texts) {
        if (!first)
            m_pending += ',';
        first = false;
        m_pending += '"';
        for (const QStringView piece : pieces) {
            if (!appendEncoded(m_pending, piece, Unstorable::Refuse)) {
                m_pending.truncate(start);
                throw StoreError(InvalidValue, unstorableTextMessage(QStringLiteral("The text")));
            }
        }
        m_pending += '"';
    }
    m_pending += "\r\n";
    flushWhenFull();
}

void Writer::flushWhenFull() {
    // Written in pieces of a useful size.
    if (m_pending.size() >= 256 * 1024)
        flush();
}

void Writer::flush() {
    try {
        m_file->write(m_pending);
    } catch (const StoreError&) {
        m_file.reset();
        throw;
    }
    m_pending.resize(0);
}

void Writer::commit() {
    if (!m_file)
        throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1").arg(m_logicalPath));
    flush();
    const std::unique_ptr<HostFiles::AtomicWriter> file = std::move(m_file);
    file->commit();
}

bool removeRecords(const QString& logicalPath, const QString& key, const QList<ValueKind>& kinds) {
    const DataFolder::Scope lock;
    return removeRecords(logicalPath, FileOps::readFile(logicalPath), key, kinds).has_value();
}

std::optional<QByteArray> removeRecords(const QString& logicalPath, const QByteArray& present,
                                        const QString& key, const QList<ValueKind>& kinds) {
    // A record of no values would never reach the end of the file.
    if (kinds.isEmpty())
        throw StoreError(InvalidValue, QStringLiteral("A record needs at least one value"));
    RecordReader reader = RecordReader::fromBytes(present);
    QList<QList<Value>> kept;
    bool found = false;
    while (!reader.atEnd()) {
        QList<Value> record = reader.readRecord(kinds);
        if (!record.isEmpty() && record.first().toText() == key)
            found = true;
        else
            kept.append(std::move(record));
    }
    // Nothing to drop: the file stays exactly as it is, byte for byte.
    if (!found)
        return std::nullopt;
    return writeAll(logicalPath, kept);
}
} // namespace RecordFiles
