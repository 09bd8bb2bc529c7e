#pragma once

#include <QList>
#include <QString>
#include <optional>

// A table saved as an Excel workbook (.xlsx) of one worksheet, for the spreadsheet programs
// schools hand grades on in: numbers as numbers, texts as texts (never formulas, whatever they
// begin with), the heading row bold and kept in view, every column as wide as its longest text.
namespace XlsxWriter {

struct Cell {
    // What the cell shows. A number's text is only measured for its column's width.
    QString text;
    // Set for a number cell.
    std::optional<double> number;
    // How the spreadsheet shows the number, in its own notation ("0.00", "0.00%"); empty for
    // its general format.
    QString numberFormat;

    static Cell ofText(const QString& text) { return {text, std::nullopt, {}}; }
    static Cell ofNumber(double value, const QString& shown, const QString& format = {}) {
        return {shown, value, format};
    }
};

struct Table {
    // The worksheet's tab; characters a spreadsheet refuses there are left out, and an empty
    // name gives "Sheet1".
    QString sheetName;
    QList<QList<Cell>> rows;
    // The row of column headings: bold, and it and the rows above stay in view while the rest
    // scrolls. The rows above it (a title) run across the cells beside them, so they do not
    // widen their column.
    int headingRow = 0;
};

// The widest a column is made, in characters, however long its texts.
constexpr double widestColumn = 60;

// Writes the workbook beside the file and renames it into place when it is whole and on the
// disk: on any failure the file at the place stays as it was and nothing else is left there.
// `shown` is the path as the teacher knows it, for messages. Throws StoreError: PermissionDenied
// for a symbolic link at the place, PathFileAccess for the rest.
void save(const QString& host, const QString& shown, const Table& table);

} // namespace XlsxWriter
