#include "grade_sheet_window.h"

#include "cell_comments.h"
#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "grade_import.h"
#include "grade_import_dialog.h"
#include "grade_sheet_chart.h"
#include "grade_sheet_clipboard.h"
#include "grade_sheet_csv.h"
#include "grade_sheet_entry.h"
#include "grade_sheet_model.h"
#include "grade_sheet_print.h"
#include "grade_sheet_statistics.h"
#include "host_files.h"
#include "learning_platform_export.h"
#include "names.h"
#include "one_roster.h"
#include "one_roster_dialog.h"
#include "services.h"
#include "spreadsheet_file.h"
#include "store_error.h"
#include "xlsx_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

TV_REGISTER_WINDOW(GradeSheetWindow, WindowIds::GradeSheet);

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

public:
private:
    bool m_endedWithEnter = false;
};

// The box a grade is typed into is named by the student and the assignment, so that a screen
// reader says whose grade of what is being typed.
class GradeEditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const QString heading = index.model()
                                    ->headerData(index.column(), Qt::Horizontal)
                                    .toString()
                                    .section(QLatin1Char('\n'), 0, 0);
        editor->setAccessibleName(
            QStringLiteral("%1, %2").arg(index.siblingAtColumn(0).data().toString(), heading));
        return editor;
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

// The columns of a table of the sheet and no others: the frozen name column and the grades are
// two tables, and each shows only its own columns, so that a screen reader meets no hidden
// cells.
class ColumnRange : public QSortFilterProxyModel {
public:
    // From `first` to the last column, or `first` alone.
    enum class Extent { ToTheEnd, One };
    ColumnRange(QAbstractItemModel* source, int first, Extent extent, QObject* parent)
        : QSortFilterProxyModel(parent), m_first(first), m_extent(extent) {
        setDynamicSortFilter(false);
        setSourceModel(source);
    }

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override {
        return m_extent == Extent::One ? column == m_first : column >= m_first;
    }

private:
    int m_first;
    Extent m_extent;
};

// Scrolling one bar scrolls the other, both ways. The two views show the same rows (or
// columns) in viewports of the same size, so their ranges are the same.
void tie(QScrollBar* a, QScrollBar* b) {
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}
} // namespace

GradeSheetWindow::GradeSheetWindow() : TvWindow(WindowIds::GradeSheet, Scope::Class) {
    model = new GradeSheetModel(this);
    sortedModel = new GradeSheetSortModel(this);
    sortedModel->setSourceModel(model);
    statisticsModel = new GradeSheetStatisticsModel(model, this);

    using Extent = ColumnRange::Extent;
    nameTable = makeTable(client(), "names", new ColumnRange(sortedModel, 0, Extent::One, this));
    nameTable->setAccessibleName(QStringLiteral("Students"));
    // The names keep a horizontal scroll bar's room, so that their rows stay beside the rows
    // of the grades down to the last.
    nameTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gradeTable =
        makeTable(client(), "grades", new ColumnRange(sortedModel, 1, Extent::ToTheEnd, this));
    gradeTable->setAccessibleName(QStringLiteral("Grades"));
    // A block of grades is chosen with Shift and the arrows (Ctrl+Space a column, Ctrl+A all),
    // to be copied.
    gradeTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gradeTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    gradeTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gradeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statisticNameTable = makeTable(client(), "statisticNames",
                                   new ColumnRange(statisticsModel, 0, Extent::One, this));
    statisticNameTable->setAccessibleName(QStringLiteral("Statistics"));
    statisticValueTable = makeTable(client(), "statisticValues",
                                    new ColumnRange(statisticsModel, 1, Extent::ToTheEnd, this));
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
    histogram = new GradeHistogramWidget(client());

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
        gradeTable->setCurrentIndex(gradeCell(row, m_gradeColumn));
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
        const int firstColumn = view == nameTable ? 0 : 1;
        connect(header, &QHeaderView::sectionClicked, this, [this, firstColumn](int section) {
            runGuarded([&] { sortByColumn(firstColumn + section); });
        });
    }

    auto* sheet = new QGridLayout;
    sheet->setSpacing(0);
    sheet->addWidget(nameTable, 0, 0);
    sheet->addWidget(gradeTable, 0, 1);
    sheet->addWidget(statisticNameTable, 1, 0);
    sheet->addWidget(statisticValueTable, 1, 1);
    sheet->setRowStretch(0, 1);
    auto* whole = new QHBoxLayout(client());
    whole->addLayout(sheet, 1);
    whole->addWidget(histogram, 0, Qt::AlignTop);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    importGradesItem = makeMenuItem(file, "importGrades", QStringLiteral("&Import Grades..."));
    exportCsvItem = makeMenuItem(file, "exportCsv", QStringLiteral("&Export to CSV..."));
    exportLearningPlatformItem = makeMenuItem(file, "exportLearningPlatform",
                                              QStringLiteral("Export for &Learning Platform..."));
    exportOneRosterItem =
        makeMenuItem(file, "exportOneRoster", QStringLiteral("Export &OneRoster..."));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    printItem->setShortcut(QKeySequence::Print);
    closeItem = makeMenuItem(file, "close", QStringLiteral("&Close"));
    QMenu* edit = makeMenu("edit", QStringLiteral("&Edit"));
    undoItem = makeMenuItem(edit, "undo", QStringLiteral("&Undo"));
    undoItem->setShortcut(QKeySequence::Undo);
    redoItem = makeMenuItem(edit, "redo", QStringLiteral("&Redo"));
    // Ctrl+Y as the spreadsheets have it, and the desktop's own redo key beside it.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redoItem->setShortcuts(redoKeys);
    edit->addSeparator();
    copyItem = makeMenuItem(edit, "copy", QStringLiteral("&Copy"));
    copyItem->setShortcut(QKeySequence::Copy);
    pasteItem = makeMenuItem(edit, "paste", QStringLiteral("&Paste"));
    pasteItem->setShortcut(QKeySequence::Paste);
    QMenu* view = makeMenu("view", QStringLiteral("&View"));
    rosterOrderItem = makeMenuItem(view, "rosterOrder", QStringLiteral("&Roster Order"));
    byLastNameItem = makeMenuItem(view, "byLastName", QStringLiteral("Sort by &Last Name"));
    refreshItem = makeMenuItem(view, "refresh", QStringLiteral("Re&fresh"));
    refreshItem->setShortcut(QKeySequence::Refresh);
    sortByCurrentColumnItem =
        makeMenuItem(view, "sortByCurrentColumn", QStringLiteral("&Sort by Current Column"));
    sortByCurrentColumnItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A comment is asked for from the cell's menu or with Shift+F2, as in spreadsheets.
    commentItem = new QAction(QStringLiteral("&Comment..."), this);
    commentItem->setObjectName(QStringLiteral("comment"));
    commentItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
    commentItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    gradeTable->addAction(commentItem);
    gradeTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gradeTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex cell = gradeTable->indexAt(at);
        if (!cell.isValid())
            return;
        gradeTable->setCurrentIndex(cell);
        QMenu menu(this);
        menu.addAction(commentItem);
        menu.exec(gradeTable->viewport()->mapToGlobal(at));
    });
    on(commentItem, &QAction::triggered, &GradeSheetWindow::editComment);
    gradingPolicyItem = makeMenuItem(file, "gradingPolicy", QStringLiteral("Grading &Policy..."));
    showsWindow(gradingPolicyItem, WindowIds::GradingPolicy);
    progressReportsItem =
        makeMenuItem(file, "progressReports", QStringLiteral("&Progress Reports..."));
    showsWindow(progressReportsItem, WindowIds::ProgressReports);
    chartOfPolicyGradeItem =
        makeMenuItem(view, "chartOfPolicyGrade", QStringLiteral("&Chart of Grade %"));
    chartOfPolicyGradeItem->setCheckable(true);
    chartOfPolicyGradeItem->setChecked(true);
    chartOfPolicyGradeItem->setEnabled(false);
    on(chartOfPolicyGradeItem, &QAction::toggled, &GradeSheetWindow::updateHistogram);

    on(undoItem, &QAction::triggered, &GradeSheetWindow::undo);
    on(redoItem, &QAction::triggered, &GradeSheetWindow::redo);
    on(copyItem, &QAction::triggered, &GradeSheetWindow::copySelection);
    on(pasteItem, &QAction::triggered, &GradeSheetWindow::paste);
    updateUndoItems();
    on(importGradesItem, &QAction::triggered, &GradeSheetWindow::chooseFileAndImportGrades);
    on(exportCsvItem, &QAction::triggered, &GradeSheetWindow::chooseCsvFileAndExport);
    on(exportLearningPlatformItem, &QAction::triggered,
       &GradeSheetWindow::exportForLearningPlatform);
    on(exportOneRosterItem, &QAction::triggered, &GradeSheetWindow::exportOneRoster);
    on(printItem, &QAction::triggered, &GradeSheetWindow::printSheet);
    on(closeItem, &QAction::triggered, &GradeSheetWindow::unload);
    on(rosterOrderItem, &QAction::triggered, &GradeSheetWindow::sortInRosterOrder);
    on(byLastNameItem, &QAction::triggered, &GradeSheetWindow::sortByLastName);
    on(refreshItem, &QAction::triggered, &GradeSheetWindow::reload);
    on(sortByCurrentColumnItem, &QAction::triggered, &GradeSheetWindow::sortByCurrentColumn);
    // The grade is stored once the editor has closed, so that a refusal's message never meets
    // an editor that is still open.
    connect(
        model, &GradeSheetModel::gradeTyped, this,
        [this](int row, int column, const QString& typed) {
            runGuarded([&] { gradeTyped(row, column, typed); });
        },
        Qt::QueuedConnection);
    connect(nameTable, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        runGuarded([&] { openStudent(sourceRow(index.row())); });
    });
    connect(nameTable, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        runGuarded([&] { openStudent(sourceRow(index.row())); });
    });
    connect(model, &QAbstractItemModel::modelReset, this, &GradeSheetWindow::layoutColumns);
    connect(statisticsModel, &QAbstractItemModel::modelReset, this,
            &GradeSheetWindow::updateHistogram);
    connect(statisticsModel, &QAbstractItemModel::dataChanged, this,
            &GradeSheetWindow::updateHistogram);
    makeResizable();
    resize(1100, 640);
}

void GradeSheetWindow::showEvent(QShowEvent* event) {
    TvWindow::showEvent(event);
    fitOnScreen();
}

void GradeSheetWindow::fitOnScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    // The title bar and the frame are not known until the window manager has framed the
    // window; until then they are taken to be a title bar's height and a frame's width.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame =
        outer.size() == inner.size()
            ? QMargins(4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4)
            : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect room = shownOn->availableGeometry().marginsRemoved(frame);
    QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
    placed.moveLeft(qBound(room.left(), placed.left(), room.right() + 1 - placed.width()));
    placed.moveTop(qBound(room.top(), placed.top(), room.bottom() + 1 - placed.height()));
    if (placed != inner)
        setGeometry(placed);
}

void GradeSheetWindow::loadStep() {
    setWindowTitle(QStringLiteral("Grade Sheet - ") + loadedClass());
    m_journal.clear();
    updateUndoItems();
    try {
        model->load(loadedClassPath());
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so the grade "
                              "sheet cannot be shown.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        unload();
        return;
    }
    sortedModel->sortInRosterOrder();
    tellReadProblemsOnce();
    // Ready for the first student's first grade to be typed.
    gradeTable->setFocus();
    if (model->rowCount() > 0 && model->columnCount() > 1)
        gradeTable->setCurrentIndex(gradeCell(0, 1));
}

void GradeSheetWindow::tellReadProblemsOnce() {
    for (const QString& problem : {model->policyProblem(), model->commentsProblem()}) {
        if (!problem.isEmpty() && !m_toldReadProblems.contains(problem)) {
            m_toldReadProblems.append(problem);
            msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }
}

void GradeSheetWindow::policyChanged(const QString& classPath) {
    if (classPath == loadedClassPath())
        reload();
}

void GradeSheetWindow::reload() {
    const QModelIndex current = gradeTable->currentIndex();
    const int currentColumn = modelColumn(current);
    model->load(loadedClassPath());
    tellReadProblemsOnce();
    if (m_sortColumn >= 0)
        sortedModel->sort(m_sortColumn, m_sortOrder);
    else if (sortedModel->byLastName())
        sortedModel->sortByLastName();
    else
        sortedModel->sortInRosterOrder();
    if (current.isValid())
        gradeTable->setCurrentIndex(gradeCell(current.row(), currentColumn));
}

void GradeSheetWindow::layoutColumns() {
    const int columns = model->columnCount();
    // Widths from the headings and the names, never by measuring every cell: a big class opens
    // as fast as its files are read.
    const QFontMetrics metrics(gradeTable->font());
    const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
    const int number = metrics.horizontalAdvance(QStringLiteral("100.00%")) + padding;
    int nameWidth = metrics.horizontalAdvance(QStringLiteral("Std. deviation"));
    for (int row = 0; row < model->rowCount(); ++row)
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(model->studentName(row)));
    nameTable->setColumnWidth(0, qMin(nameWidth + padding, 320));
    for (int column = 1; column < columns; ++column) {
        int width = number;
        const QStringList lines =
            model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = qMax(width, metrics.horizontalAdvance(line) + padding);
        gradeTable->setColumnWidth(column - 1, qMin(width, 240));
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
    showSortIndicator();
}

void GradeSheetWindow::updateHistogram() {
    chartOfPolicyGradeItem->setEnabled(model->hasPolicy());
    const bool policyGrades = model->hasPolicy() && chartOfPolicyGradeItem->isChecked();
    QList<double> percents;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (const auto percent = policyGrades ? model->policyGrade(row) : model->percent(row))
            percents.append(*percent);
    }
    histogram->setTitle(policyGrades ? QStringLiteral("Grades of the class")
                                     : QStringLiteral("Percentages of the class"));
    histogram->setHistogram(Histogram::of(percents));
}

void GradeSheetWindow::gradeTyped(int row, int column, const QString& typed) {
    const bool stored = enterGrade(row, column, typed);
    auto* view = static_cast<SheetView*>(gradeTable);
    if (stored && view->endedWithEnter()) {
        const QModelIndex shown = sortedModel->mapFromSource(model->index(row, column));
        view->setCurrentIndex(gradeCell(shown.row(), column));
        view->moveDown();
    }
}

void GradeSheetWindow::gradeFileChanged(const QString& gradeFile) {
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->nameProblem(row).isEmpty() && model->gradeFile(row) == gradeFile)
            model->reloadStudent(row);
    }
}

bool GradeSheetWindow::enterGrade(int row, int column, const QString& typed) {
    CellChange change;
    recordEdit(QStringLiteral("Typing"), filesOfRows({row}),
               [&] { change = putValue(row, column, typed, Asking::Teacher); });
    if (!change.problem.isEmpty())
        msgBox(change.problem, MsgButtons::Ok, change.icon);
    if (change.policyMade)
        tellPolicyMade();
    return change.changed;
}

GradeSheetWindow::CellChange GradeSheetWindow::putValue(int row, int column, const QString& value,
                                                        Asking asking) {
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade)
        return {};
    if (!model->nameProblem(row).isEmpty())
        return {false, model->nameProblem(row)};
    const QString code = value.trimmed().toUpper();
    if (code == QStringLiteral("EX"))
        return putMark(row, column, GradingPolicy::Mark::Excused, asking);
    if (code == QStringLiteral("MI"))
        return putMark(row, column, GradingPolicy::Mark::Missing, asking);
    if (isAbovePossible(column, value)) {
        if (asking == Asking::AboveRefused)
            return {false, QStringLiteral("more than the %1 points possible")
                               .arg(Formats::number(*model->points(column)))};
        if (asking == Asking::Teacher && !confirmAbovePossible(column, value))
            return {};
    }
    const QString gradeFile = model->gradeFile(row);
    const GradeSheetEntry::Entered entered = GradeSheetEntry::store(
        gradeFile, model->description(column), value, model->grades(row).records);
    if (entered.outcome == GradeSheetEntry::Outcome::ChangedElsewhere) {
        model->reloadStudent(row);
        const QString now = model->text(row, column);
        return {false,
                QStringLiteral("The grades of %1 were changed in another window since the sheet "
                               "showed them, so \"%2\" was not stored for %3. The sheet now shows "
                               "what is stored: %4. Type the grade again to replace it.")
                    .arg(model->studentName(row), value.trimmed(), model->description(column),
                         now.isEmpty() ? QStringLiteral("no grade")
                                       : QStringLiteral("\"%1\"").arg(now)),
                MsgIcon::Exclamation};
    }
    const bool stored = entered.outcome == GradeSheetEntry::Outcome::Stored;
    // A grade stored, or the cell cleared, ends the cell's mark; a refused grade does not.
    CellChange change{stored, entered.problem};
    if (stored || value.trimmed().isEmpty()) {
        const CellChange cleared = clearMark(row, column);
        change.changed = change.changed || cleared.changed;
        if (change.problem.isEmpty())
            change.problem = cleared.problem;
    }
    if (!stored)
        return change;
    model->reloadStudent(row);
    // An open grades window of this student shows the change when it is next shown.
    if (TvWindow* student = WindowRegistry::instance().find(WindowIds::StudentGrades)) {
        if (student->loadedStudentFile() == gradeFile)
            student->markOutOfDate();
    }
    return change;
}

GradeSheetWindow::CellChange GradeSheetWindow::putMark(int row, int column,
                                                       GradingPolicy::Mark mark, Asking asking) {
    if (model->mark(row, column) == mark)
        return {};
    const QString student = model->studentName(row);
    const QString description = model->description(column);
    bool hasGrade = false;
    for (const GradeBook::GradeRecord& record : model->grades(row).records)
        hasGrade = hasGrade || record.description == description;
    const QString grade = model->text(row, column);
    if (mark == GradingPolicy::Mark::Excused && hasGrade && asking == Asking::Teacher &&
        msgBox(QStringLiteral("Excusing %1 from %2 removes the grade %3 stored for it. Excuse "
                              "%1?")
                   .arg(student, description, grade),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return {};
    GradingPolicy::StoredMark stored;
    try {
        stored = GradingPolicy::storeMark(loadedClassPath(), student, description, mark);
    } catch (const StoreError& error) {
        model->reloadStudent(row);
        return {false,
                QStringLiteral("The mark could not be stored: the grading policy file or the "
                               "student's grade file could not be read or written.\n\n%1")
                    .arg(error.detail())};
    }
    if (mark == GradingPolicy::Mark::Excused && hasGrade)
        WindowRegistry::instance().tellGradeFileChanged(model->gradeFile(row), this);
    if (stored.policyMade) {
        reload();
        return {true, {}, MsgIcon::None, true};
    }
    model->setMark(row, column, mark);
    return {true, {}};
}

void GradeSheetWindow::tellPolicyMade() {
    msgBox(QStringLiteral("The class %1 now has a grading policy, so that the marks EX and "
                          "MI count: points, as before, with the columns Grade % and Letter "
                          "beside Percent. Change it with File > Grading Policy.")
               .arg(loadedClass()));
}

GradeSheetWindow::CellChange GradeSheetWindow::clearMark(int row, int column) {
    if (model->mark(row, column) == GradingPolicy::Mark::None)
        return {};
    try {
        GradingPolicy::storeMark(loadedClassPath(), model->studentName(row),
                                 model->description(column), GradingPolicy::Mark::None);
    } catch (const StoreError& error) {
        return {false, QStringLiteral("The mark of this cell could not be cleared: the grading "
                                      "policy file could not be read or written.\n\n%1")
                           .arg(error.detail())};
    }
    model->setMark(row, column, GradingPolicy::Mark::None);
    return {true, {}};
}

void GradeSheetWindow::editComment() {
    const QModelIndex current = gradeTable->currentIndex();
    if (!current.isValid())
        return;
    const int row = sourceRow(current.row());
    const int column = modelColumn(current);
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade)
        return;
    bool accepted = false;
    const QString typed = QInputDialog::getText(
        this, QStringLiteral("Comment"),
        QStringLiteral("Comment on the grade of %1 for %2 (leave it empty to remove it):")
            .arg(model->studentName(row), model->description(column)),
        QLineEdit::Normal, model->comment(row, column), &accepted);
    if (accepted)
        setComment(row, column, typed);
}

bool GradeSheetWindow::setComment(int row, int column, const QString& comment) {
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade ||
        !model->nameProblem(row).isEmpty())
        return false;
    try {
        recordEdit(QStringLiteral("Comment"), {CellComments::path(loadedClassPath())}, [&] {
            CellComments::store(loadedClassPath(), model->studentName(row),
                                model->description(column), comment);
        });
    } catch (const StoreError& error) {
        msgBox(error.number() == InvalidValue
                   ? error.detail()
                   : QStringLiteral("The comment could not be stored: the file of comments could "
                                    "not be read or written, and was not changed.\n\n%1")
                         .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    model->setComment(row, column, comment.trimmed());
    return true;
}

void GradeSheetWindow::recordEdit(const QString& what, const QStringList& logicalPaths,
                                  const std::function<void()>& edit) {
    {
        const EditJournal::Recording recording(m_journal, what, logicalPaths);
        edit();
    }
    updateUndoItems();
}

QStringList GradeSheetWindow::filesOfRows(const QList<int>& rows) const {
    QStringList files{GradingPolicy::path(loadedClassPath())};
    for (int row : rows) {
        if (model->nameProblem(row).isEmpty())
            files.append(model->gradeFile(row));
    }
    return files;
}

QString GradeSheetWindow::whoseFile(const QString& logicalPath) const {
    if (logicalPath == GradingPolicy::path(loadedClassPath()))
        return QStringLiteral("the grading policy");
    if (logicalPath == CellComments::path(loadedClassPath()))
        return QStringLiteral("the comments on grades");
    if (logicalPath == Paths::masterGradesFile(loadedClassPath()))
        return QStringLiteral("the master grades");
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->nameProblem(row).isEmpty() && model->gradeFile(row) == logicalPath)
            return QStringLiteral("the grades of %1").arg(model->studentName(row));
    }
    return logicalPath;
}

void GradeSheetWindow::undo() {
    takeJournalStep(true);
}

void GradeSheetWindow::redo() {
    takeJournalStep(false);
}

void GradeSheetWindow::takeJournalStep(bool undoing) {
    const QString what = undoing ? m_journal.undoName() : m_journal.redoName();
    const EditJournal::Outcome outcome = undoing ? m_journal.undo() : m_journal.redo();
    const QString done = undoing ? QStringLiteral("undone") : QStringLiteral("redone");
    if (!outcome.changedFile.isEmpty())
        msgBox(QStringLiteral("\"%1\" cannot be %2: %3 changed since, in another window or "
                              "program, and that change would be lost. The sheet shows what is "
                              "stored now.")
                   .arg(what, done, whoseFile(outcome.changedFile)),
               MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!outcome.failure.isEmpty())
        msgBox(QStringLiteral("\"%1\" could not be %2: a file could not be written, and every "
                              "file was left as it was.\n\n%3")
                   .arg(what, done, outcome.failure),
               MsgButtons::Ok, MsgIcon::Critical);
    tellJournalOutcome(outcome);
}

void GradeSheetWindow::tellJournalOutcome(const EditJournal::Outcome& outcome) {
    updateUndoItems();
    if (!outcome.done && outcome.changedFile.isEmpty())
        return;
    reload();
    if (outcome.done)
        tellFilesChanged(outcome.files);
}

void GradeSheetWindow::tellFilesChanged(const QStringList& logicalPaths) {
    WindowRegistry& windows = WindowRegistry::instance();
    for (const QString& file : logicalPaths) {
        if (file == GradingPolicy::path(loadedClassPath()))
            windows.tellPolicyChanged(loadedClassPath(), this);
        else
            windows.tellGradeFileChanged(file, this);
    }
}

void GradeSheetWindow::updateUndoItems() {
    undoItem->setEnabled(m_journal.canUndo());
    undoItem->setText(m_journal.canUndo() ? QStringLiteral("&Undo ") + m_journal.undoName()
                                          : QStringLiteral("&Undo"));
    redoItem->setEnabled(m_journal.canRedo());
    redoItem->setText(m_journal.canRedo() ? QStringLiteral("&Redo ") + m_journal.redoName()
                                          : QStringLiteral("&Redo"));
}

void GradeSheetWindow::copySelection() {
    QTableView* view = nameTable->hasFocus() ? nameTable : gradeTable;
    QModelIndexList cells = view->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && view->currentIndex().isValid())
        cells.append(view->currentIndex());
    if (cells.isEmpty())
        return;
    const auto columnOf = [this, view](const QModelIndex& cell) {
        return view == nameTable ? 0 : modelColumn(cell);
    };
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
        wholeColumns = wholeColumns && it.value() == model->rowCount();
    QList<QStringList> lines;
    if (wholeColumns) {
        QStringList headings;
        for (int column = left; column <= right; ++column)
            headings.append(chosenInColumn.contains(column) ? model->caption(column) : QString());
        lines.append(headings);
    }
    for (int shownRow = top; shownRow <= bottom; ++shownRow) {
        QStringList fields;
        for (int column = left; column <= right; ++column)
            fields.append(chosen.contains({shownRow, column})
                              ? model->text(sourceRow(shownRow), column)
                              : QString());
        lines.append(fields);
    }
    QGuiApplication::clipboard()->setText(GradeSheetClipboard::text(lines));
}

void GradeSheetWindow::paste() {
    const QModelIndex current = gradeTable->currentIndex();
    if (!current.isValid())
        return;
    pasteAt(current.row(), modelColumn(current),
            GradeSheetClipboard::rows(QGuiApplication::clipboard()->text()));
}

void GradeSheetWindow::pasteAt(int shownRow, int column, const QList<QStringList>& block) {
    // A block copied with its headings begins with them: they are no grades.
    qsizetype first = 0;
    if (!block.isEmpty()) {
        bool headings = false;
        bool othersAreCaptions = true;
        for (const QString& field : block.first()) {
            if (field.isEmpty())
                continue;
            bool captionFound = false;
            for (int c = 0; c < model->columnCount() && !captionFound; ++c)
                captionFound = model->caption(c) == field;
            othersAreCaptions = othersAreCaptions && captionFound;
            headings = headings || !GradeBook::makeRecord({}, field).number;
        }
        if (headings && othersAreCaptions)
            first = 1;
    }
    struct Value {
        int row;
        int column;
        QString text;
    };
    QList<Value> values;
    QList<int> rows;
    QStringList refused;
    int outside = 0;
    for (qsizetype line = first; line < block.size(); ++line) {
        const int shown = shownRow + int(line - first);
        for (qsizetype field = 0; field < block[line].size(); ++field) {
            const int target = column + int(field);
            const QString& text = block[line][field];
            if (shown >= sortedModel->rowCount() || target >= model->columnCount()) {
                outside += text.trimmed().isEmpty() ? 0 : 1;
                continue;
            }
            const int row = sourceRow(shown);
            if (model->kind(target) != GradeSheetModel::ColumnKind::Grade) {
                if (!text.trimmed().isEmpty() && text != model->text(row, target))
                    refused.append(
                        QStringLiteral("%1, %2: \"%3\": the sheet works this column "
                                       "out")
                            .arg(model->studentName(row), model->caption(target), text.trimmed()));
                continue;
            }
            values.append({row, target, text});
            if (rows.isEmpty() || rows.last() != row)
                rows.append(row);
        }
    }
    int abovePossible = 0;
    for (const Value& value : values)
        abovePossible += isAbovePossible(value.column, value.text) ? 1 : 0;
    Asking asking = Asking::AboveAllowed;
    if (abovePossible > 0 &&
        msgBox(QStringLiteral("%1 of the pasted grades %2 more than the points possible of "
                              "their master grades. Store %3?")
                   .arg(abovePossible)
                   .arg(abovePossible == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                        abovePossible == 1 ? QStringLiteral("it") : QStringLiteral("them")),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        asking = Asking::AboveRefused;
    bool policyMade = false;
    recordEdit(QStringLiteral("Paste"), filesOfRows(rows), [&] {
        for (const Value& value : values) {
            const CellChange change = putValue(value.row, value.column, value.text, asking);
            policyMade = policyMade || change.policyMade;
            if (!change.problem.isEmpty())
                refused.append(QStringLiteral("%1, %2: \"%3\": %4")
                                   .arg(model->studentName(value.row),
                                        model->description(value.column), value.text.trimmed(),
                                        change.problem));
        }
    });
    if (policyMade)
        tellPolicyMade();
    if (outside > 0)
        refused.append(
            QStringLiteral("%1 %2 beyond the sheet's last row or column.")
                .arg(outside)
                .arg(outside == 1 ? QStringLiteral("value lay") : QStringLiteral("values lay")));
    if (!refused.isEmpty())
        msgBox(QStringLiteral("These pasted values were not stored; the others were:\n\n") +
                   refused.join(QLatin1Char('\n')),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

bool GradeSheetWindow::isAbovePossible(int column, const QString& value) const {
    if (model->isExtraCredit(column))
        return false;
    const auto points = model->points(column);
    const auto grade = GradeBook::makeRecord(model->description(column), value).number;
    return points && grade && *grade > *points;
}

bool GradeSheetWindow::confirmAbovePossible(int column, const QString& typed) {
    const auto points = model->points(column);
    return msgBox(QStringLiteral("%1 is more than the %2 points possible for %3. Store it?")
                      .arg(typed.trimmed(), Formats::number(*points), model->description(column)),
                  MsgButtons::YesNo, MsgIcon::Exclamation) == MsgAnswer::Yes;
}

bool GradeSheetWindow::exportCsvTo(const QString& hostPath) {
    return exportTo(hostPath, ExportKind::Csv);
}

bool GradeSheetWindow::exportWorkbookTo(const QString& hostPath) {
    return exportTo(hostPath, ExportKind::Workbook);
}

bool GradeSheetWindow::exportTo(const QString& hostPath, ExportKind kind) {
    try {
        const GradeSheetCsv::Table table =
            GradeSheetCsv::table(*model, sortedModel->sourceRows(), *statisticsModel);
        if (kind == ExportKind::Workbook)
            XlsxWriter::save(hostPath, hostPath, GradeSheetCsv::workbook(table, loadedClass()));
        else
            HostFiles::writeFile(hostPath, hostPath, GradeSheetCsv::bytes(table));
        return true;
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The grade sheet could not be saved as \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(QDir::toNativeSeparators(hostPath), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
}

void GradeSheetWindow::chooseCsvFileAndExport() {
    static const QString csvFilter = QStringLiteral("CSV (*.csv)");
    static const QString workbookFilter = QStringLiteral("Excel workbook (*.xlsx)");
    const QString csv = QStringLiteral("csv");
    const QString xlsx = QStringLiteral("xlsx");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        GradeSheetCsv::defaultFileName(loadedClass(), Services::clock().now().date()));
    QFileDialog dialog(this, QStringLiteral("Export to CSV"), suggested);
    dialog.setNameFilters({csvFilter, workbookFilter});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension still makes a file a spreadsheet opens.
    dialog.setDefaultSuffix(csv);
    // The name in the box follows the kind chosen, as long as it ends in the other's extension.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const bool toWorkbook = filter == workbookFilter;
        dialog.setDefaultSuffix(toWorkbook ? xlsx : csv);
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return;
        const QFileInfo name(chosen.constFirst());
        if (name.suffix().compare(toWorkbook ? csv : xlsx, Qt::CaseInsensitive) == 0)
            dialog.selectFile(name.absolutePath() + QLatin1Char('/') + name.completeBaseName() +
                              QLatin1Char('.') + (toWorkbook ? xlsx : csv));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The name's extension decides; a name with neither takes the kind chosen.
    const QString path = dialog.selectedFiles().constFirst();
    const QString extension = QFileInfo(path).suffix();
    const bool asWorkbook = extension.compare(xlsx, Qt::CaseInsensitive) == 0 ||
                            (extension.compare(csv, Qt::CaseInsensitive) != 0 &&
                             dialog.selectedNameFilter() == workbookFilter);
    exportTo(path, asWorkbook ? ExportKind::Workbook : ExportKind::Csv);
}

namespace {
// The file an export goes to, suggested in the teacher's documents; "" on Cancel. A name typed
// without the suffix still gets it, so that the file opens where it is taken.
QString askSavePath(QWidget* parent, const QString& title, const QString& suggestedName,
                    const QString& filter, const QString& suffix) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, title, QDir(folder).filePath(suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

void GradeSheetWindow::exportForLearningPlatform() {
    const QString path = askSavePath(
        this, QStringLiteral("Export for Learning Platform"),
        LearningPlatformExport::defaultFileName(loadedClass(), Services::clock().now().date()),
        QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    try {
        HostFiles::writeFile(path, path,
                             LearningPlatformExport::bytes(loadedClassPath(), loadedClass()));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The grades could not be saved as \"%1\"; nothing was written there."
                              "\n\n%2")
                   .arg(QDir::toNativeSeparators(path), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void GradeSheetWindow::exportOneRoster() {
    const std::optional<OneRosterSettings::Settings> settings = OneRosterDialog::ask(this);
    if (!settings)
        return;
    const QDateTime now = Services::clock().now();
    const QString path = askSavePath(this, QStringLiteral("Export OneRoster"),
                                     OneRoster::defaultFileName(loadedClass(), now.date()),
                                     QStringLiteral("Zip files (*.zip)"), QStringLiteral("zip"));
    if (path.isEmpty())
        return;
    try {
        const OneRoster::Exported exported =
            OneRoster::build(loadedClassPath(), loadedClass(), *settings, now);
        HostFiles::writeFile(path, path, exported.zip);
        if (!exported.leftOut.isEmpty())
            msgBox(QStringLiteral("The OneRoster set was saved without:\n\n") +
                       exported.leftOut.join(QLatin1Char('\n')),
                   MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The OneRoster set could not be saved as \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(QDir::toNativeSeparators(path), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void GradeSheetWindow::chooseFileAndImportGrades() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Grades"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Spreadsheets (*.csv *.txt *.xlsx);;All files (*)"));
    if (!path.isEmpty())
        importGradesFrom(path);
}

bool GradeSheetWindow::importGradesFrom(const QString& hostPath) {
    const QString shown = QDir::toNativeSeparators(hostPath);
    SpreadsheetFile::Table table;
    try {
        table = SpreadsheetFile::read(hostPath, shown);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("\"%1\" could not be read, so no grade was imported.\n\n%2")
                   .arg(shown, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    GradeImportDialog dialog(loadedClassPath(), table.rows, table.decimalComma, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const GradeImport::Plan& plan = dialog.plan();
    const QStringList files = GradeImport::filesOf(loadedClassPath(), plan);
    GradeImport::Applied applied;
    recordEdit(QStringLiteral("Import"), files,
               [&] { applied = GradeImport::apply(loadedClassPath(), plan); });
    reload();
    tellFilesChanged(files);

    QStringList summary;
    int added = 0;
    int replaced = 0;
    int marked = 0;
    for (const GradeImport::Change& change : plan.changes) {
        added += change.kind == GradeImport::Change::Kind::Added ? 1 : 0;
        replaced += change.kind == GradeImport::Change::Kind::Replaced ? 1 : 0;
        marked += change.kind == GradeImport::Change::Kind::Marked ? 1 : 0;
    }
    if (applied.notWritten.isEmpty() && applied.failure.isEmpty()) {
        summary.append(QStringLiteral("Grades imported from \"%1\": %2 added, %3 replaced; "
                                      "marks set: %4; new master grades: %5; students written: "
                                      "%6.")
                           .arg(shown)
                           .arg(added)
                           .arg(replaced)
                           .arg(marked)
                           .arg(plan.newMasters.size())
                           .arg(applied.written.size()));
    } else {
        summary.append(QStringLiteral("The import from \"%1\" stopped part way.").arg(shown));
        if (!applied.written.isEmpty())
            summary.append(QStringLiteral("Written: ") +
                           applied.written.join(QStringLiteral(", ")) + QLatin1Char('.'));
        if (!applied.notWritten.isEmpty())
            summary.append(QStringLiteral("Not written: ") +
                           applied.notWritten.join(QStringLiteral(", ")) + QLatin1Char('.'));
        if (!applied.failure.isEmpty())
            summary.append(applied.failure);
    }
    if (applied.policyMade)
        summary.append(QStringLiteral("The class now has a grading policy, so that the marks EX "
                                      "and MI count."));
    msgBox(summary.join(QStringLiteral("\n\n")), MsgButtons::Ok,
           applied.notWritten.isEmpty() && applied.failure.isEmpty() ? MsgIcon::None
                                                                     : MsgIcon::Exclamation);
    return !applied.written.isEmpty() || !plan.newMasters.isEmpty();
}

void GradeSheetWindow::printSheet() {
    try {
        GradeSheetPrint::print({model, statisticsModel, sortedModel->sourceRows(),
                                histogram->histogram(), histogram->title(), loadedClass(),
                                Services::clock().now().date(), model->policySummary()});
    } catch (const StoreError& error) {
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}

void GradeSheetWindow::sortByColumn(int column) {
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    sortedModel->sort(column, m_sortOrder);
    showSortIndicator();
}

void GradeSheetWindow::sortByCurrentColumn() {
    const QWidget* focused = QApplication::focusWidget();
    const QModelIndex current =
        focused == nameTable ? nameTable->currentIndex() : gradeTable->currentIndex();
    if (current.isValid())
        sortByColumn(focused == nameTable ? 0 : modelColumn(current));
    // The cell stays current where its row went.
    if (current.isValid() && focused != nameTable)
        gradeTable->scrollTo(gradeTable->currentIndex());
}

void GradeSheetWindow::sortByLastName() {
    m_sortColumn = -1;
    sortedModel->sortByLastName();
    showSortIndicator();
}

void GradeSheetWindow::sortInRosterOrder() {
    m_sortColumn = -1;
    sortedModel->sortInRosterOrder();
    showSortIndicator();
}

void GradeSheetWindow::showSortIndicator() {
    const bool nameColumn = m_sortColumn == 0;
    nameTable->horizontalHeader()->setSortIndicator(nameColumn ? 0 : -1, m_sortOrder);
    gradeTable->horizontalHeader()->setSortIndicator(nameColumn ? -1 : m_sortColumn - 1,
                                                     m_sortOrder);
}

QModelIndex GradeSheetWindow::gradeCell(int shownRow, int column) const {
    return gradeTable->model()->index(shownRow, column - 1);
}

int GradeSheetWindow::modelColumn(const QModelIndex& gradeCell) const {
    return gradeCell.isValid() ? gradeCell.column() + 1 : -1;
}

int GradeSheetWindow::sourceRow(int shownRow) const {
    return sortedModel->mapToSource(sortedModel->index(shownRow, 0)).row();
}

void GradeSheetWindow::openStudent(int row) {
    if (row < 0 || row >= model->rowCount())
        return;
    showStudentGrades(model->studentName(row), model->nameProblem(row));
}
