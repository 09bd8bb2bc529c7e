/*
 * Computes the statistics rows under the grade sheet. ColumnStatistics::of reduces one column's
 * numbers to count, mean, median, lowest, highest and population deviation. The model keeps one
 * ColumnStatistics per sheet column in m_columns, indexed by the sheet's own column numbers. A
 * reset of the sheet rebuilds them all, while dataChanged recomputes only the changed columns.
 * text() then formats each measure for display, with column 0 holding the measure names.
 */
#include "grade_sheet_statistics.h"

#include "formats.h"
#include "grade_sheet_model.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// Takes its list by value because nth_element below reorders it.
ColumnStatistics ColumnStatistics::of(QList<double> values) {
    ColumnStatistics statistics;
    statistics.count = int(values.size());
    // No numbers: count stays 0 and every measure stays empty, so text() shows it blank.
    if (values.isEmpty())
        return statistics;
    double sum = 0;
    for (double value : values)
        sum += value;
    const double mean = sum / double(values.size());
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    statistics.mean = mean;
    statistics.lowest = *lowest;
    statistics.highest = *highest;
    // Divides by the count, not count − 1: for 2 and 4 the mean is 3, squares sum to 2, deviation
    // is √(2/2) = 1.
    statistics.deviation = std::sqrt(squares / double(values.size()));
    // The median without sorting the whole column: the middle value put in its place, and for
    // an even count the largest value below it.
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    // For {5, 1, 3, 2} the middle index is 2; nth_element puts 3 there with 1 and 2 before it, so
    // the median is (2 + 3) / 2 = 2.5. For {3, 1, 2} it is simply 2.
    statistics.median = values.size() % 2 == 1
                            ? *middle
                            : (*std::max_element(values.begin(), middle) + *middle) / 2.0;
    return statistics;
}

GradeSheetStatisticsModel::GradeSheetStatisticsModel(const GradeSheetModel* sheet, QObject* parent)
    : QAbstractTableModel(parent), m_sheet(sheet) {
    // A reset may change the number of columns, so this model resets as well.
    connect(sheet, &QAbstractItemModel::modelReset, this, &GradeSheetStatisticsModel::recompute);
    connect(sheet, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Only the column range matters: each column's statistics cover all its rows
                // anyway.
                recomputeColumns(from.column(), to.column());
            });
    recompute();
}

void GradeSheetStatisticsModel::recompute() {
    beginResetModel();
    m_columns = statisticsOf(0, m_sheet->columnCount() - 1);
    endResetModel();
}

void GradeSheetStatisticsModel::recomputeColumns(int first, int last) {
    const QList<ColumnStatistics> columns = statisticsOf(first, last);
    // Overwrites in place, which needs m_columns to already hold these columns from the last
    // reset.
    std::copy(columns.cbegin(), columns.cend(), m_columns.begin() + first);
    // All measure rows of the changed columns.
    emit dataChanged(index(0, first), index(MeasureCount - 1, last));
}

QList<ColumnStatistics> GradeSheetStatisticsModel::statisticsOf(int first, int last) const {
    // Gathered a row at a time, as the sheet keeps its cells: a column at a time would visit
    // every student's row once for each column.
    QList<int> counted;
    // qMax keeps the size at 0 for an empty range, as recompute() gives when the sheet has no
    // columns (first 0, last −1).
    QList<QList<double>> values(qMax(0, last - first + 1));
    const int rows = m_sheet->rowCount();
    for (int column = first; column <= last; ++column) {
        // Columns without statistics keep empty lists and so end with a count of 0.
        if (m_sheet->hasStatistics(column)) {
            counted.append(column);
            values[column - first].reserve(rows);
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column : counted) {
            // A cell with no number is skipped, so it counts in neither the count nor any measure.
            if (const auto number = m_sheet->number(row, column))
                values[column - first].append(*number);
        }
    }
    QList<ColumnStatistics> columns;
    columns.reserve(values.size());
    for (QList<double>& column : values)
        columns.append(ColumnStatistics::of(std::move(column)));
    return columns;
}

int GradeSheetStatisticsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: one row per measure.
    return parent.isValid() ? 0 : MeasureCount;
}

int GradeSheetStatisticsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString GradeSheetStatisticsModel::measureName(int measure) {
    switch (measure) {
    case Count:
        return QStringLiteral("Count");
    case Mean:
        return QStringLiteral("Mean");
    case Median:
        return QStringLiteral("Median");
    case Lowest:
        return QStringLiteral("Lowest");
    case Highest:
        return QStringLiteral("Highest");
    case Deviation:
        return QStringLiteral("Std. deviation");
    }
    // Out-of-range measures get an empty name.
    return {};
}

QString GradeSheetStatisticsModel::text(int measure, int column) const {
    // Column 0 always names the measure.
    if (column == 0)
        return measureName(measure);
    if (!m_sheet->hasStatistics(column))
        return {};
    const ColumnStatistics& statistics = m_columns[column];
    // The count is shown even when it is 0.
    if (measure == Count)
        return QString::number(statistics.count);
    std::optional<double> value;
    switch (measure) {
    case Mean:
        value = statistics.mean;
        break;
    case Median:
        value = statistics.median;
        break;
    case Lowest:
        value = statistics.lowest;
        break;
    case Highest:
        value = statistics.highest;
        break;
    case Deviation:
        value = statistics.deviation;
        break;
    default:
        break;
    }
    // Empty when the column had no numbers or the measure is unknown.
    if (!value)
        return {};
    if (m_sheet->isPercent(column))
        return Formats::percent(*value / 100.0);
    // Mean and spread are rarely whole: two decimals; the others are grades as they stand.
    if (measure == Mean || measure == Deviation)
        return sheetLocale().toString(*value, 'f', 2);
    return Formats::number(*value);
}

QVariant GradeSheetStatisticsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                   : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant GradeSheetStatisticsModel::headerData(int section, Qt::Orientation orientation,
                                               int role) const {
    // Only the vertical headings carry text, the measure names; horizontal ones stay empty.
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return measureName(section);
    return {};
}
