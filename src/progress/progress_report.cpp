/*
 * Turns one class's stored grades into ready-made text for each student's progress report.
 * ClassReports opens the class once and records a warning sentence for each of its files that
 * could not be read. aimAt sets the target letter used in the "to finish" sentence. Attendance is
 * left out of reports until attendanceAsOf has been called. student gathers a student's grades
 * from the class and fills the grade rows, totals, policy categories, report card and standards,
 * then adds absence days and attendance. A read error becomes the student's problem text rather
 * than an exception.
 */
#include "progress_report.h"

#include "absence_file.h"
#include "attendance_summary.h"
#include "cell_comments.h"
#include "formats.h"
#include "store_error.h"

#include <QLocale>

namespace ProgressReport {

namespace {
QString percentOf(std::optional<double> earned, std::optional<double> possible) {
    if (!earned || !possible || *possible == 0)
        return {};
    return Formats::percent(*earned / *possible);
}

QString pointsText(std::optional<double> points) {
    return points ? Formats::number(*points) : GradeBook::notKnownMark();
}
} // namespace

ClassReports::ClassReports(const QString& classPath) : m_class(classPath) {
    // Each file that could not be read adds one sentence to m_warnings, in this order. The class
    // is still used with whatever could be read.
    if (const std::optional<StoreError>& failure = m_class.master().readFailure)
        m_warnings.append(
            QStringLiteral("The master grades could not be read to their end, so the reports "
                           "show only the assignments read before the problem: %1")
                .arg(failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.policyFailure())
        m_warnings.append(
            QStringLiteral("The grading policy of this class could not be read from its file "
                           "\"%1\", so the reports show the points figures only: %2")
                .arg(GradingPolicy::fileName(), failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.commentsFailure())
        m_warnings.append(
            QStringLiteral("The comments on grades could not be read from their file \"%1\", "
                           "so the reports show none: %2")
                .arg(CellComments::fileName(), failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.yearFailure())
        m_warnings.append(QStringLiteral("The school year could not be read from its file \"%1\", "
                                         "so the reports show no report card: %2")
                              .arg(SchoolYear::fileName(), failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.datesFailure())
        m_warnings.append(QStringLiteral("The dates of this class's work could not be read from "
                                         "their file \"%1\", so every piece of work counts in "
                                         "the last grading period: %2")
                              .arg(WorkDates::fileName(), failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.standardsFailure())
        m_warnings.append(QStringLiteral("The standards of this class could not be read from "
                                         "their file \"%1\", so the reports show none: %2")
                              .arg(Standards::fileName(), failure->detail()));
    if (const std::optional<StoreError>& failure = m_class.keptFailure())
        m_warnings.append(QStringLiteral("The grades kept for closed grading periods could not "
                                         "be read from their file \"%1\", so the report card "
                                         "shows them as they are worked out now: %2")
                              .arg(ClosedPeriods::fileName(), failure->detail()));
}

void ClassReports::aimAt(const QString& letter, const QDate& today) {
    // With no letter to aim at, m_target is a default LetterRow.
    m_target = m_class.aimAtLetter(letter, today).value_or(GradingPolicy::LetterRow());
}

void ClassReports::attendanceAsOf(const QDate& today) {
    m_attendanceDate = today;
    // The window starts as today's calendar month: any day in March gives the first to the last of
    // March, named by month and year.
    QDate first(today.year(), today.month(), 1);
    // Adding a month and then going back a day gives the month's last day, so February of a leap
    // year ends on the 29th.
    QDate last = first.addMonths(1).addDays(-1);
    // A fixed English locale keeps the month name independent of the computer's language.
    m_attendanceStretch = QLocale(QLocale::English, QLocale::UnitedStates)
                              .toString(first, QStringLiteral("MMMM yyyy"));
    if (m_class.year()) {
        // A grading period that contains today replaces the month. If several contain it, the last
        // one in the list wins.
        for (const SchoolYear::Period& period : m_class.year()->periods) {
            if (period.first <= today && today <= period.last) {
                first = period.first;
                last = period.last;
                m_attendanceStretch = period.name;
            }
        }
    }
    m_attendanceStretch +=
        QStringLiteral(" (%1 to %2)").arg(Formats::shortDate(first), Formats::shortDate(last));
    m_attendanceDays = AttendanceSummary::schoolDays(first, last, m_class.year());
    // Attendance is read once here for the whole roster; readAttendance only looks things up in
    // it.
    m_attendance = Attendance::read(m_class.classPath(), roster());
}

std::optional<AttendanceByCode> ClassReports::readAttendance(const QString& name) const {
    // There is no attendance section until a date has been set, and none when the class keeps no
    // attendance codes.
    if (!m_attendanceDate.isValid())
        return std::nullopt;
    const Attendance::ClassDays& read = m_attendance;
    if (!read.codesKept)
        return std::nullopt;
    AttendanceByCode attendance;
    attendance.stretch = m_attendanceStretch;
    const Attendance::StudentDays& days = read.byStudent.value(name);
    // A read error replaces the figures with its reason. The class-wide codes error takes
    // precedence over this student's error.
    if (read.codesFailure || days.failure) {
        attendance.problem = (read.codesFailure ? read.codesFailure : days.failure)->detail();
        return attendance;
    }
    using Attendance::Code;
    // All four codes are listed in this order even with no dates, and only school days up to the
    // date set count.
    for (const Code code : {Code::Absent, Code::Excused, Code::Tardy, Code::LeftEarly}) {
        AttendanceByCode::CodeDays coded{Attendance::wordOf(code), {}};
        for (const QDate& day : m_attendanceDays) {
            if (day <= m_attendanceDate && days.days.value(day).code == code)
                coded.dates.append(Formats::shortDate(day));
        }
        attendance.codes.append(coded);
    }
    const AttendanceSummary::Summary summary =
        AttendanceSummary::of(days.days, m_attendanceDays, m_attendanceDate, read.chronicPercent);
    // A rate of 0.95 with 20 school days so far and 1 day absent gives "95.0% (19 of 20 school
    // days)".
    if (summary.rate)
        attendance.rate = QStringLiteral("%1% (%2 of %3 school days)")
                              .arg(QString::number(*summary.rate * 100, 'f', 1))
                              .arg(summary.schoolDaysSoFar - summary.daysAbsent)
                              .arg(summary.schoolDaysSoFar);
    return attendance;
}

QString ClassReports::toFinish(const QString& name, const NeededScore::Needed& needed) const {
    // A target of B with a minimum of 80 reads "B (80%)".
    const QString letter =
        QStringLiteral("%1 (%2%)").arg(m_target.letter, Formats::number(m_target.minimum));
    const QString toCome =
        QStringLiteral("the %1 points still to come").arg(Formats::number(needed.remainingPoints));
    switch (needed.outcome) {
    case NeededScore::Outcome::Needed:
        return QStringLiteral("To finish with at least %1, %2 needs %3 on %4.")
            .arg(letter, name, NeededScore::shownText(needed), toCome);
    case NeededScore::Outcome::Reached:
        return QStringLiteral("%1 keeps at least %2 whatever %3 bring.").arg(name, letter, toCome);
    case NeededScore::Outcome::OutOfReach:
        return QStringLiteral("At least %1 is out of reach on %2.").arg(letter, toCome);
    // NoWorkLeft falls through to empty text, so no sentence is shown.
    case NeededScore::Outcome::NoWorkLeft:
        break;
    }
    return {};
}

Student ClassReports::student(const QString& name) const {
    Student report;
    report.name = name;
    try {
        const ClassGrades::Student gathered = m_class.student(name);
        report.problem = gathered.problem;
        // A problem reported by the class ends the report here, leaving only the name and the
        // problem.
        if (!report.problem.isEmpty())
            return report;
        readFigures(report, gathered);
        readStandards(report, gathered);
        if (gathered.needed)
            report.toFinish = toFinish(name, *gathered.needed);
    } catch (const StoreError& error) {
        // Reading a grade file never throws today; should it, the page still says why.
        report = {};
        report.name = name;
        report.problem = error.detail();
        return report;
    }
    try {
        // This is reached only when the grades were read. A failed absence read clears the days
        // and keeps its reason apart, so the grades still show.
        if (const std::optional<QStringList> days = AbsenceFile::days(m_class.classPath(), name))
            report.absentDays = *days;
    } catch (const StoreError& error) {
        report.absentDays.clear();
        report.absenceProblem = error.detail();
    }
    report.attendance = readAttendance(name);
    return report;
}

// Builds one row for each master column along with its marks and the missing lists, then rows for
// grades of no column, then the totals, the report card and, only under a policy, the policy grade
// and categories.
void ClassReports::readFigures(Student& report, const ClassGrades::Student& gathered) const {
    const GradeBook::StudentGrades& grades = gathered.grades;
    const GradingPolicy::Result& result = gathered.result;
    const std::optional<GradingPolicy::Policy>& policy = m_class.policy();
    const StudentSheet::Columns& columns = m_class.columns();
    for (int i = 0; i < columns.count(); ++i) {
        const StudentSheet::Cell& cell = gathered.cells[i];
        const QString& description = columns.descriptions()[i];
        const ClassGrades::CellState state = gathered.stateIn(i);
        const bool excused = state == ClassGrades::CellState::Excused;
        const bool extraCredit = policy && policy->ruleOf(description).extraCredit;
        Row row;
        row.description = description;
        row.possible = pointsText(columns.points()[i]);
        // An excused row shows what is possible but no score or percent.
        if (!excused) {
            row.score = StudentSheet::shownText(grades, cell);
            row.percent = percentOf(cell.value, columns.points()[i]);
        }
        QStringList marked;
        if (excused)
            marked.append(QStringLiteral("Excused"));
        if (state == ClassGrades::CellState::Missing)
            marked.append(QStringLiteral("Missing"));
        // dropped may be shorter than the columns; the bound check leaves the columns past its end
        // unmarked.
        if (i < result.dropped.size() && result.dropped[i])
            marked.append(QStringLiteral("Dropped"));
        if (extraCredit)
            marked.append(QStringLiteral("Extra credit"));
        row.mark = marked.join(QStringLiteral(", "));
        row.comment = m_class.comment(report.name, i);
        report.rows.append(row);
        // Work without a grade is missing, unless it is excused or only a bonus, or the policy
        // leaves it out of the grade until it is graded.
        if (extraCredit)
            continue;
        // A missing grade is listed as missing, marked true. An empty grade goes to notYetGraded
        // when a policy leaves ungraded work out; otherwise, including when there is no policy, it
        // is listed as missing, marked false. Other states are not listed.
        if (state == ClassGrades::CellState::Missing)
            report.missing.append({description, true});
        else if (state == ClassGrades::CellState::Empty && policy && !policy->ungradedCountsZero)
            report.notYetGraded.append(description);
        else if (state == ClassGrades::CellState::Empty)
            report.missing.append({description, false});
    }
    // Grades of no master description count in the total, so they are listed too.
    for (const GradeBook::GradeRecord& record : grades.records) {
        // columnOf gives count() for a description no column has. Only those records are added,
        // with no possible points and no percent.
        if (columns.columnOf(record.description) != columns.count())
            continue;
        Row row;
        row.description = record.description;
        row.score = record.grade.toText().trimmed();
        row.mark = QStringLiteral("Other grade");
        report.rows.append(row);
    }

    // The totals and the percentage as the student grades window shows them.
    const std::optional<qint32> total = gathered.total();
    report.total = GradeBook::totalText(total);
    report.totalPossible = GradeBook::totalText(m_class.totalPossible());
    // A student with nothing graded yet has no percentage, as in the sheet.
    const std::optional<double> quotient = m_class.ratio(gathered);
    // A student with graded work whose ratio cannot be worked out shows the not-known mark rather
    // than nothing.
    if (m_class.hasGradedWork(gathered))
        report.percentage = quotient ? Formats::percent(*quotient) : GradeBook::notKnownMark();
    if (!grades.problems.isEmpty())
        report.gradeProblem = grades.problems.join(QStringLiteral("; "));

    readReportCard(report, gathered);
    // Without a policy the report stops after the report card, with no policy grade, letter or
    // categories.
    if (!policy)
        return;
    if (result.notKnown)
        report.policyGrade = GradeBook::notKnownMark();
    else if (result.grade)
        report.policyGrade = Formats::percent(GradingPolicy::rounded(*result.grade) / 100.0);
    report.letter = result.letter;
    const bool weighted = policy->mode == GradingPolicy::Mode::Weighted;
    for (const GradingPolicy::CategoryResult& category : std::as_const(result.categories)) {
        // Other is shown only when something of it counts.
        if (&category == &result.categories.constLast() && category.empty())
            continue;
        CategoryRow row;
        row.name = category.name;
        // Weights are shown only in weighted mode.
        if (weighted)
            row.weight = Formats::number(category.weight) + QLatin1Char('%');
        row.earned = Formats::number(category.earned);
        row.possible = Formats::number(category.possible);
        row.percent = percentOf(category.earned, category.possible);
        report.categories.append(row);
    }
}

void ClassReports::readReportCard(Student& report, const ClassGrades::Student& gathered) const {
    // There is no report card without grading periods or without period grades for this student.
    if (!m_class.periods() || gathered.periods.isEmpty())
        return;
    const QList<SchoolYear::Period>& periods = m_class.year()->periods;
    // Both lists bound the loop, so when their sizes differ the surplus is dropped rather than
    // read past either list's end.
    for (qsizetype i = 0; i < periods.size() && i < gathered.periods.size(); ++i) {
        // A closed period reports the grade kept when it was closed.
        const ClassGrades::PeriodGrade given = gathered.periodGrade(int(i));
        report.reportCard.append({periods[i].name,
                                  ClassGrades::gradeText(given.grade, given.notKnown), given.letter,
                                  given.kept ? QStringLiteral("Closed") : QString()});
    }
    // An exam the final grade counts on its own is a row of the card of its own.
    for (int exam = 0; exam < m_class.periods()->components() && exam < gathered.components.size();
         ++exam) {
        const GradingPolicy::Result& result = gathered.components[exam];
        report.reportCard.append(
            {m_class.columns().descriptions()[m_class.periods()->componentColumn(exam)],
             ClassGrades::gradeText(result.grade, result.notKnown),
             result.letter,
             {}});
    }
    // The final grade is always the card's last row.
    report.reportCard.append({QStringLiteral("Final (so far)"),
                              ClassGrades::gradeText(gathered.final.grade, gathered.final.notKnown),
                              gathered.final.letter,
                              {}});
}

void ClassReports::readStandards(Student& report, const ClassGrades::Student& gathered) const {
    // There are no standard rows when the class has no standards.
    if (!m_class.standards())
        return;
    const Standards::Settings& settings = m_class.standards()->settings();
    // Both lists bound the loop here too, pairing each standard with the student's level at the
    // same index.
    for (qsizetype i = 0; i < settings.standards.size() && i < gathered.standards.size(); ++i) {
        const Standards::StudentLevel& of = gathered.standards[i];
        StandardRow row;
        row.code = settings.standards[i].code;
        row.description = settings.standards[i].description;
        if (of.level) {
            row.level = StandardLevels::levelText(*of.level);
            row.word = settings.wordReached(*of.level);
        }
        for (const Standards::Evidence& piece : of.evidence)
            row.evidence.append({piece.description,
                                 piece.due.isValid() ? Formats::shortDate(piece.due) : QString(),
                                 Formats::number(piece.level), piece.typed});
        report.standards.append(row);
    }
}

} // namespace ProgressReport
