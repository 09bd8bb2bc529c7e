#pragma once

#include "attendance_codes.h"
#include "edit_journal.h"
#include "school_year.h"
#include "window.h"

#include <QDate>
#include <QList>
#include <optional>

class AttendanceRegisterModel;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;

// The class's attendance by date: the students down the side, the school days of a grading
// period or month across, a code typed in each cell, and each student's summary after the days.
// Its widgets and loading are in attendance_register_window.cpp, what the teacher changes in
// attendance_register_edits.cpp, its export and print in attendance_register_output.cpp.
class AttendanceRegisterWindow : public TvWindow {
    Q_OBJECT
public:
    AttendanceRegisterWindow();
    void loadStep() override;

    QLabel* showCaption;
    QComboBox* stretchChoice;
    QLabel* chronicCaption;
    QSpinBox* chronicShare;
    QLabel* registerCaption;
    QTableView* registerTable;
    QLabel* codesHint;
    QPushButton* closeButton;
    QPushButton* helpButton;
    QAction* exportItem;
    QAction* printItem;
    QAction* closeItem;
    QAction* undoItem;
    QAction* redoItem;
    QAction* copyItem;
    QAction* pasteItem;
    QAction* reasonItem;
    QAction* markAllPresentItem;

    // Sets the current cell's code, as typing its letter does, and moves down; a letter that is
    // no code is refused with a message. Never throws.
    void typeLetter(QChar letter);
    // Delete: the student is present.
    void markPresent();
    // Space: the next code.
    void cycleCode();
    // Shift+F2: asks for the current cell's reason.
    void editReason();
    // Gives the current cell's code this reason ("" to take it away); a reason the files cannot
    // hold is refused with a message.
    void setReason(const QString& reason);
    // The chosen cells' codes, a line per student and a tab between days, on the clipboard.
    void copyCells();
    void paste();
    // Puts a block of codes (lines of tab-separated letters) from the current cell on, each
    // cell through the checks of typing, as one step; what is refused is told once.
    void pasteText(const QString& text);
    void undo();
    void redo();
    // Every student present on the current cell's day, as one step.
    void markAllPresent();
    // Keeps the share chosen in the chronic share box.
    void keepChronicShare();
    void showChosenStretch();
    void chooseFileAndExport();
    // Every code of the class as attendance events (CSV); false, told, when it could not be.
    bool exportTo(const QString& hostPath);
    // The summary columns of every student, on the printer.
    void printSummary();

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
    bool setCurrent(const QString& what, const Attendance::Entry& entry, bool moveDown);
    // Gives the markings as one step of the undo journal, and shows them; false, told, when
    // the store refused them (nothing was then written).
    bool mark(const QString& what, const QList<Attendance::Marking>& markings);
    // The rows of these students read again from their files.
    void readRowsAgain(const QStringList& students);
    // The whole register read again, the current cell kept.
    void readAgain();
    void takeJournalStep(bool undoing);
    void updateUndoItems();
    // Why no entry can be made in the cell ("" when one can).
    QString refusalAt(const QModelIndex& cell) const;
    void makeMenus();
    void showHelp();

    AttendanceRegisterModel* m_model;
    std::optional<SchoolYear::Year> m_year;
    QList<Stretch> m_stretches;
    EditJournal m_journal;
    int m_chronicPercent = Attendance::kDefaultChronicPercent;
    QStringList m_students;
    QDate m_today;
};
