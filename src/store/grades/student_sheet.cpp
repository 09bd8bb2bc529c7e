#include "student_sheet.h"

#include "formats.h"

namespace StudentSheet {

Columns::Columns(const GradeBook::MasterGrades& master) {
    for (const GradeBook::DescriptionPoints& column : GradeBook::pointsByDescription(master)) {
        m_columnOf.insert(column.description, int(m_descriptions.size()));
        m_descriptions.append(column.description);
        m_points.append(column.points);
    }
}

QList<Cell> Columns::cellsOf(const GradeBook::StudentGrades& grades) const {
    // Most cells hold one record: those keep where it is and show it when asked. Only a
    // description with several records gathers them, to add them up.
    const QList<GradeBook::GradeRecord>& records = grades.records;
    QList<Cell> cells(count() + 1);
    QList<int> columnOfRecord(records.size());
    // A grade file mostly lists the descriptions in the master order, so the column after the
    // last one found is tried before the look-up.
    int next = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& description = records[i].description;
        const int at =
            next < count() && m_descriptions[next] == description ? next : columnOf(description);
        next = at + 1;
        columnOfRecord[i] = at;
        Cell& cell = cells[at];
        if (cell.records++ == 0) {
            cell.firstRecord = int(i);
            cell.value = records[i].number;
        }
    }
    QHash<int, QList<const GradeBook::GradeRecord*>> several;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (cells[columnOfRecord[i]].records > 1)
            several[columnOfRecord[i]].append(&records[i]);
    }
    for (auto it = several.cbegin(); it != several.cend(); ++it) {
        Cell& cell = cells[it.key()];
        cell.value = GradeBook::sumOfGrades(it.value());
        if (cell.value) {
            cell.shown = Formats::number(*cell.value);
        } else {
            QStringList texts;
            for (const GradeBook::GradeRecord* record : it.value())
                texts.append(record->grade.toText().trimmed());
            cell.shown = texts.join(QStringLiteral(" + "));
        }
    }
    return cells;
}

QList<GradingPolicy::Cell>
Columns::countedCells(const QList<Cell>& cells,
                      const QHash<QString, GradingPolicy::Mark>& marks) const {
    QList<GradingPolicy::Cell> counted(count());
    for (int i = 0; i < count(); ++i) {
        counted[i].possible = m_points[i];
        counted[i].graded = cells[i].records > 0;
        counted[i].earned = cells[i].value;
        if (!marks.isEmpty())
            counted[i].mark = marks.value(m_descriptions[i], GradingPolicy::Mark::None);
    }
    return counted;
}

QString shownText(const GradeBook::StudentGrades& grades, const Cell& cell) {
    if (cell.records != 1)
        return cell.shown;
    return grades.records[cell.firstRecord].grade.toText().trimmed();
}

} // namespace StudentSheet
