#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>

// Names the editor of a cell for screen readers after the heading of its column.
class HeadedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    static QWidget* named(QWidget* editor, const QModelIndex& index);
};

// A day of a table: kept as a date, shown as the locale's short date with four digits of the
// year, and chosen in a date field whose calendar drops down (its button, Alt+Down or F4). A cell
// without a day offers today.
class DayDelegate : public HeadedDelegate {
public:
    // Where a cell keeps its day.
    static constexpr int DayRole = Qt::UserRole;
    using HeadedDelegate::HeadedDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

// A table of a window's settings, edited from the keyboard as the rest of the window is: Tab
// leaves it for the next control, the arrows move between its cells, and typing or F2 edits the
// current one; each cell's editor is named after its column.
class EditTable : public QTableWidget {
    Q_OBJECT
public:
    EditTable(const QStringList& headings, QWidget* parent);
    // Stores what is being typed into a cell and closes its editor: a table stores it only at
    // the next turn of the event loop, too late for a button pressed by its access key.
    void finishEditing();
    // Removes the row of the current cell; false when no row is current.
    bool removeCurrentRow();

    // A cell of a day (empty for an invalid date) and the day of a cell, as DayDelegate keeps it.
    static QTableWidgetItem* dateItem(const QDate& date, bool editable);
    QDate dateAt(int row, int column) const;
    // Days of these columns may be left out: Delete or Backspace on one empties it.
    void setClearableDays(const QList<int>& columns) { m_clearableDays = columns; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<int> m_clearableDays;
};

// For the destructor of a window holding edit tables: its controls stop calling it, since an
// editor still open stores its text as the table goes, when no handler of the window may hear it.
void disconnectControls(QObject* window);
