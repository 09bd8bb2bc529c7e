/*
 * Builds the View menu's column choices and passes each choice on to the view and the model. The
 * constructor adds the fixed items; update() deletes the grading-period and needed-for items and
 * builds them again from the model's period count and scale letters, so it must follow each
 * reading of the class. openClass resets the sheet to all work and calls update. Every menu action
 * runs through runGuarded. A due date flows from a column heading's menu through askDueDate and
 * setDueDate to the store, ending with reloadNeeded.
 */
#include "grade_sheet_column_choices.h"

#include "closed_periods.h"
#include "due_date_dialog.h"
#include "grade_sheet_model.h"
#include "grade_sheet_view.h"
#include "guard.h"
#include "services.h"
#include "store_error.h"
#include "window.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QActionGroup>
#include <QMenu>
#include <QTableView>

namespace {

QAction* addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(name);
    submenu->menuAction()->setObjectName(name);
    return submenu;
}

// A name from the files shown as a menu caption: its ampersands are not access keys.
QString captionOf(QString name) {
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

GradeSheetColumnChoices::GradeSheetColumnChoices(TvWindow* window, GradeSheetModel* model,
                                                 GradeSheetView* view, QMenu* viewMenu)
    : QObject(window), m_window(window), m_model(model), m_view(view) {
    gradingPeriodMenu =
        addSubmenu(viewMenu, QStringLiteral("gradingPeriod"), QStringLiteral("&Grading Period"));
    // The menu stays hidden until updateGradingPeriodMenu finds periods.
    gradingPeriodMenu->menuAction()->setVisible(false);
    // These exclusive groups hold the rebuilt items, so exactly one period and one letter show as
    // checked.
    m_gradingPeriodItems = new QActionGroup(this);
    m_gradingPeriodItems->setExclusive(true);
    orderByDueDateItem =
        addItem(viewMenu, QStringLiteral("orderByDueDate"), QStringLiteral("Order by &Due Date"));
    orderByDueDateItem->setCheckable(true);
    // It stays off until updateGradingPeriodMenu finds a school year.
    orderByDueDateItem->setEnabled(false);
    connect(orderByDueDateItem, &QAction::toggled, this,
            [this](bool byDueDate) { runGuarded([&] { orderByDueDate(byDueDate); }); });
    neededForMenu =
        addSubmenu(viewMenu, QStringLiteral("neededFor"), QStringLiteral("Needed &For"));
    // A letter that cannot be chosen says why when pointed at.
    neededForMenu->setToolTipsVisible(true);
    m_neededForItems = new QActionGroup(this);
    m_neededForItems->setExclusive(true);
    // The action belongs to no lasting menu. It is added to each heading menu as that menu is
    // built, and exec's result is compared with it.
    dueDateItem = new QAction(QStringLiteral("Due &Date..."), this);
    dueDateItem->setObjectName(QStringLiteral("dueDate"));
    // The menu lives on the stack only while exec runs. Other parts add their items through
    // headingMenuShown, and an empty menu is not shown at all.
    connect(view, &GradeSheetView::headingMenuRequested, this, [this](int column, QPoint at) {
        QMenu menu(m_window);
        if (m_model->kind(column) == GradeSheetModel::ColumnKind::Grade &&
            m_model->periodCount() > 0)
            menu.addAction(dueDateItem);
        emit headingMenuShown(&menu, column);
        if (!menu.isEmpty() && menu.exec(at) == dueDateItem)
            runGuarded([&] { askDueDate(column); });
    });
}

void GradeSheetColumnChoices::openClass() {
    // Clearing the flag lets a newly opened class tell its undated work once again.
    m_toldUndatedWork = false;
    m_view->showPart(GradeSheetPart::allWork());
    update();
}

void GradeSheetColumnChoices::update() {
    updateGradingPeriodMenu();
    updateNeededForMenu();
}

void GradeSheetColumnChoices::updateGradingPeriodMenu() {
    const int periods = m_model->periodCount();
    // A period the year no longer has shows as all the work.
    GradeSheetPart part = m_view->part();
    // For example, a sheet showing period index 3 when the year now has 3 periods falls back to
    // all work. With no periods at all, even Final falls back.
    if ((part.kind == GradeSheetPart::Kind::Period && part.period >= periods) ||
        (part.kind != GradeSheetPart::Kind::AllWork && periods == 0))
        part = GradeSheetPart::allWork();
    m_view->showPart(part);
    // The old items are deleted before new ones are made, so no stale item lingers in the menu or
    // the group.
    for (QAction* item : m_gradingPeriodItems->actions())
        delete item;
    gradingPeriodMenu->menuAction()->setVisible(periods > 0);
    // Work is dated only in a school year; the choice is kept for when there is one again.
    orderByDueDateItem->setEnabled(periods > 0);
    // With no periods the group is left empty, and showPart's bounds check relies on that.
    if (periods == 0)
        return;
    const auto addPartItem = [this](const QString& name, const QString& caption,
                                    const GradeSheetPart& shown) {
        QAction* item = addItem(gradingPeriodMenu, name, caption);
        item->setCheckable(true);
        // The check mark follows the view's part after the fallback above.
        item->setChecked(shown == m_view->part());
        m_gradingPeriodItems->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, shown] { runGuarded([&] { showPart(shown); }); });
    };
    addPartItem(QStringLiteral("allWork"), QStringLiteral("&All Work"), GradeSheetPart::allWork());
    // Item names count from 1 while period indices count from 0, so period 0 is "period1".
    for (int period = 0; period < periods; ++period)
        addPartItem(QStringLiteral("period%1").arg(period + 1),
                    captionOf(m_model->periodName(period)), GradeSheetPart::ofPeriod(period));
    // The resulting order is All Work at 0, period p at p + 1, and Final last; showPart picks the
    // item to check by exactly these positions.
    addPartItem(QStringLiteral("final"), QStringLiteral("&Final"), GradeSheetPart::finalGrade());
}

void GradeSheetColumnChoices::updateNeededForMenu() {
    for (QAction* item : m_neededForItems->actions())
        delete item;
    const auto addLetterItem = [this](const QString& name, const QString& caption,
                                      const QString& letter) {
        QAction* item = addItem(neededForMenu, name, caption);
        item->setCheckable(true);
        // Off carries an empty letter, so it is checked when the model's needed letter is empty.
        item->setChecked(letter == m_model->neededLetter());
        m_neededForItems->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, letter] { runGuarded([&] { showNeededFor(letter); }); });
    };
    addLetterItem(QStringLiteral("neededOff"), QStringLiteral("&Off"), QString());
    // A class graded by its standards has its letter from the levels: no score on points can be
    // worked out for it, and the letters stay in the menu to say why.
    const bool byStandards = m_model->gradesByStandards();
    const QString why =
        byStandards ? QStringLiteral("This class's grade and letter come from the levels on its "
                                     "standards, not from points, so no score still needed can "
                                     "be worked out.")
                    : QString();
    neededForMenu->menuAction()->setStatusTip(why);
    neededForMenu->menuAction()->setToolTip(why);
    const QStringList letters = m_model->scaleLetters();
    for (qsizetype i = 0; i < letters.size(); ++i) {
        addLetterItem(QStringLiteral("neededFor%1").arg(i + 1), captionOf(letters[i]), letters[i]);
        // addLetterItem appends to the group, so the last action is the one just made.
        QAction* item = m_neededForItems->actions().last();
        // Letters stay listed but disabled, with the reason as their tip.
        item->setEnabled(!byStandards);
        item->setStatusTip(why);
        item->setToolTip(why);
    }
}

void GradeSheetColumnChoices::showNeededFor(const QString& letter) {
    m_model->setNeededFor(letter);
    // The same part is shown again so the view applies it to the model as it now stands.
    m_view->showPart(m_view->part());
}

void GradeSheetColumnChoices::showPart(const GradeSheetPart& part) {
    QTableView* grades = m_view->gradeTable;
    const QModelIndex current = grades->currentIndex();
    // With no current cell the row is -1 and is clamped to 0. The column is kept as a model column
    // because the view's columns change with the part.
    const int row = qMax(0, current.row());
    const int column = m_view->modelColumn(current);
    m_view->showPart(part);
    // The group is exclusive: checking the part's item unchecks the others.
    const QList<QAction*> items = m_gradingPeriodItems->actions();
    // For example, period 2 maps to item 3. Final on an empty group gives -1, and the check below
    // skips it.
    const qsizetype chosen = part.kind == GradeSheetPart::Kind::AllWork ? 0
                             : part.kind == GradeSheetPart::Kind::Final ? items.size() - 1
                                                                        : part.period + 1;
    if (chosen >= 0 && chosen < items.size())
        items[chosen]->setChecked(true);
    // The cell stays current where it is still shown, else the first of the row.
    if (m_model->rowCount() > 0) {
        const QModelIndex kept = m_view->gradeCell(row, column);
        // gradeCell is invalid when the kept column is not in the new part; the first cell of the
        // same row is used instead.
        grades->setCurrentIndex(kept.isValid() ? kept : grades->model()->index(row, 0));
    }
    // Only a single period's view can be missing undated work, so only it may bring up the note.
    if (part.kind == GradeSheetPart::Kind::Period)
        tellUndatedWorkOnce();
}

void GradeSheetColumnChoices::orderByDueDate(bool byDueDate) {
    const QModelIndex current = m_view->gradeTable->currentIndex();
    // The model column is taken before reordering, because reordering moves the column to a new
    // position in the view.
    const int column = m_view->modelColumn(current);
    m_view->orderByDueDate(byDueDate);
    // The cell stays current where its column went.
    if (current.isValid())
        m_view->gradeTable->setCurrentIndex(m_view->gradeCell(current.row(), column));
}

void GradeSheetColumnChoices::askDueDate(int column) {
    // The same test as the heading menu, because askDueDate is public and may be called without
    // that menu.
    if (m_model->kind(column) != GradeSheetModel::ColumnKind::Grade || m_model->periodCount() == 0)
        return;
    DueDateDialog dialog(m_model->description(column), m_model->datesOf(column).due,
                         Services::clock().now().date(), m_window);
    // A cancelled dialog stores nothing.
    if (dialog.exec() == QDialog::Accepted)
        setDueDate(column, dialog.due());
}

void GradeSheetColumnChoices::setDueDate(int column, const QDate& due) {
    const QString classPath = m_window->loadedClassPath();
    const QString description = m_model->description(column);
    try {
        // The assigned date as the file holds it now; a file that cannot be read is refused by
        // the store below, before anything is written.
        WorkDates::Dates dates = WorkDates::load(classPath).dates.value(description);
        // Only the due date is replaced; a description with no entry yet starts from a
        // default-made Dates.
        dates.due = due;
        // Work of a closed period stays in it, and no work moves into one.
        const QString closed =
            ClosedPeriods::ClosedWork(classPath).refusalToRedate(description, dates);
        // A non-empty refusal is shown and nothing is stored, with no reload.
        if (!closed.isEmpty()) {
            msgBox(closed, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        WorkDates::store(classPath, description, dates);
        // Other windows are told through the registry, which is given this window as the one that
        // made the change.
        WindowRegistry::instance().tellWorkDatesChanged(classPath, m_window);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The due date of \"%1\" could not be stored; nothing was "
                              "changed.\n\n%2")
                   .arg(description, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // Reached only after a successful store, so the sheet rereads the class and the work shows in
    // its new period.
    emit reloadNeeded();
}

void GradeSheetColumnChoices::tellUndatedWorkOnce() {
    const int undated = m_model->undatedWork();
    // The note comes once per opened class and never when all work is dated.
    if (m_toldUndatedWork || undated == 0)
        return;
    // Set before the box is shown; only openClass clears it again.
    m_toldUndatedWork = true;
    msgBox(QStringLiteral("%1 of this class's assignments %2 no date, so %3 in the last grading "
                          "period, %4. Give each a due date from its column heading's menu (Due "
                          "Date...).")
               .arg(undated)
               .arg(undated == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                    undated == 1 ? QStringLiteral("it counts") : QStringLiteral("they count"),
                    m_model->periodName(m_model->periodCount() - 1)),
           MsgButtons::Ok, MsgIcon::None);
}
