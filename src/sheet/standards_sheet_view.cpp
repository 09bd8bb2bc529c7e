/*
 * Stacks two read-only tables: the students' levels per standard above, and that model's
 * statistics below. The statistics follow the levels table's column widths and horizontal
 * scrolling, so each standard's figures stand under it. Enter, through LevelTable's chosen hook,
 * or a double click on a level cell emits evidenceAsked; the name column is ignored.
 * StandardEvidenceDialog lists a student's evidence on one standard and the aligned work without
 * any, with an editable level column. Its accept() turns the changed cells into a list of typed or
 * cleared levels, or refuses out-of-scale input and stays open.
 */
#include "standards_sheet_view.h"

#include "formats.h"
#include "services.h"
#include "standards_sheet_model.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
// Enter on a level asks for its evidence rather than moving down, as a grade's does.
class LevelTable : public QTableView {
public:
    using QTableView::QTableView;
    // Must be set before any key reaches the table; the view's constructor sets it to askEvidence.
    std::function<void(const QModelIndex&)> chosen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Only Return or Enter on a current cell is taken over; every other key, and Enter without
        // a current cell, keeps QTableView's handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentIndex().isValid()) {
            chosen(currentIndex());
            return;
        }
        QTableView::keyPressEvent(event);
    }
};
} // namespace

StandardsSheetView::StandardsSheetView(StandardsSheetModel* model,
                                       StandardsStatisticsModel* statistics, QWidget* parent)
    : QWidget(parent) {
    auto* levels = new LevelTable(this);
    // Enter and a double click both end in askEvidence, which filters out the name column.
    levels->chosen = [this](const QModelIndex& index) { askEvidence(index); };
    levelTable = levels;
    levelTable->setObjectName(QStringLiteral("standardLevels"));
    levelTable->setAccessibleName(QStringLiteral("Standards"));
    levelTable->setModel(model);
    // Levels are never edited in the table itself; a change goes through the evidence request.
    levelTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    levelTable->setSelectionMode(QAbstractItemView::SingleSelection);
    levelTable->verticalHeader()->hide();
    connect(levelTable, &QAbstractItemView::doubleClicked, this, &StandardsSheetView::askEvidence);

    statisticsTable = new QTableView(this);
    statisticsTable->setObjectName(QStringLiteral("standardStatistics"));
    statisticsTable->setAccessibleName(QStringLiteral("Statistics of the standards"));
    statisticsTable->setModel(statistics);
    statisticsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statisticsTable->verticalHeader()->hide();
    statisticsTable->horizontalHeader()->hide();
    // The statistics never take keyboard focus, so Tab and the arrow keys stay in the levels
    // table.
    statisticsTable->setFocusPolicy(Qt::NoFocus);
    // The statistics' columns stand under the levels' columns.
    connect(levelTable->horizontalHeader(), &QHeaderView::sectionResized, statisticsTable,
            [this](int column, int, int width) { statisticsTable->setColumnWidth(column, width); });
    // Scrolling is followed one way only: moving the levels table moves the statistics, not the
    // other way round.
    connect(levelTable->horizontalScrollBar(), &QScrollBar::valueChanged,
            statisticsTable->horizontalScrollBar(), &QScrollBar::setValue);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The levels get three parts of the height, the statistics one.
    layout->addWidget(levelTable, 3);
    layout->addWidget(statisticsTable, 1);
}

void StandardsSheetView::askEvidence(const QModelIndex& index) {
    // Column 1 is standard 0; a click on a student's name emits nothing.
    if (index.isValid() && index.column() >= StandardsSheetModel::firstStandardColumn)
        emit evidenceAsked(index.row(), index.column() - StandardsSheetModel::firstStandardColumn);
}

StandardEvidenceDialog::StandardEvidenceDialog(const QString& student,
                                               const Standards::Standard& standard,
                                               const QList<Standards::Evidence>& evidence,
                                               const QStringList& aligned,
                                               const Standards::Settings& settings, QWidget* parent)
    : QDialog(parent), m_scale(settings.scale()) {
    setObjectName(QStringLiteral("standardEvidence"));
    setWindowTitle(QStringLiteral("Evidence - %1 - %2").arg(student, standard.code));
    auto* caption = new QLabel(
        QStringLiteral("%1 on %2 (%3). Type a level from %4 to %5 beside a piece of work, or "
                       "clear a typed one to let its grade count again.")
            .arg(student, standard.code, standard.description)
            .arg(m_scale.lowest)
            .arg(m_scale.highest),
        this);
    caption->setWordWrap(true);

    QStringList withEvidence;
    // Pieces with evidence come first, in the order given, with the level as Formats::number
    // writes it and whether it was typed.
    for (const Standards::Evidence& piece : evidence) {
        m_shown.append({piece.description, Formats::number(piece.level), piece.typed});
        withEvidence.append(piece.description);
    }
    for (const QString& description : aligned) {
        // Aligned work that already has evidence is matched by its description and left out here,
        // so that it is listed only once. The work left over gets an empty level.
        if (!withEvidence.contains(description))
            m_shown.append({description, QString(), false});
    }
    // Four columns, in the order of the Column enum.
    evidenceTable = new QTableWidget(int(m_shown.size()), 4, this);
    evidenceTable->setObjectName(QStringLiteral("evidence"));
    evidenceTable->setAccessibleName(QStringLiteral("Evidence"));
    evidenceTable->setHorizontalHeaderLabels({QStringLiteral("Work"), QStringLiteral("Due"),
                                              QStringLiteral("Level"), QStringLiteral("From")});
    evidenceTable->verticalHeader()->hide();
    const auto readOnly = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    for (int row = 0; row < m_shown.size(); ++row) {
        const Shown& shown = m_shown[row];
        QDate due;
        // The due date is looked up by description, and the last match wins. Work without evidence
        // has no date and shows an empty cell.
        for (const Standards::Evidence& piece : evidence) {
            if (piece.description == shown.description)
                due = piece.due;
        }
        evidenceTable->setItem(row, WorkColumn, readOnly(shown.description));
        evidenceTable->setItem(row, DueColumn,
                               readOnly(due.isValid() ? Formats::shortDate(due) : QString()));
        // The level is the only editable cell; accept() compares its text with shown.level.
        evidenceTable->setItem(row, LevelColumn, new QTableWidgetItem(shown.level));
        evidenceTable->setItem(row, FromColumn,
                               readOnly(shown.level.isEmpty() ? QStringLiteral("No evidence")
                                        : shown.typed         ? QStringLiteral("Typed")
                                                              : QStringLiteral("Grade")));
    }
    evidenceTable->horizontalHeader()->setSectionResizeMode(WorkColumn, QHeaderView::Stretch);
    if (!m_shown.isEmpty())
        evidenceTable->setCurrentCell(0, LevelColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StandardEvidenceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StandardEvidenceDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(evidenceTable, 1);
    layout->addWidget(buttons);
    resize(560, 360);
}

void StandardEvidenceDialog::accept() {
    // Built afresh each time: if a cell is refused, m_typed keeps its earlier value, and nothing
    // from this attempt is kept.
    QList<Typed> typed;
    for (int row = 0; row < m_shown.size(); ++row) {
        const QString text = evidenceTable->item(row, LevelColumn)->text().trimmed();
        const Shown& shown = m_shown[row];
        // Unchanged text, including a grade's level as Formats::number wrote it, is skipped.
        // Retyping the same text therefore does not turn a grade's level into a typed one.
        if (text == shown.level)
            continue;
        if (text.isEmpty()) {
            // Only a typed level can be cleared; a grade's evidence stays with the grade.
            if (shown.typed)
                typed.append({shown.description, std::nullopt});
            continue;
        }
        bool whole = false;
        // "3.5", "x" and an out-of-scale "5" on a 1 to 4 scale are all refused.
        const int level = text.toInt(&whole);
        if (!whole || level < m_scale.lowest || level > m_scale.highest) {
            msgBox(QStringLiteral("The level of \"%1\" must be a whole number from %2 to %3: "
                                  "\"%4\" is not. Nothing was saved.")
                       .arg(shown.description)
                       .arg(m_scale.lowest)
                       .arg(m_scale.highest)
                       .arg(text),
                   MsgButtons::Ok, MsgIcon::Exclamation);
            // The refused cell becomes current so it can be corrected, and the dialog stays open.
            evidenceTable->setCurrentCell(row, LevelColumn);
            return;
        }
        // A whole number on the scale is recorded as a typed level for that work.
        typed.append({shown.description, level});
    }
    // Only a full pass without a refusal replaces the result and closes the dialog.
    m_typed = typed;
    QDialog::accept();
}
