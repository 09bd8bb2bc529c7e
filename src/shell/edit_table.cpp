/*
 * Item delegates and a table widget for settings edited from the keyboard. HeadedDelegate gives
 * each cell editor the heading of its column as its accessible name. DayDelegate keeps a day as a
 * QDate under DayRole and shows it as the locale's short date. dateItem and dateAt read and write
 * that same role. EditTable uses HeadedDelegate for every cell, empties the cells of chosen day
 * columns on Delete or Backspace, and lets finishEditing store an open editor's text at once.
 */
#include "edit_table.h"

#include "formats.h"
#include "services.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>

QWidget* HeadedDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    return named(QStyledItemDelegate::createEditor(parent, option, index), index);
}

// Static, so DayDelegate can name the editor it builds itself; a null editor is passed back
// unchanged.
QWidget* HeadedDelegate::named(QWidget* editor, const QModelIndex& index) {
    if (editor)
        editor->setAccessibleName(
            index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return editor;
}

QWidget* DayDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex& index) const {
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(Formats::shortDateFormat());
    return named(edit, index);
}

void DayDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QDate day = index.data(DayRole).toDate();
    // The cast holds because createEditor always makes a QDateEdit; a cell with no valid day opens
    // on today's date from the program's clock.
    static_cast<QDateEdit*>(editor)->setDate(day.isValid() ? day : Services::clock().now().date());
}

void DayDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                               const QModelIndex& index) const {
    const QDate day = static_cast<QDateEdit*>(editor)->date();
    // Both roles are written: DayRole holds the date that dateAt reads, and the edit text is the
    // date as the cell shows it.
    model->setData(index, day, DayRole);
    model->setData(index, Formats::shortDate(day), Qt::EditRole);
}

EditTable::EditTable(const QStringList& headings, QWidget* parent)
    : QTableWidget(0, int(headings.size()), parent) {
    setHorizontalHeaderLabels(headings);
    // With Tab navigation off, Tab moves the focus out of the table instead of to the next cell.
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
    // Acts only when the current cell has an open editor. NoHint closes the editor without moving
    // to another cell.
    if (QWidget* editor = indexWidget(currentIndex()); editor && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool EditTable::removeCurrentRow() {
    // currentRow() is -1 when no cell is current.
    const int row = currentRow();
    if (row < 0)
        return false;
    removeRow(row);
    return true;
}

QTableWidgetItem* EditTable::dateItem(const QDate& date, bool editable) {
    // Shown, and told to a screen reader, as the locale writes it.
    auto* cell = new QTableWidgetItem(date.isValid() ? Formats::shortDate(date) : QString());
    cell->setData(DayDelegate::DayRole, date);
    if (!editable)
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QDate EditTable::dateAt(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->data(DayDelegate::DayRole).toDate() : QDate();
}

void EditTable::keyPressEvent(QKeyEvent* event) {
    QTableWidgetItem* cell = currentItem();
    // The cell must not be in editing state, so Backspace inside an open editor still erases
    // characters. Clearing leaves the cell as dateItem makes one for an invalid date, and the key
    // is consumed.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier && cell && state() != EditingState &&
        m_clearableDays.contains(cell->column()) && (cell->flags() & Qt::ItemIsEditable)) {
        cell->setData(DayDelegate::DayRole, QDate());
        cell->setText(QString());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void disconnectControls(QObject* window) {
    // findChildren searches all descendants. Each one drops every connection whose receiver is the
    // window.
    const QList<QObject*> controls = window->findChildren<QObject*>();
    for (QObject* control : controls)
        control->disconnect(window);
}
