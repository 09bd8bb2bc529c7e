#pragma once

#include "edit_journal.h"
#include "grading_policy.h"
#include "services.h"
#include "window.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <functional>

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
    // Undoes or redoes the last of the sheet's edits since it was opened (typed, pasted,
    // imported, marks, comments), file by file as it found them.
    void undo();
    void redo();
    // Runs an edit of these files as one step that can be undone.
    void recordEdit(const QString& what, const QStringList& logicalPaths,
                    const std::function<void()>& edit);
    // Copies the selected cells to the clipboard as tab-separated lines, with the headings when
    // whole columns are selected.
    void copySelection();
    // Pastes the clipboard's cells from the current cell on.
    void paste();
    // Stores each value of a block of cells from a cell (a row as shown, a model column) on,
    // through the checks of typing; the values refused are told in one summary.
    void pasteAt(int shownRow, int column, const QList<QStringList>& block);
    // Write the sheet as CSV or as an Excel workbook to a file of the host; true when it was
    // saved.
    bool exportCsvTo(const QString& hostPath);
    bool exportWorkbookTo(const QString& hostPath);
    // Asks for the file and its kind (CSV or Excel workbook), and exports.
    void chooseCsvFileAndExport();
    // The class's grades for a learning platform's gradebook import, and for a student
    // information system as a OneRoster set, each saved where the teacher chooses.
    void exportForLearningPlatform();
    // Grades from a spreadsheet (CSV, text or .xlsx): the columns mapped and the changes
    // previewed in the import dialog, then stored as one step that can be undone; true when
    // anything was stored.
    void chooseFileAndImportGrades();
    bool importGradesFrom(const QString& hostPath);
    void exportOneRoster();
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
    // How a value put into a cell meets the questions typing asks: the teacher is asked, or
    // (pasting) the answer was given once for the whole block.
    enum class Asking { Teacher, AboveAllowed, AboveRefused };
    // What became of a value put into a cell.
    struct CellChange {
        bool changed = false;
        // Why it was not stored, ready to show ("" when it was, or the teacher said no).
        QString problem;
        MsgIcon icon = MsgIcon::Critical;
        // The mark gave the class the default grading policy.
        bool policyMade = false;
    };
    // Stores a grade or a mark (EX, MI) put into a cell, as typing does.
    CellChange putValue(int row, int column, const QString& value, Asking asking);
    // Stores or clears a mark put into a cell.
    CellChange putMark(int row, int column, GradingPolicy::Mark mark, Asking asking);
    // After a grade is stored or a cell cleared, a mark of the cell no longer stands.
    CellChange clearMark(int row, int column);
    bool isAbovePossible(int column, const QString& value) const;
    // Whether the teacher wants a grade above the points possible stored.
    bool confirmAbovePossible(int column, const QString& typed);
    void tellPolicyMade();
    // The files an edit of these rows of the model may change.
    QStringList filesOfRows(const QList<int>& rows) const;
    // The teacher's word for the record file at a path.
    QString whoseFile(const QString& logicalPath) const;
    void takeJournalStep(bool undoing);
    // Shows what undoing or redoing left, and tells the windows of the files it wrote.
    void tellJournalOutcome(const EditJournal::Outcome& outcome);
    void updateUndoItems();
    // Tells the other windows of the class's files an edit wrote.
    void tellFilesChanged(const QStringList& logicalPaths);
    void tellReadProblemsOnce();
    void layoutColumns();
    void updateHistogram();
    void showSortIndicator();
    enum class ExportKind { Csv, Workbook };
    bool exportTo(const QString& hostPath, ExportKind kind);

    EditJournal m_journal;
    // What could not be read and was told already, so that a refresh does not tell it again.
    QStringList m_toldReadProblems;
    int m_sortColumn = -1;
    // The grade column the keyboard left for the name, to come back to.
    int m_gradeColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
