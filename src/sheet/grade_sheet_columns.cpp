/*
 * A table model that shows a chosen list of the source's columns, in the chosen order, over the
 * source's rows. The chosen callback names source columns; takeColumns turns that list into
 * m_columns, which maps shown position to source column, and m_shownAt, which maps the other way.
 * A change to the source's columns resets the whole model; row changes pass through unchanged.
 * Data, header and layout changes are translated through both maps. choose() must be called when
 * the callback's answer changes.
 */
#include "grade_sheet_columns.h"

GradeSheetColumns::GradeSheetColumns(QAbstractItemModel* source, std::function<QList<int>()> chosen,
                                     QObject* parent)
    : QAbstractProxyModel(parent), m_chosen(std::move(chosen)) {
    setSourceModel(source);
    // The first choice needs no reset because no view is attached yet.
    takeColumns();
    // Any change of the source's columns chooses them afresh.
    const auto resetBefore = [this] { beginResetModel(); };
    const auto resetAfter = [this] {
        takeColumns();
        endResetModel();
    };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, resetBefore);
    connect(source, &QAbstractItemModel::modelReset, this, resetAfter);
    connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, resetBefore);
    connect(source, &QAbstractItemModel::columnsInserted, this, resetAfter);
    connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, resetBefore);
    connect(source, &QAbstractItemModel::columnsRemoved, this, resetAfter);
    connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, resetBefore);
    connect(source, &QAbstractItemModel::columnsMoved, this, resetAfter);
    // The rows are the source's own.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                beginMoveRows({}, first, last, {}, to);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(source, &QAbstractItemModel::dataChanged, this, &GradeSheetColumns::sourceDataChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            &GradeSheetColumns::sourceHeaderDataChanged);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &GradeSheetColumns::sourceLayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this,
            &GradeSheetColumns::sourceLayoutChanged);
}

void GradeSheetColumns::choose() {
    beginResetModel();
    takeColumns();
    endResetModel();
}

void GradeSheetColumns::takeColumns() {
    m_columns.clear();
    m_shownAt.clear();
    const int count = sourceModel()->columnCount();
    // For example, chosen {3, 1, 3, 9} with 5 source columns gives m_columns {3, 1} and m_shownAt
    // {3: 0, 1: 1}.
    for (int column : m_chosen()) {
        // A column the source does not have, or one chosen twice, is not shown.
        if (column < 0 || column >= count || m_shownAt.contains(column))
            continue;
        m_shownAt.insert(column, int(m_columns.size()));
        m_columns.append(column);
    }
}

QModelIndex GradeSheetColumns::index(int row, int column, const QModelIndex& parent) const {
    // Only cells that exist get an index; the table is flat, so createIndex carries no pointer.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GradeSheetColumns::parent(const QModelIndex&) const {
    return {};
}

int GradeSheetColumns::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sourceModel()->rowCount();
}

int GradeSheetColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex GradeSheetColumns::mapToSource(const QModelIndex& proxyIndex) const {
    // A column past the list maps to no source cell.
    if (!proxyIndex.isValid() || proxyIndex.column() >= m_columns.size())
        return {};
    return sourceModel()->index(proxyIndex.row(), m_columns[proxyIndex.column()]);
}

QModelIndex GradeSheetColumns::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    const auto shown = m_shownAt.constFind(sourceIndex.column());
    // A source column that is not shown has no cell here.
    return shown == m_shownAt.constEnd() ? QModelIndex() : index(sourceIndex.row(), *shown);
}

QVariant GradeSheetColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers name rows, which are shared, so they pass straight through.
    if (orientation == Qt::Vertical)
        return sourceModel()->headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.size())
        return {};
    return sourceModel()->headerData(m_columns[section], orientation, role);
}

std::pair<int, int> GradeSheetColumns::shownSpan(int first, int last) const {
    // -1 on return means none of the columns is shown.
    int left = -1;
    int right = -1;
    // For example, if source columns 2 to 4 change and they are shown at 5, hidden and 0, the span
    // is 0 to 5, and cells between them are reported too.
    for (int column = first; column <= last; ++column) {
        const auto shown = m_shownAt.constFind(column);
        if (shown == m_shownAt.constEnd())
            continue;
        left = left < 0 ? *shown : qMin(left, *shown);
        right = qMax(right, *shown);
    }
    return {left, right};
}

void GradeSheetColumns::sourceDataChanged(const QModelIndex& topLeft,
                                          const QModelIndex& bottomRight, const QList<int>& roles) {
    // Columns next to each other in the source may be apart here: the span holding them all.
    const auto [left, right] = shownSpan(topLeft.column(), bottomRight.column());
    if (left >= 0)
        emit dataChanged(index(topLeft.row(), left), index(bottomRight.row(), right), roles);
}

void GradeSheetColumns::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last) {
    if (orientation == Qt::Vertical) {
        emit headerDataChanged(orientation, first, last);
        return;
    }
    const auto [left, right] = shownSpan(first, last);
    if (left >= 0)
        emit headerDataChanged(orientation, left, right);
}

void GradeSheetColumns::sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex>&,
                                                     QAbstractItemModel::LayoutChangeHint hint) {
    // The proxy's persistent indexes are saved with their source counterparts. The source moves
    // those counterparts during its layout change.
    emit layoutAboutToBeChanged({}, hint);
    // The current cell and the selection go where their rows go.
    m_keptProxy = persistentIndexList();
    m_keptSource.clear();
    m_keptSource.reserve(m_keptProxy.size());
    for (const QModelIndex& kept : std::as_const(m_keptProxy))
        m_keptSource.append(QPersistentModelIndex(mapToSource(kept)));
}

void GradeSheetColumns::sourceLayoutChanged(const QList<QPersistentModelIndex>&,
                                            QAbstractItemModel::LayoutChangeHint hint) {
    // Each saved cell moves to where its source cell now maps, and one whose column is no longer
    // shown becomes invalid.
    for (qsizetype i = 0; i < m_keptProxy.size(); ++i)
        changePersistentIndex(m_keptProxy[i], mapFromSource(m_keptSource[i]));
    m_keptProxy.clear();
    m_keptSource.clear();
    emit layoutChanged({}, hint);
}
