#pragma once

#include "class_grades.h"
#include "grade_sheet_standard_cells.h"
#include "period_points.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <optional>

// Every student of a class against every master grade: one row per student in the roster's
// order, one column per master description in file order, then the grades whose description is
// no master grade, the total and the percentage. Totals and percentages come from GradeBook,
// as in the student grades window and the class report. A class with a grading policy has two
// more columns, the grade and its letter as the policy works them out, and its cells show the
// marks and the dropped grades. A class graded in a school year of grading periods has, after
// these, each period's total, percentage, grade and letter, the grade of each exam the final
// grade counts on its own, then the final grade and its letter;
// the sheet shows them only when the teacher looks at a period or at the final grade. A class
// with standards has last the standard columns (GradeSheetStandardCells), each beside its work
// only while the teacher has it open.
class GradeSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class ColumnKind {
        Name,
        Grade,
        Other,
        Total,
        Percent,
        PolicyGrade,
        Letter,
        // What the student needs on the work still to come for the letter chosen.
        NeededFor,
        PeriodTotal,
        PeriodPercent,
        PeriodGrade,
        PeriodLetter,
        // An exam the final grade counts on its own.
        ExamGrade,
        FinalGrade,
        FinalLetter,
        // A student's evidence of a piece of work on one standard it is aligned to.
        StandardLevel
    };
    enum Role {
        // What the column sorts by: a number, a text, or nothing for an empty cell.
        SortRole = Qt::UserRole + 1,
        // True when the cell holds a text rather than a number (a name, a grade that is no
        // number, a mark for a result that cannot be worked out).
        IsTextRole,
        // The teacher's comment on the grade; empty without one.
        CommentRole,
    };

    explicit GradeSheetModel(QObject* parent = nullptr);

    // Reads the class afresh. Throws StoreError when the student list cannot be read.
    void load(const QString& classPath);
    bool hasPolicy() const { return m_class.policy().has_value(); }
    // "Grading policy: " and the policy in one line, for the printout and the export; ""
    // without one.
    QString policySummary() const;
    // Reads one student's grade file afresh, or takes `written`, its grades as just written.
    void reloadStudent(int row, std::optional<GradeBook::StudentGrades> written = std::nullopt);
    // Takes a mark just stored for a cell, and reads the student's grade file afresh.
    void setMark(int row, int column, GradingPolicy::Mark mark);
    QString classPath() const { return m_class.classPath(); }
    // The class as gathered, and a student's figures worked out of it, for the views that show
    // more of them (the standards).
    const ClassGrades::Class& gathered() const { return m_class; }
    const ClassGrades::Student& student(int row) const { return m_students[row]; }
    // The grade and letter come from the levels on the standards, not from points.
    bool gradesByStandards() const { return m_class.gradesByStandards(); }
    // The standard columns of a grade column's work, in order (none for other columns), and the
    // grade column a standard column belongs to.
    QList<int> standardColumnsOf(int column) const;
    int workColumnOf(int standardColumn) const;
    // Where a level typed into a standard column's cell goes, and the level typed there now
    // (none where the grade gives it, or nothing does).
    Standards::EvidenceKey evidenceKey(int row, int standardColumn) const;
    std::optional<int> typedLevel(int row, int standardColumn) const;
    // Takes a level just stored as evidence and works the student's figures out again: in the
    // standards mode the grade follows the levels.
    void setTypedLevel(int row, const Standards::EvidenceKey& key, std::optional<int> level) {
        m_class.setTypedLevel(key, level);
        m_class.workOut(m_students[row]);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed grade is not stored here: gradeTyped() hands it on, so that the checks and their
    // messages run after the editor has closed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    ColumnKind kind(int column) const;
    // A letter rather than a figure: no statistics, never unreadable.
    bool isLetter(int column) const;
    // A figure in percent.
    bool isPercent(int column) const;
    // The grading periods of the school year; 0 without one.
    int periodCount() const { return m_periodPoints.count(); }
    QString periodName(int period) const { return m_periodPoints.name(period); }
    // The letters of the class's scale (the default one without a policy), highest first.
    QStringList scaleLetters() const;
    // Shows a column of what each student needs on the work still to come to finish with at
    // least the letter, or none for "".
    void setNeededFor(const QString& letter);
    QString neededLetter() const { return m_neededLetter; }
    // The exams the final grade counts on their own.
    int examCount() const { return m_class.periods() ? m_class.periods()->components() : 0; }
    // The period of a period's column, or of the work of a grade column; -1 for other columns.
    int periodOf(int column) const;
    // How many master descriptions have no date and count in the last period.
    int undatedWork() const { return m_class.assignment().undated; }
    // The dates of a grade column's work, as read with a school year; none without one.
    WorkDates::Dates datesOf(int column) const {
        return kind(column) == ColumnKind::Grade ? m_class.dates().value(description(column))
                                                 : WorkDates::Dates();
    }
    // The master description of a grade column.
    QString description(int column) const;
    QString studentName(int row) const;
    QString gradeFile(int row) const;
    // Why the student's grade file is not read ("" when it is).
    QString nameProblem(int row) const;
    const GradeBook::StudentGrades& grades(int row) const;
    // The cell as the sheet shows it.
    QString text(int row, int column) const;
    // The cell as a number, for the statistics: a grade or the sum of a description's grades,
    // the total, or the percentage in percent.
    std::optional<double> number(int row, int column) const;
    // The column's caption and the points possible shown under it.
    QString caption(int column) const;
    QString pointsText(int column) const;
    // The points percentage; empty without a grade of any master description.
    std::optional<double> percent(int row) const;
    // Whether the student has a grade of a master description (or files not read, whose
    // figures are not known).
    bool hasGradedWork(int row) const;
    // The grade the policy works out, in percent; empty without a policy or a grade.
    std::optional<double> policyGrade(int row) const;
    GradingPolicy::Mark mark(int row, int column) const;
    bool dropped(int row, int column) const;
    // A closed period's grade or letter whose figure worked out now is not the one kept: the
    // cell shows the kept one, marked, and its tool tip gives both.
    bool keptDiffers(int row, int column) const;
    // The points possible of a master description column; empty when they are no number.
    std::optional<double> points(int column) const;
    bool isExtraCredit(int column) const;
    QString comment(int row, int column) const;
    // Takes a comment just stored for a cell.
    void setComment(int row, int column, const QString& comment);
    std::optional<qint32> totalPossible() const { return m_class.totalPossible(); }
    // The columns whose cells are numbers the statistics describe.
    bool hasStatistics(int column) const;

signals:
    void gradeTyped(int row, int column, const QString& text);

private:
    using Student = ClassGrades::Student;

    int gradeColumns() const { return m_class.columns().count(); }
    int firstOtherColumn() const { return 1 + gradeColumns(); }
    int totalColumn() const { return firstOtherColumn() + (m_hasOther ? 1 : 0); }
    int firstPeriodColumn() const {
        return totalColumn() + 2 + (hasPolicy() ? 2 : 0) + (m_neededLetter.isEmpty() ? 0 : 1);
    }
    // The class told the target of the letter chosen, if the scale still has it.
    void aimAtNeededLetter();
    int firstExamColumn() const { return firstPeriodColumn() + 4 * periodCount(); }
    int firstStandardColumn() const {
        return firstExamColumn() + (periodCount() > 0 ? examCount() + 2 : 0);
    }
    // The result of an exam column's exam for the student.
    const GradingPolicy::Result& examOf(const Student& student, int column) const;
    QString droppedTip(int column) const;
    // A grade, total or percentage that is shown but could not be read or worked out.
    bool isUnreadable(int row, int column) const;
    // What pointing at the cell tells, besides its comment.
    QString cellTip(int row, int column) const;

    ClassGrades::Class m_class;
    bool m_hasOther = false;
    PeriodPoints m_periodPoints;
    QList<Student> m_students;
    QString m_neededLetter;
    GradeSheetStandardCells m_standardCells;
};

// The sheet's number format: the teacher's locale, without group separators.
QLocale sheetLocale();
