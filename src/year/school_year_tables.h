#pragma once

#include "edit_table.h"
#include "school_year.h"

// A table of the school year.
class YearTable : public EditTable {
    Q_OBJECT
public:
    using EditTable::EditTable;

protected:
    // A new row with its first cell current and being edited.
    void editNewRow(int row);
    static QTableWidgetItem* textItem(const QString& text, bool editable);
    QString textAt(int row, int column) const;
};

// The grading periods: name, first and last day, weight (may be left empty) and whether the
// period is closed. A closed period keeps its name and days until it is reopened: the grades kept
// for it are known by its name, and its days say which work they were made of.
class PeriodTable : public YearTable {
    Q_OBJECT
public:
    enum Column { NameColumn, FirstColumn, LastColumn, WeightColumn, ClosedColumn };
    explicit PeriodTable(QWidget* parent);

    void setPeriods(const QList<SchoolYear::Period>& periods);
    // The periods as typed. A weight that is not a number is left out of its period and told in
    // `problems`, naming the period as the school year's own problems do.
    QList<SchoolYear::Period> periods(QStringList& problems) const;
    // A new period from the day after the last one ends (or from `today`), its name being typed.
    void addPeriod(const QDate& today);
    QString nameAt(int row) const { return textAt(row, NameColumn).trimmed(); }
    bool isClosed(int row) const;

private:
    int appendPeriod(const SchoolYear::Period& period);
};

// The days that are not school days: first and last day, and a name.
class DaysOffTable : public YearTable {
    Q_OBJECT
public:
    enum Column { FirstColumn, LastColumn, NameColumn };
    explicit DaysOffTable(QWidget* parent);

    void setDaysOff(const QList<SchoolYear::DaysOff>& daysOff);
    QList<SchoolYear::DaysOff> daysOff() const;
    // A new row of one day, its first day being chosen.
    void addDaysOff(const QDate& day);
};
