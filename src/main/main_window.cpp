/*
 * Builds the main window and acts on its controls: the class box, Add Class, Exit and the menus
 * that open the other windows and flows. loadStep either fills the class box from the class list
 * or, when no list exists, runs first-run setup, which makes the first class and ends the program.
 * Choosing a class checks it in several steps, sets the shared current class and its path, and
 * then shows the roster. classAdded and classRemoved keep the box's rows in step with the list
 * while leaving the box's text alone unless the shown class is removed.
 */
#include "main_window.h"

#include "artwork.h"
#include "class_list.h"
#include "controls.h"
#include "drives.h"
#include "file_ops.h"
#include "flows.h"
#include "fonts.h"
#include "help.h"
#include "names.h"
#include "new_class.h"
#include "services.h"
#include "store_error.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcutEvent>
#include <QUrl>

TV_REGISTER_WINDOW(MainWindow, WindowIds::MainWindow);

namespace {
const QString setupTitle = QStringLiteral("Tallivox 3.0");
const QString dataCorrupted = QStringLiteral("Data corrupted.  Please restore from restore disk.");

// The placeholder holds the character that a cut-short name ends with in the box, so the message
// shows the same character.
QString tooLongInList() {
    return QStringLiteral("The class list holds a name longer than a folder name can be. It is "
                          "shown cut short, ending in \"%1\", and cannot be opened.")
        .arg(QChar(0x2026));
}
} // namespace

MainWindow::MainWindow() : TvWindow(WindowIds::MainWindow) {
    setWindowTitle(QStringLiteral("Corvantis"));

    // Position and size are in twips, as for every control made here.
    logo = makeClickableLabel("Picture1", QString(), 120, 120, 855, 735);
    logo->setPixmap(Artwork::logo(qMin(twips(855), twips(735))));
    logo->setToolTip(QStringLiteral("Tallivox"));
    logo->setAccessibleName(QStringLiteral("Tallivox"));
    titleCaption = makeLabel("Label1", QStringLiteral("Tallivox 3.0"), 1320, 120, 3855, 615);
    titleCaption->setFont(layoutFont(QStringLiteral("Arial Black"), 18, true));
    makerCaption = makeLabel("Label2", QStringLiteral("Corvantis"), 2880, 600, 975, 255);
    addClassButton =
        makePictureButton("Command1", QStringLiteral("&Add Class"),
                          Artwork::buttonPicture(Artwork::Picture::Add), 960, 720, 975, 615);
    exitButton = makeButton("Command2", QStringLiteral("E&xit"), 1080, 1440, 735, 375);
    classBox = makeCombo("Combo1", QStringLiteral("Select Class"), 3120, 1560, 2055, 315);
    classBox->setToolTip(QStringLiteral("Choose a class to open it"));
    // Down opens the list, as Alt+Down does, so that a class is chosen with the arrows and Enter.
    classBox->installEventFilter(this);
    // An editable box passes its key presses to its line edit, so the filter has to watch both
    // objects.
    if (classBox->lineEdit())
        classBox->lineEdit()->installEventFilter(this);
    nameAfterHeading(classBox, QStringLiteral("Select Class"));
    // Leaving the box, or pressing Enter, after typing a class's name would otherwise count as
    // choosing that row; only a row chosen from the list opens a class.
    disconnect(classBox->lineEdit(), &QLineEdit::editingFinished, classBox, nullptr);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    addClassItem = makeMenuItem(file, "addclass", QStringLiteral("&Add Class"));
    deleteClassItem = makeMenuItem(file, "deleteclass", QStringLiteral("&Delete Class"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    aboutItem = makeMenuBarItem("about", QStringLiteral("&About"));
    QMenu* tools = makeMenu("tools", QStringLiteral("&Tools"));
    restoreItem = makeMenuItem(tools, "restore", QStringLiteral("&Restore"));
    backupDriveItem = makeMenuItem(tools, "backupdrive", QStringLiteral("&Backup Drive..."));
    // The caption tells where the data lives; choosing it opens that folder.
    dataFolderItem = makeMenuItem(tools, "datafolder",
                                  QStringLiteral("&Data Folder: %1")
                                      .arg(QDir::toNativeSeparators(dataFolder())
                                               .replace(QLatin1Char('&'), QStringLiteral("&&"))));
    schoolYearItem = makeMenuItem(tools, "schoolyear", QStringLiteral("School &Year..."));
    QMenu* calender = makeMenu("calender", QStringLiteral("&Calender"));
    calendarEntryItem = makeMenuItem(calender, "entry", QStringLiteral("&Enter Calender Entry"));
    viewCalendarItem = makeMenuItem(calender, "view", QStringLiteral("&View Calender"));
    QMenu* help = makeMenu("help", QStringLiteral("&Help"));
    helpHintItem = makeMenuItem(help, "press", QStringLiteral("Press F1 for Help"));
    webPageItem = makeMenuItem(help, "tvinternet", QStringLiteral("&Tallivox on the Internet"));
    setOuterSizeTwips(5280, 2235);

    // Items whose windows are not part of this build stay visible but cannot be chosen.
    restoreItem->setEnabled(Flows::isRegistered(QStringLiteral("restore")));

    // The window opens in the class box, where the teacher starts; Tab still follows the layout.
    classBox->setFocus();

    // The argument is the button whose access key should win over a menu item that has the same
    // letter.
    preferAccessKeyOf(addClassButton);

    // on and showsWindow connect each control to its handler or to a window to show.
    on(logo, &ClickableLabel::clicked, &MainWindow::greeting);
    on(addClassButton, &QAbstractButton::clicked, &MainWindow::addClass);
    on(exitButton, &QAbstractButton::clicked, &MainWindow::exitProgram);
    on(classBox, &QComboBox::activated, &MainWindow::chooseClass);
    on(addClassItem, &QAction::triggered, &MainWindow::addClass);
    on(exitItem, &QAction::triggered, &MainWindow::exitProgram);
    on(helpHintItem, &QAction::triggered, &MainWindow::helpHint);
    on(restoreItem, &QAction::triggered, &MainWindow::restoreData);
    on(dataFolderItem, &QAction::triggered, &MainWindow::openDataFolder);
    showsWindow(backupDriveItem, WindowIds::BackupDrive);
    showsWindow(schoolYearItem, WindowIds::SchoolYear);
    showsWindow(deleteClassItem, WindowIds::DeleteClass);
    showsWindow(aboutItem, WindowIds::About);
    showsWindow(calendarEntryItem, WindowIds::CalendarEntry);
    showsWindow(viewCalendarItem, WindowIds::CalendarView);
    showsWindow(webPageItem, WindowIds::WebPage);
}

void MainWindow::loadStep() {
    // The class list file's existence alone chooses between the normal start and first-run setup.
    if (ClassList::exists())
        listClasses();
    else
        firstRunSetup();
}

void MainWindow::listClasses() {
    try {
        // Collects whether any row was cut short, so that the message appears once however many
        // names are too long.
        bool cut = false;
        ClassList::readEach(
            [this, &cut](QString&& name) { cut = !addNameRow(classBox, name) || cut; });
        if (cut)
            msgBox(tooLongInList(), MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const StoreError& error) {
        // The rows read so far stay; the file itself is left exactly as it is.
        msgBox(ClassList::incompleteReadMessage(error), MsgButtons::Ok, MsgIcon::Critical);
    }
    // Set after the rows are added, so the box shows the prompt and no class is chosen yet.
    classBox->setEditText(QStringLiteral("Select Class"));
}

void MainWindow::firstRunSetup() {
    try {
        // A backup folder without a class list means the data was lost: restore it.
        if (FileOps::folderExists(Paths::backupRoot()))
            throw StoreError(PathFileAccess, Paths::backupRoot());
        msgBox(QStringLiteral("Thank you for using Tallivox 3.0!"), MsgButtons::Ok, MsgIcon::None,
               setupTitle);
        msgBox(QStringLiteral("To start using Tallivox 3.0, We'll need the name of your first "
                              "class you teach.."),
               MsgButtons::Ok, MsgIcon::None, setupTitle);
        const QString className = inputBox(
            QStringLiteral("Please enter the name of one of your classes you teach:"), setupTitle);
        // An empty answer, which includes cancelling, sets up nothing.
        if (className.isEmpty())
            WindowRegistry::instance().endProgram();
        // The name is checked before any folder is made, so a refused name leaves nothing behind.
        const QString problem = NewClass::problemWithName(className);
        if (!problem.isEmpty()) {
            msgBox(problem + QStringLiteral("\n\nPlease start Tallivox again and enter another "
                                            "class name."),
                   MsgButtons::Ok, MsgIcon::Exclamation, setupTitle);
            WindowRegistry::instance().endProgram();
        }
        // Made in this order, parents first: the backup root, the data root, then the class
        // folder, and only then is the name written to the class list.
        FileOps::makeFolder(Paths::backupRoot());
        FileOps::makeFolder(Paths::dataRoot());
        FileOps::makeFolder(Paths::classPath(className));
        ClassList::add(className);
        msgBox(QStringLiteral("You're ready to start Tallivox 3.0  Please Restart Tallivox"),
               MsgButtons::Ok, MsgIcon::None, setupTitle);
        WindowRegistry::instance().endProgram();
    } catch (const StoreError&) {
        msgBox(dataCorrupted, MsgButtons::Ok, MsgIcon::Critical);
    }
}

void MainWindow::chooseClass() {
    // Reads the text the box shows, which is the row just chosen.
    const QString className = classBox->currentText();
    // An empty row names no class.
    if (className.isEmpty())
        return;
    // A cut-short name cannot be mapped to its folder.
    if (showsCutShortName(classBox)) {
        msgBox(tooLongInList(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // A class list written by an older version may hold a name that cannot be a folder name.
    const QString problem = Names::problemWithName(className, QStringLiteral("The class name"));
    if (!problem.isEmpty()) {
        msgBox(QStringLiteral("The class \"%1\" cannot be opened.\n\n%2").arg(className, problem),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Built only after the name was found fit to be a folder name.
    const QString classPath = Paths::classPath(className);
    if (!FileOps::folderExists(classPath)) {
        msgBox(QStringLiteral("The folder of the class \"%1\" is missing, so the class cannot be "
                              "opened. Restore your data, or add the class again.")
                   .arg(className),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Both shared values are set before the roster is shown.
    shared().CurrentClass = className;
    shared().ClassPath = classPath;
    WindowRegistry::instance().show(WindowIds::Roster);
}

void MainWindow::addClass() {
    const QString className =
        inputBox(QStringLiteral("Please Enter New Class:"), QStringLiteral("Class Entry"));
    if (className.isEmpty())
        return;
    const NewClass::Result made = NewClass::make(className);
    // A folder that a failed make could not remove is reported through the guard, and the result
    // is then handled as usual.
    if (made.folderNotTakenBack)
        runGuarded([&] { throw *made.folderNotTakenBack; });
    if (!made.made()) {
        // A refused name gets a warning; a failure of the store gets the critical icon.
        msgBox(made.message, MsgButtons::Ok,
               made.refused() ? MsgIcon::Exclamation : MsgIcon::Critical);
        return;
    }
    classAdded(className);
}

void MainWindow::classAdded(const QString& name) {
    // Adding a row chooses nothing: the box keeps its text, even when the list was empty.
    const QString shown = classBox->currentText();
    classBox->addItem(name);
    classBox->setEditText(shown);
}

// One particular answer gets a personal reply; any other name gets nothing.
void MainWindow::greeting() {
    const QString name = inputBox(QStringLiteral("What is your name?"), setupTitle);
    if (name == QStringLiteral("Veluna"))
        msgBox(QStringLiteral("I love you!"));
}

void MainWindow::helpHint() {
    msgBox(QStringLiteral("This program works best in 1024 x 768 Resolution.  Press F1 for help."));
}

void MainWindow::exitProgram() {
    // When the exit flow does not run, the program is ended directly.
    if (!Flows::run(FlowIds::Exit))
        WindowRegistry::instance().endProgram();
}

void MainWindow::restoreData() {
    Flows::run(FlowIds::Restore);
}

void MainWindow::showHelpFinder() {
    Help::showContents();
}

QString MainWindow::dataFolder() {
    // Maps the data root to its path on the host and tidies separators and dot segments.
    return QDir::cleanPath(Drives::hostPathOrEmpty(Paths::dataRoot()));
}

void MainWindow::openDataFolder() {
    const QString folder = dataFolder();
    const QString shown = QDir::toNativeSeparators(folder);
    // Checked first so the teacher learns the folder is absent rather than that no file manager
    // opened it.
    if (!QFileInfo(folder).isDir()) {
        msgBox(QStringLiteral("The data folder %1 does not exist yet.").arg(shown), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return;
    }
    // The folder is handed to the desktop's default handler for local folders.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        msgBox(QStringLiteral("No file manager could open the data folder %1.").arg(shown),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == classBox || watched == classBox->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // While the box shows "Select Class", Down would choose nothing; once it shows a class,
        // Down moves on to the next one as ever.
        const bool showsNoClass = classBox->currentText() == QStringLiteral("Select Class");
        // Only plain Down, only with rows to show and only while the prompt is shown; for example,
        // once "Math" is shown, Down moves to the next row as a combo box normally does.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
            classBox->count() > 0 && showsNoClass) {
            classBox->showPopup();
            // Returning true eats the key, so the box does not also move to a row.
            return true;
        }
    }
    return TvWindow::eventFilter(watched, event);
}

void MainWindow::classRemoved(const QString& name) {
    const QString shown = classBox->currentText();
    // Runs from the last row down so a removal does not shift rows not yet visited; every row with
    // the name goes, duplicates too.
    for (int row = classBox->count() - 1; row >= 0; --row) {
        if (classBox->itemText(row) == name)
            classBox->removeItem(row);
    }
    // If the removed class was the one shown, the box goes back to the prompt; otherwise it keeps
    // its text.
    classBox->setEditText(shown == name ? QStringLiteral("Select Class") : shown);
}
