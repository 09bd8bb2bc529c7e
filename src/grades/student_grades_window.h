#pragma once

#include "grade_book.h"
#include "window.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;

// One student's grades beside the master grades of the class, both totals and the student's
// percentage; grades are entered on a keypad or at a prompt, deleted by description and the
// window printed.
class StudentGradesWindow : public TvWindow {
    Q_OBJECT
public:
    StudentGradesWindow();
    void loadStep() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label12;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label13;
    QLabel* Label26;
    ClickableLabel* Label15;
    ClickableLabel* Label16;
    ClickableLabel* Label17;
    ClickableLabel* Label18;
    ClickableLabel* Label19;
    ClickableLabel* Label20;
    ClickableLabel* Label21;
    ClickableLabel* Label22;
    ClickableLabel* Label23;
    ClickableLabel* Label24;
    QLabel* Label25;
    QLineEdit* Text1;
    PictureButton* Command1;
    PictureButton* Command2;
    QLabel* Label8;
    QListWidget* List3;
    QListWidget* List2;
    QLabel* Label7;
    QListWidget* List4;
    QListWidget* List1;
    QLabel* Label4;
    QLabel* Label3;

    QAction* addgrade;
    QAction* delete_;
    QAction* print;
    QAction* exit;
    QAction* mod;
    QAction* about;

    // A key of the keypad: its digit goes at the end of the grade box.
    void appendDigit(const QString& digit);
    void addGradeByButton();
    void addGradeByPrompt();
    void deleteGrade();
    void modifyMasterTotal();
    void printWindow();
    void closeWindow();

private:
    ClickableLabel* makeKey(const char* name, const QString& digit, int left, int top);
    // Adds the rows of the grade file to List1 and List4 and returns the student's total; a
    // missing grade file is created empty.
    qint32 readGrades();
    // Adds the master descriptions to List3 and, when asked, their points to List2; throws when
    // the file cannot be read to its end, after the rows before the failure.
    GradeBook::MasterGrades readMasterGrades(bool withPoints);
    // Stores a grade after the others of the student and adds it to List1; tells the teacher
    // why and returns false when it cannot be stored.
    bool storeGrade(const QString& description, const QString& grade);
    // Tells the teacher and returns true when the student's grade or absence file would be
    // another student's file of the roster.
    bool refusesSharedFile();
};
