#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

// The columns of a file that a name box offers, each by its heading ("Column 3" when it has
// none), after an entry for no column when one is given: Qt::UserRole gives the column, -1 for
// none. One model for any number of columns, where a combo box's own items cost an item each.
class ColumnChoiceModel : public QAbstractListModel {
public:
    ColumnChoiceModel(const QStringList& headings, const QString& noColumn, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_headings;
    QString m_noColumn;
};

// The mapping's columns: a row for each column that can go to a master grade, with its heading,
// its first value and where it goes, and after them one row that names the others together,
// which could only be skipped. A file of a thousand columns makes a thousand rows at most and no
// control of its own for any of them: the delegate's editor is made for the row being edited.
class ImportColumnModel : public QAbstractTableModel {
public:
    enum Section { Heading, Example, Goes };
    struct Entry {
        int column = 0;
        QString heading;
        QString example;
        // Of choices(): Skip, New master grade, then the master descriptions.
        int choice = 0;
    };
    // `others` holds the headings of the columns that are not listed.
    ImportColumnModel(QList<Entry> entries, QStringList others, QStringList descriptions,
                      QObject* parent);

    const QStringList& choices() const { return m_choices; }
    // The choice for a column of the file: Skip for one that is not listed.
    int choiceOf(int column) const;
    void setChoice(int column, int choice);
    // The columns that name the students go nowhere else.
    void setNameColumns(int nameColumn, int firstNameColumn);
    // The row that names the other columns; -1 when every column is listed.
    int othersRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool namesStudents(const Entry& entry) const;
    int rowOf(int column) const;

    QList<Entry> m_entries;
    QStringList m_others;
    QStringList m_choices;
    int m_nameColumn = -1;
    int m_firstNameColumn = -1;
};

// Where a column goes, chosen in a combo box made when the cell is edited and drawn as one
// otherwise, so that the column reads as a choice.
class TargetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
