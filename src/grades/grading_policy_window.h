#pragma once

#include "grading_policy.h"
#include "settings_window.h"
#include "work_dates.h"

#include <QStringList>

class CategoryTable;
class FinalGradeBox;
class DescriptionRuleTable;
class LetterScaleTable;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

// How one class turns its grades into a grade: points or weighted categories, the lowest scores
// dropped, extra credit, work never dropped, ungraded work, the letter scale. Opened from the
// class roster; Save writes the class's policy file and the grade sheet works its grades out
// again.
class GradingPolicyWindow : public SettingsWindow {
    Q_OBJECT
public:
    GradingPolicyWindow();
    ~GradingPolicyWindow() override;
    void loadStep() override;

    QRadioButton* pointsButton;
    QRadioButton* weightedButton;
    QRadioButton* byStandardsButton;
    QLabel* categoriesCaption;
    CategoryTable* categoryTable;
    QPushButton* addCategoryButton;
    QPushButton* removeCategoryButton;
    QLabel* otherWeightCaption;
    QDoubleSpinBox* otherWeightBox;
    QLabel* descriptionsCaption;
    DescriptionRuleTable* descriptionTable;
    QRadioButton* leftOutButton;
    QRadioButton* countedZeroButton;
    QLabel* lettersCaption;
    LetterScaleTable* letterTable;
    QPushButton* addLetterButton;
    QPushButton* removeLetterButton;
    FinalGradeBox* finalGrade;
    QLabel* warningsLabel;
    QPushButton* standardsButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    // The policy as the controls show it; what cannot be read is told in `problems`.
    GradingPolicy::Policy policy(QStringList& problems) const;
    GradingPolicy::Policy policy() const {
        QStringList problems;
        return policy(problems);
    }
    // Writes the policy; true when it was saved. Never throws.
    bool save() override;

private:
    void showPolicy(const GradingPolicy::Policy& policy);
    void showMasterDescriptions(const QHash<QString, GradingPolicy::DescriptionRule>& rules);
    void showDates();
    // The descriptions whose dates the teacher changed, with their new dates.
    WorkDates::ByDescription changedDates() const;
    // Why the changed dates cannot be saved ("" when they can): work of a closed period.
    QString refusalOfDates(const WorkDates::ByDescription& changed) const;
    void modeChosen();
    QRadioButton* modeButton(GradingPolicy::Mode mode) const;
    void updateWarnings();
    void categoriesEdited();
    void addCategory();
    void removeCategory();
    void addLetter();
    void removeLetter();
    // Writes the policy with the data folder held and the marks the file holds now. Returns why
    // the file could not be read just now, when it was readable before, and writes nothing then.
    std::optional<StoreError> writeWithFreshMarks(GradingPolicy::Policy policy,
                                                  const WorkDates::ByDescription& changedDates);
    // What the stored policy says of descriptions this window could not list goes into the
    // policy as it is.
    void keepUnlistedDescriptions(const GradingPolicy::Policy& stored,
                                  GradingPolicy::Policy& policy, QStringList& descriptions) const;

    // The policy file could not be read when the window loaded, or when it last saved: it is
    // replaced only when the teacher agrees.
    bool m_unreadableFile = false;
    // The master grade file could not be read to its end.
    bool m_masterIncomplete = false;
    // The dates as the window loaded them; they cannot be changed when the file could not be read.
    WorkDates::ByDescription m_loadedDates;
    bool m_datesUnreadable = false;
};
