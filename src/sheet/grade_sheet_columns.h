#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <functional>

// The columns of one table of the sheet, in the order the table shows them: the frozen name
// column and the grades are tables of their own, each showing only its columns (of the grades,
// those of the part of the class shown, in the master file's order or by due date), so that a
// screen reader meets no hidden cells and the keyboard, a selection and a paste follow the order
// shown. The rows are the source's rows as they are; a sort of the source moves them along.
class GradeSheetColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    // `chosen` gives the source's columns to show, in the order shown; it is asked again when
    // the source is reset and when choose() is called.
    GradeSheetColumns(QAbstractItemModel* source, std::function<QList<int>()> chosen,
                      QObject* parent);

    // The source's columns shown, in the order shown.
    const QList<int>& sourceColumns() const { return m_columns; }
    // Chooses the columns afresh, the table laid out anew.
    void choose();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void takeColumns();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex>& parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(const QList<QPersistentModelIndex>& parents,
                             QAbstractItemModel::LayoutChangeHint hint);
    // The shown columns among the source's first to last, as the first and last shown;
    // {-1, -1} when none of them is shown.
    std::pair<int, int> shownSpan(int first, int last) const;

    std::function<QList<int>()> m_chosen;
    QList<int> m_columns;
    // Where each shown source column is shown.
    QHash<int, int> m_shownAt;
    // The indexes the views keep, and their cells in the source, while the source sorts.
    QModelIndexList m_keptProxy;
    QList<QPersistentModelIndex> m_keptSource;
};
