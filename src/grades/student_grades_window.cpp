/*
 * Shows one student's grades beside the class's master grades and lets the teacher add or delete a
 * grade. loadStep fills the labels, refuses a student file shared with another name, and reads the
 * student's grades into two parallel lists. It then makes the master file if missing, reads it,
 * and shows both totals and the percentage; any StoreError there ends in an "Error!" box. Adding,
 * by button or by menu prompt, goes through storeGrade, which checks the shared-file and
 * closed-work refusals, appends to the student file and tells the WindowRegistry. Deleting removes
 * by description and then reads the lists again.
 */
#include "student_grades_window.h"

#include "artwork.h"
#include "closed_periods.h"
#include "fonts.h"
#include "formats.h"
#include "grade_book.h"
#include "names.h"
#include "numbers.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

TV_REGISTER_WINDOW(StudentGradesWindow, WindowIds::StudentGrades);

namespace {
// The Grade box starts with this one space. addGradeByButton treats text equal to it as no grade
// typed, and keypad digits are appended after it.
const QString oneSpace = QStringLiteral(" ");
// The failure number of a quotient whose divisor is 0.
constexpr int DivisionByZero = 11;

// loadStep passes no icon; the add button passes Critical.
void showError(MsgIcon icon) {
    msgBox(QStringLiteral("Error!"), MsgButtons::Ok, icon);
}
} // namespace

StudentGradesWindow::StudentGradesWindow() : TvWindow(WindowIds::StudentGrades, Scope::Student) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));

    const QFont heading = layoutFont(QStringLiteral("MS Sans Serif"), 18, true);
    // Coordinates here are in twips: the master list's left edge, 2640, is converted with twips()
    // below.
    gradesForCaption = makeLabel("Label1", QStringLiteral("Grades for "), 0, 0, 1935, 495);
    gradesForCaption->setFont(heading);
    studentNameLabel = makeLabel("Label2", QStringLiteral("Label2"), 2040, 0, 5295, 615);
    studentNameLabel->setFont(heading);
    classNameLabel = makeLabel("Label12", QStringLiteral("Label12"), 120, 720, 3375, 255);
    classNameLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 12, true));
    totalPossibleCaption =
        makeLabel("Label5", QStringLiteral("Total Points Possible:"), 120, 1800, 1575, 255);
    totalPossibleLabel = makeLabel("Label6", QStringLiteral("Label6"), 1800, 1800, 735, 375);
    // The caption on one line and the total after it, in the room up to the master list.
    totalPossibleCaption->setWordWrap(false);
    totalPossibleCaption->resize(totalPossibleCaption->sizeHint().width(),
                                 totalPossibleCaption->height());
    // Example: with the caption's right edge at pixel 110, the total starts at pixel 117 unless
    // its own left is further right. Its width runs to twips(2580), 60 twips short of the master
    // list.
    const int totalLeft =
        qMax(totalPossibleLabel->x(), totalPossibleCaption->geometry().right() + 7);
    totalPossibleLabel->setGeometry(totalLeft, totalPossibleLabel->y(),
                                    twips(2640 - 60) - totalLeft, totalPossibleLabel->height());
    gradeAsOfCaption =
        makeLabel("Label9", QStringLiteral("Students Grade as of:"), 120, 2400, 1815, 255);
    dateLabel = makeLabel("Label10", QStringLiteral("Label10"), 240, 2760, 1695, 255);
    // The date and time read on one line, in the room up to the master list: wrapped into the
    // label's height, their end would be cut off.
    dateLabel->setWordWrap(false);
    // 2640 - 240 - 90 = 2310 twips: from the label's left edge at 240 to 90 twips short of the
    // master list at 2640.
    dateLabel->resize(twips(2640 - 240 - 90), dateLabel->height());
    percentageLabel = makeLabel("Label13", QStringLiteral("Label13"), 240, 3120, 1695, 375);
    percentageLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    gradeEntryCaption = makeLabel("Label26", QStringLiteral("Grade Entry:"), 120, 3720, 1695, 255);
    // The keypad: 1 to 9 in three rows of three at 360-twip steps, and 0 alone under 5.
    digitKey1 = makeKey("Label15", QStringLiteral("1"), 120, 4080);
    digitKey2 = makeKey("Label16", QStringLiteral("2"), 480, 4080);
    digitKey3 = makeKey("Label17", QStringLiteral("3"), 840, 4080);
    digitKey4 = makeKey("Label18", QStringLiteral("4"), 120, 4440);
    digitKey5 = makeKey("Label19", QStringLiteral("5"), 480, 4440);
    digitKey6 = makeKey("Label20", QStringLiteral("6"), 840, 4440);
    digitKey7 = makeKey("Label21", QStringLiteral("7"), 120, 4800);
    digitKey8 = makeKey("Label22", QStringLiteral("8"), 480, 4800);
    digitKey9 = makeKey("Label23", QStringLiteral("9"), 840, 4800);
    digitKey0 = makeKey("Label24", QStringLiteral("0"), 480, 5160);
    gradeCaption = makeLabel("Label25", QStringLiteral("Grade:"), 1440, 4200, 615, 255);
    // Starts as one space, not empty (see oneSpace).
    gradeBox = makeTextBox("Text1", oneSpace, 2040, 4080, 495, 375);
    nameAfterHeading(gradeBox, gradeCaption);
    addGradeButton =
        makePictureButton("Command1", QStringLiteral("&Add Grade"),
                          Artwork::buttonPicture(Artwork::Picture::Add), 1440, 4560, 975, 855);
    addGradeButton->setToolTip(QStringLiteral("Add Grade"));
    exitButton =
        makePictureButton("Command2", QStringLiteral("E&xit"),
                          Artwork::buttonPicture(Artwork::Picture::Exit), 1560, 5640, 735, 735);
    masterGradesCaption =
        makeLabel("Label8", QStringLiteral("Master Grades:"), 2640, 1440, 1215, 375);
    masterDescriptionList = makeList("List3", 2640, 1800, 2055, 5520);
    masterDescriptionList->setToolTip(QStringLiteral("Click here to add student grade"));
    masterDescriptionList->setAccessibleName(QStringLiteral("Master grade descriptions"));
    masterPointsList = makeList("List2", 4680, 1800, 1215, 5520);
    masterPointsList->setToolTip(QStringLiteral("Master Grades"));
    masterPointsList->setAccessibleName(QStringLiteral("Master grade points"));
    studentGradesCaption =
        makeLabel("Label7", QStringLiteral("Students Grades:"), 6120, 1440, 1695, 375);
    gradeDescriptionList = makeList("List4", 6000, 1800, 1935, 5520);
    gradeDescriptionList->setAccessibleName(QStringLiteral("Student grade descriptions"));
    gradeList = makeList("List1", 7920, 1800, 855, 5520);
    gradeList->setToolTip(QStringLiteral("Students Grades"));
    gradeList->setAccessibleName(QStringLiteral("Student grades"));
    studentTotalCaption =
        makeLabel("Label4", QStringLiteral("Total Points:"), 6720, 7320, 1215, 375);
    studentTotalLabel = makeLabel("Label3", QStringLiteral("Label3"), 7920, 7320, 1095, 255);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    addGradeItem = makeMenuItem(file, "addgrade", QStringLiteral("&Add Grade"));
    deleteGradeItem = makeMenuItem(file, "delete", QStringLiteral("&Delete Grade"));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("E&xit"));
    QMenu* menu = makeMenu("menu", QStringLiteral("&Menu"));
    modifyMasterTotalItem = makeMenuItem(menu, "mod", QStringLiteral("&Modify Master Grade Total"));
    aboutItem = makeMenuBarItem("about", QStringLiteral("&About"));
    setOuterSizeTwips(8895, 7620);

    // The keyboard follows the work: choose the assignment, type the grade, add it. The keypad
    // is for the mouse and comes after; the window opens in the master descriptions.
    const QList<QWidget*> tabOrder = {masterDescriptionList,
                                      gradeBox,
                                      addGradeButton,
                                      digitKey1,
                                      digitKey2,
                                      digitKey3,
                                      digitKey4,
                                      digitKey5,
                                      digitKey6,
                                      digitKey7,
                                      digitKey8,
                                      digitKey9,
                                      digitKey0,
                                      exitButton,
                                      masterPointsList,
                                      gradeDescriptionList,
                                      gradeList};
    // The 17 entries make 16 links; the exit button comes before the lists on the right.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    preferAccessKeyOf(addGradeButton);
    // Enter in the Grade box adds the grade typed there.
    connect(gradeBox, &QLineEdit::returnPressed, addGradeButton, &QAbstractButton::click);

    on(addGradeButton, &QAbstractButton::clicked, &StudentGradesWindow::addGradeByButton);
    on(exitButton, &QAbstractButton::clicked, &StudentGradesWindow::closeWindow);
    on(addGradeItem, &QAction::triggered, &StudentGradesWindow::addGradeByPrompt);
    on(deleteGradeItem, &QAction::triggered, &StudentGradesWindow::deleteGrade);
    on(modifyMasterTotalItem, &QAction::triggered, &StudentGradesWindow::modifyMasterTotal);
    on(printItem, &QAction::triggered, &StudentGradesWindow::printWindow);
    endsProgram(exitItem);
    showsWindow(aboutItem, WindowIds::About);
}

ClickableLabel* StudentGradesWindow::makeKey(const char* name, const QString& digit, int left,
                                             int top) {
    // Each key is a 135 by 255 label whose tooltip names its digit.
    ClickableLabel* key = makeClickableLabel(name, digit, left, top, 135, 255);
    key->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    key->setAlignment(Qt::AlignCenter);
    key->setToolTip(QStringLiteral("Type %1").arg(digit));
    // The digit is copied into the outer lambda, so each key appends its own digit; the inner
    // lambda refers to that copy.
    connect(key, &ClickableLabel::clicked, this,
            [this, digit] { runGuarded([this, &digit] { appendDigit(digit); }); });
    return key;
}

void StudentGradesWindow::appendDigit(const QString& digit) {
    // Appends with no length or digit check: from the opening " ", clicking 8 then 5 leaves " 85".
    gradeBox->setText(gradeBox->text() + digit);
}

// Fills gradeList and gradeDescriptionList row by row, appending to whatever they hold, so callers
// clear them first. A student file just created counts as 0 points with no rows.
qint32 StudentGradesWindow::readGrades() {
    const QString file = loadedStudentFile();
    if (GradeBook::createStudentFileIfMissing(file))
        return 0;
    const GradeBook::StudentGrades grades = GradeBook::readStudentGrades(file);
    // The rows come before the grade counts, so a grade that fails is still shown; reading
    // stops at the first grade that cannot be counted.
    for (qsizetype i = 0; i < grades.rowsBeforeStop; ++i) {
        gradeList->addItem(grades.records[i].grade.toText());
        gradeDescriptionList->addItem(grades.records[i].description);
    }
    // Rows before the failing one are already listed when this throws; the total is read only when
    // nothing failed.
    if (grades.firstFailure)
        throw *grades.firstFailure;
    return *grades.total;
}

// Appends to the description list, and to the points list only when withPoints is true.
// deleteGrade passes false and leaves the points list as it was.
GradeBook::MasterGrades StudentGradesWindow::readMasterGrades(bool withPoints) {
    GradeBook::MasterGrades master = GradeBook::readMasterGrades(loadedClassPath());
    for (const GradeBook::MasterGrade& grade : std::as_const(master.grades)) {
        masterDescriptionList->addItem(grade.description);
        if (withPoints)
            masterPointsList->addItem(grade.points.toText());
    }
    // The rows read are shown; nothing after them is.
    if (master.readFailure)
        throw *master.readFailure;
    return master;
}

// True only when GradeBook::studentFiles finds the student's file shared with another student,
// after telling the teacher why. A roster that cannot be read is passed on as an empty list.
bool StudentGradesWindow::refusesSharedFile() {
    QStringList roster;
    try {
        roster = Roster::names(loadedClassPath());
    } catch (const StoreError&) {
        // The roster tells of a student list it cannot read.
    }
    // Whether the name can be a file name was asked before the window was shown.
    const GradeBook::StudentFiles files =
        GradeBook::studentFiles(loadedStudent(), Names::FileSharing(roster));
    if (files.verdict != GradeBook::StudentFiles::Verdict::SharedWithAnother)
        return false;
    msgBox(files.problem, MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

void StudentGradesWindow::loadStep() {
    try {
        // Labels are set first, so they stay filled even when reading fails below.
        dateLabel->setText(Formats::generalDateTime(Services::clock().now()));
        classNameLabel->setText(loadedClass());
        studentNameLabel->setText(loadedStudent());
        // A shared file closes the window before any file is read or created.
        if (refusesSharedFile()) {
            unload();
            return;
        }
        const qint32 studentTotal = readGrades();
        GradeBook::createMasterFileIfMissing(loadedClassPath());
        // Read once: the rows first, the total after the student total is shown.
        const GradeBook::MasterGrades master = readMasterGrades(true);
        studentTotalLabel->setText(QString::number(studentTotal));
        // totalOrThrow can throw a StoreError, which ends in the Error box with the student total
        // already shown.
        const qint32 masterTotal = master.totalOrThrow(GradeBook::TotalWidth::StudentWindow);
        totalPossibleLabel->setText(QString::number(masterTotal));
        // A zero total warns but still goes on to the percentage.
        if (studentTotal == 0)
            msgBox(QStringLiteral("Missing scores"), MsgButtons::Ok, MsgIcon::Critical);
        const std::optional<double> quotient = GradeBook::ratio(studentTotal, masterTotal);
        // A missing ratio is raised as StoreError DivisionByZero and caught below like any other
        // read failure, leaving the percentage label as it was.
        if (!quotient)
            throw StoreError(DivisionByZero, QStringLiteral("Division by zero"));
        percentageLabel->setText(Formats::percent(*quotient));
    } catch (const StoreError&) {
        showError(MsgIcon::None);
    }
}

bool StudentGradesWindow::refusesClosedWork(const QString& description) {
    // An empty refusal means the work is open for grading.
    const QString closed = ClosedPeriods::ClosedWork(loadedClassPath()).refusal(description);
    if (closed.isEmpty())
        return false;
    msgBox(closed, MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

// Adds the grade to gradeList only; the description list is filled when the caller reads the file
// again. Returns false when either refusal applies or GradeBook::storeGrade reports a problem.
bool StudentGradesWindow::storeGrade(const QString& description, const QString& grade) {
    if (refusesSharedFile() || refusesClosedWork(description))
        return false;
    const GradeBook::StoredGrade stored = GradeBook::storeGrade(
        loadedStudentFile(), description, grade, GradeBook::GradeChange::Append);
    if (!stored.problem.isEmpty()) {
        msgBox(stored.problem, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    gradeList->addItem(grade);
    WindowRegistry::instance().tellGradeFileChanged(loadedStudentFile(), this);
    return true;
}

void StudentGradesWindow::addGradeByButton() {
    // Exactly one space counts as missing. An empty box, as left after a grade is added, reaches
    // the "Please enter grade!" branch below instead, which then goes on to reread the lists.
    if (gradeBox->text() == oneSpace) {
        msgBox(QStringLiteral("Missing Grade!"));
        return;
    }
    try {
        const QString description = selectedRowText(masterDescriptionList);
        if (description.isEmpty()) {
            msgBox(QStringLiteral("Please select a description!"));
            return;
        }
        const QString grade = gradeBox->text();
        if (!grade.isEmpty()) {
            // The button counts the points possible in its own width below: a total it cannot
            // make refuses the grade before it is stored.
            const QString masterProblem =
                GradeBook::problemWithMasterTotal(GradeBook::readMasterGrades(loadedClassPath()),
                                                  GradeBook::TotalWidth::AddGradeButton);
            if (!masterProblem.isEmpty()) {
                msgBox(masterProblem, MsgButtons::Ok, MsgIcon::Critical);
                return;
            }
            if (!storeGrade(description, grade))
                return;
        } else {
            msgBox(QStringLiteral("Please enter grade!"));
        }
        runLoadStepAgain();
        // Both readers append, so the lists they fill are cleared before they run.
        masterDescriptionList->clear();
        gradeList->clear();
        gradeDescriptionList->clear();
        studentNameLabel->setText(loadedStudent());
        const qint32 studentTotal = readGrades();
        const GradeBook::MasterGrades master = readMasterGrades(false);
        studentTotalLabel->setText(QString::number(studentTotal));
        totalPossibleLabel->setText(
            QString::number(master.totalOrThrow(GradeBook::TotalWidth::AddGradeButton)));
        // The lists and the Grade box are cleared again before runLoadStepAgain; the box is left
        // empty rather than one space.
        gradeList->clear();
        masterPointsList->clear();
        masterDescriptionList->clear();
        gradeDescriptionList->clear();
        gradeBox->setText(QString());
        runLoadStepAgain();
    } catch (const StoreError&) {
        // A grade already written stays in the file; the window closes.
        showError(MsgIcon::Critical);
        unload();
    }
}

void StudentGradesWindow::addGradeByPrompt() {
    // The selection is read before the prompt, and whatever happens, the window is reloaded at the
    // end.
    const QString description = selectedRowText(masterDescriptionList);
    if (!description.isEmpty()) {
        const QString grade =
            inputBox(QStringLiteral("Enter Grade for Student"), QStringLiteral("Grades"));
        // Cancel (or nothing typed) stores nothing.
        if (!grade.isEmpty())
            storeGrade(description, grade);
    } else {
        msgBox(QStringLiteral("Please select a description!"));
    }
    // The window comes back afresh; nothing of this object may be used after this.
    WindowRegistry::instance().reload(this);
}

// Removes the student's grade stored under the selected master description. A result that was not
// written shows "Not found"; a written one tells the registry.
void StudentGradesWindow::deleteGrade() {
    try {
        const QString description = selectedRowText(masterDescriptionList);
        if (!description.isEmpty()) {
            if (refusesSharedFile() || refusesClosedWork(description))
                return;
            if (GradeBook::storeGrade(loadedStudentFile(), description, QString(),
                                      GradeBook::GradeChange::Remove)
                    .written)
                WindowRegistry::instance().tellGradeFileChanged(loadedStudentFile(), this);
            else
                msgBox(QStringLiteral("Not found"), MsgButtons::Ok, MsgIcon::None, QString());
        } else {
            msgBox(QStringLiteral("Select Description of Grade to Delete!"));
        }
        // Rebuilds the student lists and the descriptions from the files. The master points list
        // is neither cleared nor read, and the points-possible label is not updated.
        repaintNow();
        gradeList->clear();
        masterDescriptionList->clear();
        gradeDescriptionList->clear();
        studentNameLabel->setText(loadedStudent());
        const qint32 studentTotal = readGrades();
        readMasterGrades(false);
        studentTotalLabel->setText(QString::number(studentTotal));
    } catch (const StoreError&) {
        msgBox(QStringLiteral("Grade not found in Students Grades."), MsgButtons::Ok,
               MsgIcon::Critical);
    }
}

void StudentGradesWindow::modifyMasterTotal() {
    // A try-out: it changes only what the window shows, never a file.
    bool studentTotalKnown = false;
    // The student total is read back from its label, so it is the total last shown. If loadStep
    // failed before setting it, the label still holds its placeholder text, which is refused here.
    const double studentTotal = Numbers::parseNumber(studentTotalLabel->text(), &studentTotalKnown);
    if (!studentTotalKnown) {
        msgBox(QStringLiteral("The student's total points are not known, so no percentage can be "
                              "worked out. Nothing was changed."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const QString typed =
        inputBox(QStringLiteral("Current Master Grade total is: ") + totalPossibleLabel->text() +
                 QStringLiteral("   Input new Master Grade Total: "));
    if (typed.isEmpty()) {
        msgBox(QStringLiteral("No new Master Grade Total was entered. Nothing was changed."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    bool isNumber = false;
    const double masterTotal = Numbers::parseNumber(typed, &isNumber);
    if (!isNumber) {
        msgBox(QStringLiteral("The Master Grade Total must be a number. Nothing was changed."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Guards the division below. Example: a student total of 45 with 60 typed shows percent(0.75);
    // the typed text is shown as typed.
    if (masterTotal == 0) {
        msgBox(QStringLiteral("The Master Grade Total cannot be 0. Nothing was changed."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    totalPossibleLabel->setText(typed);
    percentageLabel->setText(Formats::percent(studentTotal / masterTotal));
}

void StudentGradesWindow::printWindow() {
    // The two buttons are left out of the printed image.
    printImageWithout({addGradeButton, exitButton});
}

void StudentGradesWindow::closeWindow() {
    unload();
}
