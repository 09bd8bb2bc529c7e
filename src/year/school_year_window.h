#pragma once

#include "school_year.h"
#include "settings_window.h"

#include <QStringList>

class DaysOffTable;
class PeriodTable;
class QLabel;

// Tools > School Year: the grading periods of the whole data folder with their days and
// weights, the days that are not school days, and closing a period once it is over (every
// class then keeps its grades of it) or reopening it. OK saves the year; Cancel leaves it.
class SchoolYearWindow : public SettingsWindow {
    Q_OBJECT
public:
    SchoolYearWindow();
    ~SchoolYearWindow() override;
    void loadStep() override;

    QLabel* periodsCaption;
    PeriodTable* periodTable;
    QPushButton* addPeriodButton;
    QPushButton* removePeriodButton;
    QPushButton* closePeriodButton;
    QPushButton* reopenPeriodButton;
    QLabel* daysOffCaption;
    DaysOffTable* daysOffTable;
    QPushButton* addDaysOffButton;
    QPushButton* removeDaysOffButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    // The year as the tables show it; `problems` gets what the year itself cannot hold (a
    // weight that is not a number).
    SchoolYear::Year shownYear(QStringList& problems) const;
    // Saves the year when it was changed; true when it is saved (or there was nothing to save).
    // Never throws.
    bool save() override;
    void closePeriod();
    void reopenPeriod();

private:
    void showYear(const SchoolYear::Year& year);
    bool hasUnsavedEdits() const;
    // The chosen period's name, once the edits of the tables are saved (asked first); empty
    // when there is none to act on.
    QString chosenPeriodSaved(const QString& step);
    // The period's place in the school year as the file holds it now; -1 (told) when it cannot
    // be found.
    int periodInFile(const QString& name, bool* closed);
    // Shows the year as the file holds it now, the named period chosen.
    void showSavedYear(const QString& chosen);
    void addPeriod();
    void removePeriod();
    void addDaysOff();
    void removeDaysOff();

    // The year as it was read or last saved: what the tables are compared with.
    SchoolYear::Year m_saved;
    // The school year file could not be read when the window loaded, or when it last saved: it
    // is replaced only when the teacher agrees.
    bool m_unreadableFile = false;
};
