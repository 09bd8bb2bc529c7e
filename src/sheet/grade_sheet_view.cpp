#include "grade_sheet_view.h"

#include "grade_sheet_clipboard.h"
#include "grade_sheet_columns.h"
#include "grade_sheet_due_order.h"
#include "grade_sheet_model.h"
#include "grade_sheet_sort_model.h"
#include "grade_sheet_statistics.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace {
// A table of the sheet in which Enter, after typing as without, moves down the column, so that
// a whole assignment is entered from the keyboard.
class SheetView : public QTableView {
public:
    using QTableView::QTableView;
    // Where the keys that leave this table for the other one lead: from the grades to the
    // name (Home, Ctrl+Left), from the name back to the grades (Right, End, Ctrl+Right).
    std::function<void()> toOtherTable;
    bool isNameTable = false;
    // Whether the last edit was ended with Enter.
    bool endedWithEnter() const { return m_endedWithEnter; }
    void moveDown() {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() + 1 < model()->rowCount())
            setCurrentIndex(model()->index(current.row() + 1, current.column()));
    }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        m_endedWithEnter = hint == QAbstractItemDelegate::SubmitModelCache;
        QTableView::closeEditor(editor, hint);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (state() != EditingState && toOtherTable && leavesTable(event)) {
            toOtherTable();
            return;
        }
        // Ctrl+Space chooses the whole column, as in spreadsheets.
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier &&
            state() != EditingState && !isNameTable && currentIndex().isValid()) {
            selectColumn(currentIndex().column());
            return;
        }
        // Enter on a name opens the student; on a grade it moves down the column.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState && !isNameTable) {
            moveDown();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    bool leavesTable(const QKeyEvent* event) const {
        const bool control = event->modifiers() & Qt::ControlModifier;
        const bool bare = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (isNameTable)
            return (bare && (event->key() == Qt::Key_Right || event->key() == Qt::Key_End)) ||
                   (control && event->key() == Qt::Key_Right);
        return (bare && event->key() == Qt::Key_Home) || (control && event->key() == Qt::Key_Left);
    }

    bool m_endedWithEnter = false;
};

// The cells as the sheet draws and edits them. A cell with a comment has a red corner. The box a
// grade is typed into is named by the student and the assignment, so that a screen reader says
// whose grade of what is being typed; it keeps Undo and Redo for its own typing only, so that
// after Tab has opened it on the next cell they still reach the sheet's edits.
class GradeEditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.data(GradeSheetModel::CommentRole).toString().isEmpty())
            return;
        // A third of the text's height, in the painter's own units: as large to the eye on a
        // screen of any density.
        const QRect cell = option.rect;
        const int side = qBound(4, option.fontMetrics.height() / 3, cell.height() / 2);
        const QPoint corner = cell.topRight() + QPoint(1, 0);
        const QPolygon mark{corner - QPoint(side, 0), corner, corner + QPoint(0, side)};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(215, 0, 0));
        painter->drawPolygon(mark);
        painter->restore();
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A heading the screen reader names otherwise than it reads (a standard's code) gives
        // that name.
        const QAbstractItemModel* model = index.model();
        QString heading =
            model->headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString();
        if (heading.isEmpty())
            heading = model->headerData(index.column(), Qt::Horizontal)
                          .toString()
                          .section(QLatin1Char('\n'), 0, 0);
        editor->setAccessibleName(
            QStringLiteral("%1, %2").arg(index.siblingAtColumn(0).data().toString(), heading));
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // The shortcut goes on to the sheet's Undo or Redo when the box has nothing of its
        // own to undo or redo.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* box = qobject_cast<QLineEdit*>(object);
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool undo = key->matches(QKeySequence::Undo);
            const bool redo = key->matches(QKeySequence::Redo) ||
                              key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
            if (box && ((undo && !box->isUndoAvailable()) || (redo && !box->isRedoAvailable()))) {
                event->ignore();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

QTableView* makeTable(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* view = new SheetView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setItemDelegate(new GradeEditorDelegate(view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setWordWrap(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

GradeSheetColumns* rangeOf(const QTableView* table) {
    return static_cast<GradeSheetColumns*>(table->model());
}

// Scrolling one bar scrolls the other, both ways. The two views show the same rows (or
// columns) in viewports of the same size, so their ranges are the same.
void tie(QScrollBar* a, QScrollBar* b) {
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}
} // namespace

GradeSheetView::GradeSheetView(GradeSheetModel* model, GradeSheetSortModel* sortedModel,
                               GradeSheetStatisticsModel* statisticsModel, QWidget* parent)
    : QWidget(parent), m_model(model), m_sortedModel(sortedModel) {
    const auto nameColumn = [] { return QList<int>{0}; };
    const auto gradeColumns = [this] {
        const QList<int> shown = m_part.columns(*m_model).mid(1);
        QList<int> columns;
        for (int column : m_byDueDate ? GradeSheetDueOrder::ordered(*m_model, shown) : shown) {
            columns.append(column);
            if (m_model->kind(column) == GradeSheetModel::ColumnKind::Grade &&
                m_standardColumnsOf.contains(m_model->description(column)))
                columns += m_model->standardColumnsOf(column);
        }
        return columns;
    };
    nameTable = makeTable(this, "names", new GradeSheetColumns(sortedModel, nameColumn, this));
    nameTable->setAccessibleName(QStringLiteral("Students"));
    // The names keep a horizontal scroll bar's room, so that their rows stay beside the rows
    // of the grades down to the last.
    nameTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gradeTable = makeTable(this, "grades", new GradeSheetColumns(sortedModel, gradeColumns, this));
    gradeTable->setAccessibleName(QStringLiteral("Grades"));
    // A block of grades is chosen with Shift and the arrows (Ctrl+Space a column, Ctrl+A all),
    // to be copied.
    gradeTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gradeTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    gradeTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gradeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statisticNameTable =
        makeTable(this, "statisticNames", new GradeSheetColumns(statisticsModel, nameColumn, this));
    statisticNameTable->setAccessibleName(QStringLiteral("Statistics"));
    statisticValueTable = makeTable(this, "statisticValues",
                                    new GradeSheetColumns(statisticsModel, gradeColumns, this));
    statisticValueTable->setAccessibleName(QStringLiteral("Statistics of the columns"));
    for (QTableView* view : {statisticNameTable, statisticValueTable}) {
        view->horizontalHeader()->hide();
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFocusPolicy(Qt::NoFocus);
        view->setSelectionMode(QAbstractItemView::NoSelection);
    }
    // The statistics keep a scroll bar's room on the right, so that their columns stay under
    // the columns of the sheet.
    statisticValueTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The name and the grades are one row to the keyboard: Home or Ctrl+Left reaches the name,
    // where Enter opens the student, and Right or End goes back to the grades.
    static_cast<SheetView*>(nameTable)->isNameTable = true;
    static_cast<SheetView*>(gradeTable)->toOtherTable = [this] {
        const int row = qMax(0, gradeTable->currentIndex().row());
        m_gradeColumn = qMax(1, modelColumn(gradeTable->currentIndex()));
        nameTable->setFocus();
        nameTable->setCurrentIndex(nameTable->model()->index(row, 0));
    };
    static_cast<SheetView*>(nameTable)->toOtherTable = [this] {
        const int row = qMax(0, nameTable->currentIndex().row());
        gradeTable->setFocus();
        const QModelIndex left = gradeCell(row, m_gradeColumn);
        gradeTable->setCurrentIndex(left.isValid() ? left : gradeTable->model()->index(row, 0));
    };
    tie(nameTable->verticalScrollBar(), gradeTable->verticalScrollBar());
    tie(gradeTable->horizontalScrollBar(), statisticValueTable->horizontalScrollBar());
    connect(gradeTable->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int width) {
                statisticValueTable->setColumnWidth(section, width);
            });
    connect(nameTable->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column == 0) {
                    statisticNameTable->setColumnWidth(0, width);
                    nameTable->setFixedWidth(width + 2 * nameTable->frameWidth());
                    statisticNameTable->setFixedWidth(nameTable->width());
                }
            });
    for (QTableView* view : {nameTable, gradeTable}) {
        QHeaderView* header = view->horizontalHeader();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        header->setDefaultAlignment(Qt::AlignCenter);
        connect(header, &QHeaderView::sectionClicked, this, [this, view](int section) {
            emit headingClicked(rangeOf(view)->sourceColumns().value(section, -1));
        });
    }
    QHeaderView* gradeHeadings = gradeTable->horizontalHeader();
    gradeHeadings->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gradeHeadings, &QWidget::customContextMenuRequested, this,
            [this, gradeHeadings](const QPoint& at) {
                const int section = gradeHeadings->logicalIndexAt(at);
                if (section >= 0)
                    emit headingMenuRequested(rangeOf(gradeTable)->sourceColumns().value(section),
                                              gradeHeadings->viewport()->mapToGlobal(at));
            });
    connect(nameTable, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit studentChosen(sourceRow(index.row())); });
    connect(nameTable, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit studentChosen(sourceRow(index.row())); });
    connect(model, &QAbstractItemModel::modelReset, this, &GradeSheetView::layoutColumns);
    gradeTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gradeTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex cell = gradeTable->indexAt(at);
        if (!cell.isValid())
            return;
        gradeTable->setCurrentIndex(cell);
        QMenu menu(this);
        menu.addActions(gradeTable->actions());
        menu.exec(gradeTable->viewport()->mapToGlobal(at));
    });

    auto* sheet = new QGridLayout(this);
    sheet->setSpacing(0);
    sheet->addWidget(nameTable, 0, 0);
    sheet->addWidget(gradeTable, 0, 1);
    sheet->addWidget(statisticNameTable, 1, 0);
    sheet->addWidget(statisticValueTable, 1, 1);
    sheet->setRowStretch(0, 1);
    sheet->setContentsMargins(0, 0, 0, 0);
    // As wide and high as the window allows, as the tables in it are.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GradeSheetView::showPart(const GradeSheetPart& part) {
    if (part == m_part)
        return;
    m_part = part;
    chooseColumns();
}

void GradeSheetView::orderByDueDate(bool byDueDate) {
    if (byDueDate == m_byDueDate)
        return;
    m_byDueDate = byDueDate;
    chooseColumns();
}

void GradeSheetView::chooseColumns() {
    rangeOf(gradeTable)->choose();
    rangeOf(statisticValueTable)->choose();
    layoutColumns();
}

QList<int> GradeSheetView::shownColumns() const {
    QList<int> columns = tableColumns();
    columns.removeIf([this](int column) {
        return m_model->kind(column) == GradeSheetModel::ColumnKind::StandardLevel;
    });
    return columns;
}

QList<int> GradeSheetView::tableColumns() const {
    return QList<int>{0} + rangeOf(gradeTable)->sourceColumns();
}

void GradeSheetView::showStandardColumns(int column, bool shown) {
    if (m_model->standardColumnsOf(column).isEmpty() || standardColumnsShown(column) == shown)
        return;
    if (shown)
        m_standardColumnsOf.insert(m_model->description(column));
    else
        m_standardColumnsOf.remove(m_model->description(column));
    chooseColumns();
}

bool GradeSheetView::standardColumnsShown(int column) const {
    return m_model->kind(column) == GradeSheetModel::ColumnKind::Grade &&
           m_standardColumnsOf.contains(m_model->description(column));
}

void GradeSheetView::closeStandardColumns() {
    if (m_standardColumnsOf.isEmpty())
        return;
    m_standardColumnsOf.clear();
    chooseColumns();
}

void GradeSheetView::layoutColumns() {
    const QList<int> columns = rangeOf(gradeTable)->sourceColumns();
    // Widths from the headings and the names, never by measuring every cell: a big class opens
    // as fast as its files are read.
    const QFontMetrics metrics(gradeTable->font());
    const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
    const int number = metrics.horizontalAdvance(QStringLiteral("100.00%")) + padding;
    int nameWidth = metrics.horizontalAdvance(QStringLiteral("Std. deviation"));
    for (int row = 0; row < m_model->rowCount(); ++row)
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(m_model->studentName(row)));
    nameTable->setColumnWidth(0, qMin(nameWidth + padding, 320));
    for (int section = 0; section < columns.size(); ++section) {
        int width = number;
        const QStringList lines = m_model->headerData(columns[section], Qt::Horizontal)
                                      .toString()
                                      .split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = qMax(width, metrics.horizontalAdvance(line) + padding);
        gradeTable->setColumnWidth(section, qMin(width, 240));
        statisticValueTable->setColumnWidth(section, qMin(width, 240));
    }
    const int rowHeight = metrics.height() + 8;
    for (QTableView* view : {nameTable, gradeTable, statisticNameTable, statisticValueTable})
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int headerHeight = gradeTable->horizontalHeader()->sizeHint().height();
    nameTable->horizontalHeader()->setFixedHeight(headerHeight);
    gradeTable->horizontalHeader()->setFixedHeight(headerHeight);
    // The statistics whole, at the height their rows really take (never below the header's
    // least section size), so that they never scroll.
    const int statisticsHeight =
        statisticValueTable->verticalHeader()->length() + 2 * statisticValueTable->frameWidth();
    statisticNameTable->setFixedHeight(statisticsHeight);
    statisticValueTable->setFixedHeight(statisticsHeight);
    showSortIndicator(m_sortColumn, m_sortOrder);
}

void GradeSheetView::copySelection() {
    QTableView* view = nameTable->hasFocus() ? nameTable : gradeTable;
    QModelIndexList cells = view->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && view->currentIndex().isValid())
        cells.append(view->currentIndex());
    if (cells.isEmpty())
        return;
    // Counted as the table shows its columns, so that a block leaves out the columns not shown.
    const QList<int> modelColumns = rangeOf(view)->sourceColumns();
    const auto columnOf = [](const QModelIndex& cell) { return cell.column(); };
    int top = cells.first().row();
    int bottom = top;
    int left = columnOf(cells.first());
    int right = left;
    QSet<std::pair<int, int>> chosen;
    QHash<int, int> chosenInColumn;
    for (const QModelIndex& cell : cells) {
        const int column = columnOf(cell);
        top = qMin(top, cell.row());
        bottom = qMax(bottom, cell.row());
        left = qMin(left, column);
        right = qMax(right, column);
        chosen.insert({cell.row(), column});
        ++chosenInColumn[column];
    }
    bool wholeColumns = true;
    for (auto it = chosenInColumn.cbegin(); it != chosenInColumn.cend(); ++it)
        wholeColumns = wholeColumns && it.value() == m_model->rowCount();
    QList<QStringList> lines;
    if (wholeColumns) {
        QStringList headings;
        for (int column = left; column <= right; ++column)
            headings.append(chosenInColumn.contains(column) ? m_model->caption(modelColumns[column])
                                                            : QString());
        lines.append(headings);
    }
    for (int shownRow = top; shownRow <= bottom; ++shownRow) {
        QStringList fields;
        for (int column = left; column <= right; ++column)
            fields.append(chosen.contains({shownRow, column})
                              ? m_model->text(sourceRow(shownRow), modelColumns[column])
                              : QString());
        lines.append(fields);
    }
    QGuiApplication::clipboard()->setText(GradeSheetClipboard::text(lines));
}

void GradeSheetView::showSortIndicator(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    const bool nameColumn = m_sortColumn == 0;
    nameTable->horizontalHeader()->setSortIndicator(nameColumn ? 0 : -1, m_sortOrder);
    // A column sorted by but not shown has no heading to show it.
    gradeTable->horizontalHeader()->setSortIndicator(
        nameColumn ? -1 : int(rangeOf(gradeTable)->sourceColumns().indexOf(m_sortColumn)),
        m_sortOrder);
}

QModelIndex GradeSheetView::gradeCell(int shownRow, int column) const {
    if (column <= 0)
        return {};
    return rangeOf(gradeTable)->mapFromSource(m_sortedModel->index(shownRow, column));
}

int GradeSheetView::modelColumn(const QModelIndex& gradeCell) const {
    return gradeCell.isValid() ? rangeOf(gradeTable)->mapToSource(gradeCell).column() : -1;
}

int GradeSheetView::sourceRow(int shownRow) const {
    return m_sortedModel->mapToSource(m_sortedModel->index(shownRow, 0)).row();
}

void GradeSheetView::moveDownAfterEnter(int row, int column) {
    auto* grades = static_cast<SheetView*>(gradeTable);
    if (!grades->endedWithEnter())
        return;
    const QModelIndex shown = m_sortedModel->mapFromSource(m_model->index(row, column));
    grades->setCurrentIndex(gradeCell(shown.row(), column));
    grades->moveDown();
}

void GradeSheetView::addCellAction(QAction* action) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    gradeTable->addAction(action);
}
