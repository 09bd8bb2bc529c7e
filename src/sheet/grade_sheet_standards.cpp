/*
 * Builds the View > Standards page: a StandardsSheetModel over the grade sheet's model, a
 * statistics model over those levels, and a view added to the stacked place beside the grades. The
 * checkable Standards item switches pages through show(). update() keeps the item in step with
 * whether the class has standards. askEvidence() and typeLevel() both end in
 * GradeSheetEdits::storeLevels, so each stored level goes through the sheet's edits and its undo.
 */
#include "grade_sheet_standards.h"

#include "grade_sheet_edits.h"
#include "grade_sheet_model.h"
#include "guard.h"
#include "services.h"
#include "standards_sheet_model.h"
#include "standards_sheet_view.h"
#include "store_error.h"
#include "window.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>

GradeSheetStandards::GradeSheetStandards(TvWindow* window, GradeSheetModel* model,
                                         GradeSheetEdits* edits, QMenu* viewMenu,
                                         QStackedWidget* place)
    : QObject(window), m_window(window), m_model(model), m_edits(edits), m_place(place) {
    levels = new StandardsSheetModel(model, this);
    statistics = new StandardsStatisticsModel(levels, this);
    view = new StandardsSheetView(levels, statistics, place);
    place->addWidget(view);
    standardsItem = viewMenu->addAction(QStringLiteral("&Standards"));
    standardsItem->setObjectName(QStringLiteral("standards"));
    standardsItem->setCheckable(true);
    standardsItem->setEnabled(false);
    connect(standardsItem, &QAction::toggled, this,
            [this](bool levelsShown) { runGuarded([&] { show(levelsShown); }); });
    connect(view, &StandardsSheetView::evidenceAsked, this,
            [this](int row, int standard) { runGuarded([&] { askEvidence(row, standard); }); });
}

void GradeSheetStandards::update() {
    const std::optional<StoreError>& failure = m_model->gathered().standardsFailure();
    const QString problem =
        failure ? QStringLiteral("The standards of this class could not be read, so the sheet "
                                 "shows none.\n\n%1")
                      .arg(failure->detail())
                : QString();
    // The last problem told is remembered, so repeated updates with the same failure show the box
    // once; an empty problem resets this, so a later failure is told again.
    if (!problem.isEmpty() && problem != m_toldProblem)
        msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
    m_toldProblem = problem;
    standardsItem->setEnabled(levels->hasStandards());
    // Unchecking a checked item emits toggled, which brings the grades back through show(false).
    if (!levels->hasStandards())
        standardsItem->setChecked(false);
}

void GradeSheetStandards::show(bool levelsShown) {
    // Page 0 of the place is taken to be the grades.
    m_place->setCurrentIndex(levelsShown ? m_place->indexOf(view) : 0);
    if (!levelsShown)
        return;
    view->levelTable->setFocus();
    // The first standard column of the first student is chosen only when there is no current cell
    // yet, so returning to the page keeps the earlier position.
    if (!view->levelTable->currentIndex().isValid() && levels->rowCount() > 0)
        view->levelTable->setCurrentIndex(
            levels->index(0, StandardsSheetModel::firstStandardColumn));
}

void GradeSheetStandards::askEvidence(int row, int standard) {
    const Standards::Settings* settings = levels->settings();
    const Standards::StudentLevel* of = levels->levelOf(row, standard);
    // No settings or no level at that cell: nothing is asked or stored.
    if (!settings || !of)
        return;
    const Standards::Standard& shown = settings->standards[standard];
    QStringList aligned;
    // Lists each column description of the class whose alignments include the shown standard's
    // code.
    for (const QString& description : m_model->gathered().columns().descriptions()) {
        if (settings->alignments.value(description).contains(shown.code))
            aligned.append(description);
    }
    StandardEvidenceDialog dialog(m_model->studentName(row), shown, of->evidence, aligned,
                                  *settings, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<GradeSheetEdits::Level> levels;
    for (const StandardEvidenceDialog::Typed& typed : dialog.typed())
        levels.append(
            {row, {m_model->studentName(row), typed.description, shown.code}, typed.level});
    // Every typed level goes in one storeLevels call, so it is one undo step; the label is "Level"
    // for one entry and "Levels" otherwise, e.g. three typed levels give "Levels".
    m_edits->storeLevels(levels.size() == 1 ? QStringLiteral("Level") : QStringLiteral("Levels"),
                         levels);
}

void GradeSheetStandards::typeLevel(int row, int standard, const QString& description,
                                    std::optional<int> level) {
    // The standard is given by its code, looked up from its index in the levels model.
    m_edits->storeLevels(
        QStringLiteral("Level"),
        {{row, {m_model->studentName(row), description, levels->code(standard)}, level}});
}
