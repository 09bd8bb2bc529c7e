/*
 * Builds the grade sheet window: the sheet model, a sort proxy over it, the statistics model, the
 * view, the edits and the exchange, with menus wired to them. A class is read in loadStep and read
 * again in reload, which puts back the sort kept in m_sortColumn and m_sortOrder and the current
 * cell. A typed grade reaches gradeTyped only after the editor has closed, and from there goes to
 * the edits or the standard columns. The edits report back through signals: undo steps, a needed
 * reload, files written and grades stored. Files written are passed on to other windows through
 * the WindowRegistry.
 */
#include "grade_sheet_window.h"

#include "grade_sheet_chart.h"
#include "grade_sheet_clipboard.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_exchange.h"
#include "grade_sheet_model.h"
#include "grade_sheet_print.h"
#include "grade_sheet_read_problems.h"
#include "grade_sheet_sort_model.h"
#include "grade_sheet_standard_columns.h"
#include "grade_sheet_standards.h"
#include "grade_sheet_statistics.h"
#include "grade_sheet_view.h"
#include "grading_policy.h"
#include "services.h"
#include "standards.h"
#include "store_error.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>

TV_REGISTER_WINDOW(GradeSheetWindow, WindowIds::GradeSheet);

// Each trigger runs the part's handler through runGuarded. The part and the handler are captured
// by value so the lambda outlives this call; the inner lambda's reference capture lasts only while
// the outer one runs.
template <class Part>
void GradeSheetWindow::onItem(QAction* item, Part* part, void (Part::*handler)()) {
    connect(item, &QAction::triggered, this,
            [part, handler] { runGuarded([&] { (part->*handler)(); }); });
}

GradeSheetWindow::GradeSheetWindow() : TvWindow(WindowIds::GradeSheet, Scope::Class) {
    // The order matters: the proxy gets its source before the view is given it, and the statistics
    // model, the view and the edits are all built on the same model.
    model = new GradeSheetModel(this);
    sortedModel = new GradeSheetSortModel(this);
    sortedModel->setSourceModel(model);
    statisticsModel = new GradeSheetStatisticsModel(model, this);
    view = new GradeSheetView(model, sortedModel, statisticsModel, client());
    edits = new GradeSheetEdits(
        model, sortedModel,
        [](const QString& text, MsgButtons buttons, MsgIcon icon) {
            return msgBox(text, buttons, icon);
        },
        this);
    exchange = new GradeSheetExchange(this, model, sortedModel, statisticsModel, edits);
    // These read the view each time they are called, so an export follows the part and column
    // order shown at that moment, not those shown at construction.
    exchange->shownColumns = [this] { return view->shownColumns(); };
    exchange->shownPeriod = [this] { return view->part().shownPeriod(*model); };
    histogram = new GradeHistogramWidget(client());
    // The grades, or in their place the levels on the standards (View > Standards).
    auto* sheetPlace = new QStackedWidget(client());
    sheetPlace->addWidget(view);
    auto* whole = new QHBoxLayout(client());
    // The sheet takes all spare width; the histogram keeps its own size, pinned to the top.
    whole->addWidget(sheetPlace, 1);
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
    redoItem->setShortcuts(redoKeys());
    edit->addSeparator();
    copyItem = makeMenuItem(edit, "copy", QStringLiteral("&Copy"));
    copyItem->setShortcut(QKeySequence::Copy);
    pasteItem = makeMenuItem(edit, "paste", QStringLiteral("&Paste"));
    pasteItem->setShortcut(QKeySequence::Paste);
    deleteItem = makeMenuItem(edit, "delete", QStringLiteral("&Delete"));
    deleteItem->setShortcut(QKeySequence::Delete);
    // The key works in the grades alone, where it has cells to empty, and it is in the cells'
    // menu.
    view->addCellAction(deleteItem);
    QMenu* viewMenu = makeMenu("view", QStringLiteral("&View"));
    rosterOrderItem = makeMenuItem(viewMenu, "rosterOrder", QStringLiteral("&Roster Order"));
    byLastNameItem = makeMenuItem(viewMenu, "byLastName", QStringLiteral("Sort by &Last Name"));
    refreshItem = makeMenuItem(viewMenu, "refresh", QStringLiteral("Refres&h"));
    refreshItem->setShortcut(QKeySequence::Refresh);
    sortByCurrentColumnItem =
        makeMenuItem(viewMenu, "sortByCurrentColumn", QStringLiteral("Sort by Current Col&umn"));
    sortByCurrentColumnItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A comment is asked for from the cell's menu or with Shift+F2, as in spreadsheets.
    commentItem = new QAction(QStringLiteral("&Comment..."), this);
    commentItem->setObjectName(QStringLiteral("comment"));
    commentItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
    view->addCellAction(commentItem);
    on(commentItem, &QAction::triggered, &GradeSheetWindow::editComment);
    gradingPolicyItem = makeMenuItem(file, "gradingPolicy", QStringLiteral("&Grading Policy..."));
    showsWindow(gradingPolicyItem, WindowIds::GradingPolicy);
    progressReportsItem =
        makeMenuItem(file, "progressReports", QStringLiteral("Progress Repor&ts..."));
    showsWindow(progressReportsItem, WindowIds::ProgressReports);
    chartOfPolicyGradeItem =
        makeMenuItem(viewMenu, "chartOfPolicyGrade", QStringLiteral("&Chart of Grade %"));
    // Checked from the start but disabled until updateHistogram finds that the class has a policy.
    chartOfPolicyGradeItem->setCheckable(true);
    chartOfPolicyGradeItem->setChecked(true);
    chartOfPolicyGradeItem->setEnabled(false);
    on(chartOfPolicyGradeItem, &QAction::toggled, &GradeSheetWindow::updateHistogram);
    columnChoices = new GradeSheetColumnChoices(this, model, view, viewMenu);
    connect(columnChoices, &GradeSheetColumnChoices::reloadNeeded, this, &GradeSheetWindow::reload);
    standards = new GradeSheetStandards(this, model, edits, viewMenu, sheetPlace);
    standardColumns = new GradeSheetStandardColumns(this, viewMenu);

    onItem(undoItem, edits, &GradeSheetEdits::undo);
    onItem(redoItem, edits, &GradeSheetEdits::redo);
    onItem(copyItem, view, &GradeSheetView::copySelection);
    on(pasteItem, &QAction::triggered, &GradeSheetWindow::paste);
    on(deleteItem, &QAction::triggered, &GradeSheetWindow::deleteChosenCells);
    // Sets the items' state and text from the journal now, before any undoStepsChanged signal
    // arrives.
    updateUndoItems();
    onItem(importGradesItem, exchange, &GradeSheetExchange::chooseFileAndImportGrades);
    onItem(exportCsvItem, exchange, &GradeSheetExchange::chooseCsvFileAndExport);
    onItem(exportLearningPlatformItem, exchange, &GradeSheetExchange::exportForLearningPlatform);
    onItem(exportOneRosterItem, exchange, &GradeSheetExchange::exportOneRoster);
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
    connect(view, &GradeSheetView::headingClicked, this,
            [this](int column) { runGuarded([&] { sortByColumn(column); }); });
    connect(view, &GradeSheetView::studentChosen, this,
            [this](int row) { runGuarded([&] { openStudent(row); }); });
    connect(edits, &GradeSheetEdits::undoStepsChanged, this, &GradeSheetWindow::updateUndoItems);
    connect(edits, &GradeSheetEdits::reloadNeeded, this, &GradeSheetWindow::reload);
    connect(edits, &GradeSheetEdits::filesChanged, this, &GradeSheetWindow::tellFilesChanged);
    connect(edits, &GradeSheetEdits::gradeStored, this, &GradeSheetWindow::markStudentOutOfDate);
    // The imported files are read back into this window first, and then each is passed on to the
    // other windows.
    connect(exchange, &GradeSheetExchange::imported, this, [this](const QStringList& files) {
        reload();
        tellFilesChanged(files);
    });
    // The chart is rebuilt whenever the statistics are reset or change, and with it the chart
    // item's enabled state.
    connect(statisticsModel, &QAbstractItemModel::modelReset, this,
            &GradeSheetWindow::updateHistogram);
    connect(statisticsModel, &QAbstractItemModel::dataChanged, this,
            &GradeSheetWindow::updateHistogram);
    makeResizable();
    // The window may start larger than the screen allows; fitOnScreen trims it once it is shown.
    resize(1100, 640);
}

void GradeSheetWindow::showEvent(QShowEvent* event) {
    // Runs on every show, so a window shown again on a smaller screen is fitted once more.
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
    // Framed or not, frame holds the room the window manager takes on each side, so the whole
    // outer window is kept on screen.
    const QMargins frame =
        outer.size() == inner.size()
            ? QMargins(4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4)
            : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Example: an available area of 0,0 1280x720 with a frame of (4,30,4,4) leaves room from
    // (4,30), 1272x686. A 1100x640 window at (300,100) keeps its size; left is bound to at most
    // 1276-1100 = 176 and top to at most 716-640 = 76, so it moves to (176,76).
    const QRect room = shownOn->availableGeometry().marginsRemoved(frame);
    // The size is bounded first, so each qBound below has its minimum no larger than its maximum.
    QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
    placed.moveLeft(qBound(room.left(), placed.left(), room.right() + 1 - placed.width()));
    placed.moveTop(qBound(room.top(), placed.top(), room.bottom() + 1 - placed.height()));
    // Geometry is set only when the window actually had to move or shrink.
    if (placed != inner)
        setGeometry(placed);
}

void GradeSheetWindow::loadStep() {
    setWindowTitle(QStringLiteral("Grade Sheet - ") + loadedClass());
    // The edits are opened on the class before the read, so they know the class even when the read
    // fails below.
    edits->openClass(loadedClass(), loadedClassPath());
    try {
        model->load(loadedClassPath());
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so the grade "
                              "sheet cannot be shown.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        // Without a student list there is nothing to show, so the window unloads and the later
        // steps are skipped.
        unload();
        return;
    }
    // A fresh class starts in roster order before the column choices and standards are laid over
    // it.
    sortedModel->sortInRosterOrder();
    tellReadProblemsOnce();
    columnChoices->openClass();
    standards->update();
    standardColumns->openClass();
    // Ready for the first student's first grade to be typed.
    view->gradeTable->setFocus();
    if (model->rowCount() > 0 && model->columnCount() > 1)
        view->gradeTable->setCurrentIndex(view->gradeCell(0, 1));
}

void GradeSheetWindow::tellReadProblemsOnce() {
    // m_toldReadProblems is only ever appended to here, so a problem is told once for as long as
    // this window lives, across reloads, and repeats within one gathering are told once.
    for (const QString& problem : GradeSheetReadProblems::all(model->gathered())) {
        if (!m_toldReadProblems.contains(problem)) {
            m_toldReadProblems.append(problem);
            msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }
}

void GradeSheetWindow::policyChanged(const QString& classPath) {
    if (classPath == loadedClassPath())
        reload();
}

void GradeSheetWindow::schoolYearChanged() {
    // Unlike policy and work-date changes, a new school year reloads whatever class is open.
    reload();
}

void GradeSheetWindow::workDatesChanged(const QString& classPath) {
    if (classPath == loadedClassPath())
        reload();
}

void GradeSheetWindow::reload() {
    // The current cell is remembered as a shown row and a model column, since the read may change
    // which columns are shown.
    const QModelIndex current = view->gradeTable->currentIndex();
    const int currentColumn = view->modelColumn(current);
    // Reading afresh closes an open editor (an undo from it, say), and the focus goes with it
    // unless it is given back to the grades.
    const QWidget* focused = QApplication::focusWidget();
    const bool inGrades = focused && view->gradeTable->isAncestorOf(focused);
    model->load(loadedClassPath());
    if (inGrades)
        view->gradeTable->setFocus();
    tellReadProblemsOnce();
    columnChoices->update();
    standards->update();
    // The sort is applied again after the read: a column sort if one is set, otherwise last name
    // or roster order, whichever the proxy was using.
    if (m_sortColumn >= 0)
        sortedModel->sort(m_sortColumn, m_sortOrder);
    else if (sortedModel->byLastName())
        sortedModel->sortByLastName();
    else
        sortedModel->sortInRosterOrder();
    // The same shown row is made current again, which after a re-sort may hold another student; if
    // the column is no longer shown, gradeCell gives an invalid index.
    if (current.isValid())
        view->gradeTable->setCurrentIndex(view->gradeCell(current.row(), currentColumn));
}

void GradeSheetWindow::updateHistogram() {
    chartOfPolicyGradeItem->setEnabled(model->hasPolicy());
    // The policy grades are charted only when a policy exists and the item is checked; otherwise
    // the points percentages are.
    const bool policyGrades = model->hasPolicy() && chartOfPolicyGradeItem->isChecked();
    QList<double> percents;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Students without a value, an empty optional, are left out of the histogram rather than
        // counted as zero.
        if (const auto percent = policyGrades ? model->policyGrade(row) : model->percent(row))
            percents.append(*percent);
    }
    histogram->setTitle(policyGrades ? QStringLiteral("Grades of the class")
                                     : QStringLiteral("Percentages of the class"));
    histogram->setHistogram(Histogram::of(percents));
}

void GradeSheetWindow::gradeTyped(int row, int column, const QString& typed) {
    // Row and column are the model's. Levels typed into a standard column go to that part; any
    // other cell goes to the edits, and the cursor moves down only when enterGrade reports that
    // the grade was stored.
    if (model->kind(column) == GradeSheetModel::ColumnKind::StandardLevel)
        standardColumns->typeLevel(row, column, typed);
    else if (edits->enterGrade(row, column, typed))
        view->moveDownAfterEnter(row, column);
}

void GradeSheetWindow::gradeFileChanged(const QString& gradeFile) {
    for (int row = 0; row < model->rowCount(); ++row) {
        // Only students whose name was read without a problem and whose grade file matches are
        // read again; the rest of the sheet stays as it is.
        if (model->nameProblem(row).isEmpty() && model->gradeFile(row) == gradeFile)
            model->reloadStudent(row);
    }
}

void GradeSheetWindow::editComment() {
    const QModelIndex current = view->gradeTable->currentIndex();
    if (!current.isValid())
        return;
    // The current index is a shown row, and the model wants its own row.
    const int row = view->sourceRow(current.row());
    const int column = view->modelColumn(current);
    // Comments belong to grade cells; name, total and standard columns are left alone.
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade)
        return;
    bool accepted = false;
    const QString typed = QInputDialog::getText(
        this, QStringLiteral("Comment"),
        QStringLiteral("Comment on the grade of %1 for %2 (leave it empty to remove it):")
            .arg(model->studentName(row), model->description(column)),
        QLineEdit::Normal, model->comment(row, column), &accepted);
    // Cancel changes nothing; an accepted empty text is passed on as it stands.
    if (accepted)
        edits->setComment(row, column, typed);
}

void GradeSheetWindow::tellFilesChanged(const QStringList& logicalPaths) {
    WindowRegistry& windows = WindowRegistry::instance();
    // A policy or standards file becomes a policy change for this class, once for each such file;
    // every other path is passed on as a grade file.
    for (const QString& file : logicalPaths) {
        // The standards are part of how the class is graded, as the policy is.
        if (file == GradingPolicy::path(loadedClassPath()) ||
            file == Standards::path(loadedClassPath()))
            windows.tellPolicyChanged(loadedClassPath(), this);
        else
            windows.tellGradeFileChanged(file, this);
    }
}

void GradeSheetWindow::markStudentOutOfDate(const QString& gradeFile) {
    if (TvWindow* student = WindowRegistry::instance().find(WindowIds::StudentGrades)) {
        if (student->loadedStudentFile() == gradeFile)
            student->markOutOfDate();
    }
}

void GradeSheetWindow::updateUndoItems() {
    const EditJournal& journal = edits->journal();
    // With the oldest steps let go, Undo stays on to tell why nothing more is undone.
    undoItem->setEnabled(journal.canUndo() || journal.stepsLetGo());
    // With an undo step named, say, "Typing", the item reads "&Undo Typing".
    undoItem->setText(journal.canUndo() ? QStringLiteral("&Undo ") + journal.undoName()
                                        : QStringLiteral("&Undo"));
    redoItem->setEnabled(journal.canRedo());
    redoItem->setText(journal.canRedo() ? QStringLiteral("&Redo ") + journal.redoName()
                                        : QStringLiteral("&Redo"));
}

void GradeSheetWindow::paste() {
    const QModelIndex current = view->gradeTable->currentIndex();
    if (!current.isValid())
        return;
    // The block fills the columns shown from the current one on.
    const QList<int> shown = view->tableColumns();
    // Example: with table columns [0,3,5,7] and the current cell in column 5, indexOf gives 2 and
    // the block fills columns [5,7]. The row passed is the row as shown.
    edits->pasteAt(current.row(), shown.mid(shown.indexOf(view->modelColumn(current))),
                   GradeSheetClipboard::rows(QGuiApplication::clipboard()->text()));
}

void GradeSheetWindow::deleteChosenCells() {
    QTableView* grades = view->gradeTable;
    QModelIndexList chosen = grades->selectionModel()->selectedIndexes();
    // With nothing selected, the current cell alone is emptied.
    if (chosen.isEmpty() && grades->currentIndex().isValid())
        chosen.append(grades->currentIndex());
    QList<QPair<int, int>> cells;
    for (const QModelIndex& cell : std::as_const(chosen))
        cells.append({view->sourceRow(cell.row()), view->modelColumn(cell)});
    // Student by student, so that what is refused is told in order.
    std::sort(cells.begin(), cells.end());
    // The same sorted list goes to both the grade cells and the standard levels.
    edits->clearCells(cells);
    standardColumns->clearLevels(cells);
}

void GradeSheetWindow::printSheet() {
    try {
        // Rows are printed in the order shown, with the columns of the part shown and the chart as
        // it stands.
        GradeSheetPrint::print({model, statisticsModel, sortedModel->sourceRows(),
                                histogram->histogram(), histogram->title(), loadedClass(),
                                Services::clock().now().date(), model->policySummary(),
                                view->shownColumns()});
    } catch (const StoreError& error) {
        // Only a printer failure is told here, as a cancelled print; any other store error is
        // thrown on.
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}

void GradeSheetWindow::sortByColumn(int column) {
    // A click on the column already sorted ascending turns it descending; any other click sorts
    // ascending. Column 3 clicked three times goes ascending, descending, ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    sortedModel->sort(column, m_sortOrder);
    view->showSortIndicator(m_sortColumn, m_sortOrder);
}

void GradeSheetWindow::sortByCurrentColumn() {
    const QWidget* focused = QApplication::focusWidget();
    QTableView* names = view->nameTable;
    QTableView* grades = view->gradeTable;
    // With the focus in the names, the sort is by the name column 0; with it anywhere else, by the
    // grades' current cell.
    const QModelIndex current = focused == names ? names->currentIndex() : grades->currentIndex();
    if (current.isValid())
        sortByColumn(focused == names ? 0 : view->modelColumn(current));
    // The cell stays current where its row went.
    if (current.isValid() && focused != names)
        grades->scrollTo(grades->currentIndex());
}

void GradeSheetWindow::sortByLastName() {
    // With no sort column, reload sorts by last name again, and the heading shows no order.
    m_sortColumn = -1;
    sortedModel->sortByLastName();
    view->showSortIndicator(m_sortColumn, m_sortOrder);
}

void GradeSheetWindow::sortInRosterOrder() {
    // Clearing the column lets reload keep roster order rather than a column sort.
    m_sortColumn = -1;
    sortedModel->sortInRosterOrder();
    view->showSortIndicator(m_sortColumn, m_sortOrder);
}

void GradeSheetWindow::openStudent(int row) {
    // The row is the model's; any row outside it is ignored.
    if (row < 0 || row >= model->rowCount())
        return;
    showStudentGrades(model->studentName(row), model->nameProblem(row));
}
