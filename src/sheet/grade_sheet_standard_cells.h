#pragma once

#include "class_grades.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The cells of the sheet's standard columns: for each master description aligned to standards,
// a column a standard, each cell a student's evidence of that work on that standard, the level
// typed or the one the work's grade gives. The sheet's model keeps them after its own columns
// and hands their cells and headings here; what each student's evidence is comes from the class
// as gathered, so that these cells, the Standards view and the evidence list never differ.
class GradeSheetStandardCells {
public:
    struct Column {
        // The master description's column, counted from 0.
        int work = 0;
        QString description;
        QString code;
        // The standard's place in the class's order, and what it says.
        int standard = 0;
        QString title;
    };

    // The columns of the class's aligned work, in master order, each work's standards in the
    // order of its alignment; none without standards.
    void load(const ClassGrades::Class& gathered);
    int count() const { return int(m_columns.size()); }
    const Column& column(int index) const { return m_columns[index]; }
    // The columns of a master description's work (counted from 0), as indexes here.
    QList<int> columnsOf(int work) const { return m_ofWork.value(work); }
    // The level the teacher typed, as the file holds it; none where the grade gives it.
    std::optional<int> typed(const ClassGrades::Student& student, int index) const;
    QString text(const ClassGrades::Student& student, int index) const;
    // The roles of the model (its SortRole and IsTextRole among them).
    QVariant data(const ClassGrades::Student& student, int index, int role) const;
    QVariant headerData(int index, int role) const;
    // "Quiz 1: RP.1", as a screen reader names the column.
    QString heading(int index) const;

private:
    // The student's evidence of the column's work on its standard; none without.
    const Standards::Evidence* evidenceOf(const ClassGrades::Student& student, int index) const;
    // Where the level comes from, in the teacher's words: "typed", "from the grade".
    QString origin(const ClassGrades::Student& student, int index,
                   const Standards::Evidence& piece) const;

    QList<Column> m_columns;
    QHash<int, QList<int>> m_ofWork;
    QList<Standards::Level> m_levels;
};
