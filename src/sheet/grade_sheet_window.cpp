#include "grade_sheet_window.h"

#include "drives.h"
#include "grade_sheet_chart.h"
#include "grade_sheet_csv.h"
#include "grade_sheet_entry.h"
#include "grade_sheet_model.h"
#include "grade_sheet_print.h"
#include "grade_sheet_statistics.h"
#include "names.h"
#include "services.h"
#include "store_error.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>

TV_REGISTER_WINDOW(GradeSheetWindow, WindowIds::GradeSheet);

namespace {
// A table of the sheet in which Enter, after typing as without, moves down the column, so that
// a whole assignment is entered from the keyboard.
class SheetView : public QTableView {
public:
    using QTableView::QTableView;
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
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            moveDown();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    bool m_endedWithEnter = false;
};

QTableView* makeTable(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* view = new SheetView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setWordWrap(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// Scrolling one bar scrolls the other, both ways. The two views show the same rows (or
// columns) in viewports of the same size, so their ranges are the same.
void tie(QScrollBar* a, QScrollBar* b) {
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}
} // namespace

GradeSheetWindow::GradeSheetWindow() : TvWindow(WindowIds::GradeSheet, Scope::Class) {
    model = new GradeSheetModel(this);
    sorted = new GradeSheetSortModel(this);
    sorted->setSourceModel(model);
    statistics = new GradeSheetStatisticsModel(model, this);

    names = makeTable(client(), "names", sorted);
    names->setAccessibleName(QStringLiteral("Students"));
    // The names keep a horizontal scroll bar's room, so that their rows stay beside the rows
    // of the grades down to the last.
    names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grades = makeTable(client(), "grades", sorted);
    grades->setAccessibleName(QStringLiteral("Grades"));
    grades->setSelectionModel(names->selectionModel());
    grades->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    grades->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grades->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statisticNames = makeTable(client(), "statisticNames", statistics);
    statisticNames->setAccessibleName(QStringLiteral("Statistics"));
    statisticValues = makeTable(client(), "statisticValues", statistics);
    statisticValues->setAccessibleName(QStringLiteral("Statistics of the columns"));
    for (QTableView* view : {statisticNames, statisticValues}) {
        view->horizontalHeader()->hide();
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFocusPolicy(Qt::NoFocus);
        view->setSelectionMode(QAbstractItemView::NoSelection);
    }
    // The statistics keep a scroll bar's room on the right, so that their columns stay under
    // the columns of the sheet.
    statisticValues->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    histogram = new GradeHistogramWidget(client());

    tie(names->verticalScrollBar(), grades->verticalScrollBar());
    tie(grades->horizontalScrollBar(), statisticValues->horizontalScrollBar());
    connect(grades->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { statisticValues->setColumnWidth(column, width); });
    connect(names->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column == 0) {
                    statisticNames->setColumnWidth(0, width);
                    names->setFixedWidth(width + 2 * names->frameWidth());
                    statisticNames->setFixedWidth(names->width());
                }
            });
    for (QHeaderView* header : {names->horizontalHeader(), grades->horizontalHeader()}) {
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        header->setDefaultAlignment(Qt::AlignCenter);
        connect(header, &QHeaderView::sectionClicked, this,
                [this](int column) { runGuarded([this, column] { sortByColumn(column); }); });
    }

    auto* sheet = new QGridLayout;
    sheet->setSpacing(0);
    sheet->addWidget(names, 0, 0);
    sheet->addWidget(grades, 0, 1);
    sheet->addWidget(statisticNames, 1, 0);
    sheet->addWidget(statisticValues, 1, 1);
    sheet->setRowStretch(0, 1);
    auto* whole = new QHBoxLayout(client());
    whole->addLayout(sheet, 1);
    whole->addWidget(histogram, 0, Qt::AlignTop);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exportCsv = makeMenuItem(file, "exportCsv", QStringLiteral("&Export to CSV..."));
    print = makeMenuItem(file, "print", QStringLiteral("&Print"));
    print->setShortcut(QKeySequence::Print);
    closeItem = makeMenuItem(file, "close", QStringLiteral("&Close"));
    QMenu* view = makeMenu("view", QStringLiteral("&View"));
    rosterOrder = makeMenuItem(view, "rosterOrder", QStringLiteral("&Roster Order"));
    byLastName = makeMenuItem(view, "byLastName", QStringLiteral("Sort by &Last Name"));
    refresh = makeMenuItem(view, "refresh", QStringLiteral("Re&fresh"));
    refresh->setShortcut(QKeySequence::Refresh);

    on(exportCsv, &QAction::triggered, &GradeSheetWindow::chooseCsvFileAndExport);
    on(print, &QAction::triggered, &GradeSheetWindow::printSheet);
    on(closeItem, &QAction::triggered, &GradeSheetWindow::unload);
    on(rosterOrder, &QAction::triggered, &GradeSheetWindow::sortInRosterOrder);
    on(byLastName, &QAction::triggered, &GradeSheetWindow::sortByLastName);
    on(refresh, &QAction::triggered, &GradeSheetWindow::reload);
    // The grade is stored once the editor has closed, so that a refusal's message never meets
    // an editor that is still open.
    connect(
        model, &GradeSheetModel::gradeTyped, this,
        [this](int row, int column, const QString& typed) {
            runGuarded([&] { gradeTyped(row, column, typed); });
        },
        Qt::QueuedConnection);
    connect(names, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        runGuarded([&] { openStudent(sorted->mapToSource(index).row()); });
    });
    connect(names, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        runGuarded([&] { openStudent(sorted->mapToSource(index).row()); });
    });
    connect(model, &QAbstractItemModel::modelReset, this, &GradeSheetWindow::layoutColumns);
    connect(statistics, &QAbstractItemModel::modelReset, this, &GradeSheetWindow::updateHistogram);
    connect(statistics, &QAbstractItemModel::dataChanged, this, &GradeSheetWindow::updateHistogram);
    makeResizable();
    resize(1100, 640);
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
    // Ready for the first student's first grade to be typed.
    grades->setFocus();
    if (model->rowCount() > 0 && model->columnCount() > 1)
        grades->setCurrentIndex(sorted->index(0, 1));
}

void GradeSheetWindow::reload() {
    const QModelIndex current = grades->currentIndex();
    model->load(loadedClassPath());
    if (m_sortColumn >= 0)
        sorted->sort(m_sortColumn, m_sortOrder);
    else if (sorted->byLastName())
        sorted->sortByLastName();
    if (current.isValid())
        grades->setCurrentIndex(sorted->index(current.row(), current.column()));
}

void GradeSheetWindow::layoutColumns() {
    const int columns = model->columnCount();
    for (int column = 0; column < columns; ++column) {
        names->setColumnHidden(column, column != 0);
        grades->setColumnHidden(column, column == 0);
        statisticNames->setColumnHidden(column, column != 0);
        statisticValues->setColumnHidden(column, column == 0);
    }
    // Widths from the headings and the names, never by measuring every cell: a big class opens
    // as fast as its files are read.
    const QFontMetrics metrics(grades->font());
    const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
    const int number = metrics.horizontalAdvance(QStringLiteral("100.00%")) + padding;
    int nameWidth = metrics.horizontalAdvance(QStringLiteral("Std. deviation"));
    for (int row = 0; row < model->rowCount(); ++row)
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(model->studentName(row)));
    names->setColumnWidth(0, qMin(nameWidth + padding, 320));
    for (int column = 1; column < columns; ++column) {
        int width = number;
        const QStringList lines =
            model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = qMax(width, metrics.horizontalAdvance(line) + padding);
        grades->setColumnWidth(column, qMin(width, 240));
    }
    const int rowHeight = metrics.height() + 8;
    for (QTableView* view : {names, grades, statisticNames, statisticValues})
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int headerHeight = grades->horizontalHeader()->sizeHint().height();
    names->horizontalHeader()->setFixedHeight(headerHeight);
    grades->horizontalHeader()->setFixedHeight(headerHeight);
    const int statisticsHeight =
        rowHeight * GradeSheetStatisticsModel::MeasureCount + 2 * grades->frameWidth();
    statisticNames->setFixedHeight(statisticsHeight);
    statisticValues->setFixedHeight(statisticsHeight);
    showSortIndicator();
}

void GradeSheetWindow::updateHistogram() {
    QList<double> percents;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (const auto percent = model->percent(row))
            percents.append(*percent);
    }
    histogram->setHistogram(Histogram::of(percents));
}

void GradeSheetWindow::gradeTyped(int row, int column, const QString& typed) {
    const bool stored = enterGrade(row, column, typed);
    auto* view = static_cast<SheetView*>(grades);
    if (stored && view->endedWithEnter()) {
        const QModelIndex shown = sorted->mapFromSource(model->index(row, column));
        view->setCurrentIndex(shown);
        view->moveDown();
    }
}

bool GradeSheetWindow::enterGrade(int row, int column, const QString& typed) {
    if (model->kind(column) != GradeSheetModel::ColumnKind::Grade ||
        !model->nameProblem(row).isEmpty())
        return false;
    const QString gradeFile = model->gradeFile(row);
    if (!GradeSheetEntry::store(gradeFile, model->description(column), typed))
        return false;
    model->reloadStudent(row);
    // An open grades window of this student shows the change when it is next shown.
    if (TvWindow* student = WindowRegistry::instance().find(WindowIds::StudentGrades)) {
        if (student->loadedStudentFile() == gradeFile)
            student->markOutOfDate();
    }
    return true;
}

bool GradeSheetWindow::exportCsvTo(const QString& hostPath) {
    try {
        GradeSheetCsv::save(hostPath,
                            GradeSheetCsv::bytes(*model, sorted->sourceRows(), *statistics));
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
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        GradeSheetCsv::defaultFileName(loadedClass(), Services::clock().now().date()));
    QFileDialog dialog(this, QStringLiteral("Export to CSV"), suggested,
                       QStringLiteral("CSV files (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without ".csv" still makes a file a spreadsheet opens.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        exportCsvTo(dialog.selectedFiles().constFirst());
}

void GradeSheetWindow::printSheet() {
    try {
        GradeSheetPrint::print({model, statistics, sorted->sourceRows(), histogram->histogram(),
                                loadedClass(), Services::clock().now().date()});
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
    sorted->sort(column, m_sortOrder);
    showSortIndicator();
}

void GradeSheetWindow::sortByLastName() {
    m_sortColumn = -1;
    sorted->sortByLastName();
    showSortIndicator();
}

void GradeSheetWindow::sortInRosterOrder() {
    m_sortColumn = -1;
    sorted->sortInRosterOrder();
    showSortIndicator();
}

void GradeSheetWindow::showSortIndicator() {
    const bool nameColumn = m_sortColumn == 0;
    names->horizontalHeader()->setSortIndicator(nameColumn ? 0 : -1, m_sortOrder);
    grades->horizontalHeader()->setSortIndicator(nameColumn ? -1 : m_sortColumn, m_sortOrder);
}

void GradeSheetWindow::openStudent(int row) {
    if (row < 0 || row >= model->rowCount())
        return;
    showStudentGrades(model->studentName(row), model->nameProblem(row));
}
