/*
 * Builds the progress reports window of a class: a ticked list of the roster's students, a note
 * for every report, a letter to aim at, and buttons that preview, print, save as PDF or send the
 * reports to families. Each output action takes the ticked names, then readClass builds a fresh
 * ClassReports (showing its warnings and setting the aimed letter and the attendance date from the
 * service clock), and jobFor pairs it with the heading before ReportOutput or FamilySending uses
 * it. The file and folder pickers and the letter editor are std::function members set in the
 * constructor, so they can be replaced before the buttons are used. loadStep refills the student
 * list and the letter choices each time a class is loaded.
 */
#include "progress_reports_window.h"

#include "class_grades.h"
#include "family_letter_dialog.h"
#include "formats.h"
#include "grading_policy.h"
#include "help.h"
#include "progress_report.h"
#include "report_output.h"
#include "roster.h"
#include "services.h"
#include "standards.h"
#include "store_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtMath>

TV_REGISTER_WINDOW(ProgressReportsWindow, WindowIds::ProgressReports);

namespace {

// The wait cursor while the reports are made, back to the usual one on every way out.
class Busy {
public:
    // The cursor is put back from the destructor, so a throw while printing or saving still
    // restores it; copying is forbidden so each override set here is restored once.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// Where the folder picker opens, and the folder the suggested single-PDF name is put in.
QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

ProgressReportsWindow::ProgressReportsWindow()
    : TvWindow(WindowIds::ProgressReports, Scope::Class) {
    studentList = new QListWidget(client());
    studentList->setObjectName(QStringLiteral("students"));
    studentsCaption = heading(QStringLiteral("&Students:"), studentList, "studentsCaption");
    nameAfterHeading(studentList, studentsCaption);
    selectAllButton = named(new QPushButton(QStringLiteral("Select &All")), "selectAll");
    selectNoneButton = named(new QPushButton(QStringLiteral("Select &None")), "selectNone");

    noteBox = new QLineEdit(client());
    noteBox->setObjectName(QStringLiteral("note"));
    noteBox->setPlaceholderText(QStringLiteral("For example: Term 1, 2026"));
    noteCaption = heading(QStringLiteral("N&ote printed on every report (optional):"), noteBox,
                          "noteCaption");
    nameAfterHeading(noteBox, noteCaption);

    neededForBox = new QComboBox(client());
    neededForBox->setObjectName(QStringLiteral("neededFor"));
    neededForCaption =
        heading(QStringLiteral("Say &what is needed for:"), neededForBox, "neededForCaption");
    nameAfterHeading(neededForBox, neededForCaption);

    onePdfButton =
        named(new QRadioButton(QStringLiteral("One PDF of &every chosen student")), "onePdf");
    pdfPerStudentButton =
        named(new QRadioButton(QStringLiteral("One PDF for each st&udent")), "pdfPerStudent");
    onePdfButton->setChecked(true);
    auto* pdfBox = new QGroupBox(QStringLiteral("Save as PDF makes"));
    pdfBox->setObjectName(QStringLiteral("pdfForm"));
    auto* pdfRow = new QVBoxLayout(pdfBox);
    pdfRow->addWidget(onePdfButton);
    pdfRow->addWidget(pdfPerStudentButton);

    previewButton = named(new QPushButton(QStringLiteral("Pre&view...")), "preview");
    printButton = named(new QPushButton(QStringLiteral("&Print")), "print");
    savePdfButton = named(new QPushButton(QStringLiteral("Save as P&DF...")), "savePdf");
    sendButton = named(new QPushButton(QStringLiteral("Send to &Families...")), "sendToFamilies");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");
    closeButton = named(new QPushButton(QStringLiteral("&Close")), "close");

    // The student list spans rows 1 to 4 and row 4 stretches, so the list grows with the window
    // while the two select buttons stay at its top right; column 0 takes the extra width.
    auto* whole = new QGridLayout(client());
    whole->addWidget(studentsCaption, 0, 0);
    whole->addWidget(studentList, 1, 0, 4, 1);
    whole->addWidget(selectAllButton, 1, 1);
    whole->addWidget(selectNoneButton, 2, 1);
    whole->setRowStretch(4, 1);
    whole->setColumnStretch(0, 1);
    whole->addWidget(noteCaption, 5, 0, 1, 2);
    whole->addWidget(noteBox, 6, 0, 1, 2);
    whole->addWidget(neededForCaption, 7, 0, 1, 2);
    // Only this widget sits in one cell, aligned left, so the letter box keeps its own width
    // instead of filling the row.
    whole->addWidget(neededForBox, 8, 0, Qt::AlignLeft);
    whole->addWidget(pdfBox, 9, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(savePdfButton);
    buttons->addWidget(sendButton);
    buttons->addStretch();
    buttons->addWidget(helpButton);
    buttons->addWidget(closeButton);
    whole->addLayout(buttons, 10, 0, 1, 2);

    const QList<QWidget*> tabOrder = {
        studentList,  selectAllButton,     selectNoneButton, noteBox,     neededForBox,
        onePdfButton, pdfPerStudentButton, previewButton,    printButton, savePdfButton,
        sendButton,   helpButton,          closeButton};
    // Links each widget to the next one in the list, so Tab moves from the student list through to
    // Close in this order.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Returns "" when the dialog is cancelled or gives no file; with the default suffix a typed
    // "reports" comes back as "reports.pdf".
    pickPdfFile = [](QWidget* parent, const QString& suggested) {
        QFileDialog dialog(parent, QStringLiteral("Save Progress Reports as PDF"), suggested,
                           QStringLiteral("PDF files (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // The window asks before replacing a file, in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // QFileDialog::getExistingDirectory gives "" on cancel, which every caller takes as stop.
    pickFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(
            parent, QStringLiteral("Choose the Folder for the Progress Reports"), start);
    };

    on(selectAllButton, &QAbstractButton::clicked, &ProgressReportsWindow::selectAll);
    on(selectNoneButton, &QAbstractButton::clicked, &ProgressReportsWindow::selectNone);
    on(previewButton, &QAbstractButton::clicked, &ProgressReportsWindow::preview);
    on(printButton, &QAbstractButton::clicked, &ProgressReportsWindow::print);
    on(savePdfButton, &QAbstractButton::clicked, &ProgressReportsWindow::savePdf);
    on(sendButton, &QAbstractButton::clicked, &ProgressReportsWindow::sendToFamilies);
    on(helpButton, &QAbstractButton::clicked, &ProgressReportsWindow::showHelp);
    on(closeButton, &QAbstractButton::clicked, &TvWindow::unload);

    // The dialog works on its own copy; the caller's letter is replaced only when the teacher
    // accepts, so a cancel leaves it as it was.
    editLetter = [](QWidget* parent, FamilySending::Letter& letter, int students) {
        FamilyLetterDialog dialog(letter, students, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        letter = dialog.letter();
        return true;
    };

    makeResizable();
    resize(640, 520);
}

// Resets the window for the class just loaded; the family letter goes back to the class's default,
// so edits made for an earlier class are not carried over.
void ProgressReportsWindow::loadStep() {
    setWindowTitle(QStringLiteral("Progress Reports - ") + loadedClass());
    m_letter = FamilySending::defaultLetter(loadedClass());
    studentList->clear();
    QStringList names;
    // On a read failure names stays empty, so the list shows no students and every action later
    // stops at anyChosen.
    try {
        // In the order of the roster's list and the grade sheet.
        names = Roster::inListOrder(Roster::names(loadedClassPath()));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so no progress "
                              "reports can be made.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    // The first choice carries an empty string as its data, which aimAt takes as no letter; each
    // letter's text adds its minimum in parentheses while its data holds the letter alone.
    neededForBox->clear();
    neededForBox->addItem(QStringLiteral("(none)"), QString());
    const GradingPolicy::Loaded policy = GradingPolicy::read(loadedClassPath());
    // Without a policy of its own the class is offered the default letter scale.
    for (const GradingPolicy::LetterRow& row :
         policy.policy ? policy.policy->letters : GradingPolicy::defaultLetterScale())
        neededForBox->addItem(
            QStringLiteral("%1 (%2%)").arg(row.letter, Formats::number(row.minimum)), row.letter);
    // The letter of a class graded by its standards comes from the levels: no score on points
    // is needed for one.
    const bool byStandards = ClassGrades::gradesByStandards(
        policy.policy, Standards::load(loadedClassPath()).settings.has_value());
    // After clear() the first added item becomes current, so a disabled box stays on "(none)" and
    // readClass passes "" to aimAt.
    neededForBox->setEnabled(!byStandards);
    neededForBox->setToolTip(
        byStandards ? QStringLiteral("This class's grade and letter come from the levels on its "
                                     "standards, not from points, so the reports say no score "
                                     "still needed.")
                    : QString());
    // Every student starts ticked, so the actions cover the whole class until the teacher unticks
    // some.
    for (const QString& name : std::as_const(names)) {
        auto* row = new QListWidgetItem(name, studentList);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
        row->setToolTip(name);
    }
}

// Goes by the check box, not the list's selection highlight, and in row order, which is the roster
// order loadStep filled.
QStringList ProgressReportsWindow::chosenStudents() const {
    QStringList chosen;
    for (int i = 0; i < studentList->count(); ++i) {
        if (studentList->item(i)->checkState() == Qt::Checked)
            chosen.append(studentList->item(i)->text());
    }
    return chosen;
}

void ProgressReportsWindow::selectAll() {
    tickAll(true);
}

void ProgressReportsWindow::selectNone() {
    tickAll(false);
}

void ProgressReportsWindow::tickAll(bool ticked) {
    for (int i = 0; i < studentList->count(); ++i)
        studentList->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ProgressReportsWindow::showHelp() {
    Help::showPage(helpPage());
}

// Each action calls this before any dialog or file reading, so an empty choice costs nothing but
// the message.
bool ProgressReportsWindow::anyChosen(const QStringList& students) {
    if (!students.isEmpty())
        return true;
    msgBox(QStringLiteral("Tick the students whose progress reports you want."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
}

// The class's files are read again on every action, so a report reflects changes made since the
// window was loaded; the caller owns the result and must keep it alive while its job is used.
std::unique_ptr<ProgressReport::ClassReports>
ProgressReportsWindow::readClass(const QStringList& students) {
    if (!anyChosen(students))
        return nullptr;
    std::unique_ptr<ProgressReport::ClassReports> reports;
    try {
        reports = std::make_unique<ProgressReport::ClassReports>(loadedClassPath());
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so no progress "
                              "reports were made.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return nullptr;
    }
    // The warnings go out together, a blank line between them, and the reports are still made
    // after the teacher closes the message.
    if (!reports->warnings().isEmpty())
        msgBox(reports->warnings().join(QStringLiteral("\n\n")), MsgButtons::Ok,
               MsgIcon::Exclamation);
    // The aimed letter is the box's data, "" for "(none)"; both this and the attendance take today
    // from Services::clock(), the same source as the heading's date.
    reports->aimAt(neededForBox->currentData().toString(), Services::clock().now().date());
    reports->attendanceAsOf(Services::clock().now().date());
    return reports;
}

// The job holds the address of reports, not a copy, so every caller keeps its unique_ptr alive
// until the drawing or saving is done.
ReportOutput::Job ProgressReportsWindow::jobFor(const ProgressReport::ClassReports& reports) const {
    return {&reports,
            {loadedClass(), Services::clock().now().date(), noteBox->text().trimmed(),
             reports.policyLine()}};
}

// The lambda captures job and students by reference; both are locals that outlive dialog.exec(),
// during which the dialog asks for its pages, possibly more than once, drawing every chosen
// student each time.
void ProgressReportsWindow::preview() {
    const QStringList students = chosenStudents();
    const auto reports = readClass(students);
    if (!reports)
        return;
    const ReportOutput::Job job = jobFor(*reports);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(ReportPages::paperSize(), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("progressPreview"));
    dialog.setWindowTitle(windowTitle() + QStringLiteral(" - Preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&job, &students](QPrinter* device) {
                runGuarded([&] {
                    QPainter painter(device);
                    ReportOutput::draw(job, students, painter, *device);
                });
            });
    dialog.exec();
}

void ProgressReportsWindow::print() {
    const QStringList students = chosenStudents();
    const auto reports = readClass(students);
    if (!reports)
        return;
    const ReportOutput::Job job = jobFor(*reports);
    // Busy is inside the try, so the cursor is back before any message below.
    try {
        Busy busy;
        Services::printer().printPages(false, [&](QPainter& painter, QPagedPaintDevice& device) {
            ReportOutput::draw(job, students, painter, device);
        });
    } catch (const StoreError& error) {
        // Only PrinterFailure, which also covers draw failing to begin a new page, is shown as a
        // cancelled print; any other StoreError goes on to the caller.
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}

void ProgressReportsWindow::savePdf() {
    // Checked first so the teacher is not asked for a file or folder when there is nothing to
    // save.
    if (!anyChosen(chosenStudents()))
        return;
    if (pdfPerStudentButton->isChecked()) {
        const QString folder = pickFolder(this, documents());
        if (!folder.isEmpty() && savePdfsInto(folder))
            msgBox(QStringLiteral("The progress reports of %1 student(s) were saved in the folder "
                                  "\"%2\", one PDF for each student.")
                       .arg(chosenStudents().size())
                       .arg(QDir::toNativeSeparators(folder)),
                   MsgButtons::Ok, MsgIcon::None, QStringLiteral("Save as PDF"));
        return;
    }
    // One report name made for a pseudo-student "Progress Reports": a class "Math 7/8" gives fit()
    // "Math 7_8", so the suggestion is "Math 7_8 - Progress Reports.pdf" in the documents folder.
    const QString suggested = QDir(documents())
                                  .filePath(ReportOutput::fileNamesFor(
                                                loadedClass(), {QStringLiteral("Progress Reports")})
                                                .constFirst());
    const QString file = pickPdfFile(this, suggested);
    if (!file.isEmpty() && saveOnePdf(file))
        msgBox(QStringLiteral("The progress reports were saved as \"%1\".")
                   .arg(QDir::toNativeSeparators(file)),
               MsgButtons::Ok, MsgIcon::None, QStringLiteral("Save as PDF"));
}

bool ProgressReportsWindow::saveOnePdf(const QString& hostPath) {
    const QString shown = QDir::toNativeSeparators(hostPath);
    // The replace question comes before the class is read, so answering No reads nothing.
    if (QFileInfo::exists(hostPath) &&
        msgBox(QStringLiteral("\"%1\" already exists. Replace it?").arg(shown), MsgButtons::YesNo,
               MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    const QStringList students = chosenStudents();
    const auto reports = readClass(students);
    if (!reports)
        return false;
    // The message's "nothing was written there" rests on ReportOutput::savePdf committing the file
    // only after the whole PDF was made.
    try {
        Busy busy;
        ReportOutput::savePdf(jobFor(*reports), students, hostPath, shown);
        return true;
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The progress reports could not be saved as \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(shown, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
}

bool ProgressReportsWindow::savePdfsInto(const QString& folder) {
    const QStringList students = chosenStudents();
    // One name per student in the same order, so names[i] belongs to students[i]; repeated or
    // clashing names already carry " (2)" and so on.
    const QStringList names = ReportOutput::fileNamesFor(loadedClass(), students);
    const QDir into(folder);
    QStringList existing;
    for (const QString& name : names) {
        if (QFileInfo::exists(into.filePath(name)))
            existing.append(name);
    }
    // Every clashing file is asked about in one question; answering No saves none of them.
    if (!existing.isEmpty() &&
        msgBox(QStringLiteral("These files are already in the folder \"%1\":%2\n\nReplace them?")
                   .arg(QDir::toNativeSeparators(folder), asList(existing)),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    const auto reports = readClass(students);
    if (!reports)
        return false;
    const ReportOutput::Job job = jobFor(*reports);
    // One Busy covers the whole loop, since each student's PDF is written in turn.
    Busy busy;
    for (qsizetype i = 0; i < students.size(); ++i) {
        const QString shown = QDir::toNativeSeparators(into.filePath(names[i]));
        try {
            ReportOutput::savePdf(job, {students[i]}, into.filePath(names[i]), shown);
        } catch (const StoreError& error) {
            // The files saved before the failing one stay; i counts them, so a failure on the
            // third of five reports says 2 of 5 were saved.
            msgBox(QStringLiteral("The progress report of %1 could not be saved as \"%2\"; "
                                  "nothing was written there, and the reports after it were not "
                                  "saved. %3 of %4 reports were saved.\n\n%5")
                       .arg(students[i], shown)
                       .arg(i)
                       .arg(students.size())
                       .arg(error.detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
    }
    return true;
}

void ProgressReportsWindow::sendToFamilies() {
    const QStringList students = chosenStudents();
    // The order is students, folder, then letter; a cancel at any step sends nothing and leaves
    // m_letter unchanged.
    if (!anyChosen(students))
        return;
    const QString folder = pickFolder(this, documents());
    if (folder.isEmpty())
        return;
    FamilySending::Letter letter = m_letter;
    if (!editLetter(this, letter, int(students.size())))
        return;
    // The accepted text is kept, so the next send in this window starts from it.
    m_letter = letter;
    sendInto(folder);
}

void ProgressReportsWindow::sendInto(const QString& folder) {
    // The ticked students are taken again here, since this can also be called with a folder
    // already chosen.
    const QStringList students = chosenStudents();
    const auto reports = readClass(students);
    if (!reports)
        return;
    FamilySending::Sent sent;
    try {
        Busy busy;
        sent = FamilySending::send(
            {jobFor(*reports), loadedClassPath(), students, folder, m_letter, mailProgram});
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The reports could not be sent to the families.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // The summary shows a warning icon when any family's report or the slips failed, and a plain
    // one when all went through.
    const bool whole = sent.failures.isEmpty() && sent.slipsFailure.isEmpty();
    msgBox(familySendingSummary(sent, folder), MsgButtons::Ok,
           whole ? MsgIcon::None : MsgIcon::Exclamation, QStringLiteral("Send to Families"));
}
