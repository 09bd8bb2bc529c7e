/*
 * Lets the teacher delete a class. loadStep() fills the combo box from the class list.
 * deleteClass() checks that the chosen text is a full, valid folder name, asks for confirmation,
 * and runs removeClass(). removeClass() takes the list entry out first: a failure there stops
 * everything, while a missing entry still lets an existing folder be deleted. The folder's files
 * and the folder go next, then forgetClass() closes the class's windows and tells the main window.
 * The window unloads after every attempt that reaches the confirmation.
 */
#include "delete_class_window.h"

#include "artwork.h"
#include "class_list.h"
#include "controls.h"
#include "drives.h"
#include "file_ops.h"
#include "fonts.h"
#include "names.h"
#include "services.h"
#include "store_error.h"

#include <QComboBox>
#include <QLabel>

TV_REGISTER_WINDOW(DeleteClassWindow, WindowIds::DeleteClass);

namespace {
const QString designText = QStringLiteral("Class");
} // namespace

DeleteClassWindow::DeleteClassWindow() : TvWindow(WindowIds::DeleteClass) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));

    titleCaption = makeLabel("Label1", QStringLiteral("Delete Class"), 240, 120, 1815, 495);
    titleCaption->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    classBox = makeCombo("Combo1", designText, 120, 720, 2055, 315);
    classBox->setToolTip(QStringLiteral("Choose or type the class to delete"));
    nameAfterHeading(classBox, designText);
    deleteClassButton =
        makePictureButton("Command1", QStringLiteral("&Delete Class"),
                          Artwork::buttonPicture(Artwork::Picture::Remove), 600, 1200, 1095, 855);
    exitItem = makeMenuBarItem("exit", QStringLiteral("E&xit"));
    aboutItem = makeMenuBarItem("about", QStringLiteral("&About"));
    setOuterSizeTwips(2370, 2325);

    on(deleteClassButton, &QAbstractButton::clicked, &DeleteClassWindow::deleteClass);
    showsWindow(aboutItem, WindowIds::About);
    endsProgram(exitItem);
}

void DeleteClassWindow::loadStep() {
    // Without a class list (first start never finished) there is simply nothing to list.
    if (ClassList::exists()) {
        try {
            bool cut = false;
            ClassList::readEach(
                [this, &cut](QString&& name) { cut = !addNameRow(classBox, name) || cut; });
            if (cut)
                msgBox(QStringLiteral("The class list holds a name longer than a folder name can "
                                      "be. It is shown cut short and cannot be deleted here."),
                       MsgButtons::Ok, MsgIcon::Exclamation);
        } catch (const StoreError& error) {
            msgBox(ClassList::incompleteReadMessage(error), MsgButtons::Ok, MsgIcon::Critical);
        }
    }
    // The design text is put back after filling, so the box opens showing "Class" rather than a
    // listed name.
    classBox->setEditText(designText);
}

void DeleteClassWindow::deleteClass() {
    const QString name = classBox->currentText();
    // The text shown for a cut-short row is not the name on the list, so it is never used to
    // delete.
    if (showsCutShortName(classBox)) {
        msgBox(QStringLiteral("This class name is longer than a folder name can be, so it is shown "
                              "cut short. Nothing was deleted."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The box's text becomes a folder whose every file is deleted: it must name one folder
    // inside the data folder and nothing else.
    const QString problem = Names::problemWithName(name, QStringLiteral("The class name"));
    if (!problem.isEmpty()) {
        msgBox(problem + QStringLiteral("\n\nNothing was deleted. Choose a class from the list."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (msgBox(QStringLiteral("Are you sure you want to delete this class?"), MsgButtons::YesNo,
               MsgIcon::None, QStringLiteral("Delete Class")) == MsgAnswer::Yes)
        removeClass(name);
    // Unloads whether the answer was Yes or No.
    unload();
}

void DeleteClassWindow::removeClass(const QString& name) {
    bool found = false;
    try {
        found = ClassList::remove(name);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The class list could not be read or written, so nothing was "
                              "deleted. The class list file was not changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // A name missing from the list does not stop the deletion: its folder may still exist and is
    // removed below.
    if (!found)
        msgBox(QStringLiteral("Not found"), MsgButtons::Ok, MsgIcon::None, QString());
    // A class whose folder was never made, or is gone already, has no folder to delete.
    const bool hadFolder = FileOps::folderExists(Paths::classPath(name));
    const QString leftover = hadFolder ? removeClassFolder(name) : QString();
    // forgetClass() runs even when nothing was found, so windows on that class path and the main
    // window's entry go too.
    forgetClass(name);
    // With no record and no folder nothing was deleted, and "Not found" has said so.
    if (!found && !hadFolder)
        return;
    if (leftover.isEmpty())
        msgBox(QStringLiteral("Class Deleted."), MsgButtons::Ok, MsgIcon::Exclamation);
    else
        msgBox(leftover, MsgButtons::Ok, MsgIcon::Critical);
}

QString DeleteClassWindow::removeClassFolder(const QString& name) {
    const QString classPath = Paths::classPath(name);
    try {
        try {
            // The pattern deletes files only; anything else left in the folder makes
            // removeFolder() fail, and the message below is returned.
            FileOps::deleteFiles(classPath + QStringLiteral("*.*"));
        } catch (const StoreError& error) {
            // A class never opened has an empty folder.
            if (error.number() != FileNotFound)
                throw;
        }
        FileOps::removeFolder(classPath);
    } catch (const StoreError& error) {
        return QStringLiteral("The class \"%1\" is no longer listed, but its folder could not be "
                              "removed completely: it still holds something Tallivox could not "
                              "delete (a folder, or a file that is in use or protected). Remove "
                              "what is left of the folder yourself.\n\n%2")
            .arg(name, error.detail());
    }
    return {};
}

void DeleteClassWindow::forgetClass(const QString& name) {
    WindowRegistry& windows = WindowRegistry::instance();
    windows.unloadClassWindows(Paths::classPath(name));
    if (TvWindow* main = windows.find(WindowIds::MainWindow))
        main->classRemoved(name);
}
