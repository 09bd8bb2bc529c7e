/*
 * Provides the editable tables of a grading policy and the delegates that edit their cells.
 * PolicyTable is a base whose helpers build numeric, whole-number and read-only items and read
 * numbers back. CategoryTable gives each category row an id in CategoryIdRole that rises with
 * every row added; DescriptionRuleTable stores that id rather than a name in each description's
 * category cell and turns it into a name through its `m_categories` callback, so renaming a
 * category carries over to the rules. CategoryDelegate edits that id through a combo box,
 * NumberDelegate edits numbers through spin boxes, and LetterScaleTable lists letter grades with
 * their minimum percents.
 */
#include "grading_policy_tables.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
// Where a category cell keeps the id of its category.
constexpr int CategoryIdRole = Qt::UserRole;

QString pointsText(const std::optional<double>& points) {
    // Points that are not known show GradeBook's not-known mark instead of a number.
    return points ? QString::number(*points) : GradeBook::notKnownMark();
}

Qt::CheckState checkState(bool checked) {
    return checked ? Qt::Checked : Qt::Unchecked;
}
} // namespace

NumberDelegate::NumberDelegate(double maximum, int decimals, QObject* parent)
    : HeadedDelegate(parent), m_maximum(maximum), m_decimals(decimals) {}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    // No decimals gives an integer spin box, for example (999, 0) allows 0 to 999; otherwise a
    // double spin box with the given decimals from 0 to the maximum.
    if (m_decimals == 0) {
        auto* box = new QSpinBox(parent);
        box->setRange(0, static_cast<int>(m_maximum));
        return named(box, index);
    }
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(m_decimals);
    box->setRange(0, m_maximum);
    return named(box, index);
}

PolicyTable::PolicyTable(const QStringList& headings, QWidget* parent)
    : EditTable(headings, parent) {
    // The others are as wide as their headings and values, so that no heading is cut short.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

int PolicyTable::appendRow() {
    const int row = rowCount();
    insertRow(row);
    return row;
}

QTableWidgetItem* PolicyTable::numberItem(double value) {
    auto* item = new QTableWidgetItem;
    // Stored as a number in EditRole so the number delegates read and write it as one.
    item->setData(Qt::EditRole, value);
    return item;
}

QTableWidgetItem* PolicyTable::wholeItem(int value) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::EditRole, value);
    return item;
}

QTableWidgetItem* PolicyTable::readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

double PolicyTable::numberAt(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // A missing cell, or data that does not convert, reads as 0.
    return cell ? cell->data(Qt::EditRole).toDouble() : 0;
}

CategoryTable::CategoryTable(QWidget* parent)
    : PolicyTable(
          {QStringLiteral("Category"), QStringLiteral("Weight"), QStringLiteral("Drop the lowest")},
          parent) {
    setItemDelegateForColumn(WeightColumn, new NumberDelegate(1000, 2, this));
    setItemDelegateForColumn(DropColumn, new NumberDelegate(999, 0, this));
}

void CategoryTable::setCategories(const QList<GradingPolicy::Category>& categories) {
    setRowCount(0);
    for (const GradingPolicy::Category& category : categories)
        addRow(category);
}

void CategoryTable::addRow(const GradingPolicy::Category& category) {
    // The window hears of the row once it is whole.
    const QSignalBlocker whole(this);
    const int row = appendRow();
    auto* name = new QTableWidgetItem(category.name);
    // Each row added gets the next id, so a removed category's id is not handed to a later one
    // within this table's life.
    name->setData(CategoryIdRole, ++m_lastId);
    setItem(row, NameColumn, name);
    setItem(row, WeightColumn, numberItem(category.weight));
    setItem(row, DropColumn, wholeItem(category.dropLowest));
}

QList<GradingPolicy::Category> CategoryTable::categories() const {
    QList<GradingPolicy::Category> categories;
    for (int row = 0; row < rowCount(); ++row) {
        GradingPolicy::Category category;
        category.name = item(row, NameColumn)->text().trimmed();
        category.weight = numberAt(row, WeightColumn);
        // The drop count is stored as a whole number; the cast truncates.
        category.dropLowest = static_cast<int>(numberAt(row, DropColumn));
        categories.append(category);
    }
    return categories;
}

QList<CategoryChoice> CategoryTable::choices() const {
    QList<CategoryChoice> choices;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* name = item(row, NameColumn);
        choices.append({name->data(CategoryIdRole).toInt(), name->text().trimmed()});
    }
    return choices;
}

// Returns the id of the first row whose trimmed name matches; with duplicate names the later rows
// are never found. No match gives noCategoryId.
int CategoryTable::idOf(const QString& name) const {
    for (const CategoryChoice& choice : choices()) {
        if (choice.name == name)
            return choice.id;
    }
    return noCategoryId;
}

void CategoryTable::setWeighted(bool weighted) {
    // Only hides the column; the weights stay in the table and categories() still reads them.
    setColumnHidden(WeightColumn, !weighted);
}

void CategoryTable::addCategory() {
    // addRow blocks signals while it builds the row; the name editor is then opened on it.
    addRow({});
    const int row = rowCount() - 1;
    setCurrentCell(row, NameColumn);
    setFocus();
    editItem(item(row, NameColumn));
}

void CategoryTable::removeCurrentCategory() {
    removeCurrentRow();
}

DescriptionRuleTable::DescriptionRuleTable(Choices categories, QWidget* parent)
    : PolicyTable({QStringLiteral("Description"), QStringLiteral("Points possible"),
                   QStringLiteral("Category"), QStringLiteral("Extra credit"),
                   QStringLiteral("Never drop"), QStringLiteral("Due"), QStringLiteral("Assigned")},
                  parent),
      m_categories(std::move(categories)) {
    setItemDelegateForColumn(CategoryColumn, new CategoryDelegate(m_categories, this));
    // One day delegate serves both date columns.
    auto* days = new DayDelegate(this);
    setItemDelegateForColumn(DueColumn, days);
    setItemDelegateForColumn(AssignedColumn, days);
    setClearableDays({DueColumn, AssignedColumn});
}

QString DescriptionRuleTable::noCategoryText() {
    return QStringLiteral("(none)");
}

void DescriptionRuleTable::setDescriptions(
    const QList<GradeBook::DescriptionPoints>& descriptions,
    const QHash<QString, GradingPolicy::DescriptionRule>& rules,
    const std::function<int(const QString&)>& categoryOf) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const GradeBook::DescriptionPoints& description : descriptions) {
        const GradingPolicy::DescriptionRule rule = rules.value(description.description);
        const int row = appendRow();
        setItem(row, DescriptionColumn, readOnlyItem(description.description));
        setItem(row, PointsColumn, readOnlyItem(pointsText(description.points)));
        auto* category = new QTableWidgetItem;
        // The category is kept as an id from `categoryOf`, and a rule without a category gets
        // noCategoryId; showCategoryNames below turns ids into the shown text.
        category->setData(CategoryIdRole,
                          rule.category.isEmpty() ? noCategoryId : categoryOf(rule.category));
        setItem(row, CategoryColumn, category);
        for (const auto& [column, checked] :
             {std::pair{ExtraCreditColumn, rule.extraCredit}, {NeverDropColumn, rule.neverDrop}}) {
            auto* check = new QTableWidgetItem;
            // Checkable but not text-editable, so only the check state changes.
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            check->setCheckState(checkState(checked));
            setItem(row, column, check);
        }
    }
    // Must run after the rows exist, since the category cells have no text until here.
    showCategoryNames();
    resizeColumnToContents(DescriptionColumn);
}

QStringList DescriptionRuleTable::descriptions() const {
    QStringList descriptions;
    for (int row = 0; row < rowCount(); ++row)
        descriptions.append(item(row, DescriptionColumn)->text());
    return descriptions;
}

void DescriptionRuleTable::setDates(const WorkDates::ByDescription& dates,
                                    const std::function<QString(const QString&)>& closedPeriodOf,
                                    bool editable) {
    const QSignalBlocker whole(this);
    for (int row = 0; row < rowCount(); ++row) {
        const QString description = item(row, DescriptionColumn)->text();
        const WorkDates::Dates given = dates.value(description);
        const QString closed = closedPeriodOf(description);
        for (const auto& [column, day] :
             {std::pair{DueColumn, given.due}, {AssignedColumn, given.assigned}}) {
            // A date is editable only when the caller allows it and the description's period is
            // not closed.
            QTableWidgetItem* cell = dateItem(day, editable && closed.isEmpty());
            if (!closed.isEmpty())
                cell->setToolTip(
                    QStringLiteral("%1 is closed: its work keeps its dates until it is reopened.")
                        .arg(closed));
            setItem(row, column, cell);
        }
    }
}

WorkDates::ByDescription DescriptionRuleTable::dates() const {
    WorkDates::ByDescription dates;
    for (int row = 0; row < rowCount(); ++row) {
        const WorkDates::Dates given{dateAt(row, AssignedColumn), dateAt(row, DueColumn)};
        // Rows without either date are left out of the result.
        if (!given.empty())
            dates.insert(item(row, DescriptionColumn)->text(), given);
    }
    return dates;
}

GradingPolicy::DescriptionRule DescriptionRuleTable::ruleAt(int row) const {
    GradingPolicy::DescriptionRule rule;
    const int id = item(row, CategoryColumn)->data(CategoryIdRole).toInt();
    // The name comes from the current choices, so a renamed category shows up here; an id no
    // choice has leaves the category empty.
    for (const CategoryChoice& choice : m_categories()) {
        if (choice.id == id && id != noCategoryId)
            rule.category = choice.name;
    }
    rule.extraCredit = item(row, ExtraCreditColumn)->checkState() == Qt::Checked;
    rule.neverDrop = item(row, NeverDropColumn)->checkState() == Qt::Checked;
    return rule;
}

QHash<QString, GradingPolicy::DescriptionRule> DescriptionRuleTable::rules() const {
    QHash<QString, GradingPolicy::DescriptionRule> rules;
    for (int row = 0; row < rowCount(); ++row) {
        const GradingPolicy::DescriptionRule rule = ruleAt(row);
        // Only rows with something set are kept, so a description left at defaults stores no rule.
        if (!rule.category.isEmpty() || rule.extraCredit || rule.neverDrop)
            rules.insert(item(row, DescriptionColumn)->text(), rule);
    }
    return rules;
}

void DescriptionRuleTable::showCategoryNames() {
    const QList<CategoryChoice> choices = m_categories();
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem* category = item(row, CategoryColumn);
        const int id = category->data(CategoryIdRole).toInt();
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [id](const CategoryChoice& c) { return c.id == id; });
        // An id whose category is gone is reset to noCategoryId, so the row shows "(none)" and
        // ruleAt gives no category.
        if (chosen == choices.end() || id == noCategoryId) {
            category->setData(CategoryIdRole, noCategoryId);
            category->setText(noCategoryText());
        } else {
            category->setText(chosen->name);
        }
    }
}

CategoryDelegate::CategoryDelegate(DescriptionRuleTable::Choices categories, QObject* parent)
    : HeadedDelegate(parent), m_categories(std::move(categories)) {}

QWidget* CategoryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(named(new QComboBox(parent), index));
    // "(none)" is always the first entry, carrying noCategoryId.
    box->addItem(DescriptionRuleTable::noCategoryText(), noCategoryId);
    for (const CategoryChoice& choice : m_categories()) {
        // A category still without a name cannot be told from the others yet.
        if (!choice.name.isEmpty())
            box->addItem(choice.name, choice.id);
    }
    return box;
}

void CategoryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // An id not in the list gives -1, which qMax turns into "(none)".
    box->setCurrentIndex(qMax(0, box->findData(index.data(CategoryIdRole))));
}

void CategoryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const auto* box = static_cast<QComboBox*>(editor);
    // Writes both the id, which ruleAt reads, and the text the cell shows.
    model->setData(index, box->currentData(), CategoryIdRole);
    model->setData(index, box->currentText(), Qt::DisplayRole);
}

LetterScaleTable::LetterScaleTable(QWidget* parent)
    : PolicyTable({QStringLiteral("Letter"), QStringLiteral("Minimum percent")}, parent) {
    setItemDelegateForColumn(MinimumColumn, new NumberDelegate(1000, 2, this));
}

void LetterScaleTable::setLetters(const QList<GradingPolicy::LetterRow>& letters) {
    setRowCount(0);
    for (const GradingPolicy::LetterRow& row : letters)
        addRow(row);
}

void LetterScaleTable::addRow(const GradingPolicy::LetterRow& row) {
    const QSignalBlocker whole(this);
    const int at = appendRow();
    setItem(at, LetterColumn, new QTableWidgetItem(row.letter));
    setItem(at, MinimumColumn, numberItem(row.minimum));
}

QList<GradingPolicy::LetterRow> LetterScaleTable::letters() const {
    QList<GradingPolicy::LetterRow> letters;
    for (int row = 0; row < rowCount(); ++row)
        letters.append({item(row, LetterColumn)->text().trimmed(), numberAt(row, MinimumColumn)});
    return letters;
}

void LetterScaleTable::addLetter() {
    // A new letter goes below the current one, where its minimum most likely belongs.
    const int below = currentRow() < 0 ? rowCount() : currentRow() + 1;
    {
        // Row building is kept quiet until both cells are set.
        const QSignalBlocker whole(this);
        insertRow(below);
        setItem(below, LetterColumn, new QTableWidgetItem);
        setItem(below, MinimumColumn, numberItem(0));
    }
    setCurrentCell(below, LetterColumn);
    setFocus();
    editItem(item(below, LetterColumn));
}

void LetterScaleTable::removeCurrentLetter() {
    removeCurrentRow();
}
