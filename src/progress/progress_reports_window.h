#pragma once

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
// previewed, printed, or saved as one PDF of them all or one PDF a student. Opened from the class
// roster.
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

    // How the teacher picks the file and the folder; "" when the teacher cancels. Tests answer
    // in their place.
    std::function<QString(QWidget* parent, const QString& suggested)> pickPdfFile;
    std::function<QString(QWidget* parent, const QString& start)> pickFolder;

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
};
