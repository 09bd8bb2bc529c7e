#pragma once

#include "edit_table.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "work_dates.h"

#include <functional>

// A spin box for a number of a table, never below 0: a weight, a number to drop, a minimum.
class NumberDelegate : public HeadedDelegate {
public:
    // Whole numbers when `decimals` is 0.
    NumberDelegate(double maximum, int decimals, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    double m_maximum;
    int m_decimals;
};

// A table of the policy: its first column (a name) takes the room left.
class PolicyTable : public EditTable {
    Q_OBJECT
public:
    PolicyTable(const QStringList& headings, QWidget* parent);

protected:
    // A new row with its first cell current, ready to be typed into.
    int appendRow();
    static QTableWidgetItem* numberItem(double value);
    static QTableWidgetItem* wholeItem(int value);
    static QTableWidgetItem* readOnlyItem(const QString& text);
    double numberAt(int row, int column) const;
};

// A category as the descriptions refer to it: by a number that stays while its name is typed
// over, cleared or made the same as another's.
struct CategoryChoice {
    int id = 0;
    QString name;
};
// The id of no category (Other).
inline constexpr int noCategoryId = 0;

// The categories the teacher makes: name, weight and how many of the lowest scores to drop.
class CategoryTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { NameColumn, WeightColumn, DropColumn };
    explicit CategoryTable(QWidget* parent);

    void setCategories(const QList<GradingPolicy::Category>& categories);
    QList<GradingPolicy::Category> categories() const;
    QList<CategoryChoice> choices() const;
    // The id of the first category of this name; noCategoryId when there is none.
    int idOf(const QString& name) const;
    // Weights count in weighted mode only; in points mode their column is hidden.
    void setWeighted(bool weighted);
    void addCategory();
    void removeCurrentCategory();

private:
    void addRow(const GradingPolicy::Category& category);

    int m_lastId = noCategoryId;
};

// One row a master description of the class: its points possible (read only) and what the
// teacher says of it, its category, extra credit and never drop.
class DescriptionRuleTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column {
        DescriptionColumn,
        PointsColumn,
        CategoryColumn,
        ExtraCreditColumn,
        NeverDropColumn,
        DueColumn,
        AssignedColumn
    };
    using Choices = std::function<QList<CategoryChoice>()>;
    // `categories` gives the categories the category column offers, besides none.
    DescriptionRuleTable(Choices categories, QWidget* parent);

    // `categoryOf` gives the id of the category a rule names.
    void setDescriptions(const QList<GradeBook::DescriptionPoints>& descriptions,
                         const QHash<QString, GradingPolicy::DescriptionRule>& rules,
                         const std::function<int(const QString&)>& categoryOf);
    QStringList descriptions() const;
    // Shows each description's dates; those of work `closedPeriodOf` names a closed period for
    // cannot be changed, and none can when `editable` is false.
    void setDates(const WorkDates::ByDescription& dates,
                  const std::function<QString(const QString&)>& closedPeriodOf, bool editable);
    // The dates as shown, of the descriptions that have any.
    WorkDates::ByDescription dates() const;
    // The rules of the descriptions that have one other than the default.
    QHash<QString, GradingPolicy::DescriptionRule> rules() const;
    GradingPolicy::DescriptionRule ruleAt(int row) const;
    // Shows the categories' names as they are now; the descriptions of a category that was
    // removed go to none.
    void showCategoryNames();
    // What the category column shows for a description in no category.
    static QString noCategoryText();

private:
    Choices m_categories;
};

// Chooses a description's category from those of the table, or none.
class CategoryDelegate : public HeadedDelegate {
public:
    CategoryDelegate(DescriptionRuleTable::Choices categories, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    DescriptionRuleTable::Choices m_categories;
};

// The letter scale: each letter with the least percent that earns it.
class LetterScaleTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { LetterColumn, MinimumColumn };
    explicit LetterScaleTable(QWidget* parent);

    void setLetters(const QList<GradingPolicy::LetterRow>& letters);
    QList<GradingPolicy::LetterRow> letters() const;
    void addLetter();
    void removeCurrentLetter();

private:
    void addRow(const GradingPolicy::LetterRow& row);
};
