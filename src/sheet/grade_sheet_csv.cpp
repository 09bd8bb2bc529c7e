/*
 * Builds the sheet's export once, as a table of cells each marked text or number, then writes that
 * table either as comma-separated bytes or as workbook cells. The four-argument table() lays out
 * rows in a fixed order: the policy line when there is one, the captions, the points possible, one
 * row per entry of rowOrder, then one row per statistics measure. workbookNumber() reads a number
 * cell's shown text back into a value plus a number format, so the workbook shows the same
 * decimals, grouping and percent sign.
 */
#include "grade_sheet_csv.h"

#include "formats.h"
#include "grade_book.h"
#include "grade_sheet_model.h"
#include "grade_sheet_statistics.h"
#include "host_files.h"
#include "numbers.h"
#include "store_error.h"

#include <QStringList>

namespace GradeSheetCsv {
namespace {
Cell textCell(const QString& text) {
    return {text, false};
}

// An empty text is never a number, so an empty grade cell is text in both outputs.
Cell numberCell(const QString& text) {
    return {text, !text.isEmpty()};
}

// A cell the sheet shows as a number, as a workbook's number that shows alike. A grade shows as
// its record holds it, and is read as the grade book reads it; the sheet's own figures are in
// the teacher's locale.
XlsxWriter::Cell workbookNumber(const QString& text) {
    // The percent sign is cut off before parsing; the value is divided by 100 further down,
    // because a percent format multiplies by 100 when it shows the value.
    const bool isPercent = text.endsWith(QLatin1Char('%'));
    const QStringView digits = isPercent ? QStringView(text).chopped(1) : QStringView(text);
    bool ok = false;
    QString point = QStringLiteral(".");
    bool grouped = false;
    // The grade book's reading comes first, with '.' as its point. Only when it fails is the sheet
    // locale's reading tried, with that locale's point and group separator.
    double value = Numbers::parseNumber(digits, &ok);
    if (!ok) {
        const QLocale locale = sheetLocale();
        value = locale.toDouble(digits, &ok);
        point = locale.decimalPoint();
        grouped = digits.contains(locale.groupSeparator());
    }
    // Text that neither reading accepts stays text in the workbook.
    if (!ok)
        return XlsxWriter::Cell::ofText(text);
    // Decimals are counted after the last point: "87.50" has its point at 2 of 5 characters, so
    // places = 5 - 2 - 1 = 2, giving the format "0.00".
    const qsizetype at = digits.lastIndexOf(point);
    const qsizetype places = at < 0 ? 0 : digits.size() - at - point.size();
    // The spreadsheet's notation, which it shows in the reader's own locale.
    if (!isPercent && !grouped && places == 0)
        return XlsxWriter::Cell::ofNumber(value, text);
    // For "1,234.5" read in a locale grouping with ',', grouped is true and places is 1, so the
    // format is "#,##0.0".
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (places > 0)
        format += QLatin1Char('.') + QString(places, QLatin1Char('0'));
    // "85%" parses as 85, becomes 0.85 and takes the format "0%".
    if (isPercent) {
        format += QLatin1Char('%');
        value /= 100.0;
    }
    return XlsxWriter::Cell::ofNumber(value, text, format);
}
} // namespace

// Every column of the model, from 0 up, in model order.
Table table(const GradeSheetModel& sheet, const QList<int>& rowOrder,
            const GradeSheetStatisticsModel& statistics) {
    QList<int> columns;
    for (int column = 0; column < sheet.columnCount(); ++column)
        columns.append(column);
    return table(sheet, rowOrder, statistics, columns);
}

Table table(const GradeSheetModel& sheet, const QList<int>& rowOrder,
            const GradeSheetStatisticsModel& statistics, const QList<int>& columns) {
    Table table;
    QList<Cell> cells;
    // Closes the row gathered so far and starts an empty one; each row below ends with it.
    const auto endRow = [&table, &cells] {
        table.rows.append(cells);
        cells.clear();
    };
    // The policy the Grade % and Letter columns follow, in a row of its own above the table.
    const QString policy = sheet.policySummary();
    // The policy row holds a single cell; headingRow moves to 1, so the captions are the second
    // row.
    if (!policy.isEmpty()) {
        cells.append(textCell(policy));
        endRow();
        table.headingRow = 1;
    }
    for (int column : columns)
        cells.append(textCell(sheet.caption(column)));
    endRow();
    // The first column is the name's, which heads the rows below the students.
    const QList<int> figures = columns.mid(1);
    cells.append(textCell(QStringLiteral("Points possible")));
    for (int column : figures) {
        const QString points = sheet.pointsText(column);
        // The not-known mark stays text rather than being read as a number.
        cells.append(points == GradeBook::notKnownMark() ? textCell(points) : numberCell(points));
    }
    endRow();
    for (int row : rowOrder) {
        for (int column : columns) {
            const QString text = sheet.text(row, column);
            // The model's IsTextRole decides, cell by cell, whether a student's cell is text or a
            // number.
            cells.append(sheet.data(sheet.index(row, column), GradeSheetModel::IsTextRole).toBool()
                             ? textCell(text)
                             : numberCell(text));
        }
        endRow();
    }
    // One row per measure: its label comes from column 0 of the statistics, its figures from the
    // same column numbers as the sheet.
    for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure) {
        cells.append(textCell(statistics.text(measure, 0)));
        for (int column : figures)
            cells.append(numberCell(statistics.text(measure, column)));
        endRow();
    }
    return table;
}

// One line per table row, with fields joined by commas; Formats::csvDocument() puts the lines
// together into the file's bytes.
QByteArray bytes(const Table& table) {
    QStringList lines;
    for (const QList<Cell>& row : table.rows) {
        QStringList fields;
        for (const Cell& cell : row)
            fields.append(Formats::csvField(cell.text, !cell.isNumber));
        lines.append(fields.join(QLatin1Char(',')));
    }
    return Formats::csvDocument(lines);
}

XlsxWriter::Table workbook(const Table& table, const QString& sheetName) {
    XlsxWriter::Table workbook;
    workbook.sheetName = sheetName;
    workbook.headingRow = table.headingRow;
    workbook.rows.reserve(table.rows.size());
    for (const QList<Cell>& row : table.rows) {
        QList<XlsxWriter::Cell> cells;
        cells.reserve(row.size());
        for (const Cell& cell : row)
            cells.append(cell.isNumber ? workbookNumber(cell.text)
                                       : XlsxWriter::Cell::ofText(cell.text));
        workbook.rows.append(cells);
    }
    return workbook;
}

// The date is year-month-day, so a class's files sort by date.
QString defaultFileName(const QString& className, const QDate& date, const QString& extension) {
    return className + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('.') + extension;
}

} // namespace GradeSheetCsv
