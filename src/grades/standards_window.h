#pragma once

#include "settings_window.h"
#include "standards.h"

#include <QStringList>

class AlignmentTable;
class BandTable;
class MarkBandTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class ScaleTable;
class StandardTable;

// A class's learning standards and how its levels are worked out: the standards, which work
// gives evidence on which, the proficiency scale and mastery, the method, and the bands that turn
// a grade's percentage into a level, and the report card's mark of a mean of levels. Opened from
// the Grading Policy window; Save writes the class's standards file whole.
class StandardsWindow : public SettingsWindow {
    Q_OBJECT
public:
    StandardsWindow();
    ~StandardsWindow() override;
    void loadStep() override;

    StandardTable* standardTable;
    QPushButton* addStandardButton;
    QPushButton* removeStandardButton;
    AlignmentTable* alignmentTable;
    ScaleTable* scaleTable;
    QPushButton* addLevelButton;
    QPushButton* removeLevelButton;
    QSpinBox* masteryBox;
    QComboBox* methodBox;
    QSpinBox* weightBox;
    QSpinBox* timesBox;
    BandTable* bandTable;
    QPushButton* addBandButton;
    QPushButton* removeBandButton;
    QCheckBox* missingBox;
    MarkBandTable* markBandTable;
    QPushButton* addMarkBandButton;
    QPushButton* removeMarkBandButton;
    QCheckBox* markRuleBox;
    QLineEdit* ruleLetterEdit;
    QSpinBox* ruleLevelBox;
    QLabel* warningsLabel;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    // The settings as the controls show them, with the typed levels as loaded.
    Standards::Settings settings() const;
    // Writes the settings; true when they were saved. Never throws.
    bool save() override;

private:
    void showSettings(const Standards::Settings& settings);
    void methodChosen();
    void updateWarnings();
    void addStandard();
    void removeStandard();
    void addLevel();
    void removeLevel();
    void addBand();
    void removeBand();
    void addMarkBand();
    void removeMarkBand();
    void ruleChosen();
    QString unreadableFileText() const;
    // Writes the settings with the data folder held and the typed levels the file holds now.
    // Returns why the file could not be read just now, when it was readable before, and writes
    // nothing then.
    std::optional<StoreError> writeWithFreshLevels(Standards::Settings settings);

    // The typed levels, which this window shows none of, are kept as the file holds them.
    Standards::Settings m_loaded;
    // The file could not be read when the window loaded or last saved: it is replaced only
    // when the teacher agrees.
    bool m_unreadableFile = false;
};
