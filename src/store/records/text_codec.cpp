#include "text_codec.h"

#include "large_pages.h"

#include <QStringDecoder>

namespace {
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

// A line that begins with a byte order mark loses it, just as the file's own mark is dropped;
// a line read as Windows-1252 too. The decoder is told to keep any mark it meets, so that the
// one mark goes here, whichever way the line is read, and a second one stays text.
QStringDecoder lineDecoder() {
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
}

void appendLine(QStringDecoder& utf8, QByteArrayView line, QString& out) {
    if (line.startsWith(byteOrderMark))
        line = line.sliced(3);
    const QString text = utf8.decode(line);
    if (utf8.hasError()) {
        out += TextCodec::decodeWindows1252(line);
        utf8.resetState();
    } else {
        out += text;
    }
}

// Each line decoded on its own, so that one line written on Windows reads as Windows-1252
// while its neighbours stay UTF-8.
QString decodeLineByLine(QByteArrayView bytes) {
    QStringDecoder utf8 = lineDecoder();
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        appendLine(utf8, bytes.sliced(start, end - start), out);
        start = end;
    }
    return out;
}
} // namespace

namespace TextCodec {
QString decodeWindows1252(QByteArrayView bytes) {
    // 0x80-0x9F differ from Latin-1; five of them are unassigned and map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *to++ = byte >= 0x80 && byte <= 0x9F ? QChar(high[byte - 0x80]) : QChar(char16_t(byte));
    }
    return out;
}

QString decodeLine(QByteArrayView line) {
    QStringDecoder utf8 = lineDecoder();
    QString text;
    appendLine(utf8, line, text);
    return text;
}

QByteArrayView withoutFileMarks(QByteArrayView bytes) {
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(3);
    return withoutEndMark(bytes);
}

QByteArrayView withoutEndMark(QByteArrayView bytes) {
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    return bytes;
}

QString decodeLines(QByteArrayView bytes) {
    // Nearly every file is UTF-8 throughout and is decoded in one pass. Any line that is not,
    // or that starts with a mark of its own, needs the line by line decoding.
    if (!bytes.startsWith(byteOrderMark) && !bytes.contains(QByteArrayView("\n\xEF\xBB\xBF"))) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text(utf8.requiredSpace(bytes.size()), Qt::Uninitialized);
        LargePages::prefer(text.data(), text.size() * qsizetype(sizeof(QChar)));
        const QChar* end = utf8.appendToBuffer(text.data(), bytes);
        if (!utf8.hasError()) {
            text.truncate(end - text.constData());
            return text;
        }
    }
    return decodeLineByLine(bytes);
}

QString decodeFile(QByteArrayView bytes) {
    return decodeLines(withoutFileMarks(bytes));
}

QByteArray encode(const QString& text) {
    return text.toUtf8();
}
} // namespace TextCodec
