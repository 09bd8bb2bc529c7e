/*
 * Reads an .xlsx package back for tests: QuaZip opens the zip, and the workbook, first worksheet,
 * shared strings and styles entries become one WorkbookContents. Shared strings and styles are
 * parsed first into lists indexed by position, because the worksheet's cells point into them by
 * number. The sheet name comes from the first sheet element of the workbook part. Failures are not
 * thrown: they go into contents.error, and a worksheet that breaks partway keeps the cells read
 * before the break.
 */
#include "workbook_contents.h"

#include <QHash>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
// One entry of the package; empty when it is not there.
QByteArray entry(QuaZip& zip, const QString& name) {
    // setCurrentFile fails when no entry has that name. The empty result then stands for an absent
    // entry, so a caller cannot tell it from an entry that is present but empty.
    if (!zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// "C12" gives row 11, column 2.
void cellPlace(QStringView reference, int& row, int& column) {
    // Letters are read in base 26 with A as 1, then shifted to count from 0. For "AB12": 1*26+2 =
    // 28, minus 1 gives column 27, and "12" minus 1 gives row 11.
    column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    column -= 1;
    row = reference.mid(i).toInt() - 1;
}

// Ids missing from this short table come back as "built-in <id>", so an id of 14 gives "built-in
// 14" rather than a format code.
QString builtInFormat(int id) {
    static const QHash<int, QString> formats = {{0, QStringLiteral("General")},
                                                {1, QStringLiteral("0")},
                                                {2, QStringLiteral("0.00")},
                                                {9, QStringLiteral("0%")},
                                                {10, QStringLiteral("0.00%")}};
    return formats.value(id, QStringLiteral("built-in %1").arg(id));
}

// One cellXfs entry resolved to what a cell shows: its format code, and whether the font it points
// to is bold.
struct Style {
    QString numberFormat;
    bool bold = false;
};

// One streaming pass. Lookups work when the numFmt and font entries come before the xf entries
// that point at them. A style's index in the result is its position among the xf elements inside
// cellXfs.
QList<Style> readStyles(const QByteArray& xml) {
    QHash<int, QString> customFormats;
    QList<bool> boldFonts;
    QList<Style> styles;
    QXmlStreamReader reader(xml);
    // "font" and "xf" elements also appear outside fonts and cellXfs. These flags make only those
    // inside count, so list positions match fontId and the cells' style numbers.
    bool inFonts = false;
    bool inCellFormats = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        // Leaving fonts or cellXfs clears its flag, so later font or xf elements elsewhere are not
        // counted.
        if (reader.isEndElement()) {
            if (name == QLatin1String("fonts"))
                inFonts = false;
            if (name == QLatin1String("cellXfs"))
                inCellFormats = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A <b> element marks the font most recently opened as bold. The isEmpty check keeps a b
        // that comes before any font from touching an empty list.
        if (name == QLatin1String("numFmt"))
            customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                 attributes.value(QLatin1String("formatCode")).toString());
        else if (name == QLatin1String("fonts"))
            inFonts = true;
        else if (name == QLatin1String("cellXfs"))
            inCellFormats = true;
        else if (inFonts && name == QLatin1String("font"))
            boldFonts.append(false);
        else if (inFonts && name == QLatin1String("b") && !boldFonts.isEmpty())
            boldFonts.last() = true;
        else if (inCellFormats && name == QLatin1String("xf")) {
            // Custom format codes win over built-in ones, and a fontId beyond the fonts read
            // counts as not bold. For example, numFmtId 164 with custom code "0.0", and fontId 1
            // with fonts [false, true], gives {"0.0", true}.
            const int format = attributes.value(QLatin1String("numFmtId")).toInt();
            const int font = attributes.value(QLatin1String("fontId")).toInt();
            styles.append({customFormats.value(format, builtInFormat(format)),
                           font < boldFonts.size() && boldFonts[font]});
        }
    }
    return styles;
}

// Each si element starts a new string, and every t inside it is appended. Rich-text runs split
// over several t elements therefore join into one string whose index is the shared-string number.
QStringList readSharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("si"))
            strings.append(QString());
        else if (reader.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += reader.readElementText();
    }
    return strings;
}
} // namespace

WorkbookContents::Cell WorkbookContents::cell(int row, int column) const {
    // Asking outside the rows read gives a default Cell, with an empty type, just like a cell the
    // file leaves out.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column];
}

QStringList WorkbookContents::values(int row) const {
    QStringList texts;
    if (row < 0 || row >= rows.size())
        return texts;
    for (const Cell& cell : rows[row])
        texts.append(cell.value);
    return texts;
}

WorkbookContents readWorkbook(const QString& path) {
    WorkbookContents contents;
    QuaZip zip(path);
    // On failure the error text carries QuaZip's error code, and nothing else is read.
    if (!zip.open(QuaZip::mdUnzip)) {
        contents.error = QStringLiteral("not a zip file (%1)").arg(zip.getZipError());
        return contents;
    }
    const QByteArray workbook = entry(zip, QStringLiteral("xl/workbook.xml"));
    const QByteArray sheet = entry(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QStringList strings =
        readSharedStrings(entry(zip, QStringLiteral("xl/sharedStrings.xml")));
    const QList<Style> styles = readStyles(entry(zip, QStringLiteral("xl/styles.xml")));
    // Shared strings and styles may be absent and simply yield empty lists. The workbook and
    // worksheet parts must both be present.
    if (workbook.isEmpty() || sheet.isEmpty()) {
        contents.error = QStringLiteral("no workbook or worksheet in the package");
        return contents;
    }

    QXmlStreamReader names(workbook);
    // The loop stops as soon as a sheet name is found, so only the first sheet element with a
    // non-empty name is used.
    while (!names.atEnd() && contents.sheetName.isEmpty()) {
        if (names.readNext() == QXmlStreamReader::StartElement &&
            names.name() == QLatin1String("sheet"))
            contents.sheetName = names.attributes().value(QLatin1String("name")).toString();
    }

    QXmlStreamReader reader(sheet);
    // The cell most recently opened by a c element. The v or t elements that follow fill in its
    // value, and any that come before the first cell are ignored.
    WorkbookContents::Cell* current = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing ySplit or xSplit reads as 0 through toInt.
        if (name == QLatin1String("pane")) {
            contents.paneState = attributes.value(QLatin1String("state")).toString();
            contents.frozenRows = attributes.value(QLatin1String("ySplit")).toInt();
            contents.frozenColumns = attributes.value(QLatin1String("xSplit")).toInt();
        } else if (name == QLatin1String("col")) {
            // min and max are 1-based and inclusive. With min 2, max 3, width 12.5, widths grows
            // to three entries: [0, 12.5, 12.5].
            const int last = attributes.value(QLatin1String("max")).toInt();
            if (contents.widths.size() < last)
                contents.widths.resize(last);
            for (int column = attributes.value(QLatin1String("min")).toInt(); column <= last;
                 ++column)
                contents.widths[column - 1] = attributes.value(QLatin1String("width")).toDouble();
        } else if (name == QLatin1String("c")) {
            // Rows and row lists grow to reach the referenced cell. Cells skipped on the way stay
            // default Cells with an empty type, which is what values() shows as "".
            int row = 0;
            int column = 0;
            cellPlace(attributes.value(QLatin1String("r")), row, column);
            if (contents.rows.size() <= row)
                contents.rows.resize(row + 1);
            if (contents.rows[row].size() <= column)
                contents.rows[row].resize(column + 1);
            current = &contents.rows[row][column];
            const QString type = attributes.value(QLatin1String("t")).toString();
            // A missing t attribute means a number, so the type becomes "n".
            current->type = type.isEmpty() ? QStringLiteral("n") : type;
            const int style = attributes.value(QLatin1String("s")).toInt();
            // A style number beyond the list read, or a package without styles, gives an empty
            // Style, and its empty format becomes "General".
            const Style shown = style < styles.size() ? styles[style] : Style{};
            current->numberFormat =
                shown.numberFormat.isEmpty() ? QStringLiteral("General") : shown.numberFormat;
            current->bold = shown.bold;
        } else if (current && (name == QLatin1String("v") || name == QLatin1String("t"))) {
            // For a shared string the element text is an index, which strings.value turns into the
            // text ("" when out of range). Other types append the text, so an inline string split
            // over several t elements joins into one value.
            const QString text = reader.readElementText();
            current->value = current->type == QLatin1String("s") ? strings.value(text.toInt())
                                                                 : current->value + text;
        }
    }
    // The error is recorded, but the cells, pane and widths read before it are still returned.
    if (reader.hasError())
        contents.error = QStringLiteral("worksheet: %1").arg(reader.errorString());
    return contents;
}
