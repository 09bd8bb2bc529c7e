#pragma once

#include "class_grades.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Each grading period's points, as the total and percentage are for all the work: the grades of
// the period's work added up, against the points possible of that work. The sheet's period
// columns and a period's exports both count them here.
class PeriodPoints {
public:
    // The periods of the class's school year; none without one.
    void load(const ClassGrades::Class& gathered);
    int count() const { return int(m_names.size()); }
    const QString& name(int period) const { return m_names[period]; }
    // Empty when a grade of the period is no number, or the student's files are not read.
    std::optional<double> total(const ClassGrades::Student& student, int period) const;
    // In percent; empty as the total is, or when the points possible are not known or 0.
    std::optional<double> percent(const ClassGrades::Student& student, int period) const;
    // Empty when some of the period's points possible are no number.
    const std::optional<double>& possible(int period) const { return m_possible[period]; }

    // The master descriptions (counted from 0) of a period's work, or all of them without a
    // period: what an export of the period sends. Throws StoreError(InvalidValue) for a period
    // the class's school year does not have (it changed since the period was chosen).
    static QList<int> workOf(const ClassGrades::Class& gathered, std::optional<int> period);

private:
    QStringList m_names;
    // The master descriptions of each period's work, counted from 0.
    QList<QList<int>> m_work;
    QList<std::optional<double>> m_possible;
};
