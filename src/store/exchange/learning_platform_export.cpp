#include "learning_platform_export.h"

#include "class_grades.h"
#include "formats.h"
#include "names.h"
#include "period_points.h"
#include "roster.h"
#include "student_details.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace LearningPlatformExport {

namespace {
const QString kReadOnly = QStringLiteral("(read only)");

// The student's cell of a master description as the platform takes it.
QString scoreText(const ClassGrades::Student& student, int column, bool& isText) {
    isText = false;
    const StudentSheet::Cell& cell = student.cells[column];
    switch (student.stateIn(column)) {
    case ClassGrades::CellState::Excused:
        return QStringLiteral("EX");
    case ClassGrades::CellState::Empty:
    case ClassGrades::CellState::Missing:
        return {};
    case ClassGrades::CellState::Graded:
        return Formats::plainNumber(*cell.value);
    case ClassGrades::CellState::Unreadable:
        break;
    }
    // A grade that is no number goes as the sheet shows it, for the import to point out.
    isText = true;
    return StudentSheet::shownText(student.grades, cell);
}

using AddField = std::function<void(const QString&, bool)>;

void addTotals(const AddField& add, const ClassGrades::Class& gathered,
               const ClassGrades::Student& student) {
    const std::optional<qint32> total = student.total();
    add(total ? Formats::number(*total) : GradeBook::notKnownMark(), !total);
    // Worked out as the sheet does, in percent and back, so that both round alike.
    // Nothing graded yet has no percentage, as in the sheet.
    const std::optional<double> quotient = gathered.ratio(student);
    if (!gathered.hasGradedWork(student))
        add(QString(), false);
    else
        add(quotient ? Formats::percent(*quotient * 100.0 / 100.0) : GradeBook::notKnownMark(),
            !quotient);
    if (gathered.policy()) {
        const GradingPolicy::Result& result = student.result;
        add(ClassGrades::gradeText(result.grade, result.notKnown), result.notKnown);
    }
}

// A period's figures as the sheet's columns of the period show them.
void addPeriodTotals(const AddField& add, const ClassGrades::Student& student,
                     const PeriodPoints& points, int period) {
    const std::optional<double> total = points.total(student, period);
    add(total ? Formats::number(*total) : GradeBook::notKnownMark(), !total);
    const std::optional<double> percent = points.percent(student, period);
    add(percent ? Formats::percent(*percent / 100.0) : GradeBook::notKnownMark(), !percent);
    const ClassGrades::PeriodGrade grade = student.periodGrade(period);
    add(ClassGrades::gradeText(grade.grade, grade.notKnown), grade.notKnown);
}
} // namespace

QByteArray bytes(const QString& classPath, const QString& className, std::optional<int> period) {
    const ClassGrades::Class gathered(classPath);
    const QList<int> work = PeriodPoints::workOf(gathered, period);
    PeriodPoints periodPoints;
    if (period)
        periodPoints.load(gathered);
    const QStringList roster = Roster::inListOrder(gathered.roster());
    const StudentSheet::Columns& columns = gathered.columns();
    // A policy that cannot be read leaves the points figures alone, as on the sheet; a period
    // has its grade either way, worked out from its points without a policy.
    const bool policy = gathered.policy().has_value() || period;
    // Details that cannot be read would send a student without the ID the platform knows.
    const StudentDetails::Loaded details = StudentDetails::load(classPath);
    if (details.failure)
        throw *details.failure;
    const QString totals = period ? periodPoints.name(*period) + QLatin1Char(' ') : QString();

    QStringList lines;
    QStringList fields;
    const auto endLine = [&lines, &fields] {
        lines.append(fields.join(QLatin1Char(',')));
        fields.clear();
    };
    const auto add = [&fields](const QString& text, bool isText) {
        fields.append(Formats::csvField(text, isText));
    };

    for (const char* heading : {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"})
        add(QString::fromLatin1(heading), true);
    for (int i : work)
        add(columns.descriptions()[i], true);
    add(totals + QStringLiteral("Total"), true);
    add(totals + QStringLiteral("Percent"), true);
    if (policy)
        add(totals + QStringLiteral("Grade %"), true);
    endLine();

    add(QStringLiteral("    Points Possible"), true);
    for (int i = 0; i < 4; ++i)
        add(QString(), false);
    for (int i : work) {
        const std::optional<double>& points = columns.points()[i];
        add(points ? Formats::plainNumber(*points) : GradeBook::notKnownMark(), !points);
    }
    for (int i = 0; i < (policy ? 3 : 2); ++i)
        add(kReadOnly, true);
    endLine();

    for (const QString& name : roster) {
        // Surname first, as the platforms write the column and match on it.
        add(Names::lastNameFirst(name), true);
        add(QString(), false);
        add(details.details.value(name).studentId, true);
        add(QString(), false);
        add(className, true);
        // A student whose files cannot be opened is listed without grades, as on the sheet.
        const ClassGrades::Student student = gathered.student(name);
        for (int i : work) {
            bool isText = false;
            const QString score = scoreText(student, i, isText);
            add(score, isText);
        }
        if (period)
            addPeriodTotals(add, student, periodPoints, *period);
        else
            addTotals(add, gathered, student);
        endLine();
    }
    return Formats::csvDocument(lines);
}

QString defaultFileName(const QString& className, const QDate& date) {
    return className + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" platform.csv");
}

} // namespace LearningPlatformExport
