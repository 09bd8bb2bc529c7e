/*
 * Levels works out, once for a whole class in its constructor, which master columns give evidence
 * on each standard and in what order. evidenceOf then turns one student's cells and marks into the
 * evidence on one standard, going through those columns only. levelsOf does the same for each
 * standard in turn and reduces the evidence to a level with StandardLevels::levelOf, optionally
 * keeping only a grading period's columns. setTyped keeps the typed levels in the held settings in
 * step with the file.
 */
#include "standard_evidence.h"

#include <algorithm>

namespace Standards {

// For work missing from `dates`, value() gives a default entry, whose due date is an invalid
// QDate. Each column is added to the list of every code its description is aligned to, in master
// order, before the sort.
Levels::Levels(Settings settings, const StudentSheet::Columns& columns,
               const WorkDates::ByDescription& dates)
    : m_settings(std::move(settings)), m_columns(columns) {
    m_dueOf.reserve(m_columns.count());
    for (int column = 0; column < m_columns.count(); ++column) {
        const QString& description = m_columns.descriptions()[column];
        m_dueOf.append(dates.value(description).due);
        for (const QString& code : m_settings.alignments.value(description))
            m_columnsOf[code].append(column);
    }
    // Master order among work of one due date, and for the undated after all the dated.
    for (QList<int>& aligned : m_columnsOf) {
        // The sort is stable, so columns of one due date, and all undated ones, keep master order.
        // Dated columns sort before undated ones. For example, column 0 undated, column 1 due on
        // day 5 and column 2 due on day 3 give the order 2, 1, 0.
        std::stable_sort(aligned.begin(), aligned.end(), [this](int a, int b) {
            const QDate& first = m_dueOf[a];
            const QDate& second = m_dueOf[b];
            if (first.isValid() != second.isValid())
                return first.isValid();
            return first < second;
        });
    }
}

// Clearing a level removes the key from the held settings, so the evidence falls back to the grade
// or mark.
void Levels::setTyped(const EvidenceKey& key, std::optional<int> level) {
    if (level)
        m_settings.typed.insert(key, *level);
    else
        m_settings.typed.remove(key);
}

// A typed level is taken before the cell is looked at. It stands even for a student whose cells
// are empty, or for work that is ungraded or excused.
QList<Evidence> Levels::evidenceOf(const QString& student, const QList<StudentSheet::Cell>& cells,
                                   const QList<GradingPolicy::Mark>& marks,
                                   const QString& code) const {
    const Settings& settings = m_settings;
    const QList<int> aligned = m_columnsOf.value(code);
    QList<Evidence> evidence;
    evidence.reserve(aligned.size());
    const int lowest = settings.scale().lowest;
    for (const int column : aligned) {
        const QString& description = m_columns.descriptions()[column];
        Evidence piece;
        piece.description = description;
        piece.due = m_dueOf[column];
        const auto typed = settings.typed.constFind({student, description, code});
        if (typed != settings.typed.constEnd()) {
            piece.level = *typed;
            piece.typed = true;
            evidence.append(piece);
            continue;
        }
        // Columns past the end of `cells` give nothing, which covers a student with no cells at
        // all.
        if (column >= cells.size())
            continue;
        const StudentSheet::Cell& cell = cells[column];
        // Without marks, each cell counts as having no mark.
        const GradingPolicy::Mark mark =
            marks.isEmpty() ? GradingPolicy::Mark::None : marks[column];
        switch (GradingPolicy::stateOf(cell.records > 0, cell.value.has_value(), mark)) {
        case GradingPolicy::CellState::Graded: {
            const std::optional<double> points = m_columns.points()[column];
            // Work with no points, zero points or NaN points gives no level, since no percentage
            // can be made. For example, 18 of 20 points is 90%, which the default bands make level
            // 4.
            if (!points || !(*points > 0) || !cell.value)
                continue;
            piece.level = settings.levelOfPercent(*cell.value / *points * 100);
            break;
        }
        case GradingPolicy::CellState::Missing:
            if (!settings.missingGivesLowest)
                continue;
            piece.level = lowest;
            break;
        default:
            continue;
        }
        evidence.append(piece);
    }
    return evidence;
}

// The period filter is applied after evidenceOf, so typed evidence on work outside the period is
// dropped too. A standard left without evidence gets an empty level.
QList<StudentLevel> Levels::levelsOf(const QString& student, const QList<StudentSheet::Cell>& cells,
                                     const QList<GradingPolicy::Mark>& marks,
                                     const QList<int>* periodColumns) const {
    QList<StudentLevel> levels;
    levels.reserve(m_settings.standards.size());
    for (const Standard& standard : m_settings.standards) {
        StudentLevel of;
        of.code = standard.code;
        of.evidence = evidenceOf(student, cells, marks, standard.code);
        if (periodColumns) {
            of.evidence.removeIf([&](const Evidence& piece) {
                return !periodColumns->contains(m_columns.columnOf(piece.description));
            });
        }
        QList<double> found;
        found.reserve(of.evidence.size());
        for (const Evidence& piece : of.evidence)
            found.append(piece.level);
        of.level = StandardLevels::levelOf(found, m_settings.choice, m_settings.scale());
        levels.append(std::move(of));
    }
    return levels;
}

} // namespace Standards
