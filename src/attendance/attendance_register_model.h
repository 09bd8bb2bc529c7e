#pragma once

#include "attendance_codes.h"
#include "attendance_summary.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

// The register as a table: a row for each student of the roster, a column for each school day
// shown, then the summary columns counted over those days.
class AttendanceRegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString student;
        Attendance::Days days;
        // Why the student takes no entry (files the store refuses); empty when the row is open.
        QString refusal;
    };
    enum class SummaryColumn { Absent, Excused, Tardies, LeftEarly, SchoolDays, Rate, Chronic };
    static constexpr int kSummaryColumns = 7;

    using QAbstractTableModel::QAbstractTableModel;

    void reset(QList<Row> rows, QList<QDate> days, const QDate& today);
    // The student's days read afresh after a change.
    void setDays(int row, Attendance::Days days);
    // The share of school days missed from which the summary flags a student, as a percent.
    void setChronicPercent(int percent);
    // The row of a student; -1 for none.
    int rowOf(const QString& student) const;

    const Row& rowAt(int row) const { return m_rows[row]; }
    int dayCount() const { return int(m_days.size()); }
    // Invalid for a summary column.
    QDate dayAt(int column) const;
    // The column of the last day shown on or before the date; 0 before the first.
    int columnNearest(const QDate& date) const;
    Attendance::Code codeAt(int row, int column) const;
    AttendanceSummary::Summary summaryOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant dayData(const Row& row, const QDate& day, int role) const;
    QVariant summaryData(int row, SummaryColumn column, int role) const;

    QList<Row> m_rows;
    QList<QDate> m_days;
    QDate m_today;
    int m_chronicPercent = Attendance::kDefaultChronicPercent;
};
