#pragma once

#include "closed_periods.h"
#include "edit_journal.h"
#include "grading_policy.h"
#include "services.h"
#include "standards.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>

class GradeSheetModel;
class GradeSheetSortModel;

// What the teacher changes in the grade sheet, apart from its widgets: grades typed or pasted
// into cells, the marks EX and MI, comments on grades, levels typed as evidence on the class's
// standards, and undoing and redoing them. Each edit
// is one step of the undo journal and names the files it changes. Rows are the model's, columns
// the model's; a block is pasted from a row as shown. The teacher is asked and told through
// `Ask`, a message box in the program.
class GradeSheetEdits : public QObject {
    Q_OBJECT
public:
    using Ask = std::function<MsgAnswer(const QString& text, MsgButtons buttons, MsgIcon icon)>;
    GradeSheetEdits(GradeSheetModel* model, const GradeSheetSortModel* shown, Ask ask,
                    QObject* parent = nullptr);

    // The class the sheet shows from now on; the edits of the one before can no longer be
    // undone.
    void openClass(const QString& className, const QString& classPath);

    // Stores a grade typed for a student (a row of the model) under a master description
    // column; true when the grade file changed.
    bool enterGrade(int row, int column, const QString& typed);
    // Stores a comment on a student's grade of a master description column ("" removes it);
    // true when it was stored.
    bool setComment(int row, int column, const QString& comment);
    // Stores each value of a block of cells from a cell (a row as shown, a model column) on,
    // through the checks of typing, as one step; the values refused are told in one summary.
    // What the block would remove is asked about once: an empty pasted cell leaves the cell
    // under it as it is unless the teacher chooses to clear it.
    void pasteAt(int shownRow, int column, const QList<QStringList>& block);
    // The same across the model's columns given (those shown from the cell on), so that a block
    // fills the columns the teacher sees.
    void pasteAt(int shownRow, const QList<int>& columns, const QList<QStringList>& block);
    // Empties these cells (model rows and columns) as one step, asking first where that removes
    // a mark; the sheet's own columns are left as they are.
    void clearCells(const QList<QPair<int, int>>& cells);
    // A level typed (or cleared) as a student's evidence, a row of the model.
    struct Level {
        int row;
        Standards::EvidenceKey key;
        std::optional<int> level;
    };
    // Stores levels as one step, all of them or (one refused, a student whose files are not
    // read among them) none, and tells why not; true when they were stored.
    bool storeLevels(const QString& what, const QList<Level>& levels);
    // Undoes or redoes the last of the sheet's edits since it was opened (typed, pasted,
    // imported, marks, comments, levels), file by file as it found them.
    void undo();
    void redo();
    // Runs an edit of these files, changing the cells of these master descriptions, as one
    // step that can be undone.
    void recordEdit(const QString& what, const QStringList& logicalPaths,
                    const QStringList& descriptions, const std::function<void()>& edit);
    const EditJournal& journal() const { return m_journal; }

signals:
    // What can be undone or redone changed.
    void undoStepsChanged();
    // The class is to be read afresh: an edit gave it a grading policy, or an undo wrote (or
    // found changed) its files.
    void reloadNeeded();
    // Undoing or redoing wrote these files, or a mark removed a grade from one; the other
    // windows that show them are to be told.
    void filesChanged(const QStringList& logicalPaths);
    // A grade typed or pasted was stored in this grade file.
    void gradeStored(const QString& gradeFile);

private:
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
    // A value to be put into a cell of the model.
    struct CellValue {
        int row;
        int column;
        QString text;
    };
    // What the values would remove from the cells they go into, in the words of the question.
    QStringList removalsBy(const QList<CellValue>& values) const;
    // Stores the values as one step, each as typed; what was refused is added to `refused`.
    // False when nothing could be stored: the step could not be kept whole.
    bool putValues(const QString& what, const QList<CellValue>& values, Asking asking,
                   QStringList& refused);
    // Runs an edit as one step; the edit names each file to the recording as it comes to it.
    void record(const QString& what, const std::function<void(EditJournal::Recording&)>& edit);
    // Stores a grade or a mark (EX, MI) put into a cell, as typing does.
    CellChange putValue(int row, int column, const QString& value, Asking asking,
                        EditJournal::Recording& recording);
    // Stores or clears a mark put into a cell.
    CellChange putMark(int row, int column, GradingPolicy::Mark mark, Asking asking,
                       EditJournal::Recording& recording);
    // After a grade is stored or a cell cleared, a mark of the cell no longer stands.
    CellChange clearMark(int row, int column, EditJournal::Recording& recording);
    bool isAbovePossible(int column, const QString& value) const;
    // Whether the teacher wants a grade above the points possible stored.
    bool confirmAbovePossible(int column, const QString& typed);
    void tellPolicyMade();
    // The teacher's word for the record file at a path.
    QString whoseFile(const QString& logicalPath) const;
    void takeJournalStep(bool undoing);

    GradeSheetModel* m_model;
    const GradeSheetSortModel* m_shown;
    Ask m_ask;
    QString m_className;
    QString m_classPath;
    EditJournal m_journal;
    // The work of closed grading periods, read afresh at the start of each edit.
    ClosedPeriods::ClosedWork m_closedWork;
};
