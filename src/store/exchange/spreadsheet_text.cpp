#include "spreadsheet_text.h"

#include "delimited_parser.h"
#include "formats.h"
#include "spreadsheet_refusal.h"
#include "text_codec.h"

#include <QStringDecoder>
#include <algorithm>

namespace {
// How much of an 8-bit file is decoded at a time, stretched to the next line end: the lines of
// a file are decoded one by one when it mixes UTF-8 and Windows-1252, so a piece holds whole
// lines.
constexpr qsizetype pieceBytes = 1024 * 1024;

bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

char16_t codeOf(QChar c) {
    return c.unicode();
}

char16_t codeOf(char byte) {
    return char16_t(static_cast<unsigned char>(byte));
}

bool isUtf16(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Of comma, semicolon and tab, the one that occurs most outside quotes in the first line that
// is not empty. The characters may be QChars or the bytes of UTF-8 or Windows-1252 text, in
// which every byte of these characters stands for itself and for nothing else.
template <class Characters> QChar separatorIn(const Characters& text) {
    const auto at = [&](qsizetype i) { return codeOf(text[i]); };
    qsizetype i = 0;
    while (i < text.size() && isLineEnd(at(i)))
        ++i;
    // Comma first, so that it wins a tie.
    const char16_t separators[] = {u',', u';', u'\t'};
    qsizetype counts[] = {0, 0, 0};
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char16_t c = at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && isLineEnd(c)) {
            break;
        } else if (!quoted) {
            for (int s = 0; s < 3; ++s) {
                if (c == separators[s])
                    ++counts[s];
            }
        }
    }
    int most = 0;
    for (int s = 1; s < 3; ++s) {
        if (counts[s] > counts[most])
            most = s;
    }
    return QChar(separators[most]);
}

bool hasText(const QStringList& row) {
    return std::any_of(row.begin(), row.end(),
                       [](const QString& field) { return !field.isEmpty(); });
}

// The rows of a file kept as they end: wholly empty ones left out, the others counted against
// the limits of the table.
class TableRows {
public:
    void keep(QStringList row) {
        if (!hasText(row))
            return;
        if (m_table.rows.size() == SpreadsheetFile::Limits::rows)
            SpreadsheetRefusal::tooManyRows();
        m_cells += row.size();
        if (m_cells > SpreadsheetFile::Limits::cells)
            SpreadsheetRefusal::tooManyCells();
        // The program's own exports guard the texts that begin as formulas do.
        for (QString& field : row) {
            if (field.startsWith(u'\''))
                field = Formats::csvFieldRead(field);
        }
        m_table.rows.append(std::move(row));
    }
    SpreadsheetFile::Table& table() { return m_table; }

private:
    SpreadsheetFile::Table m_table;
    qint64 m_cells = 0;
};
} // namespace

namespace SpreadsheetText {
SpreadsheetFile::Table table(const QByteArray& bytes) {
    if (bytes.size() > SpreadsheetFile::Limits::textBytes)
        SpreadsheetRefusal::textTooLarge(bytes.size());
    TableRows rows;
    const auto read = [&rows](QChar separator, const auto& feedPieces) {
        rows.table().decimalComma = separator == u';';
        DelimitedParser parser(
            {.separator = separator}, [&rows](QStringList row) { rows.keep(std::move(row)); },
            DelimitedParser::Bounds{SpreadsheetFile::Limits::columns,
                                    SpreadsheetFile::Limits::cellCharacters});
        feedPieces(parser);
        parser.finish();
    };
    if (isUtf16(bytes)) {
        // As many bytes decoded as the file has: no need to take it in pieces.
        const QString text = SpreadsheetFile::decode(bytes);
        read(separatorIn(text), [&text](DelimitedParser& parser) { parser.feed(text); });
    } else {
        const QByteArrayView text = TextCodec::withoutFileMarks(bytes);
        read(separatorIn(text), [&text](DelimitedParser& parser) {
            for (qsizetype start = 0; start < text.size();) {
                qsizetype end = std::min(start + pieceBytes, text.size());
                if (end < text.size()) {
                    const qsizetype lineEnd = text.indexOf('\n', end - 1);
                    end = lineEnd < 0 ? text.size() : lineEnd + 1;
                }
                parser.feed(TextCodec::decodeLines(text.sliced(start, end - start)));
                start = end;
            }
        });
    }
    return std::move(rows.table());
}
} // namespace SpreadsheetText

namespace SpreadsheetFile {
QString decode(const QByteArray& bytes) {
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    return TextCodec::decodeFile(bytes);
}

QChar separatorOf(const QString& text) {
    return separatorIn(text);
}

QList<QStringList> parseDelimited(const QString& text, const Delimiting& delimiting) {
    QList<QStringList> rows;
    DelimitedParser parser(delimiting, [&rows](QStringList row) { rows.append(std::move(row)); });
    parser.feed(text);
    parser.finish();
    return rows;
}
} // namespace SpreadsheetFile
