#pragma once

#include "edit_journal.h"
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

    QLabel* masterGradesForCaption;
    QLabel* classNameLabel;
    QLabel* ownerNameLabel;
    PictureButton* addGradeButton;
    PictureButton* printButton;
    PictureButton* deleteButton;
    QLabel* descriptionCaption;
    QLineEdit* descriptionBox;
    QLabel* pointsCaption;
    QLineEdit* pointsBox;
    QLabel* deleteHintCaption;
    QLabel* printHeadingCaption;
    QLabel* descriptionListCaption;
    QListWidget* descriptionList;
    QLabel* pointsListCaption;
    QListWidget* pointsList;
    QLabel* totalPointsCaption;
    QLabel* totalPointsLabel;

    QAction* exitItem;
    QAction* addGradeItem;
    QAction* deleteGradeItem;
    QAction* printItem;
    QAction* renameItem;
    QAction* undoRenameItem;
    QAction* aboutItem;

    void addByButton();
    void addByMenu();
    void enterDeleteMode();
    void deleteByDescription();
    void printWindow();
    // Renames the chosen assignment and sets its points possible in every file of the class, as
    // one step Undo Rename takes back.
    void renameOrChangePoints();
    void undoRename();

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
    // After a rename or its undo: the lists read again and the grade sheet told.
    void showRenamed();

    // The renames of this window, for Undo Rename; the window has no other undo.
    EditJournal m_renames;
};
