#pragma once

#include "grade_book.h"
#include "grading_policy.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One student's grades laid against the master descriptions of a class: a cell for each
// description, in file order, holding the student's records of it, and one more for the grades
// of no master description. The grade sheet shows a student's row this way and the progress
// report a student's page, so that the two show the same figures.
namespace StudentSheet {

struct Cell {
    // How many records of the description the student has.
    int records = 0;
    // Where the first of them stands in the student's records; -1 without one.
    int firstRecord = -1;
    // The grade of a single record as read, or the sum of several (GradeBook::sumOfGrades);
    // empty when one of them is no number.
    std::optional<double> value;
    // What a cell of several records shows: their sum, or their grades joined by " + " when
    // they cannot be added up. Empty for a cell of one record, which shows it as stored.
    QString shown;
};

// The master descriptions of a class, each once, with their points added up.
class Columns {
public:
    explicit Columns(const GradeBook::MasterGrades& master);
    Columns() = default;

    const QStringList& descriptions() const { return m_descriptions; }
    // The points possible of each description; empty where they are no number.
    const QList<std::optional<double>>& points() const { return m_points; }
    int count() const { return int(m_descriptions.size()); }
    // The column of a description, or count() (the cell of the other grades) for none.
    int columnOf(const QString& description) const {
        return m_columnOf.value(description, count());
    }

    // One cell per description, then the cell of the other grades.
    QList<Cell> cellsOf(const GradeBook::StudentGrades& grades) const;
    // The cells as the grading policy counts them, with the student's marks.
    QList<GradingPolicy::Cell> countedCells(const QList<Cell>& cells,
                                            const QHash<QString, GradingPolicy::Mark>& marks) const;

private:
    QStringList m_descriptions;
    QHash<QString, int> m_columnOf;
    QList<std::optional<double>> m_points;
};

// What a cell shows: its one grade as stored (trimmed), or the text made for several.
QString shownText(const GradeBook::StudentGrades& grades, const Cell& cell);

} // namespace StudentSheet
