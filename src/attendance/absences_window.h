#pragma once

#include "window.h"

class DatePicker;
class QAction;
class QLabel;
class QListWidget;

// The absences of the class's students: marks a student absent on a picked date, and lists and
// counts the days of one student.
class AbsencesWindow : public TvWindow {
    Q_OBJECT
public:
    AbsencesWindow();
    void loadStep() override;

    QLabel* titleCaption;
    PictureButton* showAbsencesButton;
    PictureButton* markAbsentButton;
    QLabel* studentNameLabel;
    QListWidget* studentList;
    QLabel* dateHintCaption;
    DatePicker* datePicker;
    QListWidget* daysAbsentList;
    QLabel* totalDaysAbsentCaption;
    QLabel* totalDaysAbsentLabel;

    QAction* printItem;
    QAction* exitItem;
    QAction* showAbsencesItem;
    QAction* markAbsentItem;
    QAction* aboutItem;

    void showAbsences();
    void markAbsentByButton();
    void markAbsentByMenu();
    void printWindow();
    void exitWindow();

private:
    void listStudents();
    // Returns false when the date is refused; the window is then left as it was.
    bool markAbsent();
    // Tells the teacher and returns true when the student's absence file would be another
    // student's file.
    bool refusesSharedFile(const QString& name);
};
