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

    QLabel* Label1;
    PictureButton* Command1;
    PictureButton* Command2;
    QLabel* Label2;
    QListWidget* List1;
    QLabel* Label5;
    DatePicker* DTPicker1;
    QListWidget* List2;
    QLabel* Label4;
    QLabel* Label3;

    QAction* print;
    QAction* exit;
    QAction* show;
    QAction* mark;
    QAction* about;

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
