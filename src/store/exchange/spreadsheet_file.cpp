#include "spreadsheet_file.h"

#include "recent_texts.h"
#include "spreadsheet_refusal.h"
#include "spreadsheet_text.h"
#include "store_error.h"
#include "workbook_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <algorithm>
#include <optional>

namespace {
[[noreturn]] void unreadable(const QString& why) {
    SpreadsheetRefusal::unreadable(why);
}

bool hasText(const QStringList& row) {
    return std::any_of(row.begin(), row.end(),
                       [](const QString& field) { return !field.isEmpty(); });
}

// --- .xlsx workbooks (SpreadsheetML): a zip of XML parts.

// The last column a sheet can have: XFD.
constexpr int columnLimit = 16384;

[[noreturn]] void pastLastColumn() {
    unreadable(QStringLiteral("The workbook is damaged: a cell of its first sheet lies past the "
                              "last column, XFD."));
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Excel writes characters that XML cannot hold as _xHHHH_ (and a literal "_x" as _x005F_x).
QString withEscapesDecoded(const QString& text) {
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            const QStringView digits = QStringView(text).sliced(i + 2, 4);
            if (std::all_of(digits.begin(), digits.end(), isHexDigit)) {
                out += QChar(char16_t(digits.toUShort(nullptr, 16)));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a rich text element (<si> or <is>), the reader at its start: its <t> texts, plain
// or in runs, joined; the phonetic guides (<rPh>) above East Asian text are no part of it.
QString richText(PartXml& xml) {
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText();
                continue;
            }
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    return withEscapesDecoded(text);
}

// The r:id of the first sheet in the workbook's tab order.
QString firstSheetId(PartXml& xml) {
    bool inSheets = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheets") {
            inSheets = true;
        } else if (xml.isEndElement() && xml.name() == u"sheets") {
            inSheets = false;
        } else if (inSheets && xml.isStartElement() && xml.name() == u"sheet") {
            // The relationship's id is the one attribute "id" in a namespace of its own, whichever
            // version of the format names it.
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    return attribute.value().toString();
            }
            unreadable(QStringLiteral("The workbook is damaged: its first sheet is not linked to "
                                      "its part."));
        }
    }
    unreadable(QStringLiteral("The workbook has no sheet."));
}

struct Relationship {
    QString id;
    QString type;
    QString target;
};

QList<Relationship> relationships(PartXml& xml) {
    QList<Relationship> found;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const QXmlStreamAttributes attributes = xml.attributes();
            // A link to a file outside the workbook names no part of it.
            if (attributes.value(QStringLiteral("TargetMode")) == u"External")
                continue;
            found.append({attributes.value(QStringLiteral("Id")).toString(),
                          attributes.value(QStringLiteral("Type")).toString(),
                          attributes.value(QStringLiteral("Target")).toString()});
        }
    }
    return found;
}

// A relationship's target, as a name in the zip: relative to the workbook's folder xl/, or from
// the root with a leading slash.
QString partName(const QString& target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

QStringList sharedStrings(PartXml& xml) {
    QStringList strings;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            if (strings.size() == SpreadsheetFile::Limits::cells)
                unreadable(
                    QStringLiteral("The workbook holds more than %1 texts, more than a "
                                   "grade book reads.")
                        .arg(QLocale(QLocale::English).toString(SpreadsheetFile::Limits::cells)));
            strings.append(richText(xml));
        }
    }
    return strings;
}

// A cell a grade book can hold: within its columns, and no longer than a spreadsheet's own cells.
void checkCell(const QString& text, qint64 row, int column) {
    if (column >= SpreadsheetFile::Limits::columns)
        SpreadsheetRefusal::pastLastColumn(column + 1, row);
    if (text.size() > SpreadsheetFile::Limits::cellCharacters)
        SpreadsheetRefusal::cellTooLong(row);
}

// The column of a cell reference ("B3": 1), or -1 when it names none.
int columnOf(QStringView reference) {
    int column = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && reference[letters].isLetter() &&
           reference[letters].unicode() < 0x80) {
        column = column * 26 + (reference[letters].toUpper().unicode() - u'A' + 1);
        if (column > columnLimit)
            pastLastColumn();
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// A cell's text, the reader at its <c>: nothing for a cell that holds no value (one that is only
// formatted).
std::optional<QString> cellText(PartXml& xml, const QStringList& shared, RecentTexts& recent) {
    const QString type = xml.attributes().value(QStringLiteral("t")).toString();
    std::optional<QString> value;
    std::optional<QString> inlineText;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                inlineText = richText(xml);
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (type == u"inlineStr")
        return recent.shared(inlineText ? *inlineText : value.value_or(QString()));
    if (!value)
        return std::nullopt;
    if (type == u"s") {
        bool isNumber = false;
        const int index = value->toInt(&isNumber);
        if (!isNumber || index < 0 || index >= shared.size())
            unreadable(QStringLiteral("The workbook is damaged: a cell of its first sheet names a "
                                      "shared text that the workbook does not hold."));
        return shared[index];
    }
    if (type == u"b") {
        if (*value == u"1")
            return QStringLiteral("TRUE");
        if (*value == u"0")
            return QStringLiteral("FALSE");
        return value;
    }
    if (type.isEmpty() || type == u"n") {
        bool isNumber = false;
        const double number = value->toDouble(&isNumber);
        if (isNumber)
            return recent.shared(QString::number(number, 'g', QLocale::FloatingPointShortest));
    }
    // Formula results (str), errors (e) and dates written as text (d) stand as they are.
    return recent.shared(*value);
}

QList<QStringList> sheetRows(PartXml& xml, const QStringList& shared) {
    // Rows by their number: a sheet lists them in order, but one listed twice or out of order
    // still has its cells where the sheet puts them. A row is made for its first cell with a
    // value, so that rows without any cost nothing.
    QMap<qint64, QStringList> rows;
    qint64 cells = 0;
    RecentTexts recent;
    qint64 rowNumber = 0;
    bool inRow = false;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            bool numbered = false;
            const qint64 given = xml.attributes().value(QStringLiteral("r")).toLongLong(&numbered);
            rowNumber = numbered ? given : rowNumber + 1;
            inRow = true;
            nextColumn = 0;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            inRow = false;
            // A row grows a cell at a time; the room it grew beyond its cells is given back.
            if (const auto row = rows.find(rowNumber); row != rows.end())
                row->squeeze();
        } else if (inRow && xml.isStartElement() && xml.name() == u"c") {
            const int referenced = columnOf(xml.attributes().value(QStringLiteral("r")));
            const int column = referenced >= 0 ? referenced : nextColumn;
            if (column >= columnLimit)
                pastLastColumn();
            nextColumn = column + 1;
            if (std::optional<QString> text = cellText(xml, shared, recent)) {
                checkCell(*text, rowNumber, column);
                QStringList& row = rows[rowNumber];
                if (rows.size() > SpreadsheetFile::Limits::rows)
                    SpreadsheetRefusal::tooManyRows();
                if (row.size() <= column) {
                    cells += column + 1 - row.size();
                    if (cells > SpreadsheetFile::Limits::cells)
                        SpreadsheetRefusal::tooManyCells();
                    row.resize(column + 1);
                }
                row[column] = std::move(*text);
            }
        }
    }
    QList<QStringList> table;
    for (QStringList& fields : rows) {
        if (hasText(fields))
            table.append(std::move(fields));
    }
    return table;
}

SpreadsheetFile::Table workbookTable(const QByteArray& bytes) {
    WorkbookParts workbook(bytes);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    QString sheetId;
    if (!workbook.read(workbookPart, [&](PartXml& xml) { sheetId = firstSheetId(xml); }))
        unreadable(QStringLiteral("The file is a zip, but not an .xlsx workbook: it holds no "
                                  "%1. Save it from the spreadsheet program as an .xlsx workbook "
                                  "or as CSV.")
                       .arg(workbookPart));

    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QList<Relationship> links;
    if (!workbook.read(relsPart, [&](PartXml& xml) { links = relationships(xml); }))
        unreadable(QStringLiteral("The workbook is damaged: it has no %1.").arg(relsPart));
    QString sheetPart;
    QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    for (const Relationship& link : links) {
        if (link.id == sheetId)
            sheetPart = partName(link.target);
        else if (link.type.endsWith(QStringLiteral("/sharedStrings")))
            sharedPart = partName(link.target);
    }
    const auto sheetMissing = [] {
        unreadable(QStringLiteral("The workbook is damaged: its first sheet is missing."));
    };
    if (sheetPart.isEmpty() || !workbook.has(sheetPart))
        sheetMissing();

    // The shared texts first, which the sheet's cells name as they come.
    QStringList shared;
    workbook.read(sharedPart, [&](PartXml& xml) { shared = sharedStrings(xml); });
    SpreadsheetFile::Table table;
    if (!workbook.read(sheetPart, [&](PartXml& xml) { table.rows = sheetRows(xml, shared); }))
        sheetMissing();
    return table;
}
} // namespace

namespace SpreadsheetFile {
bool isZip(QByteArrayView bytes) {
    // A local file's header, or the end of an empty zip.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

Table fromBytes(const QByteArray& bytes) {
    return isZip(bytes) ? workbookTable(bytes) : SpreadsheetText::table(bytes);
}

Table read(const QString& hostPath, const QString& shownPath) {
    // A file the teacher chose anywhere on the computer: it is followed where a link leads, as
    // the file dialog that chose it does.
    QFile file(hostPath);
    if (!QFileInfo(hostPath).isFile() || !file.open(QIODevice::ReadOnly))
        throw StoreError(QFileInfo::exists(hostPath) ? PathFileAccess : FileNotFound,
                         QStringLiteral("The file \"%1\" could not be read.").arg(shownPath));
    // A text file larger than any a grade book reads is refused by its size, before it is read.
    const bool text = !isZip(file.peek(4));
    const qint64 size = file.size();
    const bool tooLarge = text && size > Limits::textBytes;
    const QByteArray bytes = tooLarge ? QByteArray() : file.readAll();
    const bool readWhole = file.error() == QFileDevice::NoError;
    file.close();
    if (!readWhole)
        throw StoreError(PathFileAccess,
                         QStringLiteral("The file \"%1\" could not be read.").arg(shownPath));
    try {
        if (tooLarge)
            SpreadsheetRefusal::textTooLarge(size);
        return fromBytes(bytes);
    } catch (const StoreError& error) {
        throw StoreError(
            error.number(),
            QStringLiteral("The file \"%1\" could not be read. %2").arg(shownPath, error.detail()));
    }
}
} // namespace SpreadsheetFile
