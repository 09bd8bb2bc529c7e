#pragma once

#include "grade_sheet_part.h"

#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QWidget>

class GradeSheetModel;
class GradeSheetSortModel;
class GradeSheetStatisticsModel;
class QAction;
class QTableView;

// The sheet as the teacher sees and moves through it. The name column and the statistics' names
// stay in view while the grades scroll: they are four tables (names, grades, statistic names,
// statistic values) whose rows, columns, widths and scroll bars are tied, and which the keyboard
// crosses as one sheet. The grades and their statistics show the columns of the part of the class
// chosen (all the work, a grading period, the final grade), in the master file's order or by due
// date. Rows are counted as shown (sorted)
// and columns as the model's unless a name says otherwise.
class GradeSheetView : public QWidget {
    Q_OBJECT
public:
    GradeSheetView(GradeSheetModel* model, GradeSheetSortModel* sortedModel,
                   GradeSheetStatisticsModel* statisticsModel, QWidget* parent);

    QTableView* nameTable;
    QTableView* gradeTable;
    QTableView* statisticNameTable;
    QTableView* statisticValueTable;

    // The grades table's cell of a model column in a row as shown (invalid for a column not
    // shown), and the other way round: the name column is a table of its own, and the grades
    // table shows the model's columns of the part chosen.
    QModelIndex gradeCell(int shownRow, int column) const;
    int modelColumn(const QModelIndex& gradeCell) const;
    // Shows only the columns of a part of the class.
    void showPart(const GradeSheetPart& part);
    const GradeSheetPart& part() const { return m_part; }
    // Shows the work in the order it is due rather than the master file's; only the order shown
    // changes.
    void orderByDueDate(bool byDueDate);
    bool byDueDate() const { return m_byDueDate; }
    // The model's columns shown, the name first, in order: what an export or a printout of the
    // sheet as shown walks. The standard columns open are no part of it.
    QList<int> shownColumns() const;
    // Every model column the grades table shows, the name first, the standard columns open among
    // them: what a paste fills.
    QList<int> tableColumns() const;
    // Opens or closes the standard columns of a grade column's work, just after it in whatever
    // part and order shows it; they stay open while the class is read again.
    void showStandardColumns(int column, bool shown);
    bool standardColumnsShown(int column) const;
    // A class opened afresh shows none.
    void closeStandardColumns();
    // The model's row of a row as shown.
    int sourceRow(int shownRow) const;
    // The heading of the model column the sheet is sorted by shows the order; -1 for none (the
    // roster's order, last names).
    void showSortIndicator(int column, Qt::SortOrder order);
    // After a grade typed into a cell (a model row and column) was stored: when the typing ended
    // with Enter, the cell below it becomes current, so that a whole column is typed from the
    // keyboard.
    void moveDownAfterEnter(int row, int column);
    // An item of the grades' context menu, whose shortcut works while the grades have the focus.
    void addCellAction(QAction* action);
    // Copies the selected cells to the clipboard as tab-separated lines, with the headings when
    // whole columns are selected.
    void copySelection();

signals:
    // A column's heading was clicked; the model's column.
    void headingClicked(int column);
    // The menu of a grade column's heading was asked for, at a place on the screen.
    void headingMenuRequested(int column, const QPoint& at);
    // A student's name was double-clicked or chosen with Enter; the model's row.
    void studentChosen(int row);

private:
    // The columns of the grades and their statistics chosen afresh and laid out.
    void chooseColumns();
    void layoutColumns();

    GradeSheetModel* m_model;
    GradeSheetSortModel* m_sortedModel;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // The grade column the keyboard left for the name, to come back to.
    int m_gradeColumn = 1;
    GradeSheetPart m_part;
    bool m_byDueDate = false;
    // The master descriptions whose standard columns are open.
    QSet<QString> m_standardColumnsOf;
};
