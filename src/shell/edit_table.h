#pragma once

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
};

// For the destructor of a window holding edit tables: its controls stop calling it, since an
// editor still open stores its text as the table goes, when no handler of the window may hear it.
void disconnectControls(QObject* window);
