#include "progress_report.h"

#include "absence_file.h"
#include "cell_comments.h"
#include "drives.h"
#include "formats.h"
#include "roster.h"
#include "store_error.h"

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

ClassReports::ClassReports(const QString& classPath)
    : m_classPath(classPath), m_roster(Roster::names(classPath)), m_sharing(m_roster),
      m_master(GradeBook::readMasterGrades(classPath)), m_columns(m_master) {
    if (m_master.readFailure)
        m_warnings.append(
            QStringLiteral("The master grades could not be read to their end, so the reports "
                           "show only the assignments read before the problem: %1")
                .arg(m_master.readFailure->detail()));
    const GradingPolicy::Loaded policy = GradingPolicy::read(classPath);
    if (policy.failure)
        m_warnings.append(
            QStringLiteral("The grading policy of this class could not be read from its file "
                           "\"%1\", so the reports show the points figures only: %2")
                .arg(GradingPolicy::fileName(), policy.failure->detail()));
    m_policy = policy.policy;
    if (m_policy) {
        m_computation.emplace(*m_policy, m_columns.descriptions());
        m_policyLine = QStringLiteral("Grading policy: ") +
                       GradingPolicy::summary(*m_policy, m_columns.descriptions());
    }
    CellComments::Loaded comments = CellComments::read(classPath);
    if (comments.failure)
        m_warnings.append(
            QStringLiteral("The comments on grades could not be read from their file \"%1\", "
                           "so the reports show none: %2")
                .arg(CellComments::fileName(), comments.failure->detail()));
    m_comments = std::move(comments.comments);
}

Student ClassReports::student(const QString& name) const {
    Student report;
    report.name = name;
    report.problem = GradeBook::studentFiles(name, m_sharing).problem;
    if (!report.problem.isEmpty())
        return report;
    try {
        readFigures(report);
    } catch (const StoreError& error) {
        // Reading a grade file never throws today; should it, the page still says why.
        report = {};
        report.name = name;
        report.problem = error.detail();
        return report;
    }
    try {
        if (const std::optional<QStringList> days = AbsenceFile::days(m_classPath, name))
            report.absentDays = *days;
    } catch (const StoreError& error) {
        report.absentDays.clear();
        report.absenceProblem = error.detail();
    }
    return report;
}

void ClassReports::readFigures(Student& report) const {
    const QString& name = report.name;
    const GradeBook::StudentGrades grades =
        GradeBook::readStudentGrades(Paths::gradeFile(m_classPath, name));
    const QList<StudentSheet::Cell> cells = m_columns.cellsOf(grades);
    const QHash<QString, GradingPolicy::Mark> marks =
        m_policy ? m_policy->marks.value(name) : QHash<QString, GradingPolicy::Mark>();
    GradingPolicy::Result result;
    if (m_computation)
        result = m_computation->of(m_columns.countedCells(cells, marks));
    const QHash<QString, QString> comments = m_comments.value(name);

    const QStringList& descriptions = m_columns.descriptions();
    for (int i = 0; i < m_columns.count(); ++i) {
        const StudentSheet::Cell& cell = cells[i];
        const QString& description = descriptions[i];
        const GradingPolicy::Mark mark = marks.value(description, GradingPolicy::Mark::None);
        const bool excused = mark == GradingPolicy::Mark::Excused;
        // A grade stored since the work was marked missing ends the mark, as on the sheet.
        const bool missing = mark == GradingPolicy::Mark::Missing && cell.records == 0;
        const bool extraCredit = m_policy && m_policy->ruleOf(description).extraCredit;
        Row row;
        row.description = description;
        row.possible = pointsText(m_columns.points()[i]);
        if (!excused) {
            row.score = StudentSheet::shownText(grades, cell);
            row.percent = percentOf(cell.value, m_columns.points()[i]);
        }
        QStringList marked;
        if (excused)
            marked.append(QStringLiteral("Excused"));
        if (missing)
            marked.append(QStringLiteral("Missing"));
        if (i < result.dropped.size() && result.dropped[i])
            marked.append(QStringLiteral("Dropped"));
        if (extraCredit)
            marked.append(QStringLiteral("Extra credit"));
        row.mark = marked.join(QStringLiteral(", "));
        row.comment = comments.value(description);
        report.rows.append(row);
        // Work without a grade is missing, unless it is excused or only a bonus.
        if (cell.records == 0 && !excused && !extraCredit)
            report.missing.append({description, missing});
    }
    // Grades of no master description count in the total, so they are listed too.
    for (const GradeBook::GradeRecord& record : grades.records) {
        if (m_columns.columnOf(record.description) != m_columns.count())
            continue;
        Row row;
        row.description = record.description;
        row.score = record.grade.toText().trimmed();
        row.mark = QStringLiteral("Other grade");
        report.rows.append(row);
    }

    // The totals and the percentage as the student grades window shows them.
    const std::optional<qint32> possible = m_master.totalIn(GradeBook::TotalWidth::StudentWindow);
    const std::optional<qint32> total =
        grades.total ? std::optional<qint32>(*grades.total) : std::nullopt;
    report.total = GradeBook::totalText(total);
    report.totalPossible = GradeBook::totalText(possible);
    const std::optional<double> quotient = GradeBook::ratio(total, possible);
    report.percentage = quotient ? Formats::percent(*quotient) : GradeBook::notKnownMark();
    if (!grades.problems.isEmpty())
        report.gradeProblem = grades.problems.join(QStringLiteral("; "));

    if (!m_policy)
        return;
    if (result.notKnown)
        report.policyGrade = GradeBook::notKnownMark();
    else if (result.grade)
        report.policyGrade = Formats::percent(GradingPolicy::rounded(*result.grade) / 100.0);
    report.letter = result.letter;
    const bool weighted = m_policy->mode == GradingPolicy::Mode::Weighted;
    for (const GradingPolicy::CategoryResult& category : std::as_const(result.categories)) {
        // Other is shown only when something of it counts.
        if (&category == &result.categories.constLast() && category.empty())
            continue;
        CategoryRow row;
        row.name = category.name;
        if (weighted)
            row.weight = Formats::number(category.weight) + QLatin1Char('%');
        row.earned = Formats::number(category.earned);
        row.possible = Formats::number(category.possible);
        row.percent = percentOf(category.earned, category.possible);
        report.categories.append(row);
    }
}

} // namespace ProgressReport
