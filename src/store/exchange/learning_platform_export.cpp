#include "learning_platform_export.h"

#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "host_files.h"
#include "names.h"
#include "roster.h"
#include "student_sheet.h"

#include <QCollator>
#include <QStringList>
#include <algorithm>

namespace LearningPlatformExport {

namespace {
const QString kReadOnly = QStringLiteral("(read only)");

// The student's cell of a master description as the platform takes it.
QString scoreText(const GradeBook::StudentGrades& grades, const StudentSheet::Cell& cell,
                  GradingPolicy::Mark mark, bool& isText) {
    isText = false;
    // Excused wins over a grade stored since, as on the sheet.
    if (mark == GradingPolicy::Mark::Excused)
        return QStringLiteral("EX");
    if (cell.records == 0)
        return {};
    if (cell.value)
        return Formats::plainNumber(*cell.value);
    // A grade that is no number goes as the sheet shows it, for the import to point out.
    isText = true;
    return StudentSheet::shownText(grades, cell);
}
} // namespace

QByteArray bytes(const QString& classPath, const QString& className) {
    QStringList roster = Roster::names(classPath);
    // In the order the class roster lists the students: by name, equal names as in the file.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(roster.begin(), roster.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    const Names::FileSharing sharing(roster);
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    const StudentSheet::Columns columns(master);
    // A policy that cannot be read leaves the points figures alone, as on the sheet.
    const std::optional<GradingPolicy::Policy> policy = GradingPolicy::read(classPath).policy;
    std::optional<GradingPolicy::Computation> computation;
    if (policy)
        computation.emplace(*policy, columns.descriptions());
    const std::optional<qint32> possible = master.totalIn(GradeBook::TotalWidth::Sheet);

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
    for (const QString& description : columns.descriptions())
        add(description, true);
    add(QStringLiteral("Total"), true);
    add(QStringLiteral("Percent"), true);
    if (policy)
        add(QStringLiteral("Grade %"), true);
    endLine();

    add(QStringLiteral("    Points Possible"), true);
    for (int i = 0; i < 4; ++i)
        add(QString(), false);
    for (const std::optional<double>& points : columns.points())
        add(points ? Formats::plainNumber(*points) : GradeBook::notKnownMark(), !points);
    for (int i = 0; i < (policy ? 3 : 2); ++i)
        add(kReadOnly, true);
    endLine();

    for (const QString& name : roster) {
        add(name, true);
        for (int i = 0; i < 3; ++i)
            add(QString(), false);
        add(className, true);
        // A student whose files cannot be opened is listed without grades, as on the sheet.
        const bool open = GradeBook::studentFiles(name, sharing).open();
        GradeBook::StudentGrades grades;
        if (open)
            grades = GradeBook::readStudentGrades(Paths::gradeFile(classPath, name));
        const QList<StudentSheet::Cell> cells = columns.cellsOf(grades);
        const QHash<QString, GradingPolicy::Mark> marks =
            policy && open ? policy->marks.value(name) : QHash<QString, GradingPolicy::Mark>();
        for (int i = 0; i < columns.count(); ++i) {
            bool isText = false;
            const QString score = scoreText(
                grades, cells[i], marks.value(columns.descriptions()[i], GradingPolicy::Mark::None),
                isText);
            add(score, isText);
        }
        const std::optional<qint32> total =
            open && grades.total ? std::optional<qint32>(*grades.total) : std::nullopt;
        add(total ? Formats::number(*total) : GradeBook::notKnownMark(), !total);
        // Worked out as the sheet does, in percent and back, so that both round alike.
        const std::optional<double> quotient = GradeBook::ratio(total, possible);
        add(quotient ? Formats::percent(*quotient * 100.0 / 100.0) : GradeBook::notKnownMark(),
            !quotient);
        if (computation) {
            GradingPolicy::Result result;
            if (open)
                result = computation->of(columns.countedCells(cells, marks));
            if (result.notKnown)
                add(GradeBook::notKnownMark(), true);
            else
                add(result.grade ? Formats::percent(GradingPolicy::rounded(*result.grade) / 100.0)
                                 : QString(),
                    false);
        }
        endLine();
    }
    return Formats::csvDocument(lines);
}

QString defaultFileName(const QString& className, const QDate& date) {
    return className + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" platform.csv");
}

} // namespace LearningPlatformExport
