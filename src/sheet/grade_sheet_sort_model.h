#pragma once

#include <QCollator>
#include <QList>
#include <QSortFilterProxyModel>

// The sheet in the order the teacher asked for: the roster's order, a column's values (numbers
// by value, then texts, then empty cells), or last names. Rows stay where they are while grades
// are entered, until the teacher sorts again.
class GradeSheetSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GradeSheetSortModel(QObject* parent = nullptr);
    // Sorts the name column by last name, then by the whole name.
    void sortByLastName();
    // Back to the roster's order.
    void sortInRosterOrder();
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool byLastName() const { return m_byLastName; }
    // The source rows in the order shown.
    QList<int> sourceRows() const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_collator;
    bool m_byLastName = false;
};
