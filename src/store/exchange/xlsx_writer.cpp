/*
 * Writes a Table as a one-sheet .xlsx workbook. save() writes the worksheet XML first, and as each
 * cell is written it asks Styles for a cell format and SharedStrings for the index of its text.
 * Only after that are styles.xml and sharedStrings.xml written from what those two collected. The
 * workbook, relationship and content-type parts are all built from one list of parts, so that
 * list's order fixes each part's relationship id. Everything is packed into one zip in memory and
 * handed to HostFiles only at the end, and every failure on the way throws StoreError of kind
 * PathFileAccess naming the shown file.
 */
#include "xlsx_writer.h"

#include "host_files.h"
#include "store_error.h"
#include "zip_archive.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace XlsxWriter {
namespace {
// What a worksheet holds at most: characters in a cell, rows, columns.
constexpr qsizetype longestCellText = 32767;
constexpr qsizetype rowLimit = 1048576;
constexpr qsizetype columnLimit = 16384;

// The default namespace of the workbook, worksheet, styles and shared strings parts.
const QString spreadsheetNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves both as the namespace bound to the prefix r in workbook.xml and as the stem of every
// relationship type written here.
const QString documentRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// A part of the workbook beside the workbook itself (below xl/), with the word that makes both
// its content type and the type of the workbook's relationship to it.
struct WorkbookPart {
    QString path;
    // For example "worksheet" gives the content type ending in "spreadsheetml.worksheet+xml" and
    // the relationship type ending in "/worksheet".
    QString kind;
    QByteArray bytes;
};

// Every failure in this file reads "Cannot write <shown>: <why>", so the teacher sees which file
// could not be made.
[[noreturn]] void failWriting(const QString& shown, const QString& why) {
    throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1: %2").arg(shown, why));
}

// The text without the characters XML 1.0 cannot hold (control characters, a half of a
// surrogate pair on its own), which would leave a file no spreadsheet opens.
QString xmlCharacters(const QString& text) {
    // Lone surrogate halves fall out because the ranges skip 0xD800 to 0xDFFF; 0xFFFE and 0xFFFF
    // are left out too.
    const auto fitsXml = [](char16_t c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
               (c >= 0xE000 && c <= 0xFFFD);
    };
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate is kept only together with the low one right after it, and both are
        // passed over at once: U+1F600 as D83D DE00 stays, while D83D alone is dropped.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += text[i];
            kept += text[++i];
        } else if (fitsXml(text[i].unicode())) {
            kept += text[i];
        }
    }
    return kept;
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A spreadsheet reads _xHHHH_ in a cell's text as the character HHHH. A text that holds such a
// run as it is keeps it when the underscore is written that way too, as _x005F_.
QString withLiteralEscapes(const QString& text) {
    // Most texts hold no "_x" and are returned unchanged without copying.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString written;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        // Only the underscore that opens a run is rewritten: "a_x0041_b" becomes
        // "a_x005F_x0041_b", which a spreadsheet reads back as "a_x0041_b".
        if (rest.size() >= 7 && rest.startsWith(u"_x") && rest[6] == u'_' &&
            std::all_of(rest.begin() + 2, rest.begin() + 6, isHexDigit))
            written += QStringLiteral("_x005F_");
        else
            written += text[i];
    }
    return written;
}

// A name Excel takes for a worksheet: none of []:*?/\, at most 31 characters, no apostrophe
// at either end.
QString worksheetName(const QString& wanted) {
    static const QString refused = QStringLiteral("[]:*?/\\");
    QString name;
    for (const QChar c : xmlCharacters(wanted)) {
        // Tab, newline and carriage return pass xmlCharacters but are dropped here by the check
        // against 0x20.
        if (!refused.contains(c) && c.unicode() >= 0x20)
            name.append(c);
    }
    const auto trimApostrophes = [&name] {
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
    };
    trimApostrophes();
    // When the 31st character would be the first half of a surrogate pair, the cut is made at 30
    // so the pair is not split.
    if (name.size() > 31)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    // Trimmed again because the cut can leave an apostrophe at the new end.
    trimApostrophes();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The length of the longest line of a text, in characters.
qsizetype longestLine(const QString& text) {
    qsizetype longest = 0;
    // "ab\ncde" gives 3; a carriage return before a newline counts as a character of its line.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest;
}

// "A" for the first column, "Z", "AA" after it.
QString columnName(qsizetype column) {
    QString name;
    // Counts in base 26 with no zero digit: column 27 gives rest 28, whose digit (27 % 26 = 1) is
    // "B", then rest 1 gives "A", so "AB"; column 25 gives "Z".
    for (qsizetype rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        name.prepend(QChar(u'A' + char16_t((rest - 1) % 26)));
    return name;
}

// The cell formats the cells ask for (styles.xml): one for each pairing of boldness and number
// format, after the plain one, 0.
class Styles {
public:
    // Style 0 is reserved for plain cells, which write no s attribute; every other pairing is
    // appended once and keeps its index. Example: a bold heading text gets 1, then a plain number
    // with format "0.0" gets 2, and both repeat those indexes for later cells.
    int indexOf(bool bold, const QString& numberFormat) {
        if (!bold && numberFormat.isEmpty())
            return 0;
        const auto found = std::find(m_styles.cbegin(), m_styles.cend(), Style{bold, numberFormat});
        if (found != m_styles.cend())
            return int(found - m_styles.cbegin());
        // A number format is listed once even when it is paired with both boldnesses.
        if (!numberFormat.isEmpty() && !m_numberFormats.contains(numberFormat))
            m_numberFormats.append(numberFormat);
        m_styles.append({bold, numberFormat});
        return int(m_styles.size() - 1);
    }

    // The parts of the style sheet are written in the order their schema sets, and the counts must
    // match what follows them.
    void write(QXmlStreamWriter& xml) const {
        xml.writeStartElement(QStringLiteral("styleSheet"));
        xml.writeDefaultNamespace(spreadsheetNamespace);
        if (!m_numberFormats.isEmpty()) {
            xml.writeStartElement(QStringLiteral("numFmts"));
            xml.writeAttribute(QStringLiteral("count"), QString::number(m_numberFormats.size()));
            for (qsizetype i = 0; i < m_numberFormats.size(); ++i) {
                xml.writeEmptyElement(QStringLiteral("numFmt"));
                xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(numberFormatId(i)));
                xml.writeAttribute(QStringLiteral("formatCode"), m_numberFormats[i]);
            }
            xml.writeEndElement();
        }
        // The plain font, and the bold one of the headings.
        xml.writeStartElement(QStringLiteral("fonts"));
        // Font 0 is plain and font 1 bold, the two ids writeFormat() chooses between.
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const bool bold : {false, true}) {
            xml.writeStartElement(QStringLiteral("font"));
            if (bold)
                xml.writeEmptyElement(QStringLiteral("b"));
            xml.writeEmptyElement(QStringLiteral("sz"));
            xml.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            xml.writeEmptyElement(QStringLiteral("name"));
            xml.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            xml.writeEmptyElement(QStringLiteral("family"));
            xml.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        // The two fills every workbook has, which Excel expects in their places.
        xml.writeStartElement(QStringLiteral("fills"));
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const QString& pattern : {QStringLiteral("none"), QStringLiteral("gray125")}) {
            xml.writeStartElement(QStringLiteral("fill"));
            xml.writeEmptyElement(QStringLiteral("patternFill"));
            xml.writeAttribute(QStringLiteral("patternType"), pattern);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("borders"));
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("border"));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("cellStyleXfs"));
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        // The one cell style format, to which every cell format points with xfId 0.
        writeFormat(xml, {false, {}}, false);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("cellXfs"));
        // The count includes the plain style 0, so the position of each xf here is the index
        // indexOf() handed to the cells.
        xml.writeAttribute(QStringLiteral("count"), QString::number(m_styles.size()));
        for (const Style& style : m_styles)
            writeFormat(xml, style, true);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("cellStyles"));
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("cellStyle"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        xml.writeEndElement();
        xml.writeEndElement();
    }

private:
    struct Style {
        bool bold = false;
        QString numberFormat;
        bool operator==(const Style&) const = default;
    };

    // The workbook's own number formats are numbered after the built-in ones.
    static qsizetype numberFormatId(qsizetype index) { return 164 + index; }

    void writeFormat(QXmlStreamWriter& xml, const Style& style, bool ofCell) const {
        // indexOf() added every non-empty format of a style to m_numberFormats, so it is found
        // here; the first listed format gets id 164, the second 165.
        const qsizetype format = style.numberFormat.isEmpty()
                                     ? 0
                                     : numberFormatId(m_numberFormats.indexOf(style.numberFormat));
        xml.writeEmptyElement(QStringLiteral("xf"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(format));
        xml.writeAttribute(QStringLiteral("fontId"),
                           style.bold ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        // The cellStyleXfs entry ends here; cell formats go on to name their style format and
        // which of their settings apply.
        if (!ofCell)
            return;
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        if (format != 0)
            xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        if (style.bold)
            xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
    }

    // Starts with the plain style so that index 0 exists before any cell asks.
    QList<Style> m_styles = {Style{}};
    QStringList m_numberFormats;
};

// The cells' texts, each kept once and named by its place in the list (sharedStrings.xml), as
// Excel writes them.
class SharedStrings {
public:
    // Each call counts a use, repeats included: "A", "B", "A" get 0, 1, 0 and leave 3 uses of 2
    // texts, the count and uniqueCount written below.
    int indexOf(const QString& text) {
        ++m_uses;
        const auto found = m_indexes.constFind(text);
        if (found != m_indexes.cend())
            return *found;
        m_indexes.insert(text, int(m_texts.size()));
        m_texts.append(text);
        return int(m_texts.size() - 1);
    }

    void write(QXmlStreamWriter& xml) const {
        xml.writeStartElement(QStringLiteral("sst"));
        xml.writeDefaultNamespace(spreadsheetNamespace);
        xml.writeAttribute(QStringLiteral("count"), QString::number(m_uses));
        xml.writeAttribute(QStringLiteral("uniqueCount"), QString::number(m_texts.size()));
        for (const QString& text : m_texts) {
            xml.writeStartElement(QStringLiteral("si"));
            xml.writeStartElement(QStringLiteral("t"));
            // Without it, the spaces at either end would be dropped when read.
            if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
                xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // The escape is applied only when writing, so the text stays the key and equal texts
            // share one index.
            xml.writeCharacters(withLiteralEscapes(text));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

private:
    QHash<QString, int> m_indexes;
    QStringList m_texts;
    qsizetype m_uses = 0;
};

// The widest line of every column from the heading row down, in characters: the rows above
// run across the cells beside them.
QList<qsizetype> longestTexts(const Table& table) {
    QList<qsizetype> longest;
    // A headingRow below 0 measures every row; the list grows to the widest row seen.
    for (qsizetype r = std::max(table.headingRow, 0); r < table.rows.size(); ++r) {
        const QList<Cell>& row = table.rows[r];
        if (longest.size() < row.size())
            longest.resize(row.size());
        for (qsizetype c = 0; c < row.size(); ++c)
            longest[c] = std::max(longest[c], longestLine(row[c].text));
    }
    return longest;
}

// A column's width as the file gives it: the characters of the widest digit (7 pixels in the
// default font) and 5 pixels of margin, in 256ths of a character.
double fileWidth(qsizetype characters) {
    // Two characters more than the longest text, capped at widestColumn. Example: 10 characters
    // give 12, then (12 × 7 + 5) / 7 × 256 ≈ 3254.86, truncated to 3254, which is 12.7109375.
    const double shown = std::min(double(characters) + 2, widestColumn);
    constexpr double digitPixels = 7;
    constexpr double marginPixels = 5;
    return std::trunc((shown * digitPixels + marginPixels) / digitPixels * 256) / 256;
}

void writeColumns(QXmlStreamWriter& xml, const Table& table) {
    const QList<qsizetype> longest = longestTexts(table);
    // With no text in any column no cols element is written, as it would hold no col.
    if (std::all_of(longest.cbegin(), longest.cend(), [](qsizetype n) { return n == 0; }))
        return;
    xml.writeStartElement(QStringLiteral("cols"));
    for (qsizetype c = 0; c < longest.size(); ++c) {
        // A column without text keeps the spreadsheet's default width.
        if (longest[c] == 0)
            continue;
        xml.writeEmptyElement(QStringLiteral("col"));
        xml.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
        xml.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
        xml.writeAttribute(
            QStringLiteral("width"),
            QString::number(fileWidth(longest[c]), 'g', QLocale::FloatingPointShortest));
        xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
    }
    xml.writeEndElement();
}

// The heading row and the rows above it stay in view while the rest scrolls.
void writeFrozenRows(QXmlStreamWriter& xml, int rows) {
    xml.writeStartElement(QStringLiteral("sheetViews"));
    xml.writeStartElement(QStringLiteral("sheetView"));
    xml.writeAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    // rows is headingRow + 1, so a table without a heading row (headingRow −1) freezes nothing;
    // headingRow 2 freezes three rows and starts the lower pane at A4.
    if (rows > 0) {
        xml.writeEmptyElement(QStringLiteral("pane"));
        xml.writeAttribute(QStringLiteral("ySplit"), QString::number(rows));
        xml.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A%1").arg(rows + 1));
        xml.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
        xml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        xml.writeEmptyElement(QStringLiteral("selection"));
        xml.writeAttribute(QStringLiteral("pane"), QStringLiteral("bottomLeft"));
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

// The worksheet's cells: numbers as numbers, written as C writes them whatever the teacher's
// locale, and texts as texts, never formulas. A number that is not finite is its text; an empty
// text is no cell.
void writeWorksheet(QXmlStreamWriter& xml, const Table& table, const QString& shown, Styles& styles,
                    SharedStrings& strings) {
    // Checked before any cell is written, since the whole part would be refused anyway.
    if (table.rows.size() > rowLimit)
        failWriting(shown, QStringLiteral("a worksheet holds at most %1 rows").arg(rowLimit));
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeDefaultNamespace(spreadsheetNamespace);
    writeFrozenRows(xml, table.headingRow + 1);
    writeColumns(xml, table);
    xml.writeStartElement(QStringLiteral("sheetData"));
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QList<Cell>& row = table.rows[r];
        if (row.size() > columnLimit)
            failWriting(shown,
                        QStringLiteral("a worksheet holds at most %1 columns").arg(columnLimit));
        // Every cell of the heading row is bold, numbers included.
        const bool heading = r == table.headingRow;
        const QString rowNumber = QString::number(r + 1);
        bool rowStarted = false;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            // A number that is not finite falls back to the cell's text.
            const bool isNumber = cell.number && std::isfinite(*cell.number);
            const QString text = isNumber ? QString() : xmlCharacters(cell.text);
            if (!isNumber && text.isEmpty())
                continue;
            // Counted after xmlCharacters has removed what XML cannot hold, so the limit is held
            // by the characters actually written.
            if (text.size() > longestCellText)
                failWriting(shown, QStringLiteral("a cell holds at most %1 characters, and one "
                                                  "of the table has %2")
                                       .arg(longestCellText)
                                       .arg(text.size()));
            // The row element is opened only at its first written cell, so a row of empty cells
            // leaves no element; the r attributes keep the later rows in their places.
            if (!rowStarted) {
                xml.writeStartElement(QStringLiteral("row"));
                xml.writeAttribute(QStringLiteral("r"), rowNumber);
                rowStarted = true;
            }
            xml.writeStartElement(QStringLiteral("c"));
            xml.writeAttribute(QStringLiteral("r"), columnName(c) + rowNumber);
            // Only numbers carry their number format; a text cell's style depends on boldness
            // alone.
            const int style = styles.indexOf(heading, isNumber ? cell.numberFormat : QString());
            if (style != 0)
                xml.writeAttribute(QStringLiteral("s"), QString::number(style));
            if (isNumber) {
                // QString::number() ignores the locale and gives the shortest form that reads back
                // as the same double, such as "2.5".
                xml.writeTextElement(
                    QStringLiteral("v"),
                    QString::number(*cell.number, 'g', QLocale::FloatingPointShortest));
            } else {
                // t="s" makes the value an index into sharedStrings.xml rather than the text
                // itself.
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
                xml.writeTextElement(QStringLiteral("v"), QString::number(strings.indexOf(text)));
            }
            xml.writeEndElement();
        }
        if (rowStarted)
            xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeWorkbook(QXmlStreamWriter& xml, const QString& sheetName) {
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeDefaultNamespace(spreadsheetNamespace);
    xml.writeNamespace(documentRelationships, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("bookViews"));
    xml.writeEmptyElement(QStringLiteral("workbookView"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheets"));
    xml.writeEmptyElement(QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("name"), sheetName);
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    // rId1 is the first relationship of workbook.xml.rels, which is the worksheet because save()
    // lists that part first.
    xml.writeAttribute(documentRelationships, QStringLiteral("id"), QStringLiteral("rId1"));
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeRelationships(QXmlStreamWriter& xml, const QList<std::pair<QString, QString>>& targets) {
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    for (qsizetype i = 0; i < targets.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        // Ids follow the list's order from rId1.
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
        xml.writeAttribute(QStringLiteral("Type"),
                           documentRelationships + QLatin1Char('/') + targets[i].first);
        xml.writeAttribute(QStringLiteral("Target"), targets[i].second);
    }
    xml.writeEndElement();
}

void writeWorkbookRelationships(QXmlStreamWriter& xml, const QList<WorkbookPart>& parts) {
    QList<std::pair<QString, QString>> targets;
    for (const WorkbookPart& part : parts)
        targets.append({part.kind, part.path});
    writeRelationships(xml, targets);
}

void writeContentTypes(QXmlStreamWriter& xml, const QList<WorkbookPart>& parts) {
    const auto typeOf = [](const QString& kind) {
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.%1+xml")
            .arg(kind);
    };
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    const std::pair<QString, QString> defaults[] = {
        {QStringLiteral("rels"),
         QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")}};
    for (const auto& [extension, type] : defaults) {
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), extension);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    }
    // The workbook itself is not in the list of parts; its kind "sheet.main" gives the main
    // workbook content type.
    QList<std::pair<QString, QString>> overrides = {
        {QStringLiteral("workbook.xml"), QStringLiteral("sheet.main")}};
    for (const WorkbookPart& part : parts)
        overrides.append({part.path, part.kind});
    for (const auto& [path, kind] : overrides) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        // Part names are absolute within the package, so the paths below xl/ are given their
        // folder.
        xml.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/") + path);
        xml.writeAttribute(QStringLiteral("ContentType"), typeOf(kind));
    }
    xml.writeEndElement();
}

// One XML part, its root written by `write`.
QByteArray xmlPart(const QString& shown, const std::function<void(QXmlStreamWriter&)>& write) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Written as standalone XML 1.0 in the writer's default encoding, UTF-8.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    write(xml);
    xml.writeEndDocument();
    // Every text was made fit for XML; this would be a character that was missed.
    if (xml.hasError())
        failWriting(shown, QStringLiteral("a text holds a character a workbook cannot"));
    return bytes;
}
} // namespace

void save(const QString& host, const QString& shown, const Table& table) {
    Styles styles;
    SharedStrings strings;
    // The worksheet first: its cells ask for the styles and strings.
    const QByteArray worksheet = xmlPart(
        shown, [&](QXmlStreamWriter& xml) { writeWorksheet(xml, table, shown, styles, strings); });
    // The order here sets the relationship ids, rId1 for the worksheet, rId2 for styles, rId3 for
    // the shared strings, on which writeWorkbook() relies.
    const QList<WorkbookPart> parts = {
        {QStringLiteral("worksheets/sheet1.xml"), QStringLiteral("worksheet"), worksheet},
        {QStringLiteral("styles.xml"), QStringLiteral("styles"),
         xmlPart(shown, [&](QXmlStreamWriter& xml) { styles.write(xml); })},
        {QStringLiteral("sharedStrings.xml"), QStringLiteral("sharedStrings"),
         xmlPart(shown, [&](QXmlStreamWriter& xml) { strings.write(xml); })}};

    // Zip entries take paths from the package's root, while the parts' paths are below xl/.
    QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("[Content_Types].xml"),
         xmlPart(shown, [&](QXmlStreamWriter& xml) { writeContentTypes(xml, parts); })},
        {QStringLiteral("_rels/.rels"), xmlPart(shown,
                                                [](QXmlStreamWriter& xml) {
                                                    writeRelationships(
                                                        xml, {{QStringLiteral("officeDocument"),
                                                               QStringLiteral("xl/workbook.xml")}});
                                                })},
        {QStringLiteral("xl/workbook.xml"), xmlPart(shown,
                                                    [&](QXmlStreamWriter& xml) {
                                                        writeWorkbook(
                                                            xml, worksheetName(table.sheetName));
                                                    })},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         xmlPart(shown, [&](QXmlStreamWriter& xml) { writeWorkbookRelationships(xml, parts); })}};
    for (const WorkbookPart& part : parts)
        files.append({QStringLiteral("xl/") + part.path, part.bytes});
    // The callback turns a failed packing step and its code into the StoreError that reports it.
    const QByteArray zip = ZipArchive::pack(
        files, QDateTime::currentDateTime(), [&shown](const QString& step, int code) {
            return StoreError(PathFileAccess,
                              QStringLiteral("Cannot write %1: the workbook could not be packed "
                                             "(%2, error %3)")
                                  .arg(shown, step, QString::number(code)));
        });
    // The file is written only after every part and the zip are built, so a failure before this
    // leaves the host untouched.
    HostFiles::writeFile(host, shown, zip);
}

} // namespace XlsxWriter
