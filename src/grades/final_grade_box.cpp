/*
 * Edits the parts of a class's final grade: how much each grading period weighs and which master
 * descriptions count on their own as exams. PeriodWeightTable shows each period with the year's
 * weight read-only and the class's own weight editable, and remembers the year's weights to fall
 * back on; ExamTable holds description and weight rows edited through a combo box and a number
 * box. FinalGradeBox lays both out, emits edited on any change, and shows them only when the year
 * has periods. show() keeps the policy's loaded parts so that takeInto() can hand them back
 * unchanged while the box is hidden.
 */
#include "final_grade_box.h"

#include "grading_policy_tables.h"
#include "numbers.h"
#include "window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QString weightText(const std::optional<double>& weight) {
    // Shortest text that reads back to the same number, for example 2.0 shows as "2" and 0.1 as
    // "0.1"; no weight shows as an empty cell.
    return weight ? QString::number(*weight, 'g', QLocale::FloatingPointShortest) : QString();
}

QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QString textAt(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* cell = table.item(row, column);
    return cell ? cell->text().trimmed() : QString();
}

// A weight typed into a cell: empty for none; `ok` false when it is no weight.
std::optional<double> typedWeight(const QString& text, bool& ok) {
    // An empty cell is valid and means no weight, so its period falls back to the year's.
    ok = true;
    if (text.isEmpty())
        return std::nullopt;
    const double weight = Numbers::parseNumber(text, &ok);
    // A parsed negative such as "-1" is rejected like text that is no number.
    ok = ok && weight >= 0;
    return ok ? std::optional<double>(weight) : std::nullopt;
}

// Chooses one of the class's master descriptions.
class DescriptionDelegate : public HeadedDelegate {
public:
    DescriptionDelegate(ExamTable::Descriptions descriptions, QObject* parent)
        : HeadedDelegate(parent), m_descriptions(std::move(descriptions)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QComboBox(parent);
        // The list is fetched each time an editor opens, so it reflects the class's current
        // descriptions.
        box->addItems(m_descriptions());
        return named(box, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // Text not in the list gives -1, which qMax turns into the first entry, so committing
        // without a choice stores that first description.
        box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    ExamTable::Descriptions m_descriptions;
};
} // namespace

PeriodWeightTable::PeriodWeightTable(QWidget* parent)
    : EditTable({QStringLiteral("Grading period"), QStringLiteral("School year's weight"),
                 QStringLiteral("Weight in this class")},
                parent) {
    horizontalHeader()->setSectionResizeMode(PeriodColumn, QHeaderView::Stretch);
}

void PeriodWeightTable::setPeriods(const QList<SchoolYear::Period>& periods,
                                   const QList<GradingPolicy::PeriodWeight>& own) {
    // No itemChanged while rebuilding, so loading does not emit edited.
    const QSignalBlocker whole(this);
    setRowCount(0);
    m_yearWeights.clear();
    GradingPolicy::Policy weighed;
    // A policy holding only `own` is used to look up the class's weight for each period by name.
    weighed.periodWeights = own;
    for (const SchoolYear::Period& period : periods) {
        const int row = rowCount();
        insertRow(row);
        setItem(row, PeriodColumn, readOnlyItem(period.name));
        setItem(row, YearWeightColumn, readOnlyItem(weightText(period.weight)));
        setItem(row, ClassWeightColumn,
                new QTableWidgetItem(weightText(weighed.weightOf(period.name))));
        // Kept in row order, which weights() relies on to match rows.
        m_yearWeights.append(period.weight);
    }
}

QList<GradingPolicy::PeriodWeight> PeriodWeightTable::ownWeights(QStringList& problems) const {
    QList<GradingPolicy::PeriodWeight> weights;
    for (int row = 0; row < rowCount(); ++row) {
        const QString typed = textAt(*this, row, ClassWeightColumn);
        bool ok = false;
        const std::optional<double> weight = typedWeight(typed, ok);
        // A bad cell is reported and left out; an empty cell is left out silently, meaning the
        // year's weight applies.
        if (!ok)
            problems.append(QStringLiteral("The final grade's weight of \"%1\" must be a number "
                                           "of 0 or more, not \"%2\".")
                                .arg(textAt(*this, row, PeriodColumn), typed));
        else if (weight)
            weights.append({textAt(*this, row, PeriodColumn), *weight});
    }
    return weights;
}

QList<std::optional<double>> PeriodWeightTable::weights() const {
    QList<std::optional<double>> weights;
    for (int row = 0; row < rowCount(); ++row) {
        bool ok = false;
        const std::optional<double> own = typedWeight(textAt(*this, row, ClassWeightColumn), ok);
        // The year's weight is used for an empty or unreadable cell. For example with a year
        // weight of 25, "" and "abc" both give 25 while "40" gives 40; past the stored list
        // value() gives no weight.
        weights.append(own ? own : m_yearWeights.value(row));
    }
    return weights;
}

ExamTable::ExamTable(Descriptions descriptions, QWidget* parent)
    : EditTable({QStringLiteral("Master description"), QStringLiteral("Weight")}, parent),
      m_descriptions(std::move(descriptions)) {
    horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    setItemDelegateForColumn(DescriptionColumn, new DescriptionDelegate(m_descriptions, this));
    // Exam weights are edited from 0 to 1000 with two decimals.
    setItemDelegateForColumn(WeightColumn, new NumberDelegate(1000, 2, this));
}

void ExamTable::setExams(const QList<GradingPolicy::FinalComponent>& exams) {
    const QSignalBlocker whole(this);
    setRowCount(0);
    for (const GradingPolicy::FinalComponent& exam : exams)
        appendExam(exam);
}

void ExamTable::appendExam(const GradingPolicy::FinalComponent& exam) {
    const int row = rowCount();
    insertRow(row);
    setItem(row, DescriptionColumn, new QTableWidgetItem(exam.description));
    auto* weight = new QTableWidgetItem;
    weight->setData(Qt::EditRole, exam.weight);
    setItem(row, WeightColumn, weight);
}

QList<GradingPolicy::FinalComponent> ExamTable::exams() const {
    QList<GradingPolicy::FinalComponent> exams;
    for (int row = 0; row < rowCount(); ++row)
        exams.append({textAt(*this, row, DescriptionColumn),
                      item(row, WeightColumn)->data(Qt::EditRole).toDouble()});
    return exams;
}

// The row is built with signals blocked; the caller emits edited once afterwards.
void ExamTable::addExam() {
    {
        const QSignalBlocker whole(this);
        // A new exam starts with no description and a weight of 20.
        appendExam({QString(), 20});
    }
    const int row = rowCount() - 1;
    setFocus();
    setCurrentCell(row, DescriptionColumn);
    editItem(item(row, DescriptionColumn));
}

FinalGradeBox::FinalGradeBox(ExamTable::Descriptions descriptions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("finalGrade"));
    periodTable = new PeriodWeightTable(this);
    periodTable->setObjectName(QStringLiteral("finalPeriods"));
    periodsCaption = heading(QStringLiteral("&Final grade, each grading period's weight:"),
                             periodTable, "finalPeriodsCaption");
    // The table's accessible name is the caption's text without its access-key marker.
    periodTable->setAccessibleName(withoutAccessKey(periodsCaption->text()));
    examTable = new ExamTable(std::move(descriptions), this);
    examTable->setObjectName(QStringLiteral("exams"));
    examsCaption = heading(QStringLiteral("Exams co&unted on their own in the final grade:"),
                           examTable, "examsCaption");
    examTable->setAccessibleName(withoutAccessKey(examsCaption->text()));
    // "A", "R" and "M" belong to the window's other buttons.
    addExamButton = named(new QPushButton(QStringLiteral("Add E&xam")), "addExam");
    removeExamButton = named(new QPushButton(QStringLiteral("Remo&ve Exam")), "removeExam");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(addExamButton);
    buttons->addWidget(removeExamButton);
    buttons->addStretch();
    auto* examRow = new QHBoxLayout;
    examRow->addWidget(examTable, 1);
    examRow->addLayout(buttons);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(periodsCaption);
    whole->addWidget(periodTable, 1);
    whole->addWidget(examsCaption);
    whole->addLayout(examRow, 1);
    setTabOrder(periodTable, examTable);
    setTabOrder(examTable, addExamButton);
    setTabOrder(addExamButton, removeExamButton);

    connect(addExamButton, &QAbstractButton::clicked, this, [this] {
        examTable->addExam();
        emit edited();
    });
    connect(removeExamButton, &QAbstractButton::clicked, this, [this] {
        examTable->removeCurrentRow();
        emit edited();
    });
    connect(periodTable, &QTableWidget::itemChanged, this, &FinalGradeBox::edited);
    connect(examTable, &QTableWidget::itemChanged, this, &FinalGradeBox::edited);
}

void FinalGradeBox::show(const GradingPolicy::Policy& policy,
                         const std::optional<SchoolYear::Year>& year) {
    m_loadedWeights = policy.periodWeights;
    m_loadedExams = policy.finalComponents;
    // Both tables are filled only with a year that has periods; otherwise the box hides and the
    // loaded parts are kept as stored above.
    m_shown = year && !year->periods.isEmpty();
    setVisible(m_shown);
    if (!m_shown)
        return;
    periodTable->setPeriods(year->periods, policy.periodWeights);
    examTable->setExams(policy.finalComponents);
}

void FinalGradeBox::takeInto(GradingPolicy::Policy& policy, QStringList& problems) const {
    // While hidden the policy gets back exactly what was loaded, so saving does not clear parts
    // the teacher could not see.
    if (!m_shown) {
        policy.periodWeights = m_loadedWeights;
        policy.finalComponents = m_loadedExams;
        return;
    }
    policy.periodWeights = periodTable->ownWeights(problems);
    policy.finalComponents = examTable->exams();
}

QStringList FinalGradeBox::warnings(const GradingPolicy::Policy& policy) const {
    // Passes each period's effective weight, the class's or else the year's, so warnings reflect
    // the values that would apply.
    return m_shown ? GradingPolicy::finalWarnings(policy, periodTable->weights()) : QStringList();
}

void FinalGradeBox::finishEditing() {
    periodTable->finishEditing();
    examTable->finishEditing();
}
