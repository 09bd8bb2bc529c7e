#include "edit_table.h"

#include <QHeaderView>

QWidget* HeadedDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    return named(QStyledItemDelegate::createEditor(parent, option, index), index);
}

QWidget* HeadedDelegate::named(QWidget* editor, const QModelIndex& index) {
    if (editor)
        editor->setAccessibleName(
            index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return editor;
}

EditTable::EditTable(const QStringList& headings, QWidget* parent)
    : QTableWidget(0, int(headings.size()), parent) {
    setHorizontalHeaderLabels(headings);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setItemDelegate(new HeadedDelegate(this));
    setWordWrap(false);
}

void EditTable::finishEditing() {
    if (QWidget* editor = indexWidget(currentIndex()); editor && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool EditTable::removeCurrentRow() {
    const int row = currentRow();
    if (row < 0)
        return false;
    removeRow(row);
    return true;
}

void disconnectControls(QObject* window) {
    const QList<QObject*> controls = window->findChildren<QObject*>();
    for (QObject* control : controls)
        control->disconnect(window);
}
