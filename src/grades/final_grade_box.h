#pragma once

#include "edit_table.h"
#include "grading_policy.h"
#include "school_year.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// Each grading period of the school year with the weight the year gives it and the class's own,
// which may be left empty for the year's.
class PeriodWeightTable : public EditTable {
    Q_OBJECT
public:
    enum Column { PeriodColumn, YearWeightColumn, ClassWeightColumn };
    explicit PeriodWeightTable(QWidget* parent);

    void setPeriods(const QList<SchoolYear::Period>& periods,
                    const QList<GradingPolicy::PeriodWeight>& own);
    // The class's own weights as typed; a weight that is not a number, or below 0, is told in
    // `problems`, naming its period.
    QList<GradingPolicy::PeriodWeight> ownWeights(QStringList& problems) const;
    // Each period's weight in the final grade: the class's where it is a number, else the year's.
    QList<std::optional<double>> weights() const;

private:
    QList<std::optional<double>> m_yearWeights;
};

// The master descriptions counted in the final grade on their own, each with its weight.
class ExamTable : public EditTable {
    Q_OBJECT
public:
    enum Column { DescriptionColumn, WeightColumn };
    using Descriptions = std::function<QStringList()>;
    // `descriptions` gives the master descriptions a row may count.
    ExamTable(Descriptions descriptions, QWidget* parent);

    void setExams(const QList<GradingPolicy::FinalComponent>& exams);
    QList<GradingPolicy::FinalComponent> exams() const;
    // A new row, its description being chosen.
    void addExam();

private:
    void appendExam(const GradingPolicy::FinalComponent& exam);
    Descriptions m_descriptions;
};

// How the class's final grade of the school year is made: the grading periods' weights and the
// exams counted on their own. Shown only once the data folder keeps a school year of periods;
// without one the policy keeps what it held.
class FinalGradeBox : public QWidget {
    Q_OBJECT
public:
    FinalGradeBox(ExamTable::Descriptions descriptions, QWidget* parent);

    // Shows the policy's final parts against the year's periods; hides itself without periods.
    void show(const GradingPolicy::Policy& policy, const std::optional<SchoolYear::Year>& year);
    // Puts the parts as typed into the policy; what cannot be read is told in `problems`.
    void takeInto(GradingPolicy::Policy& policy, QStringList& problems) const;
    // What the teacher should know of the final grade's weights as typed.
    QStringList warnings(const GradingPolicy::Policy& policy) const;
    void finishEditing();

    QLabel* periodsCaption;
    PeriodWeightTable* periodTable;
    QLabel* examsCaption;
    ExamTable* examTable;
    QPushButton* addExamButton;
    QPushButton* removeExamButton;

signals:
    void edited();

private:
    // Shown: the policy's parts as loaded, kept as they are while the box is hidden.
    bool m_shown = false;
    QList<GradingPolicy::PeriodWeight> m_loadedWeights;
    QList<GradingPolicy::FinalComponent> m_loadedExams;
};
