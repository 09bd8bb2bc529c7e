#pragma once

#include "cell_comments.h"
#include "closed_periods.h"
#include "grade_book.h"
#include "grading_periods.h"
#include "grading_policy.h"
#include "names.h"
#include "needed_score.h"
#include "standard_evidence.h"
#include "store_error.h"
#include "student_sheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A class gathered once for every window and export that shows a whole class: the roster, the
// master descriptions and their points, the grading policy and the comments, and for each student
// the cells, the total and what the policy makes of them. The grade sheet, the progress reports
// and the exports format what this gives; none of them reads the class's files by itself, so that
// no two of them can disagree about a student's figures or about what a marked cell means.
namespace ClassGrades {

using CellState = GradingPolicy::CellState;
inline CellState stateOf(const StudentSheet::Cell& cell, GradingPolicy::Mark mark) {
    return GradingPolicy::stateOf(cell.records > 0, cell.value.has_value(), mark);
}

// A period's grade as the reports, the sheet and the exports give it.
struct PeriodGrade {
    std::optional<double> grade;
    bool notKnown = false;
    QString letter;
    // Kept when the period was closed, rather than worked out now.
    bool kept = false;
};

struct Student {
    QString name;
    // Why the student's files are not read: the name cannot be a file name, or the files would be
    // another student's ("" when they are read).
    QString problem;
    GradeBook::StudentGrades grades;
    // One cell per master description, then the cell of the grades of no master description.
    QList<StudentSheet::Cell> cells;
    // The marks of the master descriptions' cells; empty when the student has none.
    QList<GradingPolicy::Mark> marks;
    // What the grading policy makes of the grades; empty without a policy.
    GradingPolicy::Result result;
    // With a school year of grading periods: what the policy (or, without one, the points)
    // makes of each period's work alone now, and the final grade made of the periods' grades as
    // given (periodGrade); empty without.
    QList<GradingPolicy::Result> periods;
    // The master descriptions the final grade counts on their own (a final exam), each alone.
    QList<GradingPolicy::Result> components;
    GradingPeriods::Final final;
    // With a target set (Class::setNeededTarget): what the student needs on the work still to
    // come to reach it.
    std::optional<NeededScore::Needed> needed;
    // One a period: for a closed period, the grade and letter kept when it was closed, which
    // stand for the period from then on; empty for an open period and for a student the
    // closing did not keep.
    QList<std::optional<ClosedPeriods::StoredGrade>> kept;
    // With standards: the student's level and evidence on each, in the class's order.
    QList<Standards::StudentLevel> standards;

    bool open() const { return problem.isEmpty(); }
    // The mark of a master description's cell, counted from 0.
    GradingPolicy::Mark markIn(int column) const {
        return marks.isEmpty() ? GradingPolicy::Mark::None : marks[column];
    }
    CellState stateIn(int column) const { return stateOf(cells[column], markIn(column)); }
    // The period's kept grade where there is one, else its live result; empty for a period
    // the student has no result of (files not read).
    PeriodGrade periodGrade(int period) const;
    // The live result of a closed period is no longer what was kept: the policy or the work's
    // grades changed since.
    bool keptDiffers(int period) const;
    // The total of the grades; empty when the files are not read or the grades cannot be added up.
    std::optional<qint32> total() const {
        return open() && grades.total ? std::optional<qint32>(*grades.total) : std::nullopt;
    }
};

// The grade and letter are the report card's mark of the standards rather than a figure of
// points: the policy says so and the class has standards that could be read.
inline bool gradesByStandards(const std::optional<GradingPolicy::Policy>& policy,
                              bool hasStandards) {
    return hasStandards && policy && policy->mode == GradingPolicy::Mode::Standards;
}

// A grade in percent as every window and export shows it, two decimals: "n/a" where it cannot
// be worked out, "" without one.
QString gradeText(std::optional<double> grade, bool notKnown = false);

// How the students' grade files are read: each text a string of its own, or (for a reader that
// keeps the whole class and reads thousands of students) parts of each file's text.
enum class Texts { OwnStrings, PartsOfFile };

class Class {
public:
    Class() = default;
    // Reads what the students share: the roster, the master grades, the policy and the comments.
    // A policy or comments file that cannot be read is kept as a failure, and the class reads as
    // one without it. Throws StoreError when the student list cannot be read.
    explicit Class(const QString& classPath);

    const QString& classPath() const { return m_classPath; }
    // The students as the roster file lists them.
    const QStringList& roster() const { return m_roster; }
    const GradeBook::MasterGrades& master() const { return m_master; }
    const StudentSheet::Columns& columns() const { return m_columns; }
    const std::optional<GradingPolicy::Policy>& policy() const { return m_policy; }
    const std::optional<StoreError>& policyFailure() const { return m_policyFailure; }
    const CellComments::Comments& comments() const { return m_comments; }
    const std::optional<StoreError>& commentsFailure() const { return m_commentsFailure; }
    // The data folder's school year, and the dates of the class's work, with why either could
    // not be read; a class reads as one without them then.
    const std::optional<SchoolYear::Year>& year() const { return m_year; }
    const std::optional<StoreError>& yearFailure() const { return m_yearFailure; }
    const WorkDates::ByDescription& dates() const { return m_dates; }
    const std::optional<StoreError>& datesFailure() const { return m_datesFailure; }
    // The class's standards and how its work gives evidence on them, with why they could not be
    // read; a class without them grades by points and weights alone.
    const std::optional<Standards::Levels>& standards() const { return m_standards; }
    const std::optional<StoreError>& standardsFailure() const { return m_standardsFailure; }
    bool gradesByStandards() const {
        return ClassGrades::gradesByStandards(m_policy, m_standards.has_value());
    }
    // The period of each master description and the grades by period; empty without a school
    // year of periods.
    const GradingPeriods::Assignment& assignment() const { return m_assignment; }
    const std::optional<GradingPeriods::Computation>& periods() const { return m_periods; }
    // Why the grades kept for closed periods could not be read; the class then reads as one
    // whose periods are all worked out live.
    const std::optional<StoreError>& keptFailure() const { return m_keptFailure; }
    // The points possible in the width the sheet and the student grades window count them.
    std::optional<qint32> totalPossible() const {
        return m_master.totalIn(GradeBook::TotalWidth::Sheet);
    }
    // Whether the student has a grade record of any master description. One without has no
    // points percentage yet rather than 0%, which would pull the class's figures down for work
    // not done; a student whose files are not read is not known to have none.
    bool hasGradedWork(const Student& student) const;
    // The student's total against the points possible; empty when either is not known.
    std::optional<double> ratio(const Student& student) const {
        return GradeBook::ratio(student.total(), totalPossible());
    }
    // The comment on a student's cell of a master description ("" without one).
    QString comment(const QString& student, int column) const;
    // "Grading policy: " and the policy in one line; "" without one.
    QString policySummary() const;
    // Both figures of a closed period whose grade differs from the one kept: "Kept when Q1 was
    // closed: 88.50% B. Worked out now: 90.00% A."
    QString keptNote(const Student& student, int period) const;

    // One student's files read and worked out. `expectedRecords` (a student read before) makes
    // room at once. Never throws: what cannot be read is in the student's problems.
    Student student(const QString& name, Texts texts = Texts::OwnStrings,
                    qsizetype expectedRecords = 0) const;
    // Every student of the roster, in its order, the class folder checked once for them all.
    QList<Student> students(Texts texts = Texts::OwnStrings) const;
    // The student's grade file read afresh and worked out again.
    void reread(Student& student, Texts texts = Texts::OwnStrings) const;
    // The same for grades the caller has just written, without reading the file.
    void takeGrades(Student& student, GradeBook::StudentGrades&& grades) const;
    // What the policy makes of the student's cells, worked out again after a mark changed.
    void workOut(Student& student) const;
    // The grade (the policy's, else the points percentage) each student's `needed` aims at, in
    // percent, or none. The work still to come is the work without a grade or a mark; in a
    // school year, only the current period's work not yet due on `today`. Students worked out
    // from now on carry it, unless the class grades by standards: no score on points would
    // bring a mark that the levels give.
    void setNeededTarget(std::optional<double> target, const QDate& today);
    // The letters of the class's scale, the default one without a policy; highest first.
    QList<GradingPolicy::LetterRow> letters() const;
    // Sets the needed target to the minimum of this letter of the scale; none for a letter the
    // scale does not have (or ""), or for a class that grades by standards, which the answer
    // says.
    std::optional<GradingPolicy::LetterRow> aimAtLetter(const QString& letter, const QDate& today);

    // Take a mark or comment the store has just written, so that what is shown follows the file
    // without the class being read again.
    void setMark(const QString& student, int column, GradingPolicy::Mark mark);
    void setComment(const QString& student, int column, const QString& comment);
    // The same for a level typed as evidence (none: cleared); the student's levels are then
    // worked out again by workOut().
    void setTypedLevel(const Standards::EvidenceKey& key, std::optional<int> level);

private:
    void readKept();
    void workOutGrades(Student& student) const;
    // In the standards mode: the grade, the periods' and the final grade are the report card's
    // mark of the standards.
    void markByStandards(Student& student) const;
    NeededScore::Needed neededOf(const Student& student) const;

    QString m_classPath;
    QStringList m_roster;
    Names::FileSharing m_sharing{QStringList()};
    GradeBook::MasterGrades m_master;
    StudentSheet::Columns m_columns;
    std::optional<GradingPolicy::Policy> m_policy;
    std::optional<GradingPolicy::Computation> m_computation;
    std::optional<StoreError> m_policyFailure;
    CellComments::Comments m_comments;
    std::optional<StoreError> m_commentsFailure;
    std::optional<SchoolYear::Year> m_year;
    std::optional<StoreError> m_yearFailure;
    WorkDates::ByDescription m_dates;
    std::optional<StoreError> m_datesFailure;
    std::optional<Standards::Levels> m_standards;
    std::optional<StoreError> m_standardsFailure;
    GradingPeriods::Assignment m_assignment;
    std::optional<GradingPeriods::Computation> m_periods;
    std::optional<double> m_neededTarget;
    QDate m_today;
    // Without a policy the target is the points percentage: all the work, ungraded work as 0.
    std::optional<GradingPolicy::Computation> m_pointsComputation;
    // The kept grades of the year's closed periods, by period index, then student.
    QList<QHash<QString, ClosedPeriods::StoredGrade>> m_kept;
    std::optional<StoreError> m_keptFailure;
};

} // namespace ClassGrades
