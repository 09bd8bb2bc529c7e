/*
 * Fills and reads back four editable tables built on PolicyTable: standards and their codes, the
 * codes each master description is aligned to, a scale's word for each level, and percent bands
 * that map to levels or map mean levels to marks. Each setter replaces every row while its signals
 * are blocked, so loading raises no edit signals. Each getter rebuilds its list from the cells,
 * trimming typed text. New rows go below the current row, or at the end without one. The exception
 * is scale levels, which are kept numbered from the row count at the top down to 1.
 */
#include "standards_tables.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace {
// Where a new row goes: below the current one, or at the end without one.
int rowBelowCurrent(const QTableWidget& table) {
    // Current row 2 puts the new row at 3. With no current row (-1), the new row goes after the
    // last one.
    return table.currentRow() < 0 ? table.rowCount() : table.currentRow() + 1;
}
} // namespace

StandardTable::StandardTable(QWidget* parent)
    : PolicyTable({QStringLiteral("Code"), QStringLiteral("Standard")}, parent) {
    horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
}

void StandardTable::setStandards(const QList<Standards::Standard>& standards) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const Standards::Standard& standard : standards) {
        const int at = appendRow();
        setItem(at, CodeColumn, new QTableWidgetItem(standard.code));
        setItem(at, DescriptionColumn, new QTableWidgetItem(standard.description));
    }
}

QList<Standards::Standard> StandardTable::standards() const {
    QList<Standards::Standard> standards;
    for (int row = 0; row < rowCount(); ++row)
        standards.append({item(row, CodeColumn)->text().trimmed(),
                          item(row, DescriptionColumn)->text().trimmed()});
    return standards;
}

void StandardTable::addStandard() {
    const int below = rowBelowCurrent(*this);
    {
        // Signals are blocked only while the row and its empty items are made. setCurrentCell and
        // editItem run after the blocker ends, so listeners see the new current cell and the open
        // editor on the code cell.
        const QSignalBlocker whole(this);
        insertRow(below);
        setItem(below, CodeColumn, new QTableWidgetItem);
        setItem(below, DescriptionColumn, new QTableWidgetItem);
    }
    setCurrentCell(below, CodeColumn);
    setFocus();
    editItem(item(below, CodeColumn));
}

void StandardTable::removeCurrentStandard() {
    removeCurrentRow();
}

AlignmentTable::AlignmentTable(QWidget* parent)
    : PolicyTable({QStringLiteral("Master description"), QStringLiteral("Standards (codes)")},
                  parent) {}

void AlignmentTable::setAlignments(const QStringList& descriptions,
                                   const QHash<QString, QStringList>& alignments) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const QString& description : descriptions) {
        const int at = appendRow();
        setItem(at, DescriptionColumn, readOnlyItem(description));
        // Descriptions with no alignment get an empty standards cell. Rows follow the order of
        // descriptions, not of the hash.
        setItem(at, StandardsColumn,
                new QTableWidgetItem(alignments.value(description).join(QStringLiteral(", "))));
    }
}

QHash<QString, QStringList> AlignmentTable::alignments() const {
    QHash<QString, QStringList> alignments;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList codes;
        // Example: "M1, ,M2 " splits into "M1", " " and "M2 ". The blank part trims to nothing and
        // is skipped, leaving M1 and M2.
        for (const QString& code :
             item(row, StandardsColumn)->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!code.trimmed().isEmpty())
                codes.append(code.trimmed());
        }
        // A row left with no codes is not put in the hash at all. Description keys are used
        // untrimmed.
        if (!codes.isEmpty())
            alignments.insert(item(row, DescriptionColumn)->text(), codes);
    }
    return alignments;
}

ScaleTable::ScaleTable(QWidget* parent)
    : PolicyTable({QStringLiteral("Word"), QStringLiteral("Level")}, parent) {}

void ScaleTable::setLevels(const QList<Standards::Level>& levels) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const Standards::Level& level : levels) {
        const int at = appendRow();
        setItem(at, WordColumn, new QTableWidgetItem(level.word));
        setItem(at, LevelColumn, readOnlyItem(QString::number(level.level)));
    }
}

QList<Standards::Level> ScaleTable::levels() const {
    QList<Standards::Level> levels;
    for (int row = 0; row < rowCount(); ++row)
        levels.append(
            {item(row, LevelColumn)->text().toInt(), item(row, WordColumn)->text().trimmed()});
    return levels;
}

// The levels are numbered from the bottom, one apart, so that the scale can never skip one.
void ScaleTable::addLevel() {
    QList<Standards::Level> now = levels();
    // The top row is taken to hold the highest level. Levels 3, 2, 1 gain a new row 4 at the top;
    // an empty scale gets level 1.
    now.prepend({now.isEmpty() ? 1 : now.first().level + 1, QString()});
    setLevels(now);
    setCurrentCell(0, WordColumn);
    setFocus();
    editItem(item(0, WordColumn));
}

void ScaleTable::removeCurrentLevel() {
    if (currentRow() < 0)
        return;
    QList<Standards::Level> now = levels();
    now.removeAt(currentRow());
    // Renumbering runs from the count down. Removing the second of 4, 3, 2, 1 leaves three rows,
    // renumbered 3, 2, 1.
    for (qsizetype i = 0; i < now.size(); ++i)
        now[i].level = int(now.size() - i);
    setLevels(now);
}

BandTable::BandTable(QWidget* parent)
    : PolicyTable({QStringLiteral("From percent"), QStringLiteral("Level")}, parent) {
    setItemDelegateForColumn(MinimumColumn, new NumberDelegate(100, 2, this));
    setItemDelegateForColumn(LevelColumn, new NumberDelegate(99, 0, this));
}

void BandTable::setBands(const QList<Standards::Band>& bands) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const Standards::Band& band : bands) {
        const int at = appendRow();
        setItem(at, MinimumColumn, numberItem(band.minimum));
        setItem(at, LevelColumn, wholeItem(band.level));
    }
}

QList<Standards::Band> BandTable::bands() const {
    QList<Standards::Band> bands;
    for (int row = 0; row < rowCount(); ++row)
        bands.append({numberAt(row, MinimumColumn), int(numberAt(row, LevelColumn))});
    return bands;
}

void BandTable::addBand() {
    const int below = rowBelowCurrent(*this);
    {
        const QSignalBlocker whole(this);
        insertRow(below);
        setItem(below, MinimumColumn, numberItem(0));
        // A new band starts at 0 percent and level 1. Unlike addStandard, no editor is opened.
        setItem(below, LevelColumn, wholeItem(1));
    }
    setCurrentCell(below, MinimumColumn);
    setFocus();
}

void BandTable::removeCurrentBand() {
    removeCurrentRow();
}

MarkBandTable::MarkBandTable(QWidget* parent)
    : PolicyTable(
          {QStringLiteral("From mean level"), QStringLiteral("Percent"), QStringLiteral("Letter")},
          parent) {
    setItemDelegateForColumn(MinimumColumn, new NumberDelegate(99, 2, this));
    setItemDelegateForColumn(PercentColumn, new NumberDelegate(100, 2, this));
}

void MarkBandTable::setBands(const QList<Standards::MarkBand>& bands) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const Standards::MarkBand& band : bands) {
        const int at = appendRow();
        setItem(at, MinimumColumn, numberItem(band.minimum));
        setItem(at, PercentColumn, numberItem(band.percent));
        setItem(at, LetterColumn, new QTableWidgetItem(band.letter));
    }
}

QList<Standards::MarkBand> MarkBandTable::bands() const {
    QList<Standards::MarkBand> bands;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* letter = item(row, LetterColumn);
        bands.append({numberAt(row, MinimumColumn), numberAt(row, PercentColumn),
                      letter ? letter->text().trimmed() : QString()});
    }
    return bands;
}

void MarkBandTable::addBand() {
    const int below = rowBelowCurrent(*this);
    {
        const QSignalBlocker whole(this);
        insertRow(below);
        setItem(below, MinimumColumn, numberItem(0));
        setItem(below, PercentColumn, numberItem(0));
        setItem(below, LetterColumn, new QTableWidgetItem);
    }
    setCurrentCell(below, LetterColumn);
    setFocus();
}

void MarkBandTable::removeCurrentBand() {
    removeCurrentRow();
}
