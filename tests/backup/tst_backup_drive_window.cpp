/*
 * Tests the window that chooses which host folder or removable drive serves as drive a:, and how
 * that choice carries into backup and restore. InstalledProgram builds a fresh environment for
 * each test that finds the drive root the way an installed copy would, then opens the main window.
 * It also lets a test open the drive window with a scripted drive list, or start the program again
 * while keeping files and settings. Each test sets the drive source and works the window by
 * clicks. It then checks the label text, the stored choice from BackupDrive::chosen() and, for
 * backups, the dialog transcript and copied files.
 */
#include "backup_drive.h"
#include "backup_drive_window.h"
#include "drives.h"
#include "main_window.h"
#include "probes.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// The data folder in the program's drive-letter form; env.host maps such paths to real ones.
const QString dataFolder = QStringLiteral("c:\\program files\\tvdata");
// The exit flow's box texts; transcripts are compared with these exact strings.
const QString makeBackup = QStringLiteral("Would you like to make a backup?");
const QString backedUp = QStringLiteral("Files backed up!");

// The program as installed: no TALLIVOX_DRIVES, so the drive root is the one below
// $XDG_DATA_HOME (here a link to the test's drive root) and drive a: is what the teacher
// chooses; the settings live in a folder of the test.
struct InstalledProgram {
    // Declared first so it is built before home and the constructor body, and destroyed last.
    TestEnv env;
    // A temporary home that holds the data link, the settings and the fake sticks.
    QTemporaryDir home;
    MainWindow* form = nullptr;

    InstalledProgram() {
        // All of the environment is set up before the main window is shown at the end of the
        // constructor.
        QDir().mkpath(home.path() + QStringLiteral("/data/tallivox"));
        // The link makes the drive root found under the data home the same folder as the test's
        // drive root, so env's drive-letter paths land where the program looks.
        QFile::link(env.root(), home.path() + QStringLiteral("/data/tallivox/drives"));
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        // Unset in every construction, so a value set by an earlier data row cannot carry over
        // into the next.
        qunsetenv("TALLIVOX_DRIVES");
        // Settings go to the temporary folder, so a chosen drive survives restart() but not the
        // test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.path() + QStringLiteral("/config"));
        env.makeClasses({QStringLiteral("Math 7")});
        env.writeFile(dataFolder + QStringLiteral("\\Math 7\\students.txt"), "\"Ann Lee\"\r\n");
        env.makeFolder(QStringLiteral("c:\\tvbackup"));
        form = env.show<MainWindow>(QStringLiteral("Form1"));
    }
    // Opens through the main window's menu and finds the window in the registry. The drive lister
    // is replaced by one that returns the given list, captured by value, and Refresh is clicked so
    // the list shows it.
    BackupDriveWindow* openBackupDrive(const QList<BackupDrive::Drive>& drives = {}) {
        form->backupDriveItem->trigger();
        auto* window =
            WindowRegistry::instance().find<BackupDriveWindow>(QStringLiteral("BackupDriveWindow"));
        window->listDrives = [drives] { return drives; };
        QTest::mouseClick(window->refreshButton, Qt::LeftButton);
        return window;
    }
    // Makes a folder outside the drive root to stand for a mounted stick and returns its path.
    QString stick(const QString& name) const {
        const QString folder = home.path() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        return folder;
    }
    // Forgets every window and queued dialog answer and shows the main window again; files and
    // settings stay, so what the program remembers can be tested.
    void restart() {
        WindowRegistry::instance().reset();
        TestEnv::flushUnloaded();
        env.dialogs.clear();
        form = env.show<MainWindow>(QStringLiteral("Form1"));
    }
};
} // namespace

// Tools > Backup Drive: the teacher picks the USB stick or folder that is drive a:.
class BackupDriveWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsPluggedInDrivesAndRemembersTheOneUsed();
    void usingNothingSelectedAsksForADrive();
    void backupGoesToTheChosenFolderAndWaitsForItWhenUnplugged();
    void showsWhereDriveAComesFrom_data();
    void showsWhereDriveAComesFrom();
    void closesByButtonAndEscape();
};

void BackupDriveWindowTest::listsPluggedInDrivesAndRemembersTheOneUsed() {
    InstalledProgram program;
    BackupDriveWindow* window = program.openBackupDrive();
    // With no drives, the list holds one placeholder row and Use is disabled.
    QCOMPARE(rows(window->driveList),
             QStringList{QStringLiteral("(none: plug one in and press Refresh)")});
    QVERIFY(!window->useDriveButton->isEnabled());

    const QString card = program.stick(QStringLiteral("CARD"));
    const QString stick = program.stick(QStringLiteral("STICK"));
    // Captured by reference; card and stick outlive the window in this test.
    window->listDrives = [&] {
        return QList<BackupDrive::Drive>{{QStringLiteral("CARD"), card, 2'000'000'000},
                                         {QStringLiteral("STICK"), stick, 16'000'000'000}};
    };
    QTest::mouseClick(window->refreshButton, Qt::LeftButton);
    // Sizes are in decimal gigabytes with two places: 2,000,000,000 bytes is 2.00 GB and
    // 16,000,000,000 is 16.00 GB. Each row ends with the mount path.
    QCOMPARE(rows(window->driveList), (QStringList{QStringLiteral("CARD (2.00 GB) - ") + card,
                                                   QStringLiteral("STICK (16.00 GB) - ") + stick}));

    window->driveList->setCurrentRow(1);
    QTest::mouseClick(window->useDriveButton, Qt::LeftButton);
    // The stored choice is compared whole: folder, shown name and a third field that is true here.
    QCOMPARE(BackupDrive::chosen(), (BackupDrive::Choice{stick, QStringLiteral("STICK"), true}));
    // A folder that is no drive's mount point is a stick that is not plugged in.
    QVERIFY(window->currentDriveLabel->text().contains(QStringLiteral("STICK")));
    QVERIFY(window->currentDriveLabel->text().contains(
        QStringLiteral("Not plugged in, so drive a: is not ready.")));
    // Drive a: is not ready while the chosen stick is missing from the list, even though its
    // folder exists.
    QVERIFY(!Drives::driveReady(Paths::floppyRoot()));

    // The next start remembers the choice.
    program.restart();
    // The reopened window lists no drives, yet its label still names STICK from the saved
    // settings.
    window = program.openBackupDrive();
    QVERIFY(window->currentDriveLabel->text().contains(QStringLiteral("STICK")));
    // Forget clears the stored choice, resets the label and disables its own button.
    QTest::mouseClick(window->forgetChoiceButton, Qt::LeftButton);
    QVERIFY(BackupDrive::chosen().isEmpty());
    QCOMPARE(window->currentDriveLabel->text(),
             QStringLiteral("Not chosen yet, so drive a: is not ready."));
    QVERIFY(!window->forgetChoiceButton->isEnabled());
    // No dialog appeared during any of this.
    QVERIFY(program.env.dialogs.transcript().isEmpty());
}

void BackupDriveWindowTest::usingNothingSelectedAsksForADrive() {
    InstalledProgram program;
    BackupDriveWindow* window = program.openBackupDrive(
        {{QStringLiteral("STICK"), program.stick(QStringLiteral("STICK")), 1'000'000}});
    // A drive is listed but none is selected, so Use must ask instead of taking the first row.
    window->driveList->clearSelection();
    QTest::mouseClick(window->useDriveButton, Qt::LeftButton);
    QCOMPARE(program.env.dialogs.transcript(),
             QList<DialogRecord>{msg(QStringLiteral("Choose a drive in the list first."))});
    QVERIFY(BackupDrive::chosen().isEmpty());
}

void BackupDriveWindowTest::backupGoesToTheChosenFolderAndWaitsForItWhenUnplugged() {
    InstalledProgram program;
    const QString stick = program.stick(QStringLiteral("backup stick"));
    BackupDriveWindow* window = program.openBackupDrive();
    // The folder picker is replaced so Other Folder takes the stick folder without opening a file
    // dialog.
    window->pickFolder = [&](QWidget*, const QString&) { return stick; };
    QTest::mouseClick(window->otherFolderButton, Qt::LeftButton);
    // A chosen folder is shown with native separators and is ready because it exists.
    QCOMPARE(window->currentDriveLabel->text(),
             QStringLiteral("The folder %1. Ready.").arg(QDir::toNativeSeparators(stick)));

    // Yes to the backup question; the chosen folder then acts as drive a: and receives tvdata as a
    // full copy of the data folder.
    program.env.dialogs.answerYes();
    QTest::mouseClick(program.form->exitButton, Qt::LeftButton);
    QCOMPARE(program.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup), msg(backedUp)}));
    QCOMPARE(tree(stick + QStringLiteral("/tvdata")), tree(program.env.host(dataFolder)));

    // Unplugged, it is a drive that is not ready, with the messages of a missing disk.
    QVERIFY(QDir(stick).removeRecursively());
    // Starting again after the removal means the program starts with a stored folder that no
    // longer exists.
    program.restart();
    // Yes to back up, then No when asked to retry the disk copy, which ends the flow.
    program.env.dialogs.answerYes();
    program.env.dialogs.answerNo();
    QTest::mouseClick(program.form->exitButton, Qt::LeftButton);
    QCOMPARE(program.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup),
                                  question(QStringLiteral("Would you like to backup to disk?"),
                                           QStringLiteral("Backup"))}));
    // The backup does not make the missing folder again.
    QVERIFY(!QFileInfo::exists(stick));

    program.restart();
    program.env.dialogs.answerYes();
    // Restore treats the missing folder the same way, as a drive that is not ready.
    program.form->restoreItem->trigger();
    QCOMPARE(program.env.dialogs.transcript(),
             (QList<DialogRecord>{
                 question(QStringLiteral("Would you like to restore from floppy?"),
                          QStringLiteral("Tallivox"), MsgButtons::YesNoCancel),
                 msg(QStringLiteral("Drive not ready. Please retry."), MsgIcon::Critical)}));
}

void BackupDriveWindowTest::showsWhereDriveAComesFrom_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    // Each row names how drive a: is supplied and the start of the label expected; <root> and
    // <stick> are filled in when the row runs.
    QTest::newRow("TALLIVOX_DRIVES") << "variable"
                                     << "<root>/a, set by TALLIVOX_DRIVES. Not ready";
    QTest::newRow("link") << "link"
                          << "<root>/a, a link to <stick>. Ready.";
    QTest::newRow("nothing") << ""
                             << "Not chosen yet, so drive a: is not ready.";
}

void BackupDriveWindowTest::showsWhereDriveAComesFrom() {
    QFETCH(QString, source);
    QFETCH(QString, shown);
    InstalledProgram program;
    const QString stick = program.stick(QStringLiteral("stick"));
    // Set after the constructor has unset it, and before the window opens, so only this row's
    // window sees it.
    if (source == QStringLiteral("variable"))
        qputenv("TALLIVOX_DRIVES", program.env.root().toLocal8Bit());
    // A link at the root's a entry pointing at the stick folder is reported as a link, and is
    // ready because its target exists.
    if (source == QStringLiteral("link"))
        QVERIFY(QFile::link(stick, Drives::root() + QStringLiteral("/a")));
    BackupDriveWindow* window = program.openBackupDrive();
    // The placeholders are filled after the variable is set, so Drives::root() gives the same root
    // the window used.
    shown.replace(QStringLiteral("<root>"), Drives::root())
        .replace(QStringLiteral("<stick>"), stick);
    // Only the start of the label is compared; QVERIFY2 prints the whole label on failure.
    QVERIFY2(window->currentDriveLabel->text().startsWith(shown),
             qPrintable(window->currentDriveLabel->text()));
}

// The window closes from its Close button and from Escape, leaving the main window open.
void BackupDriveWindowTest::closesByButtonAndEscape() {
    InstalledProgram program;
    const QString name = QStringLiteral("BackupDriveWindow");
    BackupDriveWindow* window = program.openBackupDrive();
    // The Close button unloads the window from the registry.
    QTest::mouseClick(window->closeButton, Qt::LeftButton);
    QVERIFY(!WindowRegistry::instance().isLoaded(name));
    // Unloaded windows are flushed before reopening, so the closed one is fully gone first.
    TestEnv::flushUnloaded();
    window = program.openBackupDrive();
    // The window must be active for Escape to reach it; the key goes to the focus widget when
    // there is one, otherwise to the window.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                    Qt::Key_Escape);
    QVERIFY(!WindowRegistry::instance().isLoaded(name));
    // The main window stays loaded.
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("Form1")));
}

// QTEST_MAIN supplies main() with the QApplication the windows need.
QTEST_MAIN(BackupDriveWindowTest)
#include "tst_backup_drive_window.moc"
