#pragma once

#include "window.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;

// The master grades of one class: the assignments with the points each is worth, their total,
// adding and deleting assignments, and printing the window.
class MasterGradesWindow : public TvWindow {
    Q_OBJECT
public:
    MasterGradesWindow();
    void loadStep() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label10;
    PictureButton* Command1;
    PictureButton* Command2;
    PictureButton* Command3;
    QLabel* Label3;
    QLineEdit* Text1;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label6;
    QLabel* Label11;
    QLabel* Label7;
    QListWidget* List2;
    QLabel* Label8;
    QListWidget* List1;
    QLabel* Label9;
    QLabel* Label5;

    QAction* exit;
    QAction* addgrade;
    QAction* delete_;
    QAction* print;
    QAction* about;

    void addByButton();
    void addByMenu();
    void enterDeleteMode();
    void deleteByDescription();
    void printWindow();

private:
    // Creates the master grade file when it is missing and says so; returns whether it did.
    bool createdMissingMasterFile();
    void showAddMode();
    // Add mode and delete mode differ only in which controls are shown.
    void setAddMode(bool add);
    void clearLists();
    // Lists the master grades and shows their total, from one reading of the file.
    void showMasterGrades();
    void addEmptyRows();
    // Shows what the master grade file holds, with the empty row that follows a fresh load.
    void refillAfterLoad();
    bool descriptionIsStorable();
    // False, after telling the teacher, when the typed points would take the total of the
    // class's points out of the range it is counted in.
    bool totalStaysCountable();
    void paintForPrinting();
    // Puts the points into the file and the lists; throws the store's failures.
    void appendRecord(qint16 points);
};
