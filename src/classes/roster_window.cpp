/*
 * Runs the class roster window. Its student list is kept sorted case-insensitively through
 * m_collator and rebuilt from the class's roster file on load and after a rename or undo. A mouse
 * release, a keyboard move or Enter on the list opens the chosen student's grades. Buttons and
 * menu items add, delete, rename or import students, or open the class's other windows. Renames
 * are recorded in m_renames so the last one can be undone, and windows left showing old files are
 * unloaded. An import checks every name against the roster, lets the teacher choose details,
 * writes everything in one step and reports the result.
 */
#include "roster_window.h"

#include "artwork.h"
#include "copy_class_setup.h"
#include "drives.h"
#include "file_ops.h"
#include "flows.h"
#include "fonts.h"
#include "names.h"
#include "renames.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"
#include "student_details_import_dialog.h"
#include "student_import.h"
#include "window_registry.h"

#include <QCollator>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QSet>
#include <algorithm>

TV_REGISTER_WINDOW(RosterWindow, WindowIds::Roster);

namespace {
// The message for a roster read that failed; in loadStep() and reloadStudentList() the rows
// inserted before the failure stay shown.
QString readFailure(const StoreError& error) {
    return QStringLiteral("The student list of this class could not be read completely. "
                          "Tallivox shows the students it could read; the student list file was "
                          "not changed.\n\n%1")
        .arg(error.detail());
}
} // namespace

RosterWindow::RosterWindow() : TvWindow(WindowIds::Roster, Scope::Class) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));
    // Case-insensitive, so "ann" and "Ann" compare equal and "bob" sorts after "Ann";
    // insertSorted() and insertAllSorted() both compare with it.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);

    // The placeholder text is replaced by the class name in loadStep().
    classNameLabel = makeLabel("Label1", QStringLiteral("Label1"), 480, 120, 4335, 375);
    classNameLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    classNameLabel->setWordWrap(false);
    studentsCaption = makeLabel("Label3", QStringLiteral("Students"), 2640, 720, 855, 255);
    studentList = makeList("List1", 2400, 1080, 2775, 4740);
    // Rows are put in place with the collator; the widget's own sort, by plain text, stays off.
    studentList->setSortingEnabled(false);
    studentList->setToolTip(QStringLiteral("Click on a Student to see grades"));
    nameAfterHeading(studentList, studentsCaption);
    addStudentButton =
        makePictureButton("Command1", QStringLiteral("Add Student"),
                          Artwork::buttonPicture(Artwork::Picture::Add), 600, 600, 1215, 735);
    masterGradesButton =
        makePictureButton("Command2", QStringLiteral("Enter/View Master Grades"),
                          Artwork::buttonPicture(Artwork::Picture::Grades), 600, 1440, 1215, 735);
    // The caption is wider than the button: it takes two lines, as the old buttons wrapped
    // theirs, and the picture shrinks to leave them room.
    masterGradesButton->setText(QStringLiteral("Enter/View\nMaster Grades"));
    masterGradesButton->setIconSize(QSize(16, 16));
    absencesButton =
        makePictureButton("Command3", QStringLiteral("Absences"),
                          Artwork::buttonPicture(Artwork::Picture::Absences), 600, 2280, 1215, 735);
    printGradesButton =
        makePictureButton("Command4", QStringLiteral("Print &All Grades"),
                          Artwork::buttonPicture(Artwork::Picture::Print), 600, 3240, 1215, 735);

    QMenu* file = makeMenu("File", QStringLiteral("&File"));
    printGradesItem = makeMenuItem(file, "printstud", QStringLiteral("&Print Students Grades"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("E&xit"));
    QMenu* menu = makeMenu("menu", QStringLiteral("&Menu"));
    addStudentItem = makeMenuItem(menu, "addstudent", QStringLiteral("&Add Student"));
    deleteStudentItem = makeMenuItem(menu, "delstudent", QStringLiteral("&Delete Student"));
    masterGradesItem =
        makeMenuItem(menu, "enterviewgrades", QStringLiteral("&Enter/View Master Grades"));
    absencesItem = makeMenuItem(menu, "absences", QStringLiteral("Ab&sences"));
    gradeSheetItem = makeMenuItem(menu, "gradeSheet", QStringLiteral("&Grade Sheet"));
    importStudentsItem =
        makeMenuItem(menu, "importStudents", QStringLiteral("&Import Students..."));
    gradingPolicyItem = makeMenuItem(menu, "gradingPolicy", QStringLiteral("Grading &Policy..."));
    progressReportsItem =
        makeMenuItem(menu, "progressReports", QStringLiteral("Progress Repor&ts..."));
    copyClassSetupItem =
        makeMenuItem(menu, "copyClassSetup", QStringLiteral("Cop&y Class Setup..."));
    renameStudentItem = makeMenuItem(menu, "renameStudent", QStringLiteral("Re&name Student..."));
    undoRenameItem = makeMenuItem(menu, "undoRename", QStringLiteral("&Undo Rename"));
    // Off until a rename has been made; showRenamed() and undoRename() set it from
    // m_renames.canUndo().
    undoRenameItem->setEnabled(false);
    attendanceRegisterItem =
        makeMenuItem(menu, "attendanceRegister", QStringLiteral("Attendance &Register..."));
    studentDetailsItem =
        makeMenuItem(menu, "studentDetails", QStringLiteral("Student Detai&ls..."));
    aboutItem = makeMenuBarItem("about", QStringLiteral("A&bout"));
    setOuterSizeTwips(5460, 6075);

    // Controls whose window or flow is not part of this build stay visible but cannot be used.
    const bool hasReport = Flows::isRegistered(FlowIds::ClassReport);
    printGradesButton->setEnabled(hasReport);
    printGradesItem->setEnabled(hasReport);

    // The viewport filter tracks the mouse button, so selectionMoved() can tell a click from a
    // keyboard move.
    studentList->viewport()->installEventFilter(this);
    // itemClicked comes on the release, after the filter has cleared m_mouseDown, so one click
    // opens the student once while the selection change made by the press is passed over.
    on(studentList, &QListWidget::itemClicked, &RosterWindow::chooseStudent);
    // Enter on the selected row opens that student again, as a click on it does.
    on(studentList, &QListWidget::itemActivated, &RosterWindow::chooseStudent);
    on(studentList, &QListWidget::itemSelectionChanged, &RosterWindow::selectionMoved);
    on(addStudentButton, &QAbstractButton::clicked, &RosterWindow::addStudent);
    on(addStudentItem, &QAction::triggered, &RosterWindow::addStudent);
    on(deleteStudentItem, &QAction::triggered, &RosterWindow::deleteStudent);
    showsWindow(masterGradesButton, WindowIds::MasterGrades);
    showsWindow(masterGradesItem, WindowIds::MasterGrades);
    showsWindow(absencesButton, WindowIds::Absences);
    showsWindow(absencesItem, WindowIds::Absences);
    on(printGradesButton, &QAbstractButton::clicked, &RosterWindow::printClassReport);
    on(printGradesItem, &QAction::triggered, &RosterWindow::printClassReport);
    showsWindow(gradeSheetItem, WindowIds::GradeSheet);
    on(importStudentsItem, &QAction::triggered, &RosterWindow::chooseFileAndImport);
    showsWindow(gradingPolicyItem, WindowIds::GradingPolicy);
    showsWindow(progressReportsItem, WindowIds::ProgressReports);
    showsWindow(attendanceRegisterItem, WindowIds::AttendanceRegister);
    showsWindow(studentDetailsItem, WindowIds::StudentDetails);
    on(copyClassSetupItem, &QAction::triggered, &RosterWindow::copyClassSetup);
    on(renameStudentItem, &QAction::triggered, &RosterWindow::renameStudent);
    on(undoRenameItem, &QAction::triggered, &RosterWindow::undoRename);
    showsWindow(aboutItem, WindowIds::About);
    endsProgram(exitItem);
}

void RosterWindow::loadStep() {
    classNameLabel->setText(loadedClass());
    // The class may have been deleted since it was listed; nothing is made outside an existing
    // class folder, so the roster closes before it would create its file.
    const QString className = loadedClass();
    // All three must hold: the name is a valid single folder name, the loaded path is exactly the
    // path that name gives, and the folder exists; any failure unloads before
    // Roster::createEmpty() could make a file.
    if (!Names::problemWithName(className, QStringLiteral("The class name")).isEmpty() ||
        loadedClassPath() != Paths::classPath(className) ||
        !FileOps::folderExists(loadedClassPath())) {
        msgBox(QStringLiteral("The folder of the class \"%1\" is missing, so the class cannot be "
                              "opened. Restore your data, or add the class again.")
                   .arg(className),
               MsgButtons::Ok, MsgIcon::Exclamation);
        unload();
        return;
    }
    try {
        // An existing roster is read row by row into sorted place; a missing one is made empty,
        // and a failure to make it is told apart from a read failure.
        if (Roster::exists(loadedClassPath())) {
            Roster::readEach(loadedClassPath(), [this](QString&& name) { insertSorted(name); });
        } else {
            try {
                Roster::createEmpty(loadedClassPath());
            } catch (const StoreError& error) {
                msgBox(QStringLiteral("The student list of this class could not be made, so no "
                                      "student can be added to it.\n\n%1")
                           .arg(error.detail()),
                       MsgButtons::Ok, MsgIcon::Critical);
            }
        }
    } catch (const StoreError& error) {
        msgBox(readFailure(error), MsgButtons::Ok, MsgIcon::Critical);
    }
}

int RosterWindow::insertSorted(const QString& name) {
    // The first row that sorts after the name: a binary search over the rows in place.
    int low = 0;
    int high = studentList->count();
    // Upper-bound search. With rows Ann, Bob, Cy and the name "bob": middle 1 finds Bob equal (<=
    // 0), so low becomes 2; middle 2 finds Cy after it, so high becomes 2. The row goes at index
    // 2, after the equal name, so equal names keep their arrival order.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (m_collator.compare(studentList->item(middle)->text(), name) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    // A name too long to be a file name is shown cut short, as the other windows list it.
    studentList->insertItem(low, makeNameRow(name));
    // The index is returned so addStudent() can scroll to the new row.
    return low;
}

void RosterWindow::insertAllSorted(const QStringList& names) {
    if (names.isEmpty())
        return;
    // One sort of every row rather than a search and a move of the rows below for each name;
    // the sort keeps equal names in their order, as insertSorted() does.
    QList<QListWidgetItem*> rows;
    rows.reserve(studentList->count() + names.size());
    // Rows are taken from the bottom up so each takeItem() removes the last row without shifting
    // the others; the reverse then restores top-to-bottom order.
    while (studentList->count() > 0)
        rows.append(studentList->takeItem(studentList->count() - 1));
    std::reverse(rows.begin(), rows.end());
    // New names go behind the existing rows, so after the stable sort an imported name equal to a
    // listed one lands after it, where insertSorted() would put it.
    for (const QString& name : names)
        rows.append(makeNameRow(name));
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QListWidgetItem* a, const QListWidgetItem* b) {
                         return m_collator.compare(a->text(), b->text()) < 0;
                     });
    // The items taken out are handed back to the list, not copied.
    for (QListWidgetItem* row : std::as_const(rows))
        studentList->addItem(row);
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the list's viewport is watched for the button state; every event still goes on to
    // TvWindow's filter.
    if (watched == studentList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            m_mouseDown = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_mouseDown = false;
    }
    return TvWindow::eventFilter(watched, event);
}

void RosterWindow::selectionMoved() {
    // The keyboard chooses as it moves; a mouse click chooses when it is released.
    if (!m_mouseDown)
        chooseStudent();
}

// A selection change can leave nothing selected; then nothing opens.
void RosterWindow::chooseStudent() {
    if (studentList->selectedItems().isEmpty())
        return;
    const QString name = selectedRowText(studentList);
    if (selectedRowIsCutShort(studentList)) {
        // A row shown cut short is passed on with its own reason instead of a name check.
        showStudentGrades(name, QStringLiteral("The student name is longer than a file name can "
                                               "be, so it is shown cut short."));
        return;
    }
    // A name from a student list edited by hand may not be a file name, or may name one of the
    // class's own files; the grades window would then write outside the student's own file.
    showStudentGrades(name, Names::problemWithStudentName(name, {}));
}

void RosterWindow::addStudent() {
    const QString name =
        inputBox(QStringLiteral("Enter new Student:"), QStringLiteral("Student Entry"));
    if (name.isEmpty())
        return;
    try {
        // The name is checked against the names read from the roster file now, not against the
        // rows on screen; if that read fails, nothing is added.
        const QString problem =
            Names::problemWithStudentName(name, Roster::names(loadedClassPath()));
        if (!problem.isEmpty()) {
            msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        // The row is inserted only after this write succeeds, so a failed write leaves the list as
        // it was.
        Roster::add(loadedClassPath(), name);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student could not be added: the student list of this class "
                              "could not be read or written. The list file was not changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // The teacher sees the student just added, wherever the name sorts.
    studentList->scrollToItem(studentList->item(insertSorted(name)));
}

void RosterWindow::deleteStudent() {
    const QString name = selectedRowText(studentList);
    if (name.isEmpty()) {
        msgBox(QStringLiteral("To delete a student, click on the students name and then exit out "
                              "of that student.  This will bring you back to this screen.  Then "
                              "click on delete student again."),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (msgBox(QStringLiteral("Are you sure you want to delete ") + name + QLatin1Char('?'),
               MsgButtons::YesNo) == MsgAnswer::Yes) {
        try {
            // false means the name was not in the file; only a message follows, and the row is not
            // taken out of the list here.
            if (!Roster::remove(loadedClassPath(), name))
                msgBox(QStringLiteral("Not found"), MsgButtons::Ok, MsgIcon::None, QString());
        } catch (const StoreError& error) {
            msgBox(QStringLiteral("The student could not be deleted: the student list of this "
                                  "class could not be read or written. The list file was not "
                                  "changed.\n\n%1")
                       .arg(error.detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
        }
    }
    // The roster is seen again only when its class is chosen again, read afresh.
    unload();
}

void RosterWindow::copyClassSetup() {
    CopyClassSetup::run(loadedClass(), loadedClassPath());
}

void RosterWindow::renameStudent() {
    const QString title = QStringLiteral("Rename Student");
    const QString name = selectedRowText(studentList);
    // A cut-short row is refused: its shown text is not the stored name.
    if (name.isEmpty() || selectedRowIsCutShort(studentList)) {
        msgBox(name.isEmpty() ? QStringLiteral("Click on the student to rename, then choose "
                                               "Rename Student again.")
                              : QStringLiteral("The student name is longer than a file name can "
                                               "be, so it is shown cut short and cannot be "
                                               "renamed here."),
               MsgButtons::Ok, MsgIcon::Exclamation, title);
        return;
    }
    const QString typed =
        inputBox(QStringLiteral("Enter the new name of \"%1\":").arg(name), title);
    if (typed.isEmpty())
        return;
    try {
        // m_renames is passed in so the rename can be undone later. A refusal text, or an empty
        // change list, means nothing was done, and no refresh follows.
        const Renames::Planned done =
            Renames::renameStudent(loadedClassPath(), name, typed, &m_renames);
        if (!done.refusal.isEmpty()) {
            msgBox(done.refusal, MsgButtons::Ok, MsgIcon::Exclamation, title);
            return;
        }
        if (done.changes.isEmpty())
            return;
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student could not be renamed: a file of this class could not "
                              "be read or written. Nothing was changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    showRenamed(name, typed);
}

void RosterWindow::undoRename() {
    const QString title = QStringLiteral("Undo Rename");
    const EditJournal::Outcome outcome = m_renames.undo();
    // The menu item follows m_renames after every attempt, failed or not, so it turns off once
    // nothing is left to undo.
    undoRenameItem->setEnabled(m_renames.canUndo());
    if (!outcome.failure.isEmpty()) {
        msgBox(QStringLiteral("The rename could not be undone: a file of this class could not "
                              "be written. Nothing was changed.\n\n%1")
                   .arg(outcome.failure),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    // A non-empty changedFile means the undo was refused because that file changed since the
    // rename; the teacher is told which file.
    if (!outcome.changedFile.isEmpty()) {
        msgBox(QStringLiteral("The rename cannot be undone: %1 was changed since. Rename the "
                              "student back instead.")
                   .arg(outcome.changedFile),
               MsgButtons::Ok, MsgIcon::Exclamation, title);
        return;
    }
    // With done false and no failure or changed file there was nothing to undo, and nothing is
    // shown. Empty names make showRenamed() unload every student window of this class.
    if (outcome.done)
        showRenamed(QString(), QString());
}

void RosterWindow::showRenamed(const QString& from, const QString& to) {
    undoRenameItem->setEnabled(m_renames.canUndo());
    reloadStudentList();
    if (!to.isEmpty()) {
        const auto found = studentList->findItems(to, Qt::MatchExactly);
        if (!found.isEmpty())
            studentList->scrollToItem(found.first());
    }
    // A window still open on the student's old files would write them anew; after an undo,
    // whichever student's window is open may show the files the undo took away.
    WindowRegistry& registry = WindowRegistry::instance();
    // With from empty (an undo), oldFile stays empty and every student-scope window of this class
    // is unloaded; with a name, only windows on that student's old grade file go.
    const QString oldFile = from.isEmpty() ? QString() : Paths::gradeFile(loadedClassPath(), from);
    for (const QString& window : registry.loadedNames()) {
        TvWindow* open = registry.find(window);
        if (open && open->scope() == Scope::Student &&
            open->loadedClassPath() == loadedClassPath() &&
            (from.isEmpty() || open->loadedStudentFile() == oldFile))
            registry.unload(open);
    }
    // The grade sheet and the other windows of the whole class read it again.
    registry.tellPolicyChanged(loadedClassPath(), this);
}

void RosterWindow::reloadStudentList() {
    // Cleared first, since insertSorted() only adds; a read failure leaves the rows read so far.
    studentList->clear();
    try {
        Roster::readEach(loadedClassPath(), [this](QString&& name) { insertSorted(name); });
    } catch (const StoreError& error) {
        msgBox(readFailure(error), MsgButtons::Ok, MsgIcon::Critical);
    }
}

// The button and menu item are disabled in the constructor when this flow is not registered.
void RosterWindow::printClassReport() {
    Flows::run(FlowIds::ClassReport);
}

void RosterWindow::chooseFileAndImport() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Students"), QDir::homePath(),
        QStringLiteral("Spreadsheet files (*.csv *.txt *.xlsx);;Text or CSV files (*.txt *.csv);;"
                       "All files (*)"));
    // An empty path means the file dialog was cancelled; nothing is read.
    if (!path.isEmpty())
        importStudentsFrom(path);
}

void RosterWindow::importStudentsFrom(const QString& hostPath) {
    const QString title = QStringLiteral("Import Students");
    const QString shownPath = QDir::toNativeSeparators(hostPath);
    QFile file(hostPath);
    // isFile() refuses folders and missing paths before open() is tried; both failures get the
    // same message.
    if (!QFileInfo(hostPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        msgBox(QStringLiteral("The file \"%1\" could not be read, so no student was added.")
                   .arg(shownPath),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    // The whole file is read into memory and closed before parsing; fromBytes() works on the bytes
    // alone.
    const QByteArray bytes = file.readAll();
    file.close();
    // Declared outside the try so the parsed file outlives it; a parse failure adds nothing.
    StudentImport::File imported;
    try {
        imported = StudentImport::fromBytes(bytes);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The file \"%1\" could not be read, so no student was added.\n\n%2")
                   .arg(shownPath, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    // FirstLast is the default and stays when the file needs no join; only a No to the question
    // switches to "Lee, Ann".
    StudentImport::Join join = StudentImport::Join::FirstLast;
    if (StudentImport::needsJoin(imported) &&
        msgBox(QStringLiteral("The file has a column of last names and one of first names. "
                              "Join them as \"First Last\"?\n\nYes: \"Ann Lee\"\nNo: \"Lee, "
                              "Ann\""),
               MsgButtons::YesNo, MsgIcon::None, title) != MsgAnswer::Yes)
        join = StudentImport::Join::LastCommaFirst;

    // existing starts from the roster file's names and grows with each accepted name, so the
    // second of two equal names in the import is refused as a duplicate. listed keeps the roster
    // as read, for the details step. existing is optional so it can be built inside the try.
    std::optional<Names::FileSharing> existing;
    QStringList listed;
    try {
        listed = Roster::names(loadedClassPath());
        existing.emplace(listed);
    } catch (const StoreError& error) {
        msgBox(readFailure(error), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // The imported rows become names with the chosen join, in file order, and are checked in that
    // order.
    const QStringList names = StudentImport::names(imported, join);
    // Checking takes a moment only for files of thousands of names; the teacher may stop it,
    // and nothing is written until every name was checked.
    QProgressDialog progress(QStringLiteral("Checking the names of \"%1\"...").arg(shownPath),
                             QStringLiteral("Cancel"), 0, int(names.size()), this);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QStringList added;
    QStringList refused;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The dialog is updated and checked only every 256 names: at 0, 256, 512 and so on.
        // setValue() on a modal progress dialog lets events in, which is how Cancel is noticed,
        // and the dialog appears only if checking runs past half a second.
        if (i % 256 == 0) {
            progress.setValue(int(i));
            if (progress.wasCanceled()) {
                msgBox(QStringLiteral("The import was cancelled, so no student was added."),
                       MsgButtons::Ok, MsgIcon::None, title);
                return;
            }
        }
        const QString& name = names[i];
        // The name check comes first; only a name that passes it is tested for being on the roster
        // already, so each refused name gets one reason.
        QString problem = Names::problemWithStudentName(name, *existing);
        if (problem.isEmpty() && existing->contains(name))
            problem = QStringLiteral("The student is already on the roster.");
        if (!problem.isEmpty()) {
            // Each refusal is kept as a ready line "- name: reason" for the summary.
            refused.append(QStringLiteral("- %1: %2").arg(name, problem));
            continue;
        }
        existing->add(name);
        added.append(name);
    }
    // reset() takes the progress dialog down before the details dialog or any message appears.
    progress.reset();
    std::optional<StudentDetailsImport::Plan> details;
    // false means the teacher cancelled or the details could not be read; nothing has been written
    // yet, so returning leaves every file as it was.
    if (!chooseImportedDetails(StudentImport::rows(imported), join, added, listed, &details))
        return;
    // Every name in one rewrite of the student list: all of them, or none when it fails; the
    // details in the same step.
    try {
        // With details, added goes to StudentDetailsImport::write() together with them; only
        // without details does Roster::addAll() add the names. No new name and no details writes
        // nothing.
        if (details && !details->imported.isEmpty())
            StudentDetailsImport::write(loadedClassPath(), added, details->imported);
        else if (!added.isEmpty())
            Roster::addAll(loadedClassPath(), added);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list or the students' details could not be written, "
                              "so no student was added and no detail stored. The files were not "
                              "changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }
    // The list changes only after the write succeeded.
    insertAllSorted(added);
    tellImported(shownPath, added, refused, details);
}

bool RosterWindow::chooseImportedDetails(const QList<QStringList>& rows, StudentImport::Join join,
                                         const QStringList& added, const QStringList& listed,
                                         std::optional<StudentDetailsImport::Plan>* details) {
    const QList<int> nameColumns = StudentImport::nameColumns(rows);
    // The empty check comes first, so offersDetails() is asked only when name columns were found;
    // otherwise the import goes on with no details.
    if (nameColumns.isEmpty() ||
        !StudentDetailsImportDialog::offersDetails(rows.first(), nameColumns))
        return true;
    const QString title = QStringLiteral("Import Students");
    // The present details are read before the dialog and handed to it; a read failure stops the
    // import with nothing written.
    const StudentDetails::Loaded present = StudentDetails::load(loadedClassPath());
    if (present.failure) {
        msgBox(QStringLiteral("The students' details of this class could not be read, so no "
                              "student was added.\n\n%1")
                   .arg(present.failure->detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return false;
    }
    // A name refused for another reason than being listed already gets no details.
    const QSet<QString> students(added.begin(), added.end());
    const QSet<QString> before(listed.begin(), listed.end());
    QList<StudentDetailsImport::Row> detailRows;
    for (const StudentImport::NamedRow& row : StudentImport::namedRows(rows, join)) {
        // Rows whose names were just added or were listed already get details; row.row + 1 counts
        // rows from 1, so index 0 is passed as 1.
        if (students.contains(row.name) || before.contains(row.name))
            detailRows.append({row.row + 1, row.name, rows[row.row]});
    }
    StudentDetailsImportDialog dialog(rows.first(), nameColumns, std::move(detailRows),
                                      present.details, this);
    // Closing the dialog any way but Accept cancels the whole import.
    if (dialog.exec() != QDialog::Accepted) {
        msgBox(QStringLiteral("The import was cancelled, so no student was added."), MsgButtons::Ok,
               MsgIcon::None, title);
        return false;
    }
    *details = dialog.plan();
    return true;
}

void RosterWindow::tellImported(const QString& shownPath, const QStringList& added,
                                const QStringList& refused,
                                const std::optional<StudentDetailsImport::Plan>& details) {
    // A summary that fits on the screen: the first few names of each kind, and every name where
    // it can be scrolled and copied.
    constexpr qsizetype shown = 10;
    // firstOf shows at most ten entries: with 13 names it lists 10 and appends "... and 3 more".
    const auto firstOf = [shown](const QStringList& list, const QString& separator) {
        QString text = list.first(qMin(shown, list.size())).join(separator);
        if (list.size() > shown)
            text += separator + QStringLiteral("... and %1 more").arg(list.size() - shown);
        return text;
    };
    QString summary =
        QStringLiteral("From \"%1\":\n\nAdded %2 student(s)").arg(shownPath).arg(added.size());
    if (!added.isEmpty())
        summary += QStringLiteral(": ") + firstOf(added, QStringLiteral(", "));
    summary += QStringLiteral(".\n\nRefused %1 name(s)").arg(refused.size());
    summary += refused.isEmpty() ? QStringLiteral(".")
                                 : QStringLiteral(":\n") + firstOf(refused, QStringLiteral("\n"));
    QStringList detailRefusals;
    if (details) {
        for (const QString& line : StudentDetailsImport::refusalLines(*details))
            detailRefusals.append(QStringLiteral("- ") + line);
    }
    if (details) {
        summary += QStringLiteral("\n\nStored the details of %1 student(s).")
                       .arg(details->imported.size());
        if (!detailRefusals.isEmpty())
            summary += QStringLiteral("\n\nRefused the details of %1 row(s):\n")
                           .arg(detailRefusals.size()) +
                       firstOf(detailRefusals, QStringLiteral("\n"));
    }
    QString more;
    // The full lists are offered only when some list was cut short; they hold every added and
    // refused name, with the detail refusals joined after them only when that full text exists.
    if (added.size() > shown || refused.size() > shown || detailRefusals.size() > shown)
        more = QStringLiteral("Added:\n%1\n\nRefused:\n%2")
                   .arg(added.join(QLatin1Char('\n')), refused.join(QLatin1Char('\n')));
    if (!more.isEmpty() && !detailRefusals.isEmpty())
        more += QStringLiteral("\n\nDetails refused:\n") + detailRefusals.join(QLatin1Char('\n'));
    // The icon warns when any name or detail row was refused, even if others were added.
    const bool anyRefused = !refused.isEmpty() || !detailRefusals.isEmpty();
    Services::dialogs().messageWithDetails(summary, more,
                                           anyRefused ? MsgIcon::Exclamation : MsgIcon::None,
                                           QStringLiteral("Import Students"));
}
