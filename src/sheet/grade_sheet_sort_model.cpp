#include "grade_sheet_sort_model.h"

#include "grade_sheet_model.h"
#include "names.h"

GradeSheetSortModel::GradeSheetSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // As the class roster's list compares names, so that the roster's order is the same here.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(false);
    setSortRole(GradeSheetModel::SortRole);
}

void GradeSheetSortModel::sortByLastName() {
    m_byLastName = true;
    QSortFilterProxyModel::sort(-1);
    QSortFilterProxyModel::sort(0, Qt::AscendingOrder);
}

void GradeSheetSortModel::sortInRosterOrder() {
    // The order of the class roster's list: by name, students of one name in the file's order.
    m_byLastName = false;
    QSortFilterProxyModel::sort(-1);
    QSortFilterProxyModel::sort(0, Qt::AscendingOrder);
}

void GradeSheetSortModel::sort(int column, Qt::SortOrder order) {
    m_byLastName = false;
    QSortFilterProxyModel::sort(-1);
    QSortFilterProxyModel::sort(column, order);
}

QList<int> GradeSheetSortModel::sourceRows() const {
    QList<int> rows;
    const int count = rowCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append(mapToSource(index(row, 0)).row());
    return rows;
}

bool GradeSheetSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (m_byLastName && left.column() == 0) {
        const QString a = left.data(Qt::DisplayRole).toString();
        const QString b = right.data(Qt::DisplayRole).toString();
        const int byLast = m_collator.compare(Names::lastNameFirst(a), Names::lastNameFirst(b));
        return byLast != 0 ? byLast < 0 : m_collator.compare(a, b) < 0;
    }
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    // Empty cells stay at the bottom in either order.
    if (a.isValid() != b.isValid()) {
        const bool ascending = sortOrder() == Qt::AscendingOrder;
        return ascending ? a.isValid() && !b.isValid() : !a.isValid() && b.isValid();
    }
    const bool aNumber = a.typeId() == QMetaType::Double;
    const bool bNumber = b.typeId() == QMetaType::Double;
    if (aNumber != bNumber && a.isValid())
        return aNumber;
    if (aNumber && a.toDouble() != b.toDouble())
        return a.toDouble() < b.toDouble();
    if (!aNumber && a.isValid()) {
        const int byText = m_collator.compare(a.toString(), b.toString());
        if (byText != 0 || left.column() == 0)
            return byText < 0;
    }
    // Equal values keep the roster's order among them.
    return m_collator.compare(left.siblingAtColumn(0).data(sortRole()).toString(),
                              right.siblingAtColumn(0).data(sortRole()).toString()) < 0;
}
