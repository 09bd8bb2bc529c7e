#pragma once

#include "attendance_codes.h"
#include "class_grades.h"
#include "closed_periods.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What one student's progress report says, every figure as text, read from the class's files
// the way the grade sheet and the student grades window read them.
namespace ProgressReport {

// One master description (or a grade of no master description) of the student's table.
struct Row {
    QString description;
    QString possible;
    // The grade as the sheet shows it; empty when there is none, or the work is excused.
    QString score;
    QString percent;
    // Excused, Missing, Dropped, Extra credit, or that the grade is of no master description.
    QString mark;
    QString comment;
};

struct CategoryRow {
    QString name;
    // "" outside weighted categories.
    QString weight;
    QString earned;
    QString possible;
    QString percent;
};

// One line of the report card: a grading period, or the final grade so far.
struct ReportCardRow {
    QString period;
    QString grade;
    QString letter;
    // "Closed": the grade as it was kept when the period was closed.
    QString note;
};

struct MissingWork {
    QString description;
    // The teacher marked it missing, rather than it having no grade yet.
    bool marked = false;
};

// One piece of evidence behind a standard's level.
struct StandardEvidence {
    QString description;
    // "" for work without a due date.
    QString due;
    QString level;
    // Typed by the teacher rather than made from a grade.
    bool typed = false;
};

// One of the class's standards, with the student's level on it.
struct StandardRow {
    QString code;
    QString description;
    // "" without evidence yet.
    QString level;
    QString word;
    QList<StandardEvidence> evidence;
};

// A student's attendance by code over the stretch reported, for a class that keeps codes.
struct AttendanceByCode {
    // The grading period holding the report's date, or without one its month, with its days:
    // "Q2 (10/26/2026 to 12/23/2026)".
    QString stretch;
    struct CodeDays {
        // "Unexcused absence", "Excused absence", "Tardy", "Left early".
        QString word;
        // The school days of the code so far, as the absences window shows dates.
        QStringList dates;
    };
    // Every code, those of no day too.
    QList<CodeDays> codes;
    // "95.0% (19 of 20 school days)"; "" before the first school day.
    QString rate;
    // Why the codes could not be read ("" when they were); there are no figures then.
    QString problem;
};

struct Student {
    QString name;
    // Why the student's files cannot be opened: the report then says so instead of figures.
    QString problem;
    QList<Row> rows;
    // With a grading policy.
    QList<CategoryRow> categories;
    QString total;
    QString totalPossible;
    QString percentage;
    // With a grading policy: the grade in percent and its letter.
    QString policyGrade;
    QString letter;
    // With a school year of grading periods: each period's grade, then the final so far.
    QList<ReportCardRow> reportCard;
    // With a letter aimed at (ClassReports::aimAt): what the student needs on the work still to
    // come for it, in a sentence; "" without one, or with no work left.
    QString toFinish;
    QList<MissingWork> missing;
    // Work without a grade that the policy leaves out of the grade until it is graded: not
    // missing, only not graded yet.
    QStringList notYetGraded;
    QStringList absentDays;
    // Why the absences could not be read ("" when they were).
    QString absenceProblem;
    // Where the class keeps attendance codes and the reports were asked for a date
    // (ClassReports::attendanceAsOf); nothing otherwise.
    std::optional<AttendanceByCode> attendance;
    // Why some of the grades could not be added up ("" when they all were).
    QString gradeProblem;
    // With standards: each of the class's, in its order.
    QList<StandardRow> standards;
};

// What every report of a class shares: the class's master grades, grading policy and comments,
// read once; each student's own files are read when that student's report is asked for, so that
// a class of any size is reported one student at a time.
class ClassReports {
public:
    // Throws StoreError when the student list cannot be read.
    explicit ClassReports(const QString& classPath);

    const QStringList& roster() const { return m_class.roster(); }
    // "Grading policy: " and the policy in one line; "" without one.
    QString policyLine() const { return m_class.policySummary(); }
    bool hasPolicy() const { return m_class.policy().has_value(); }
    // What the teacher should know before the reports go out, one sentence each: the policy or
    // the comments could not be read, the master grades could not be read to their end.
    const QStringList& warnings() const { return m_warnings; }

    // Never throws: what cannot be read is told on the report.
    Student student(const QString& name) const;
    // Each report tells what the student needs on the work still to come to finish with at least
    // this letter of the class's scale ("" for none), as the sheet's Needed For works it out.
    void aimAt(const QString& letter, const QDate& today);
    // Each report of a class that keeps attendance codes gives the student's codes and rate over
    // the grading period holding this date (or its month), counted up to it.
    void attendanceAsOf(const QDate& today);

private:
    void readFigures(Student& report, const ClassGrades::Student& gathered) const;

    void readReportCard(Student& report, const ClassGrades::Student& gathered) const;

    void readStandards(Student& report, const ClassGrades::Student& gathered) const;

    QString toFinish(const QString& name, const NeededScore::Needed& needed) const;
    std::optional<AttendanceByCode> readAttendance(const QString& name) const;

    ClassGrades::Class m_class;
    QStringList m_warnings;
    // The letter aimed at, with its minimum in percent.
    GradingPolicy::LetterRow m_target;
    // The stretch the attendance is reported over, and its school days; no date for none.
    QDate m_attendanceDate;
    QString m_attendanceStretch;
    QList<QDate> m_attendanceDays;
    // The class's attendance, read once for all its reports: whether the class keeps codes is
    // the class's, not one student's.
    Attendance::ClassDays m_attendance;
};

} // namespace ProgressReport
