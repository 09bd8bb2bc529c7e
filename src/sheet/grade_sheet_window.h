#pragma once

#include "window.h"

#include <QList>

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

    // Stores a grade typed for a student (a row of the model) under a master description
    // column; true when the grade file changed.
    bool enterGrade(int row, int column, const QString& typed);
    void gradeFileChanged(const QString& gradeFile) override;
    // Writes the sheet as CSV to a file of the host; true when it was saved.
    bool exportCsvTo(const QString& hostPath);
    void chooseCsvFileAndExport();
    void printSheet();
    void sortByColumn(int column);
    void sortByLastName();
    void sortInRosterOrder();
    // Reads the class's files afresh.
    void reload();
    // Opens the grades window of the student in this row of the model.
    void openStudent(int row);

private:
    void gradeTyped(int row, int column, const QString& typed);
    void layoutColumns();
    void updateHistogram();
    void showSortIndicator();

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
