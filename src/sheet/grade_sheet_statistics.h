#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <optional>

class GradeSheetModel;

// How a column's numbers spread: how many there are, their mean, median, lowest, highest and
// standard deviation (of the whole class, not of a sample).
struct ColumnStatistics {
    int count = 0;
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> lowest;
    std::optional<double> highest;
    std::optional<double> deviation;

    static ColumnStatistics of(QList<double> values);
};

// The statistics rows under the sheet: one row per measure, one column per column of the sheet
// (the first holds the measure's name). Follows every change of the sheet.
class GradeSheetStatisticsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Measure { Count, Mean, Median, Lowest, Highest, Deviation, MeasureCount };

    explicit GradeSheetStatisticsModel(const GradeSheetModel* sheet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QString text(int measure, int column) const;
    const ColumnStatistics& column(int column) const { return m_columns[column]; }
    static QString measureName(int measure);

private:
    void recompute();
    void recomputeColumns(int first, int last);
    // The statistics of the columns from `first` to `last`.
    QList<ColumnStatistics> statisticsOf(int first, int last) const;

    const GradeSheetModel* m_sheet;
    QList<ColumnStatistics> m_columns;
};
