#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An Excel workbook read back as a spreadsheet program finds it: its first worksheet's cells with
// their types, values, number formats and boldness, the frozen pane, and the columns' widths.
struct WorkbookContents {
    struct Cell {
        // As the file gives it: "n" for a number (the type left out), "s" for a shared string,
        // "str" or "inlineStr" for a text held in the cell, "b", "e".
        QString type;
        // A number as written, or the text (a shared string looked up).
        QString value;
        // "General", or the format's code ("0.00%").
        QString numberFormat;
        bool bold = false;
    };

    // Why it could not be read; empty when it was.
    QString error;
    QString sheetName;
    // By row, then by column; a cell the file leaves out has an empty type.
    QList<QList<Cell>> rows;
    // The worksheet's pane: "frozen" when rows or columns stay in view, and how many.
    QString paneState;
    int frozenRows = 0;
    int frozenColumns = 0;
    // By column, in characters; 0 for a column left at the default width.
    QList<double> widths;

    Cell cell(int row, int column) const;
    // The texts of a row, one per column up to its last cell: the values of numbers and texts
    // alike, "" for a cell left out.
    QStringList values(int row) const;
};

WorkbookContents readWorkbook(const QString& path);
