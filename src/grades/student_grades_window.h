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

    QLabel* gradesForCaption;
    QLabel* studentNameLabel;
    QLabel* classNameLabel;
    QLabel* totalPossibleCaption;
    QLabel* totalPossibleLabel;
    QLabel* gradeAsOfCaption;
    QLabel* dateLabel;
    QLabel* percentageLabel;
    QLabel* gradeEntryCaption;
    ClickableLabel* digitKey1;
    ClickableLabel* digitKey2;
    ClickableLabel* digitKey3;
    ClickableLabel* digitKey4;
    ClickableLabel* digitKey5;
    ClickableLabel* digitKey6;
    ClickableLabel* digitKey7;
    ClickableLabel* digitKey8;
    ClickableLabel* digitKey9;
    ClickableLabel* digitKey0;
    QLabel* gradeCaption;
    QLineEdit* gradeBox;
    PictureButton* addGradeButton;
    PictureButton* exitButton;
    QLabel* masterGradesCaption;
    QListWidget* masterDescriptionList;
    QListWidget* masterPointsList;
    QLabel* studentGradesCaption;
    QListWidget* gradeDescriptionList;
    QListWidget* gradeList;
    QLabel* studentTotalCaption;
    QLabel* studentTotalLabel;

    QAction* addGradeItem;
    QAction* deleteGradeItem;
    QAction* printItem;
    QAction* exitItem;
    QAction* modifyMasterTotalItem;
    QAction* aboutItem;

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
    // Adds the rows of the grade file to gradeList and gradeDescriptionList and returns the
    // student's total; a missing grade file is created empty.
    qint32 readGrades();
    // Adds the master descriptions to masterDescriptionList and, when asked, their points to
    // masterPointsList; throws when the file cannot be read to its end, after the rows before the
    // failure.
    GradeBook::MasterGrades readMasterGrades(bool withPoints);
    // Tells the teacher and returns true when the description's work is in a closed period.
    bool refusesClosedWork(const QString& description);
    // Stores a grade after the others of the student and adds it to gradeList; tells the teacher
    // why and returns false when it cannot be stored.
    bool storeGrade(const QString& description, const QString& grade);
    // Tells the teacher and returns true when the student's grade or absence file would be
    // another student's file of the roster.
    bool refusesSharedFile();
};
