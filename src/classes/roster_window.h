#pragma once

#include "edit_journal.h"
#include "student_details_import.h"
#include "student_import.h"
#include "window.h"

#include <QCollator>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;

// The class roster: the students of one class, the hub from which the teacher adds and
// deletes students and opens grades, master grades, absences, the class report and About.
class RosterWindow : public TvWindow {
    Q_OBJECT
public:
    RosterWindow();
    void loadStep() override;

    QLabel* classNameLabel;
    QLabel* studentsCaption;
    QListWidget* studentList;
    PictureButton* addStudentButton;
    PictureButton* masterGradesButton;
    PictureButton* absencesButton;
    PictureButton* printGradesButton;

    QAction* printGradesItem;
    QAction* exitItem;
    QAction* addStudentItem;
    QAction* deleteStudentItem;
    QAction* masterGradesItem;
    QAction* absencesItem;
    QAction* gradeSheetItem;
    QAction* importStudentsItem;
    QAction* gradingPolicyItem;
    QAction* progressReportsItem;
    QAction* copyClassSetupItem;
    QAction* renameStudentItem;
    QAction* undoRenameItem;
    QAction* attendanceRegisterItem;
    QAction* studentDetailsItem;
    QAction* aboutItem;

    void chooseStudent();
    void addStudent();
    void deleteStudent();
    void printClassReport();
    // Makes a new class with this one's setup (Copy Class Setup).
    void copyClassSetup();
    // Renames the chosen student in every file of the class, as one step Undo Rename takes back.
    void renameStudent();
    void undoRename();
    // Adds every name of a text or CSV file through the checks of Add Student, then tells in
    // one summary what was added and what was refused.
    void importStudentsFrom(const QString& hostPath);
    void chooseFileAndImport();
    // Tells what the import added and refused, and of the details what was stored and refused
    // when the file brought any.
    void tellImported(const QString& shownPath, const QStringList& added,
                      const QStringList& refused,
                      const std::optional<StudentDetailsImport::Plan>& details = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds a row where the case-insensitive order puts it; equal names keep their file order.
    // Returns the row.
    int insertSorted(const QString& name);
    // Adds many rows at once where they sort.
    void insertAllSorted(const QStringList& names);
    void selectionMoved();
    // The details the imported file brings for the students added and those already listed,
    // as the teacher maps its columns: nothing when it brings none, false when the teacher
    // cancels or the class's details cannot be read (the teacher was told).
    bool chooseImportedDetails(const QList<QStringList>& rows, StudentImport::Join join,
                               const QStringList& added, const QStringList& listed,
                               std::optional<StudentDetailsImport::Plan>* details);
    // After a rename or its undo: the list read again, and the windows that show the class or
    // the student told.
    void showRenamed(const QString& from, const QString& to);
    void reloadStudentList();

    // True while a mouse button is down on the list: the click, not the selection change,
    // then chooses the student, so that clicking the selected row opens it again.
    bool m_mouseDown = false;
    QCollator m_collator;
    // The renames of this window, for Undo Rename; the roster has no other undo.
    EditJournal m_renames;
};
