#include "grade_sheet_window.h"

#include "cell_comments.h"
#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "grade_sheet_chart.h"
#include "grade_sheet_csv.h"
#include "grade_sheet_entry.h"
#include "grade_sheet_model.h"
#include "grade_sheet_print.h"
#include "grade_sheet_statistics.h"
#include "names.h"
#include "services.h"
#include "store_error.h"
#include "xlsx_writer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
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
    exportCsvItem = makeMenuItem(file, "exportCsv", QStringLiteral("&Export to CSV..."));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    printItem->setShortcut(QKeySequence::Print);
    closeItem = makeMenuItem(file, "close", QStringLiteral("&Close"));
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

    on(exportCsvItem, &QAction::triggered, &GradeSheetWindow::chooseCsvFileAndExport);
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
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade ||
        !model->nameProblem(row).isEmpty())
        return false;
    const QString code = typed.trimmed().toUpper();
    if (code == QStringLiteral("EX"))
        return enterMark(row, column, GradingPolicy::Mark::Excused);
    if (code == QStringLiteral("MI"))
        return enterMark(row, column, GradingPolicy::Mark::Missing);
    if (!confirmAbovePossible(column, typed))
        return false;
    const QString gradeFile = model->gradeFile(row);
    const GradeSheetEntry::Outcome outcome = GradeSheetEntry::store(
        gradeFile, model->description(column), typed, model->grades(row).records);
    if (outcome == GradeSheetEntry::Outcome::ChangedElsewhere) {
        model->reloadStudent(row);
        const QString now = model->text(row, column);
        msgBox(QStringLiteral("The grades of %1 were changed in another window since the sheet "
                              "showed them, so \"%2\" was not stored for %3. The sheet now shows "
                              "what is stored: %4. Type the grade again to replace it.")
                   .arg(model->studentName(row), typed.trimmed(), model->description(column),
                        now.isEmpty() ? QStringLiteral("no grade")
                                      : QStringLiteral("\"%1\"").arg(now)),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // A grade stored, or the cell cleared, ends the cell's mark; a refused grade does not.
    const bool markCleared =
        (outcome == GradeSheetEntry::Outcome::Stored || typed.trimmed().isEmpty()) &&
        clearMark(row, column);
    if (outcome != GradeSheetEntry::Outcome::Stored)
        return markCleared;
    model->reloadStudent(row);
    // An open grades window of this student shows the change when it is next shown.
    if (TvWindow* student = WindowRegistry::instance().find(WindowIds::StudentGrades)) {
        if (student->loadedStudentFile() == gradeFile)
            student->markOutOfDate();
    }
    return true;
}

bool GradeSheetWindow::enterMark(int row, int column, GradingPolicy::Mark mark) {
    if (model->mark(row, column) == mark)
        return false;
    const QString student = model->studentName(row);
    const QString description = model->description(column);
    bool hasGrade = false;
    for (const GradeBook::GradeRecord& record : model->grades(row).records)
        hasGrade = hasGrade || record.description == description;
    const QString grade = model->text(row, column);
    if (mark == GradingPolicy::Mark::Excused && hasGrade &&
        msgBox(QStringLiteral("Excusing %1 from %2 removes the grade %3 stored for it. Excuse "
                              "%1?")
                   .arg(student, description, grade),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    GradingPolicy::StoredMark stored;
    try {
        stored = GradingPolicy::storeMark(loadedClassPath(), student, description, mark);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The mark could not be stored: the grading policy file or the "
                              "student's grade file could not be read or written.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        model->reloadStudent(row);
        return false;
    }
    if (mark == GradingPolicy::Mark::Excused && hasGrade)
        WindowRegistry::instance().tellGradeFileChanged(model->gradeFile(row), this);
    if (stored.policyMade) {
        reload();
        msgBox(QStringLiteral("The class %1 now has a grading policy, so that the marks EX and "
                              "MI count: points, as before, with the columns Grade % and Letter "
                              "beside Percent. Change it with File > Grading Policy.")
                   .arg(loadedClass()));
        return true;
    }
    model->setMark(row, column, mark);
    return true;
}

bool GradeSheetWindow::clearMark(int row, int column) {
    if (model->mark(row, column) == GradingPolicy::Mark::None)
        return false;
    try {
        GradingPolicy::storeMark(loadedClassPath(), model->studentName(row),
                                 model->description(column), GradingPolicy::Mark::None);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The mark of this cell could not be cleared: the grading policy "
                              "file could not be read or written.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    model->setMark(row, column, GradingPolicy::Mark::None);
    return true;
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
        CellComments::store(loadedClassPath(), model->studentName(row), model->description(column),
                            comment);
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

bool GradeSheetWindow::confirmAbovePossible(int column, const QString& typed) {
    if (model->isExtraCredit(column))
        return true;
    const auto points = model->points(column);
    const auto grade = GradeBook::makeRecord(model->description(column), typed).number;
    if (!points || !grade || *grade <= *points)
        return true;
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
            GradeSheetCsv::save(hostPath, GradeSheetCsv::bytes(table));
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
