// Reads arbitrary bytes as a spreadsheet the teacher chose: text in any encoding and with any
// separator, or an .xlsx workbook. A crash, a sanitizer report or a table that breaks what the
// reader promises is a finding.
#include "spreadsheet_file.h"
#include "store_error.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool zip = SpreadsheetFile::isZip(bytes);
    SpreadsheetFile::Table table;
    try {
        table = SpreadsheetFile::fromBytes(bytes);
    } catch (const StoreError& error) {
        // Any text is read; only a workbook is refused, and with a message.
        if (!zip || error.number() != InvalidValue || error.detail().isEmpty())
            __builtin_trap();
        return 0;
    }
    for (const QStringList& row : table.rows) {
        if (std::all_of(row.begin(), row.end(),
                        [](const QString& field) { return field.isEmpty(); }))
            __builtin_trap();
        // A sheet ends at column XFD.
        if (zip && row.size() > 16384)
            __builtin_trap();
    }
    if (zip && table.decimalComma)
        __builtin_trap();
    // A row of text comes from one line at least.
    if (!zip && table.rows.size() > lineEndsIn(SpreadsheetFile::decode(bytes)) + 1)
        __builtin_trap();
    return 0;
}
