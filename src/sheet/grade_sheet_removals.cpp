/*
 * Words the question asked before a value goes into a grade cell, naming what the value would take
 * away: a stored grade, an EX mark or an MI mark. The value is trimmed and uppercased, so "ex "
 * counts as EX and blanks count as clearing. Any other value is treated as a grade. listed joins
 * the sentences and caps how many are shown.
 */
#include "grade_sheet_removals.h"

#include "grade_sheet_model.h"

namespace {
// Any mark other than Excused reads as MI; callers pass only EX or MI marks.
QString markCode(GradingPolicy::Mark mark) {
    return mark == GradingPolicy::Mark::Excused ? QStringLiteral("EX") : QStringLiteral("MI");
}

// A list longer than this would make a question taller than the screen.
constexpr qsizetype longestList = 12;
} // namespace

namespace GradeSheetRemovals {
QString of(const GradeSheetModel& model, int row, int column, const QString& value) {
    if (model.kind(column) != GradeSheetModel::ColumnKind::Grade)
        return {};
    const QString student = model.studentName(row);
    const QString description = model.description(column);
    const GradingPolicy::Mark mark = model.mark(row, column);
    // A grade counts as stored when any of the student's records has this column's description.
    bool hasGrade = false;
    for (const GradeBook::GradeRecord& record : model.grades(row).records)
        hasGrade = hasGrade || record.description == description;
    const QString shown = model.text(row, column);
    const QString grade = QStringLiteral("the grade %1 stored for it").arg(shown);
    const QString code = value.trimmed().toUpper();
    QString doing;
    QStringList removed;
    if (code == QStringLiteral("EX")) {
        doing = QStringLiteral("Excusing %1 from %2").arg(student, description);
        if (hasGrade)
            removed.append(grade);
        if (mark == GradingPolicy::Mark::Missing)
            removed.append(QStringLiteral("the mark MI"));
    } else if (code == QStringLiteral("MI")) {
        doing = QStringLiteral("Marking %1 missing in %2").arg(student, description);
        if (mark == GradingPolicy::Mark::Excused)
            removed.append(QStringLiteral("the mark EX"));
    } else if (code.isEmpty()) {
        doing = QStringLiteral("Clearing %1 of %2").arg(description, student);
        // An excused cell shows its mark, not a grade stored since.
        if (hasGrade && mark != GradingPolicy::Mark::Excused)
            removed.append(grade);
        if (mark != GradingPolicy::Mark::None)
            removed.append(QStringLiteral("the mark ") + markCode(mark));
    } else {
        doing =
            QStringLiteral("Storing %1 for %2 in %3").arg(value.trimmed(), student, description);
        if (mark != GradingPolicy::Mark::None)
            removed.append(QStringLiteral("the mark ") + markCode(mark));
    }
    if (removed.isEmpty())
        return {};
    return QStringLiteral("%1 removes %2.").arg(doing, removed.join(QStringLiteral(" and ")));
}

// Fifteen sentences show the first 12, one to a line, then "... and 3 more."
QString listed(const QStringList& sentences) {
    QString text = sentences.mid(0, longestList).join(QLatin1Char('\n'));
    if (sentences.size() > longestList)
        text += QStringLiteral("\n... and %1 more.").arg(sentences.size() - longestList);
    return text;
}
} // namespace GradeSheetRemovals
