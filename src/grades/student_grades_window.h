#pragma once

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
    QString masterFile() const;
    // Adds the rows of the grade file to gradeList and gradeDescriptionList and returns the
    // student's total; a missing grade file is created empty.
    qint32 readGrades();
    // The total of the master points: the load step counts it in 32 bits, the Add Grade button
    // in 16; a total that cannot be made is a failure.
    enum class Bits { Narrow, Wide };
    // The master total of points read by readMasterGrades(); throws when it cannot be made.
    static qint32 masterTotalOf(const QStringList& allPoints, Bits width);
    // Adds the master descriptions to masterDescriptionList and, when asked, their points to
    // masterPointsList; gives every record's points as read.
    QStringList readMasterGrades(bool withPoints);
    // Tells the teacher why a typed grade cannot be stored; true when it can.
    bool acceptGrade(const QString& description, const QString& grade);
    void appendGrade(const QString& description, const QString& grade);
    // Tells the teacher and returns true when the student's grade or absence file would be
    // another student's file of the roster.
    bool refusesSharedFile();
};
