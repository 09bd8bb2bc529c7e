// Reads arbitrary bytes as a spreadsheet the teacher chose: text in any encoding and with any
// separator, or an .xlsx workbook. Mutated zips rarely open, so bytes that are no zip are also
// read as the XML of a workbook's parts, packed here: the first sheet up to the first NUL byte,
// the shared strings after it. A crash, a sanitizer report or a table that breaks what the
// reader promises is a finding.
#include "spreadsheet_file.h"
#include "store_error.h"
#include "zip_archive.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {
// Line ends as the reader counts them: CR LF, CR and LF are one each.
qsizetype lineEndsIn(const QString& text) {
    qsizetype ends = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            ++ends;
    }
    return ends;
}

// A workbook whose first sheet and shared strings are these parts (none without the second).
QByteArray workbookOf(const QByteArray& sheetXml, const std::optional<QByteArray>& sharedXml) {
    static const QByteArray workbookXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Grades\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray relsXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    QList<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("xl/workbook.xml"), workbookXml},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml}};
    if (sharedXml)
        parts.append({QStringLiteral("xl/sharedStrings.xml"), *sharedXml});
    try {
        return ZipArchive::pack(
            parts, QDateTime(QDate(2005, 6, 24), QTime(15, 4, 5)),
            [](const QString& step, int) { return StoreError(PathFileAccess, step); });
    } catch (const StoreError&) {
        __builtin_trap();
    }
}

// Any text is read; only a workbook is refused, and with a message. A workbook's table keeps
// within the sheet's last column and the limits of what a grade book reads.
void checkTable(const QByteArray& bytes) {
    const bool zip = SpreadsheetFile::isZip(bytes);
    SpreadsheetFile::Table table;
    try {
        table = SpreadsheetFile::fromBytes(bytes);
    } catch (const StoreError& error) {
        if (!zip || error.number() != InvalidValue || error.detail().isEmpty())
            __builtin_trap();
        return;
    }
    for (const QStringList& row : table.rows) {
        if (std::all_of(row.begin(), row.end(),
                        [](const QString& field) { return field.isEmpty(); }))
            __builtin_trap();
        if (zip && row.size() > SpreadsheetFile::Limits::columns)
            __builtin_trap();
        if (zip && std::any_of(row.begin(), row.end(), [](const QString& field) {
                return field.size() > SpreadsheetFile::Limits::cellCharacters;
            }))
            __builtin_trap();
    }
    if (zip && (table.decimalComma || table.rows.size() > SpreadsheetFile::Limits::rows))
        __builtin_trap();
    // A row of text comes from one line at least.
    if (!zip && table.rows.size() > lineEndsIn(SpreadsheetFile::decode(bytes)) + 1)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkTable(bytes);
    if (SpreadsheetFile::isZip(bytes))
        return 0;
    const qsizetype nul = bytes.indexOf('\0');
    checkTable(nul < 0 ? workbookOf(bytes, std::nullopt)
                       : workbookOf(bytes.first(nul), bytes.sliced(nul + 1)));
    return 0;
}
