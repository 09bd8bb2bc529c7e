/*
 * Supplies the models and delegate behind the grade import mapping page. ColumnChoiceModel feeds
 * the name combo boxes. ImportColumnModel holds where each listed file column goes, and
 * TargetDelegate edits and draws its Goes cell as a combo box. A choice is an index into
 * choices(): 0 is Skip, 1 is New master grade, and 2 onward are the master descriptions in order.
 * Entries must be sorted by file column for rowOf's binary search. setNameColumns decides which
 * Goes cells are locked.
 */
#include "grade_import_columns.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <algorithm>

namespace {
// How much of the other columns' headings the row that lists them shows, and its tooltip.
constexpr qsizetype shownCharacters = 120;
// The tooltip lists far more headings than the row itself, yet it is still bounded.
constexpr qsizetype tipCharacters = 2000;

// Unnamed columns are shown one-based: column index 2 becomes "Column 3".
QString headingOr(const QString& heading, int column) {
    return heading.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : heading;
}

// The headings joined, up to about `characters` of them: a file may have a thousand columns.
QString listed(const QStringList& headings, qsizetype characters) {
    QString text;
    for (const QString& heading : headings) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // A heading that would push past the limit ends the text with an ellipsis, right after the
        // separator. For {"A","B","C"} with a limit of 4, this gives "A, B, " and then the
        // ellipsis. The separator itself is not counted against the limit.
        if (text.size() + heading.size() > characters)
            return text + QChar(0x2026);
        text += heading;
    }
    return text;
}
} // namespace

ColumnChoiceModel::ColumnChoiceModel(const QStringList& headings, const QString& noColumn,
                                     QObject* parent)
    : QAbstractListModel(parent), m_headings(headings), m_noColumn(noColumn) {}

int ColumnChoiceModel::rowCount(const QModelIndex& parent) const {
    // The optional no-column entry adds one row ahead of the headings.
    return parent.isValid() ? 0 : int(m_headings.size()) + (m_noColumn.isEmpty() ? 0 : 1);
}

QVariant ColumnChoiceModel::data(const QModelIndex& index, int role) const {
    // With a no-column entry, row 0 maps to column -1 and row 1 to column 0. Without one, the row
    // number is the column number.
    const int column = index.row() - (m_noColumn.isEmpty() ? 0 : 1);
    // UserRole carries the file column (-1 for none). It is what currentData() returns to the
    // dialog.
    if (role == Qt::UserRole)
        return column;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // value() gives an empty heading for a column past the list, which headingOr then names by
    // number.
    return column < 0 ? m_noColumn : headingOr(m_headings.value(column), column);
}

ImportColumnModel::ImportColumnModel(QList<Entry> entries, QStringList others,
                                     QStringList descriptions, QObject* parent)
    : QAbstractTableModel(parent), m_entries(std::move(entries)), m_others(std::move(others)),
      m_choices(QStringList{QStringLiteral("Skip"), QStringLiteral("New master grade")} +
                descriptions) {}

int ImportColumnModel::rowOf(int column) const {
    // Binary search over m_entries by column. It is correct only while the entries are sorted by
    // column ascending. -1 means the column is not listed.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), column,
                                     [](const Entry& entry, int c) { return entry.column < c; });
    return at != m_entries.end() && at->column == column ? int(at - m_entries.begin()) : -1;
}

int ImportColumnModel::choiceOf(int column) const {
    const int row = rowOf(column);
    // Unlisted columns, including those folded into the others row, always read as Skip.
    return row < 0 ? 0 : m_entries[row].choice;
}

void ImportColumnModel::setChoice(int column, int choice) {
    const int row = rowOf(column);
    // Goes through setData so that the choice range check and dataChanged apply. Unlisted columns
    // are silently ignored.
    if (row >= 0)
        setData(index(row, Goes), choice, Qt::EditRole);
}

void ImportColumnModel::setNameColumns(int nameColumn, int firstNameColumn) {
    m_nameColumn = nameColumn;
    m_firstNameColumn = firstNameColumn;
    // Refreshes every Goes cell, because which ones name students, and so their flags and
    // tooltips, may have changed.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, Goes), index(int(m_entries.size()) - 1, Goes));
}

int ImportColumnModel::othersRow() const {
    // The others row, when present, is always the last row, just after the entries.
    return m_others.isEmpty() ? -1 : int(m_entries.size());
}

bool ImportColumnModel::namesStudents(const Entry& entry) const {
    return entry.column == m_nameColumn || entry.column == m_firstNameColumn;
}

int ImportColumnModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size()) + (m_others.isEmpty() ? 0 : 1);
}

int ImportColumnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ImportColumnModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.row() == othersRow()) {
        // Only the Heading cell of the others row answers. The dialog spans it across all three
        // columns, and the empty Goes cell lets the delegate fall back to plain painting.
        if (index.column() != Heading)
            return {};
        // One column gives "1 other column"; three give "3 other columns".
        const QString count = m_others.size() == 1
                                  ? QStringLiteral("1 other column")
                                  : QStringLiteral("%1 other columns").arg(m_others.size());
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1: %2").arg(count, listed(m_others, shownCharacters));
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1, which hold no grade: %2")
                .arg(count, listed(m_others, tipCharacters));
        return {};
    }
    const Entry& entry = m_entries[index.row()];
    switch (index.column()) {
    case Heading:
        return role == Qt::DisplayRole ? QVariant(entry.heading) : QVariant();
    case Example:
        return role == Qt::DisplayRole ? QVariant(entry.example) : QVariant();
    default:
        if (role == Qt::DisplayRole)
            return m_choices.value(entry.choice);
        // EditRole gives the choice number the delegate's combo box uses as its index.
        if (role == Qt::EditRole)
            return entry.choice;
        if (role == Qt::ToolTipRole && namesStudents(entry))
            return QStringLiteral("This column names the students.");
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Where the column %1 goes").arg(entry.heading);
        return {};
    }
}

bool ImportColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Rejects the others row and every column but Goes. Only the editor's EditRole writes are
    // taken.
    if (role != Qt::EditRole || index.column() != Goes || index.row() >= m_entries.size())
        return false;
    const int choice = value.toInt();
    // Out-of-range choices are refused, so an entry's choice always indexes choices().
    if (choice < 0 || choice >= m_choices.size())
        return false;
    m_entries[index.row()].choice = choice;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ImportColumnModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == Goes && index.row() < m_entries.size()) {
        // A column chosen as a name column is shown disabled and cannot be edited. Its stored
        // choice stays untouched.
        if (namesStudents(m_entries[index.row()]))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ImportColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles are in Section order. value() returns an empty title for any other section.
    static const QStringList titles = {QStringLiteral("Column"), QStringLiteral("First value"),
                                       QStringLiteral("Goes to")};
    return titles.value(section);
}

QWidget* TargetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
    // The box's items are the model's choices in order, so a box index equals a choice number.
    // This cast assumes the delegate serves an ImportColumnModel.
    box->addItems(static_cast<const ImportColumnModel*>(index.model())->choices());
    // The model follows the box as a choice is made, by arrow keys too.
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, box] { emit const_cast<TargetDelegate*>(this)->commitData(box); });
    return box;
}

void TargetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // Blocks the box's signals while loading the current choice, so that doing so does not commit
    // straight back to the model.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void TargetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

void TargetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    // A cell without an EditRole value, such as the others row, is painted normally.
    if (!index.data(Qt::EditRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    // The item panel draws any selection or focus behind the box. The box itself is drawn without
    // them (see below), so it looks like a plain combo box inside a highlighted cell.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, view);
    QStyleOptionComboBox box;
    box.QStyleOption::operator=(option);
    // A one-pixel inset keeps the box's frame off the cell's edges.
    box.rect = option.rect.adjusted(1, 1, -1, -1);
    box.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    box.currentText = index.data(Qt::DisplayRole).toString();
    box.frame = true;
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, view);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, view);
}

QSize TargetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionComboBox box;
    box.QStyleOption::operator=(option);
    const QSize text =
        option.fontMetrics.size(Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    // The size is the text's size grown by the style's combo frame and arrow. The column therefore
    // fits the longest shown choice.
    return style->sizeFromContents(QStyle::CT_ComboBox, &box, text, view);
}
