/*
 * Runs the window that lists a class's assignments and their points possible, read from the
 * class's master grade file through GradeBook. The constructor places the controls and menu items
 * and connects them. loadStep fills the heading labels, then either creates a missing master file
 * or lists the file's rows. Adding checks the two boxes, dates the work, appends a record and
 * reads the file again. Delete mode only swaps which controls show, until the Delete button
 * removes the selected description. Renames and their undo go through m_renames, whose state
 * enables Undo Rename, and each one tells the class's other windows to read again.
 */
#include "master_grades_window.h"

#include "artwork.h"
#include "closed_periods.h"
#include "fonts.h"
#include "grade_book.h"
#include "numbers.h"
#include "record_files.h"
#include "renames.h"
#include "services.h"
#include "store_error.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

TV_REGISTER_WINDOW(MasterGradesWindow, WindowIds::MasterGrades);

namespace {
// Both entry boxes start out holding this single space. addByButton and addByMenu treat a box
// whose text still equals it as left blank.
const QString oneSpace = QStringLiteral(" ");

// The palette colour only paints when autoFillBackground is on; without that flag a label stays
// transparent and shows its parent's colour.
void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void showMasterFileCreated() {
    msgBox(QStringLiteral("Master File Created."), MsgButtons::Ok, MsgIcon::Critical);
}
} // namespace

MasterGradesWindow::MasterGradesWindow() : TvWindow(WindowIds::MasterGrades, Scope::Class) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));

    const QFont heading = layoutFont(QStringLiteral("MS Sans Serif"), 18, true);
    masterGradesForCaption =
        makeLabel("Label1", QStringLiteral("Master Grades for "), 120, 0, 3255, 495);
    masterGradesForCaption->setFont(heading);
    classNameLabel = makeLabel("Label2", QStringLiteral("Label2"), 3480, 0, 4455, 495);
    classNameLabel->setFont(heading);
    ownerNameLabel = makeLabel("Label10", QStringLiteral("Label10"), 2640, 480, 2775, 255);
    ownerNameLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    addGradeButton =
        makePictureButton("Command1", QStringLiteral("&Add Grade"),
                          Artwork::buttonPicture(Artwork::Picture::Add), 120, 720, 855, 735);
    printButton =
        makePictureButton("Command2", QStringLiteral("Print"),
                          Artwork::buttonPicture(Artwork::Picture::Print), 1080, 720, 735, 735);
    deleteButton =
        makePictureButton("Command3", QStringLiteral("Delete"),
                          Artwork::buttonPicture(Artwork::Picture::Remove), 1920, 720, 735, 735);
    descriptionCaption = makeLabel("Label3", QStringLiteral("Description:"), 360, 1800, 975, 255);
    descriptionBox = makeTextBox("Text1", oneSpace, 1440, 1680, 2655, 375);
    nameAfterHeading(descriptionBox, descriptionCaption);
    pointsCaption =
        makeLabel("Label4", QStringLiteral("Total Points Possible:"), 1680, 2400, 1575, 375);
    pointsBox = makeTextBox("Text2", oneSpace, 3240, 2280, 735, 375);
    // The caption on one line, ending just before its box.
    pointsCaption->setWordWrap(false);
    pointsCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption keeps its laid-out x when its one-line text fits, and otherwise moves left so it
    // ends 6 pixels before the box. For example, with the box at x 216, a caption 140 wide and a
    // laid-out x of 112: 216 - 6 - 140 = 70, the smaller value, so the caption moves to 70. A
    // caption 60 wide gives 150, and it stays at 112. Taking the box's y and height lets
    // AlignVCenter line the text up with the box.
    const int captionWidth = pointsCaption->sizeHint().width();
    pointsCaption->setGeometry(qMin(pointsCaption->x(), pointsBox->x() - 6 - captionWidth),
                               pointsBox->y(), captionWidth, pointsBox->height());
    nameAfterHeading(pointsBox, pointsCaption);
    deleteHintCaption =
        makeLabel("Label6", QStringLiteral("Select description to delete and press delete button:"),
                  1800, 3240, 2295, 495);
    printHeadingCaption = makeLabel(
        "Label11", QStringLiteral("Tallivox 3.0    ") + productWebAddress(), 360, 4320, 3735, 855);
    printHeadingCaption->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 12, true));
    printHeadingCaption->hide();
    descriptionListCaption =
        makeLabel("Label7", QStringLiteral("Description:"), 4320, 720, 2655, 255);
    descriptionList = makeList("List2", 4320, 960, 2775, 8640);
    nameAfterHeading(descriptionList, descriptionListCaption);
    pointsListCaption = makeLabel("Label8", QStringLiteral("Points:"), 7200, 720, 975, 255);
    pointsList = makeList("List1", 7200, 960, 975, 8640);
    nameAfterHeading(pointsList, pointsListCaption);
    totalPointsCaption =
        makeLabel("Label9", QStringLiteral("Total Points:"), 6120, 9720, 1095, 255);
    totalPointsLabel = makeLabel("Label5", QStringLiteral("Label5"), 7200, 9720, 975, 615);
    totalPointsLabel->setAccessibleDescription(QStringLiteral("Total Points"));

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("E&xit"));
    QMenu* menu = makeMenu("menu", QStringLiteral("&Menu"));
    addGradeItem = makeMenuItem(menu, "addgrade", QStringLiteral("&Add Grade"));
    deleteGradeItem = makeMenuItem(menu, "delete", QStringLiteral("&Delete Grade"));
    printItem = makeMenuItem(menu, "print", QStringLiteral("&Print"));
    renameItem = makeMenuItem(menu, "rename", QStringLiteral("&Rename/Change Points..."));
    undoRenameItem = makeMenuItem(menu, "undoRename", QStringLiteral("&Undo Rename"));
    undoRenameItem->setEnabled(false);
    aboutItem = makeMenuBarItem("about", QStringLiteral("&About"));
    setOuterSizeTwips(8520, 10065);

    // The keyboard follows the work: the two boxes, the button that stores them, then the lists.
    // The window opens in the description box.
    const QList<QWidget*> tabOrder = {descriptionBox, pointsBox,       addGradeButton, printButton,
                                      deleteButton,   descriptionList, pointsList};
    // Each widget is chained to the one before it, so the seven widgets take six setTabOrder
    // calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // What is typed into an untouched box takes the place of its blank.
    descriptionBox->selectAll();
    pointsBox->selectAll();
    // Enter in the points box adds the assignment, as the Add Grade button does.
    connect(pointsBox, &QLineEdit::returnPressed, addGradeButton, &QAbstractButton::click);

    preferAccessKeyOf(addGradeButton);

    on(addGradeButton, &QAbstractButton::clicked, &MasterGradesWindow::addByButton);
    on(printButton, &QAbstractButton::clicked, &MasterGradesWindow::printWindow);
    on(deleteButton, &QAbstractButton::clicked, &MasterGradesWindow::deleteByDescription);
    on(addGradeItem, &QAction::triggered, &MasterGradesWindow::addByMenu);
    on(deleteGradeItem, &QAction::triggered, &MasterGradesWindow::enterDeleteMode);
    on(renameItem, &QAction::triggered, &MasterGradesWindow::renameOrChangePoints);
    on(undoRenameItem, &QAction::triggered, &MasterGradesWindow::undoRename);
    endsProgram(exitItem);
    showsWindow(aboutItem, WindowIds::About);
    // The Print item of the menu prints nothing; only the Print button (in add mode) does.
}

// Only the delete-mode controls are hidden here, so each load starts with the Delete button and
// its hint out of sight.
void MasterGradesWindow::loadStep() {
    deleteButton->hide();
    deleteHintCaption->hide();
    try {
        ownerNameLabel->setText(shared().OwnerName);
        printHeadingCaption->hide();
        classNameLabel->setText(loadedClass());
        // When the file was just created, the teacher is told and the lists stay unfilled for this
        // load.
        if (createdMissingMasterFile())
            return;
        refillAfterLoad();
    } catch (const StoreError&) {
        // A master grade file that cannot be read closes the window; the roster stays usable.
        unload();
    }
}

bool MasterGradesWindow::createdMissingMasterFile() {
    if (!GradeBook::createMasterFileIfMissing(loadedClassPath()))
        return false;
    showMasterFileCreated();
    return true;
}

void MasterGradesWindow::showAddMode() {
    setAddMode(true);
}

void MasterGradesWindow::setAddMode(bool add) {
    // Add mode shows the two boxes with their captions and the Add and Print buttons. Delete mode
    // shows only the Delete button and its hint. Both lists stay visible in either mode.
    for (QWidget* control :
         {static_cast<QWidget*>(addGradeButton), static_cast<QWidget*>(printButton),
          static_cast<QWidget*>(descriptionBox), static_cast<QWidget*>(pointsBox),
          static_cast<QWidget*>(descriptionCaption), static_cast<QWidget*>(pointsCaption)})
        control->setVisible(add);
    deleteButton->setVisible(!add);
    deleteHintCaption->setVisible(!add);
}

// The two lists are always cleared together, because row i of descriptionList and row i of
// pointsList describe the same assignment.
void MasterGradesWindow::clearLists() {
    descriptionList->clear();
    pointsList->clear();
}

void MasterGradesWindow::showMasterGrades() {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(loadedClassPath());
    // Rows up to the first whose points are no whole number, or that could not be read.
    for (const GradeBook::MasterGrade& grade : master.grades) {
        // The conversion comes before either addItem. A row whose points throw therefore adds
        // neither its description nor its points, and the two lists stay paired.
        const qint16 points = Numbers::toWhole16(grade.points);
        descriptionList->addItem(grade.description);
        pointsList->addItem(QString::number(points));
    }
    // The total is set only after the rows are listed. When totalOrThrow throws, the rows stay
    // shown and the label keeps the text it had before.
    totalPointsLabel->setText(
        QString::number(master.totalOrThrow(GradeBook::TotalWidth::MasterWindow)));
}

// Called only from refillAfterLoad, so the blank pair of rows follows a load or a failed print,
// never an add.
void MasterGradesWindow::addEmptyRows() {
    descriptionList->addItem(QString());
    pointsList->addItem(QString());
}

void MasterGradesWindow::refillAfterLoad() {
    showMasterGrades();
    addEmptyRows();
}

bool MasterGradesWindow::descriptionIsStorable() {
    if (RecordFiles::isStorableText(descriptionBox->text()))
        return true;
    msgBox(RecordFiles::unstorableTextMessage(QStringLiteral("The description")), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
}

bool MasterGradesWindow::totalStaysCountable() {
    // Stored, such points would make every later opening of this window fail.
    const QString problem = GradeBook::problemWithNewPoints(loadedClassPath(), pointsBox->text());
    if (problem.isEmpty())
        return true;
    msgBox(problem, MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void MasterGradesWindow::appendRecord(qint16 points) {
    const QString description = descriptionBox->text();
    // With a school year, work added is dated today so that it counts in the period it was
    // given in. The date goes first: a kill between the two leaves a date of nothing, never
    // undated work. A file of dates that cannot be written is told where dates are shown; the
    // work is added all the same.
    try {
        WorkDates::dateNewWork(loadedClassPath(), description, Services::clock().now().date());
    } catch (const StoreError&) {
    }
    // This runs even when dating failed. A StoreError from here goes to the caller, and nothing is
    // dated or added twice.
    GradeBook::addMasterGrade(loadedClassPath(), description, points);
}

// The order matters. Both blank checks and both message-giving checks come before anything is
// written, and toWhole16 runs before appendRecord, so points that are not a whole number store
// nothing. For example, "Essay" with "20" passes, is stored as 20 and listed, and both boxes are
// emptied. Failures other than TypeMismatch end the add silently.
void MasterGradesWindow::addByButton() {
    try {
        if (descriptionBox->text() == oneSpace) {
            msgBox(QStringLiteral("Missing Input"), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        if (pointsBox->text() == oneSpace) {
            msgBox(QStringLiteral("Missing Input"));
            return;
        }
        if (!descriptionIsStorable() || !totalStaysCountable())
            return;
        clearLists();
        const qint16 points = Numbers::toWhole16(pointsBox->text());
        appendRecord(points);
        clearLists();
        showMasterGrades();
        descriptionBox->setText(QString());
        pointsBox->setText(QString());
        // The next assignment is typed at once: a key meant for it never presses the button.
        descriptionBox->setFocus();
    } catch (const StoreError& error) {
        // Points out of range are dropped without a word, as the teacher sees them vanish.
        if (error.number() == TypeMismatch)
            msgBox(QStringLiteral("Scores must only be a number"), MsgButtons::Ok,
                   MsgIcon::Critical);
    }
}

// Unlike addByButton, only the description is checked for the blank space. The points text goes
// straight to toWhole16, and any failure there ends the add before appendRecord writes anything.
void MasterGradesWindow::addByMenu() {
    clearLists();
    if (descriptionBox->text() == oneSpace) {
        msgBox(QStringLiteral("Missing Description"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (!descriptionIsStorable() || !totalStaysCountable())
        return;
    qint16 points = 0;
    try {
        points = Numbers::toWhole16(pointsBox->text());
    } catch (const StoreError& error) {
        if (error.number() == TypeMismatch)
            msgBox(QStringLiteral("Scores must only be a number"), MsgButtons::Ok,
                   MsgIcon::Critical);
        return;
    }
    appendRecord(points);
    clearLists();
    showMasterGrades();
}

void MasterGradesWindow::enterDeleteMode() {
    setAddMode(false);
    msgBox(QStringLiteral("Please select the description of the grade you want to delete and hit "
                          "the delete button."),
           MsgButtons::Ok, MsgIcon::None, QStringLiteral("Delete"));
}

void MasterGradesWindow::deleteByDescription() {
    const QString key = selectedRowText(descriptionList);
    // Work of a closed period keeps its place: its grades were reported.
    const QString closed = ClosedPeriods::ClosedWork(loadedClassPath()).refusal(key);
    if (!closed.isEmpty())
        msgBox(closed, MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!GradeBook::removeMasterGrade(loadedClassPath(), key))
        msgBox(QStringLiteral("Not found"), MsgButtons::Ok, MsgIcon::None, QString());
    // Whatever happened, the window returns to add mode and lists the file again, so a refused or
    // missing delete leaves the same rows shown.
    showAddMode();
    clearLists();
    showMasterGrades();
}

void MasterGradesWindow::paintForPrinting() {
    // descriptionCaption, pointsCaption and deleteHintCaption keep the colour they have now, also
    // on the white window.
    const QColor design = palette().color(QPalette::Window);
    for (QLabel* label : {descriptionCaption, pointsCaption, deleteHintCaption})
        setBackground(label, design);
    setBackground(this, Qt::white);
    setBackground(client(), Qt::white);
    for (QLabel* label :
         {masterGradesForCaption, classNameLabel, ownerNameLabel, printHeadingCaption,
          totalPointsCaption, descriptionListCaption, pointsListCaption, totalPointsLabel})
        setBackground(label, Qt::white);
}

// The entry controls are hidden and the print heading is shown only for the printImage call. Only
// a print that does not throw reaches unload, which closes the window.
void MasterGradesWindow::printWindow() {
    try {
        paintForPrinting();
        for (QWidget* control :
             {static_cast<QWidget*>(addGradeButton), static_cast<QWidget*>(printButton),
              static_cast<QWidget*>(descriptionCaption), static_cast<QWidget*>(pointsCaption),
              static_cast<QWidget*>(descriptionBox), static_cast<QWidget*>(pointsBox)})
            control->hide();
        printHeadingCaption->show();
        printImage();
        showAddMode();
        printHeadingCaption->hide();
        unload();
    } catch (const StoreError& error) {
        if (error.number() == PrinterFailure)
            msgBox(QStringLiteral("Printing cancelled"));
        // After a failure the window is restored much as loadStep would leave it: add mode,
        // heading hidden, class name set, and the lists refilled with their blank row unless the
        // master file had to be created.
        showAddMode();
        printHeadingCaption->hide();
        classNameLabel->setText(loadedClass());
        if (createdMissingMasterFile())
            return;
        clearLists();
        refillAfterLoad();
    }
}

void MasterGradesWindow::renameOrChangePoints() {
    const QString title = QStringLiteral("Rename/Change Points");
    const QString description = selectedRowText(descriptionList);
    if (description.isEmpty()) {
        msgBox(QStringLiteral("Click on the description to rename or to give other points, then "
                              "choose Rename/Change Points again."),
               MsgButtons::Ok, MsgIcon::Exclamation, title);
        return;
    }
    try {
        std::optional<double> points;
        for (const GradeBook::DescriptionPoints& column :
             GradeBook::pointsByDescription(GradeBook::readMasterGrades(loadedClassPath()))) {
            // The loop does not break, so if a description appears in more than one column, the
            // points of the last one are offered.
            if (column.description == description)
                points = column.points;
        }
        const QString typedName = inputBox(
            QStringLiteral("Enter the new description of \"%1\" (the same one to change only "
                           "its points):")
                .arg(description),
            title);
        if (typedName.isEmpty())
            return;
        const QString typedPoints =
            inputBox(QStringLiteral("Enter the points possible of \"%1\" (now %2):")
                         .arg(typedName, points ? QString::number(*points) : QStringLiteral("?")),
                     title);
        if (typedPoints.isEmpty())
            return;
        qint16 newPoints = 0;
        try {
            newPoints = Numbers::toWhole16(typedPoints);
        } catch (const StoreError&) {
            msgBox(QStringLiteral("Scores must only be a number"), MsgButtons::Ok,
                   MsgIcon::Critical, title);
            return;
        }
        // The rename is recorded in m_renames, which is what Undo Rename later takes back. A
        // refusal is shown and leaves the lists and the undo item as they were.
        const Renames::Planned done = Renames::renameDescription(loadedClassPath(), description,
                                                                 typedName, newPoints, &m_renames);
        if (!done.refusal.isEmpty()) {
            msgBox(done.refusal, MsgButtons::Ok, MsgIcon::Exclamation, title);
            return;
        }
        // With no changes there is nothing to list again or tell the other windows, so showRenamed
        // is skipped.
        if (done.changes.isEmpty())
            return;
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The assignment could not be changed: a file of this class could "
                              "not be read or written. Nothing was changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    showRenamed();
}

void MasterGradesWindow::undoRename() {
    const QString title = QStringLiteral("Undo Rename");
    const EditJournal::Outcome outcome = m_renames.undo();
    if (!outcome.failure.isEmpty())
        msgBox(QStringLiteral("The rename could not be undone: a file of this class could not "
                              "be written. Nothing was changed.\n\n%1")
                   .arg(outcome.failure),
               MsgButtons::Ok, MsgIcon::Critical, title);
    else if (!outcome.changedFile.isEmpty())
        msgBox(QStringLiteral("The rename cannot be undone: %1 was changed since. Rename the "
                              "assignment back instead.")
                   .arg(outcome.changedFile),
               MsgButtons::Ok, MsgIcon::Exclamation, title);
    // showRenamed runs after every outcome, so the Undo Rename item follows canUndo even when the
    // undo failed or was refused.
    showRenamed();
}

void MasterGradesWindow::showRenamed() {
    // The undo item is set before the file is read, so it is right even when reading the lists
    // throws.
    undoRenameItem->setEnabled(m_renames.canUndo());
    try {
        clearLists();
        showMasterGrades();
    } catch (const StoreError&) {
        // The rows up to the one that could not be read stay shown; the total is told as the
        // window loads.
    }
    // The grade sheet and the other windows of the whole class read it again.
    WindowRegistry::instance().tellPolicyChanged(loadedClassPath(), this);
}
