#pragma once

#include "window.h"

#include <QStringList>

class GradeHistogramWidget;
class GradeSheetColumnChoices;
class GradeSheetEdits;
class GradeSheetExchange;
class GradeSheetModel;
class GradeSheetSortModel;
class GradeSheetStandardColumns;
class GradeSheetStandards;
class GradeSheetStatisticsModel;
class GradeSheetView;
class QAction;
class QMenu;

// The whole class at once: every student against every master grade with totals and
// percentages, grades typed down a column, statistics under each column, a histogram of the
// percentages, export to a spreadsheet and printing. Opened from the class roster. The window
// sets up its parts, menus and printing and keeps the order the teacher sorted by: the view shows
// the sheet, the edits change it, the exchange takes grades in and out.
class GradeSheetWindow : public TvWindow {
    Q_OBJECT
public:
    GradeSheetWindow();
    void loadStep() override;

    GradeSheetModel* model;
    GradeSheetSortModel* sortedModel;
    GradeSheetStatisticsModel* statisticsModel;
    GradeSheetView* view;
    GradeSheetEdits* edits;
    GradeSheetExchange* exchange;
    // View > Grading Period, Order by Due Date and Needed For, and a heading's Due Date.
    GradeSheetColumnChoices* columnChoices;
    // View > Standards and the levels it shows.
    GradeSheetStandards* standards;
    // The standard columns beside a piece of work, where evidence is typed.
    GradeSheetStandardColumns* standardColumns;
    GradeHistogramWidget* histogram;

    QAction* importGradesItem;
    QAction* exportCsvItem;
    QAction* exportLearningPlatformItem;
    QAction* exportOneRosterItem;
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
    QAction* undoItem;
    QAction* redoItem;
    QAction* copyItem;
    QAction* pasteItem;
    // Edit > Delete (the Delete key in the grades): empties the chosen cells.
    QAction* deleteItem;

    void gradeFileChanged(const QString& gradeFile) override;
    void policyChanged(const QString& classPath) override;
    void schoolYearChanged() override;
    void workDatesChanged(const QString& classPath) override;
    // Asks for the comment of the current cell.
    void editComment();
    // Pastes the clipboard's cells from the current cell on.
    void paste();
    // Empties the chosen grade cells, or the current one.
    void deleteChosenCells();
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Keeps the whole window, frame and all, within the screen's room for windows.
    void fitOnScreen();
    void gradeTyped(int row, int column, const QString& typed);
    void updateUndoItems();
    // Tells the other windows of the class's files an edit wrote.
    void tellFilesChanged(const QStringList& logicalPaths);
    // An open grades window of the student shows a grade stored here when it is next shown.
    void markStudentOutOfDate(const QString& gradeFile);
    void tellReadProblemsOnce();
    void updateHistogram();
    // Makes a menu item run a handler of one of the window's parts, guarded.
    template <class Part> void onItem(QAction* item, Part* part, void (Part::*handler)());

    // What could not be read and was told already, so that a refresh does not tell it again.
    QStringList m_toldReadProblems;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
