/*
 * Decodes record-file text line by line, as UTF-8 where a line is valid and as Windows-1252 where
 * it is not, and encodes text as UTF-8.
 */
#include "text_codec.h"

#include <QStringDecoder>

namespace TextCodec {
QString decodeWindows1252(const QByteArray& bytes) {
    // 0x80-0x9F differ from Latin-1; five of them are unassigned and map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside 0x80-0x9F keep their value as the code point, so 0xE9 becomes U+00E9.
        out.append(byte >= 0x80 && byte <= 0x9F ? QChar(high[byte - 0x80]) : QChar(char16_t(byte)));
    }
    return out;
}

QString decodeLine(const QByteArray& line) {
    // A fresh stateless decoder per line, so one bad line cannot change how the next line is read.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError())
        return decodeWindows1252(line);
    return text;
}

QString decodeFile(QByteArray bytes) {
    // The byte order mark and a final Ctrl-Z are dropped before splitting, so neither appears in
    // the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // Each line keeps its newline, and the last line runs to the end when no newline ends it.
        end = end < 0 ? bytes.size() : end + 1;
        out += decodeLine(bytes.mid(start, end - start));
        start = end;
    }
    return out;
}

QByteArray encode(const QString& text) {
    return text.toUtf8();
}
} // namespace TextCodec
