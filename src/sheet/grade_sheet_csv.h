#pragma once

#include "xlsx_writer.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class GradeSheetModel;
class GradeSheetStatisticsModel;

// The sheet as a spreadsheet reads it: the header row, the points possible, one row per student
// in the order shown, and the statistics, below the grading policy's line when the class has
// one. Built once as a table of the cells as the sheet shows them, and written from that table
// as comma-separated values (RFC 4180) in UTF-8 or as an Excel workbook.
namespace GradeSheetCsv {
struct Cell {
    // As the sheet shows it.
    QString text;
    // The text is a number (a grade, points, a total, a percentage, a statistic); false for
    // names, captions, marks and an empty cell.
    bool isNumber = false;
};
struct Table {
    QList<QList<Cell>> rows;
    // The row of the column captions: 1 below the policy's line, else 0.
    int headingRow = 0;
};
Table table(const GradeSheetModel& sheet, const QList<int>& rowOrder,
            const GradeSheetStatisticsModel& statistics);
// The same of the model's columns given, in order (the name column first): the sheet as shown.
Table table(const GradeSheetModel& sheet, const QList<int>& rowOrder,
            const GradeSheetStatisticsModel& statistics, const QList<int>& columns);

// Each field as Formats::csvField() writes it.
QByteArray bytes(const Table& table);

// The cells of a workbook: numbers as the numbers they show, with as many decimals, and
// percentages as percentages; everything else as text.
XlsxWriter::Table workbook(const Table& table, const QString& sheetName);

// "Math 7 2005-06-24.csv"; "Math 7 2005-06-24.xlsx" for that extension.
QString defaultFileName(const QString& className, const QDate& date,
                        const QString& extension = QStringLiteral("csv"));
} // namespace GradeSheetCsv
