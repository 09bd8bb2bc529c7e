/*
 * Adds Open and Close Standard Columns to the View menu, to the grade table's cell keys, and to a
 * grade heading's menu. Each opens or closes the level columns of one work. update enables them
 * from the current cell, only when the levels view is off and the work has standard columns. It
 * runs again on a change of current cell, a model reset, a toggle of the standards item and after
 * every open or close. Typed and deleted levels go to the sheet's edits as one stored change.
 */
#include "grade_sheet_standard_columns.h"

#include "grade_sheet_column_choices.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_model.h"
#include "grade_sheet_standards.h"
#include "grade_sheet_view.h"
#include "grade_sheet_window.h"
#include "guard.h"
#include "services.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace {
using ColumnKind = GradeSheetModel::ColumnKind;
} // namespace

// The object is parented to the sheet window, so it lives as long as the window does.
GradeSheetStandardColumns::GradeSheetStandardColumns(GradeSheetWindow* sheet, QMenu* viewMenu)
    : QObject(sheet), m_sheet(sheet), m_model(sheet->model), m_view(sheet->view) {
    openItem = viewMenu->addAction(QStringLiteral("Open Standard Colu&mns"));
    openItem->setObjectName(QStringLiteral("openStandardColumns"));
    openItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Right));
    closeItem = viewMenu->addAction(QStringLiteral("Close Standard Colum&ns"));
    closeItem->setObjectName(QStringLiteral("closeStandardColumns"));
    closeItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Left));
    // The keys work in the grades, where the current cell says whose columns.
    m_view->addCellAction(openItem);
    m_view->addCellAction(closeItem);
    connect(openItem, &QAction::triggered, this,
            [this] { runGuarded([&] { openAtCurrentCell(); }); });
    connect(closeItem, &QAction::triggered, this,
            [this] { runGuarded([&] { closeAtCurrentCell(); }); });
    QTableView* grades = m_view->gradeTable;
    connect(grades->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GradeSheetStandardColumns::update);
    connect(grades->model(), &QAbstractItemModel::modelReset, this,
            &GradeSheetStandardColumns::update);
    connect(sheet->standards->standardsItem, &QAction::toggled, this,
            &GradeSheetStandardColumns::update);
    connect(sheet->columnChoices, &GradeSheetColumnChoices::headingMenuShown, this,
            &GradeSheetStandardColumns::addHeadingItems);
    update();
}

// A newly opened class starts with all of its standard columns closed, and the actions follow.
void GradeSheetStandardColumns::openClass() {
    m_view->closeStandardColumns();
    update();
}

// The name column and columns out of range give -1, a level column gives its grade column, and any
// column that is neither gives -1; callers test for a result above 0.
int GradeSheetStandardColumns::workOf(int column) const {
    if (column <= 0 || column >= m_model->columnCount())
        return -1;
    if (m_model->kind(column) == ColumnKind::StandardLevel)
        return m_model->workColumnOf(column);
    return m_model->kind(column) == ColumnKind::Grade ? column : -1;
}

void GradeSheetStandardColumns::update() {
    const bool levelsShown = m_sheet->standards->standardsItem->isChecked();
    const int work = workOf(m_view->modelColumn(m_view->gradeTable->currentIndex()));
    // Close is enabled only where columns are shown, and shown needs aligned, so the levels view
    // turns both actions off.
    const bool aligned = !levelsShown && work > 0 && !m_model->standardColumnsOf(work).isEmpty();
    const bool shown = aligned && m_view->standardColumnsShown(work);
    openItem->setEnabled(aligned && !shown);
    closeItem->setEnabled(shown);
}

void GradeSheetStandardColumns::openAtCurrentCell() {
    const int work = workOf(m_view->modelColumn(m_view->gradeTable->currentIndex()));
    if (work > 0)
        showColumns(work, true);
}

void GradeSheetStandardColumns::closeAtCurrentCell() {
    const int work = workOf(m_view->modelColumn(m_view->gradeTable->currentIndex()));
    if (work > 0)
        showColumns(work, false);
}

// The current model column is read before the view changes. When columns close around the current
// cell, the cell moves to their grade column, and the view index is rebuilt through gradeCell from
// the row and the model column.
void GradeSheetStandardColumns::showColumns(int column, bool shown) {
    QTableView* grades = m_view->gradeTable;
    const QModelIndex current = grades->currentIndex();
    int currentColumn = m_view->modelColumn(current);
    m_view->showStandardColumns(column, shown);
    if (!shown && workOf(currentColumn) == column)
        currentColumn = column;
    if (current.isValid())
        grades->setCurrentIndex(m_view->gradeCell(current.row(), currentColumn));
    update();
}

// The item offers whichever of open and close applies at the moment the menu is shown.
void GradeSheetStandardColumns::addHeadingItems(QMenu* menu, int column) {
    const int work = workOf(column);
    if (work <= 0 || m_model->standardColumnsOf(work).isEmpty())
        return;
    const bool shown = m_view->standardColumnsShown(work);
    QAction* item = menu->addAction(shown ? closeItem->text() : openItem->text());
    connect(item, &QAction::triggered, this,
            [this, work, shown] { runGuarded([&] { showColumns(work, !shown); }); });
}

// Only level columns of a class with standards take a typed level. Empty text clears a typed
// level, and does nothing when the grade gives the level. Any other text must be a whole number
// within the scale: with a scale from 1 to 4, "5" and "2.5" are refused with a message and nothing
// is stored. The cursor moves down only when the level is stored.
void GradeSheetStandardColumns::typeLevel(int row, int column, const QString& typed) {
    if (m_model->kind(column) != ColumnKind::StandardLevel || !m_model->gathered().standards())
        return;
    const Standards::EvidenceKey key = m_model->evidenceKey(row, column);
    const QString text = typed.trimmed();
    std::optional<int> level;
    if (!text.isEmpty()) {
        const Standards::Settings& settings = m_model->gathered().standards()->settings();
        const StandardLevels::Scale scale = settings.scale();
        bool whole = false;
        const int number = text.toInt(&whole);
        if (!whole || number < scale.lowest || number > scale.highest) {
            QStringList levels;
            for (const Standards::Level& each : settings.levels)
                levels.append(QStringLiteral("%1 %2").arg(each.level).arg(each.word));
            msgBox(QStringLiteral("The level of %1's \"%2\" on %3 must be a whole number from %4 "
                                  "to %5 (%6): \"%7\" is not. Nothing was saved.")
                       .arg(key.student, key.description, key.standard)
                       .arg(scale.lowest)
                       .arg(scale.highest)
                       .arg(levels.join(QStringLiteral(", ")), text),
                   MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        level = number;
    } else if (!m_model->typedLevel(row, column)) {
        // Nothing typed to clear: the grade gives the level already.
        return;
    }
    if (m_sheet->edits->storeLevels(QStringLiteral("Level"), {{row, key, level}}))
        m_view->moveDownAfterEnter(row, column);
}

// Only typed levels are cleared, all in one "Delete" change, and nothing is stored when none of
// the cells holds one.
void GradeSheetStandardColumns::clearLevels(const QList<QPair<int, int>>& cells) {
    QList<GradeSheetEdits::Level> cleared;
    for (const auto& [row, column] : cells) {
        if (m_model->typedLevel(row, column))
            cleared.append({row, m_model->evidenceKey(row, column), std::nullopt});
    }
    if (!cleared.isEmpty())
        m_sheet->edits->storeLevels(QStringLiteral("Delete"), cleared);
}
