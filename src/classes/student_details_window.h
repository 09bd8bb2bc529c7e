#pragma once

#include "settings_window.h"
#include "student_details.h"

#include <QStringList>

class EditTable;
class QLabel;
class QPushButton;
class QTableWidgetItem;

// The roster's Menu > Student Details: for each student of the class the school's student ID,
// up to two contacts (name, relation, e-mail) and a note, in one table. An e-mail address is
// checked as it is typed and again on saving; Save and Close keeps what was changed, Cancel
// leaves it.
class StudentDetailsWindow : public SettingsWindow {
    Q_OBJECT
public:
    enum Column {
        StudentColumn,
        IdColumn,
        FirstContactColumn,
        NoteColumn = FirstContactColumn + 3 * StudentDetails::kMostContacts,
        ColumnCount
    };

    StudentDetailsWindow();
    ~StudentDetailsWindow() override;
    void loadStep() override;

    QLabel* studentsCaption;
    EditTable* table;
    QLabel* fileProblem;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    // The details the table shows, by student.
    StudentDetails::ByStudent shownDetails() const;
    // Writes the students whose details were changed; true when saved (or nothing changed).
    // Never throws.
    bool save() override;

private:
    void checkTypedEmail(QTableWidgetItem* cell);
    static bool isEmailColumn(int column);

    StudentDetails::ByStudent m_saved;
    // The file could not be read: the window shows it empty and writes nothing.
    bool m_unreadableFile = false;
};
