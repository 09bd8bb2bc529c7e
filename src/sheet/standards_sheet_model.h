#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <optional>

class GradeSheetModel;
namespace ClassGrades {
class Class;
struct Student;
} // namespace ClassGrades
namespace Standards {
struct Settings;
struct StudentLevel;
} // namespace Standards

// The sheet's Standards view: every student against every standard of the class, each cell the
// student's level, from the class as the sheet gathered it. The name comes first, then one
// column a standard in the class's order. Follows every change of the sheet.
class StandardsSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StandardsSheetModel(const GradeSheetModel* sheet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether the class has standards to show.
    bool hasStandards() const;
    // The class's standards; empty without.
    int standardCount() const;
    QString code(int standard) const;
    // The student's level and evidence on a standard (counted from 0).
    const Standards::StudentLevel* levelOf(int row, int standard) const;
    const Standards::Settings* settings() const;
    const GradeSheetModel* sheet() const { return m_sheet; }

    static constexpr int firstStandardColumn = 1;

private:
    const GradeSheetModel* m_sheet;
};

// Under the Standards view: how many students are at each level of the scale on each standard
// (the whole level reached), and the share of those with a level who are at or above mastery.
class StandardsStatisticsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StandardsStatisticsModel(const StandardsSheetModel* standards,
                                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The whole level of the scale a row counts; empty for the share at mastery, the last row.
    std::optional<int> levelOfRow(int row) const;
    QString text(int row, int column) const;

private:
    void recompute();

    const StandardsSheetModel* m_standards;
    // By standard: the count at each level of the scale (highest first), then the share at or
    // above mastery in percent (empty when no student has a level).
    QList<QList<int>> m_counts;
    QList<std::optional<double>> m_atMastery;
};
