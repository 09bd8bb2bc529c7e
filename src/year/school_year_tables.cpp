/*
 * Shows the school year as two editable tables and reads it back from them. PeriodTable and
 * DaysOffTable each fill themselves from a list of SchoolYear records, one row for each record in
 * list order, and rebuild that list from whatever the cells hold when asked, so the tables are the
 * only copy of the teacher's edits. Day cells are made with dateItem, read with dateAt and edited
 * through one DayDelegate shared by both day columns of a table. New rows always go at the end and
 * are handed to editNewRow, which makes their first cell current and opens its editor.
 */
#include "school_year_tables.h"

#include "formats.h"
#include "numbers.h"

#include <QHeaderView>

namespace {
// The shortest text that reads back as the same number, so 0.25 shows as "0.25" rather than with
// padded digits; no weight gives an empty cell, which periods() reads back as no weight.
QString weightText(const std::optional<double>& weight) {
    return weight ? QString::number(*weight, 'g', QLocale::FloatingPointShortest) : QString();
}

QString closedText(bool closed) {
    return closed ? QStringLiteral("Yes") : QStringLiteral("No");
}

// "Period 2 (Q2)": as the teacher finds the row.
QString periodRow(int row, const QString& name) {
    // The row is counted from zero: row 1 named " Q2 " gives "Period 2 (Q2)", and a blank name
    // gives just "Period 2".
    const QString numbered = QStringLiteral("Period %1").arg(row + 1);
    return name.trimmed().isEmpty() ? numbered
                                    : QStringLiteral("%1 (%2)").arg(numbered, name.trimmed());
}
} // namespace

// The table takes focus first so the editor opens in the focused table; the scroll brings the new
// last row into view before its first cell is edited.
void YearTable::editNewRow(int row) {
    setFocus();
    setCurrentCell(row, 0);
    scrollToItem(item(row, 0));
    editItem(item(row, 0));
}

QTableWidgetItem* YearTable::textItem(const QString& text, bool editable) {
    auto* cell = new QTableWidgetItem(text);
    // Only enabled and selectable: the cell can still be chosen, as closing or reopening a period
    // needs, but no editor opens on it.
    if (!editable)
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QString YearTable::textAt(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // A cell that was never set reads as empty text.
    return cell ? cell->text() : QString();
}

PeriodTable::PeriodTable(QWidget* parent)
    : YearTable({QStringLiteral("Name"), QStringLiteral("First Day"), QStringLiteral("Last Day"),
                 QStringLiteral("Weight"), QStringLiteral("Closed")},
                parent) {
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    auto* days = new DayDelegate(this);
    setItemDelegateForColumn(FirstColumn, days);
    setItemDelegateForColumn(LastColumn, days);
}

void PeriodTable::setPeriods(const QList<SchoolYear::Period>& periods) {
    // Clearing every row first makes loading replace what was shown rather than add to it.
    setRowCount(0);
    for (const SchoolYear::Period& period : periods)
        appendPeriod(period);
}

int PeriodTable::appendPeriod(const SchoolYear::Period& period) {
    const int row = rowCount();
    insertRow(row);
    // A closed period locks its name and days, but its weight stays editable.
    const bool open = !period.closed;
    setItem(row, NameColumn, textItem(period.name, open));
    setItem(row, FirstColumn, dateItem(period.first, open));
    setItem(row, LastColumn, dateItem(period.last, open));
    setItem(row, WeightColumn, textItem(weightText(period.weight), true));
    auto* closed = textItem(closedText(period.closed), false);
    // The flag is kept as data so isClosed reads it directly rather than from the "Yes" or "No"
    // text.
    closed->setData(Qt::UserRole, period.closed);
    setItem(row, ClosedColumn, closed);
    return row;
}

QList<SchoolYear::Period> PeriodTable::periods(QStringList& problems) const {
    QList<SchoolYear::Period> periods;
    for (int row = 0; row < rowCount(); ++row) {
        SchoolYear::Period period;
        period.name = textAt(row, NameColumn);
        period.first = dateAt(row, FirstColumn);
        period.last = dateAt(row, LastColumn);
        period.closed = isClosed(row);
        // An empty weight means none; a weight that fails to parse is reported and the period is
        // still appended without it, so the list keeps one period for each row.
        const QString weight = textAt(row, WeightColumn).trimmed();
        if (!weight.isEmpty()) {
            bool ok = false;
            const double number = Numbers::parseNumber(weight, &ok);
            if (ok)
                period.weight = number;
            else
                problems.append(QStringLiteral("%1: the weight \"%2\" is not a number.")
                                    .arg(periodRow(row, period.name), weight));
        }
        periods.append(period);
    }
    return periods;
}

void PeriodTable::addPeriod(const QDate& today) {
    // Finds the latest valid last day over all rows; rows whose last day is not a valid date are
    // skipped.
    QDate latest;
    for (int row = 0; row < rowCount(); ++row) {
        const QDate last = dateAt(row, LastColumn);
        if (last.isValid() && (!latest.isValid() || last > latest))
            latest = last;
    }
    // A period ending on the last day of a month gives a new one from the first of the next month
    // to the last day of the month after it: two months less a day.
    const QDate first = latest.isValid() ? latest.addDays(1) : today;
    editNewRow(
        appendPeriod({QString(), first, first.addMonths(2).addDays(-1), std::nullopt, false}));
}

bool PeriodTable::isClosed(int row) const {
    const QTableWidgetItem* cell = item(row, ClosedColumn);
    // A row without a Closed cell counts as open.
    return cell && cell->data(Qt::UserRole).toBool();
}

DaysOffTable::DaysOffTable(QWidget* parent)
    : YearTable({QStringLiteral("First Day"), QStringLiteral("Last Day"), QStringLiteral("Name")},
                parent) {
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    auto* days = new DayDelegate(this);
    setItemDelegateForColumn(FirstColumn, days);
    setItemDelegateForColumn(LastColumn, days);
}

void DaysOffTable::setDaysOff(const QList<SchoolYear::DaysOff>& daysOff) {
    setRowCount(0);
    for (const SchoolYear::DaysOff& off : daysOff) {
        const int row = rowCount();
        insertRow(row);
        setItem(row, FirstColumn, dateItem(off.first, true));
        setItem(row, LastColumn, dateItem(off.last, true));
        setItem(row, NameColumn, textItem(off.name, true));
    }
}

QList<SchoolYear::DaysOff> DaysOffTable::daysOff() const {
    QList<SchoolYear::DaysOff> daysOff;
    for (int row = 0; row < rowCount(); ++row)
        daysOff.append(
            {dateAt(row, FirstColumn), dateAt(row, LastColumn), textAt(row, NameColumn)});
    return daysOff;
}

// A one-day row: first and last day are both `day`, and the name is left empty to be typed.
void DaysOffTable::addDaysOff(const QDate& day) {
    const int row = rowCount();
    insertRow(row);
    setItem(row, FirstColumn, dateItem(day, true));
    setItem(row, LastColumn, dateItem(day, true));
    setItem(row, NameColumn, textItem(QString(), true));
    editNewRow(row);
}
