/*
 * Turns the grade sheet's students into a table of standard levels: a name column, then one column
 * a standard, with rows taken one for one from GradeSheetModel. Without standards it has neither
 * rows nor columns. It forwards the sheet's resets and widens each changed row range across all
 * its own columns. StandardsStatisticsModel listens to this model and rebuilds, in recompute(), a
 * count for each level and the share at mastery for each standard. Its rows are the scale's levels
 * plus one mastery row, and its columns line up with this model's.
 */
#include "standards_sheet_model.h"

#include "formats.h"
#include "grade_sheet_model.h"

#include <cmath>

// Resets are forwarded as they happen, so a view never reads rows for students the sheet has
// already dropped.
StandardsSheetModel::StandardsSheetModel(const GradeSheetModel* sheet, QObject* parent)
    : QAbstractTableModel(parent), m_sheet(sheet) {
    // The sheet's students and their levels are this view's: whatever changes there changes
    // here, row for row.
    connect(sheet, &QAbstractItemModel::modelAboutToBeReset, this,
            &StandardsSheetModel::beginResetModel);
    connect(sheet, &QAbstractItemModel::modelReset, this, &StandardsSheetModel::endResetModel);
    connect(sheet, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Without standards there are no columns; index(row, -1) would be invalid, so
                // nothing is emitted. The sheet's own columns are not this model's, so each
                // changed row is marked across all columns.
                if (columnCount() > 0)
                    emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
            });
}

// Null when the sheet's gathered class has no standards; the counting methods check this through
// standardCount().
const Standards::Settings* StandardsSheetModel::settings() const {
    const std::optional<Standards::Levels>& levels = m_sheet->gathered().standards();
    return levels ? &levels->settings() : nullptr;
}

bool StandardsSheetModel::hasStandards() const {
    return standardCount() > 0;
}

int StandardsSheetModel::standardCount() const {
    const Standards::Settings* of = settings();
    return of ? int(of->standards.size()) : 0;
}

QString StandardsSheetModel::code(int standard) const {
    // No bounds check: the caller must know that standards exist and that `standard` is below
    // standardCount().
    return settings()->standards[standard].code;
}

const Standards::StudentLevel* StandardsSheetModel::levelOf(int row, int standard) const {
    const ClassGrades::Student& student = m_sheet->student(row);
    // A student whose list is shorter than the class's standards gets null beyond its end. With 3
    // standards and 2 entries, standard 2 is null. The pointer points into the sheet's student and
    // is valid only until the sheet changes.
    return standard < student.standards.size() ? &student.standards[standard] : nullptr;
}

int StandardsSheetModel::rowCount(const QModelIndex& parent) const {
    // No standards gives no rows, even when the sheet has students.
    return parent.isValid() || !hasStandards() ? 0 : m_sheet->rowCount();
}

int StandardsSheetModel::columnCount(const QModelIndex& parent) const {
    // With 4 standards: 1 name column plus 4 gives 5.
    return parent.isValid() || !hasStandards() ? 0 : firstStandardColumn + standardCount();
}

QVariant StandardsSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.column() < firstStandardColumn)
        return role == Qt::DisplayRole ? QVariant(m_sheet->studentName(index.row())) : QVariant();
    // Column 3 is standard 2, since the name takes column 0.
    const Standards::StudentLevel* of = levelOf(index.row(), index.column() - firstStandardColumn);
    switch (role) {
    case Qt::DisplayRole:
        // A cell without a level, or without an entry at all, shows empty.
        return of && of->level ? StandardLevels::levelText(*of->level) : QString();
    case Qt::ToolTipRole: {
        if (!of || of->evidence.isEmpty())
            return QStringLiteral("No evidence yet");
        // 1 gives "1 piece of evidence", 3 gives "3 pieces of evidence". The word for the level
        // reached goes in front.
        const QString pieces =
            of->evidence.size() == 1
                ? QStringLiteral("1 piece of evidence")
                : QStringLiteral("%1 pieces of evidence").arg(of->evidence.size());
        return QStringLiteral("%1: %2").arg(settings()->wordReached(*of->level), pieces);
    }
    case Qt::TextAlignmentRole:
        // Only level cells reach this switch, so only they are right-aligned; the name column
        // returned earlier.
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StandardsSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < firstStandardColumn)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Student")) : QVariant();
    // Section 1 is standard 0: its code heads the column, and its description is the tooltip.
    const Standards::Standard& standard = settings()->standards[section - firstStandardColumn];
    if (role == Qt::DisplayRole)
        return standard.code;
    if (role == Qt::ToolTipRole)
        return standard.description;
    return {};
}

StandardsStatisticsModel::StandardsStatisticsModel(const StandardsSheetModel* standards,
                                                   QObject* parent)
    : QAbstractTableModel(parent), m_standards(standards) {
    // Only resets and data changes trigger a rebuild; each rebuild is itself a full reset of this
    // model. The constructor's call fills the model before any view reads it.
    connect(standards, &QAbstractItemModel::modelReset, this, &StandardsStatisticsModel::recompute);
    connect(standards, &QAbstractItemModel::dataChanged, this,
            &StandardsStatisticsModel::recompute);
    recompute();
}

void StandardsStatisticsModel::recompute() {
    // Clearing the lists inside begin/endResetModel keeps views from reading counts that are half
    // rebuilt.
    beginResetModel();
    m_counts.clear();
    m_atMastery.clear();
    const Standards::Settings* settings = m_standards->settings();
    if (settings) {
        const StandardLevels::Scale scale = settings->scale();
        for (int standard = 0; standard < m_standards->standardCount(); ++standard) {
            // One counter for each level listed in the settings, all starting at 0.
            QList<int> counts(settings->levels.size(), 0);
            int levelled = 0;
            int atMastery = 0;
            for (int row = 0; row < m_standards->rowCount(); ++row) {
                const Standards::StudentLevel* of = m_standards->levelOf(row, standard);
                if (!of || !of->level)
                    continue;
                const double shown = StandardLevels::shownLevel(*of->level);
                // The whole level reached counts: a shown 2.7 counts at 2. The index runs from the
                // highest level down. With a highest of 4, level 2 lands at index 2 and level 4 at
                // index 0. A level outside the scale is not counted here, yet still counts as
                // levelled below.
                const int reached = int(std::floor(shown));
                if (reached >= scale.lowest && reached <= scale.highest)
                    ++counts[scale.highest - reached];
                ++levelled;
                // Mastery is judged on the shown level before rounding down, so 2.7 is below a
                // mastery of 3.
                atMastery += shown >= scale.mastery ? 1 : 0;
            }
            m_counts.append(counts);
            // 3 at mastery of 4 levelled gives 75.0. With nobody levelled the share is empty, not
            // 0.
            m_atMastery.append(levelled == 0 ? std::nullopt
                                             : std::optional<double>(100.0 * atMastery / levelled));
        }
    }
    endResetModel();
}

int StandardsStatisticsModel::rowCount(const QModelIndex& parent) const {
    const Standards::Settings* settings = m_standards->settings();
    // One row for each level in the settings, then the mastery row; no settings gives no rows.
    return parent.isValid() || !settings ? 0 : int(settings->levels.size()) + 1;
}

int StandardsStatisticsModel::columnCount(const QModelIndex& parent) const {
    // The same columns as the levels model, so each standard's figures stand under its column.
    return parent.isValid() ? 0 : m_standards->columnCount();
}

std::optional<int> StandardsStatisticsModel::levelOfRow(int row) const {
    const Standards::Settings* settings = m_standards->settings();
    // Any row past the levels, that is the last one, has no level and stands for the mastery
    // share.
    if (!settings || row >= settings->levels.size())
        return std::nullopt;
    return settings->levels[row].level;
}

QString StandardsStatisticsModel::text(int row, int column) const {
    const Standards::Settings* settings = m_standards->settings();
    const std::optional<int> level = levelOfRow(row);
    if (column < StandardsSheetModel::firstStandardColumn) {
        // The first column labels the row: the level and its word, or the mastery threshold on the
        // last row.
        return level ? QStringLiteral("%1 %2").arg(*level).arg(settings->wordOf(*level))
                     : QStringLiteral("At or above mastery (%1)").arg(settings->mastery);
    }
    const int standard = column - StandardsSheetModel::firstStandardColumn;
    // Counts can be fewer than columns until recompute() has run after a change; such cells stay
    // empty.
    if (standard >= m_counts.size())
        return {};
    if (level)
        return QString::number(m_counts[standard][row]);
    const std::optional<double> share = m_atMastery[standard];
    // The share is kept in percent, and Formats::percent is handed a fraction: 75.0 becomes 0.75.
    // A standard with nobody levelled shows empty.
    return share ? Formats::percent(*share / 100) : QString();
}

QVariant StandardsStatisticsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Only display text and the right alignment of standard columns are given; other roles are
    // empty.
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= StandardsSheetModel::firstStandardColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
