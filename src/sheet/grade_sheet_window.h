#pragma once

#include "grading_policy.h"
#include "window.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>

class GradeHistogramWidget;
class GradeSheetModel;
class GradeSheetSortModel;
class GradeSheetStatisticsModel;
class QAction;
class QTableView;

// The whole class at once: every student against every master grade with totals and
// percentages, grades typed down a column, statistics under each column, a histogram of the
// percentages, export to a spreadsheet and printing. Opened from the class roster.
class GradeSheetWindow : public TvWindow {
    Q_OBJECT
public:
    GradeSheetWindow();
    void loadStep() override;

    GradeSheetModel* model;
    GradeSheetSortModel* sortedModel;
    GradeSheetStatisticsModel* statisticsModel;
    // The name column and the statistics' names stay in view while the grades scroll.
    QTableView* nameTable;
    QTableView* gradeTable;
    QTableView* statisticNameTable;
    QTableView* statisticValueTable;
    GradeHistogramWidget* histogram;

    QAction* exportCsvItem;
    QAction* printItem;
    QAction* closeItem;
    QAction* rosterOrderItem;
    QAction* byLastNameItem;
    QAction* refreshItem;
    QAction* sortByCurrentColumnItem;
    QAction* gradingPolicyItem;
    QAction* progressReportsItem;
    // The chart shows the policy's grades, or the points percentages.
    QAction* chartOfPolicyGradeItem;
    // In the grades' context menu and on Shift+F2.
    QAction* commentItem;

    // Stores a grade typed for a student (a row of the model) under a master description
    // column; true when the grade file changed.
    bool enterGrade(int row, int column, const QString& typed);
    void gradeFileChanged(const QString& gradeFile) override;
    void policyChanged(const QString& classPath) override;
    // Asks for the comment of the current cell.
    void editComment();
    // Stores a comment on a student's grade of a master description column ("" removes it);
    // true when it was stored.
    bool setComment(int row, int column, const QString& comment);
    // Write the sheet as CSV or as an Excel workbook to a file of the host; true when it was
    // saved.
    bool exportCsvTo(const QString& hostPath);
    bool exportWorkbookTo(const QString& hostPath);
    // Asks for the file and its kind (CSV or Excel workbook), and exports.
    void chooseCsvFileAndExport();
    void printSheet();
    void sortByColumn(int column);
    void sortByLastName();
    // Sorts by the column of the current cell (Ctrl+Shift+S), as a click on its heading does.
    void sortByCurrentColumn();
    void sortInRosterOrder();
    // Reads the class's files afresh.
    void reload();
    // Opens the grades window of the student in this row of the model.
    void openStudent(int row);
    // The grades table's cell of a model column in a row as shown, and the other way round:
    // the name column is a table of its own, so the grades table's columns are the model's
    // less the first.
    QModelIndex gradeCell(int shownRow, int column) const;
    int modelColumn(const QModelIndex& gradeCell) const;
    // The model's row of a row as shown.
    int sourceRow(int shownRow) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Keeps the whole window, frame and all, within the screen's room for windows.
    void fitOnScreen();
    void gradeTyped(int row, int column, const QString& typed);
    // Stores or clears a mark typed into a cell; true when the policy file changed.
    bool enterMark(int row, int column, GradingPolicy::Mark mark);
    // After a grade is stored or a cell cleared, a mark of the cell no longer stands; true
    // when there was one.
    bool clearMark(int row, int column);
    // Whether the teacher wants a grade above the points possible stored.
    bool confirmAbovePossible(int column, const QString& typed);
    void tellReadProblemsOnce();
    void layoutColumns();
    void updateHistogram();
    void showSortIndicator();
    enum class ExportKind { Csv, Workbook };
    bool exportTo(const QString& hostPath, ExportKind kind);

    // What could not be read and was told already, so that a refresh does not tell it again.
    QStringList m_toldReadProblems;
    int m_sortColumn = -1;
    // The grade column the keyboard left for the name, to come back to.
    int m_gradeColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
