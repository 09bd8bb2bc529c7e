/*
 * Presents a class's attendance as a table model: one row per student, one column per shown school
 * day, then seven summary columns worked out from each row's days. reset replaces rows, days and
 * today in one go, setDays swaps one student's days, and setChronicPercent changes the threshold
 * the summaries use; each tells attached views which cells to redraw. data splits each index at
 * dayCount: day columns read the entry for that date, and the rest go to summaryData, which asks
 * AttendanceSummary on every call. A non-empty refusal on a row blanks its summaries and keeps its
 * cells from being selected.
 */
#include "attendance_register_model.h"

#include <QLocale>

namespace {
QString summaryHeading(AttendanceRegisterModel::SummaryColumn column) {
    using Column = AttendanceRegisterModel::SummaryColumn;
    switch (column) {
    case Column::Absent:
        return QStringLiteral("Days Absent");
    case Column::Excused:
        return QStringLiteral("Excused");
    case Column::Tardies:
        return QStringLiteral("Tardies");
    case Column::LeftEarly:
        return QStringLiteral("Left Early");
    case Column::SchoolDays:
        return QStringLiteral("School Days");
    case Column::Rate:
        return QStringLiteral("Rate");
    case Column::Chronic:
        return QStringLiteral("Chronic");
    }
    // Reached only for a value outside the enumerators, and gives an empty heading.
    return {};
}

QString longDate(const QDate& day) {
    // A fixed US English locale keeps spoken and tooltip dates the same whatever the system's
    // language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QLocale::LongFormat);
}
} // namespace

void AttendanceRegisterModel::reset(QList<Row> rows, QList<QDate> days, const QDate& today) {
    // The begin/end pair makes attached views drop their indexes, since row and column counts may
    // both change.
    beginResetModel();
    m_rows = std::move(rows);
    m_days = std::move(days);
    m_today = today;
    endResetModel();
}

void AttendanceRegisterModel::setDays(int row, Attendance::Days days) {
    m_rows[row].days = std::move(days);
    // The whole row is redrawn because the summary columns count over these days too.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void AttendanceRegisterModel::setChronicPercent(int percent) {
    // An unchanged percent sends no signal.
    if (percent == m_chronicPercent)
        return;
    m_chronicPercent = percent;
    // Only the summary columns, from dayCount to the last, depend on the percent; with no rows no
    // signal is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, dayCount()), index(rowCount() - 1, columnCount() - 1));
}

int AttendanceRegisterModel::rowOf(const QString& student) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows[row].student == student)
            return row;
    }
    return -1;
}

QDate AttendanceRegisterModel::dayAt(int column) const {
    return column >= 0 && column < dayCount() ? m_days[column] : QDate();
}

int AttendanceRegisterModel::columnNearest(const QDate& date) const {
    int column = 0;
    // Keeps the last column whose day is on or before the date and stops at the first later day;
    // for shown days 2, 3 and 4 of a month and the 3rd, columns 0 and 1 qualify and 1 is returned,
    // while the 1st leaves the starting 0.
    for (int i = 0; i < dayCount() && m_days[i] <= date; ++i)
        column = i;
    return column;
}

Attendance::Code AttendanceRegisterModel::codeAt(int row, int column) const {
    // A date with no entry yields the code of a default-constructed Entry.
    return m_rows[row].days.value(dayAt(column)).code;
}

AttendanceSummary::Summary AttendanceRegisterModel::summaryOf(int row) const {
    return AttendanceSummary::of(m_rows[row].days, m_days, m_today, m_chronicPercent);
}

int AttendanceRegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AttendanceRegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dayCount() + kSummaryColumns;
}

QVariant AttendanceRegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Row& row = m_rows[index.row()];
    // Columns below dayCount are days; the rest map onto SummaryColumn by subtracting it, so with
    // 20 days column 26 becomes 6, Chronic.
    if (index.column() < dayCount())
        return dayData(row, m_days[index.column()], role);
    return summaryData(index.row(), SummaryColumn(index.column() - dayCount()), role);
}

QVariant AttendanceRegisterModel::dayData(const Row& row, const QDate& day, int role) const {
    const Attendance::Entry entry = row.days.value(day);
    switch (role) {
    case Qt::DisplayRole:
        // Present is drawn as an empty cell so only exceptions stand out; every other code shows
        // its letter.
        return entry.code == Attendance::Code::Present ? QString()
                                                       : QString(Attendance::letterOf(entry.code));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        // A refused row's reason wins over any reason kept for the day.
        if (!row.refusal.isEmpty())
            return row.refusal;
        return entry.reason.isEmpty() ? QVariant() : QVariant(entry.reason);
    case Qt::AccessibleTextRole: {
        // A screen reader hears whose day it is, which day, and the code's word, never a bare
        // letter.
        const QString what = row.refusal.isEmpty() ? Attendance::wordOf(entry.code)
                                                   : QStringLiteral("no entry: ") + row.refusal;
        QString text = QStringLiteral("%1, %2: %3").arg(row.student, longDate(day), what);
        if (!entry.reason.isEmpty())
            text += QStringLiteral(", ") + entry.reason;
        return text;
    }
    default:
        return {};
    }
}

QVariant AttendanceRegisterModel::summaryData(int row, SummaryColumn column, int role) const {
    // Summary cells answer only these three roles; tooltips and all others stay empty.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::TextAlignmentRole)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (!m_rows[row].refusal.isEmpty())
        return column == SummaryColumn::Absent ? QVariant(m_rows[row].refusal) : QVariant();
    // Worked out afresh for each cell and role from the row's days, the shown days, today and the
    // chronic percent.
    const AttendanceSummary::Summary summary = summaryOf(row);
    QString text;
    switch (column) {
    case SummaryColumn::Absent:
        text = QString::number(summary.daysAbsent);
        break;
    case SummaryColumn::Excused:
        text = QString::number(summary.excused);
        break;
    case SummaryColumn::Tardies:
        text = QString::number(summary.tardies);
        break;
    case SummaryColumn::LeftEarly:
        text = QString::number(summary.leftEarly);
        break;
    case SummaryColumn::SchoolDays:
        text = QString::number(summary.schoolDaysSoFar);
        break;
    case SummaryColumn::Rate:
        // rate is a fraction shown as a percent with one decimal, so 0.9375 becomes 93.8%; no rate
        // gives an empty cell.
        text = summary.rate ? QString::number(*summary.rate * 100, 'f', 1) + QLatin1Char('%')
                            : QString();
        break;
    case SummaryColumn::Chronic:
        text = summary.chronic ? QStringLiteral("Chronic") : QString();
        break;
    }
    // An empty cell is read out as none, so the listener still hears the student and the heading.
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("%1, %2: %3")
            .arg(m_rows[row].student, summaryHeading(column),
                 text.isEmpty() ? QStringLiteral("none") : text);
    return text;
}

QVariant AttendanceRegisterModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
    if (orientation == Qt::Vertical) {
        // Vertical sections outside the rows give nothing, keeping the index into m_rows in range.
        if (section < 0 || section >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_rows[section].student;
        if (role == Qt::ToolTipRole && !m_rows[section].refusal.isEmpty())
            return m_rows[section].refusal;
        return {};
    }
    if (section < dayCount()) {
        const QDate day = m_days[section];
        // Shows the short weekday over month/day on two lines, in the same fixed locale as the
        // long date.
        if (role == Qt::DisplayRole)
            return QLocale(QLocale::English, QLocale::UnitedStates)
                .toString(day, QStringLiteral("ddd\nM/d"));
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return longDate(day);
        return {};
    }
    // Sections past the days name the summary column, counted from zero after the last day.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return summaryHeading(SummaryColumn(section - dayCount()));
    return {};
}

Qt::ItemFlags AttendanceRegisterModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Summary cells and refused rows stay enabled but can't be selected, so a selection holds only
    // day cells of open rows.
    if (index.column() >= dayCount() || !m_rows[index.row()].refusal.isEmpty())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
