#pragma once

#include "attendance_codes.h"
#include "school_year.h"
#include "window.h"

#include <QDate>
#include <QList>
#include <optional>

class AttendanceRegisterModel;
class QComboBox;
class QLabel;
class QTableView;

// The class's attendance by date: the students down the side, the school days of a grading
// period or month across, a code typed in each cell, and each student's summary after the days.
class AttendanceRegisterWindow : public TvWindow {
    Q_OBJECT
public:
    AttendanceRegisterWindow();
    void loadStep() override;

    QLabel* showCaption;
    QComboBox* stretchChoice;
    QLabel* registerCaption;
    QTableView* registerTable;
    QLabel* codesHint;
    QPushButton* closeButton;
    QPushButton* helpButton;

    // Sets the current cell's code, as typing its letter does, and moves down; a letter that is
    // no code is refused with a message. Never throws.
    void typeLetter(QChar letter);
    // Delete: the student is present.
    void markPresent();
    // Space: the next code.
    void cycleCode();
    void showChosenStretch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A stretch of days the register can show: a grading period or a month.
    struct Stretch {
        QString name;
        QDate first;
        QDate last;
    };
    void listStretches();
    bool setCurrent(const Attendance::Entry& entry, bool moveDown);
    void showHelp();

    AttendanceRegisterModel* m_model;
    std::optional<SchoolYear::Year> m_year;
    QList<Stretch> m_stretches;
    QStringList m_students;
    QDate m_today;
};
