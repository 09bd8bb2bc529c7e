#pragma once

#include "family_sending.h"
#include "window.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ProgressReport {
class ClassReports;
}
namespace ReportOutput {
struct Job;
}

// Progress reports of a class, one or more pages a student, for the students the teacher ticks:
// previewed, printed, saved as one PDF of them all or one PDF a student, or sent to each
// student's family locked with a password. Opened from the class roster.
class ProgressReportsWindow : public TvWindow {
    Q_OBJECT
public:
    ProgressReportsWindow();
    void loadStep() override;

    QLabel* studentsCaption;
    QListWidget* studentList;
    QPushButton* selectAllButton;
    QPushButton* selectNoneButton;
    QLabel* noteCaption;
    QLineEdit* noteBox;
    // "(none)", or a letter of the class's scale: each report then says what the student needs
    // on the work still to come to finish with at least that letter.
    QLabel* neededForCaption;
    QComboBox* neededForBox;
    QRadioButton* onePdfButton;
    QRadioButton* pdfPerStudentButton;
    QPushButton* previewButton;
    QPushButton* printButton;
    QPushButton* savePdfButton;
    QPushButton* sendButton;
    QPushButton* helpButton;
    QPushButton* closeButton;

    // The ticked students in the roster's order.
    QStringList chosenStudents() const;
    void preview();
    void print();
    // Asks for the file or the folder, as the PDF choice says, and saves there.
    void savePdf();
    // Saves every chosen student's report into one PDF; asks before replacing a file. True when
    // it was written. Never throws.
    bool saveOnePdf(const QString& hostPath);
    // Saves one PDF a chosen student into the folder; asks before replacing any file. True when
    // every one was written. Never throws.
    bool savePdfsInto(const QString& folder);

    // Asks for the folder and the message's text, then sends each chosen student's locked
    // report to the student's family (FamilySending) and tells what came of it.
    void sendToFamilies();
    // The same into a folder already chosen. Never throws.
    void sendInto(const QString& folder);

    // How the teacher picks the file and the folder; "" when the teacher cancels. Tests answer
    // in their place.
    std::function<QString(QWidget* parent, const QString& suggested)> pickPdfFile;
    std::function<QString(QWidget* parent, const QString& start)> pickFolder;
    // Shows the message every family gets for the teacher to change; false when the teacher
    // cancels.
    std::function<bool(QWidget* parent, FamilySending::Letter& letter, int students)> editLetter;
    // The program that hands a message to the mail client; tests point it at one of their own.
    QString mailProgram = QStringLiteral("xdg-email");

private:
    void selectAll();
    void selectNone();
    void tickAll(bool ticked);
    void showHelp();
    // Tells the teacher to tick a student when none is; false then.
    bool anyChosen(const QStringList& students);
    // What the chosen students' reports share, read afresh; null when there is nothing to
    // report, after the teacher has been told why. What the teacher should know of the class's
    // files is told first.
    std::unique_ptr<ProgressReport::ClassReports> readClass(const QStringList& students);
    ReportOutput::Job jobFor(const ProgressReport::ClassReports& reports) const;

    // The message's text as the teacher last left it in this window.
    FamilySending::Letter m_letter;
};
