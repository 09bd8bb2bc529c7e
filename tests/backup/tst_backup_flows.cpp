/*
 * Runs the exit backup flow and the File > Restore flow end to end on a scripted teacher's data.
 * Each test checks the exact sequence of message boxes, whether the progress window is on screen
 * while each box shows, and whether the program ended. It also checks the file trees left in the
 * data folder, the local backup and the floppy. Teacher sets up one class with its side files,
 * opens the main window, and offers tree snapshots plus a restart that keeps the drives. Dialog
 * answers are queued before the action and used in order. The whileShown hook runs while each box
 * is up, so a test can change files or insert a disk in the middle of a flow.
 */
#include "attendance_codes.h"
#include "backup_window.h"
#include "drives.h"
#include "main_window.h"
#include "standards.h"
#include "student_details.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QtTest>

namespace {
// Drive-letter paths of the data folder and its two backup places; env.host turns them into real
// paths.
const QString dataFolder = QStringLiteral("c:\\program files\\tvdata");
const QString localCopy = QStringLiteral("c:\\tvbackup\\tvdata");
const QString floppyCopy = QStringLiteral("a:\\tvdata");

// The box texts as the flows show them; transcripts must match these exactly.
const QString makeBackup = QStringLiteral("Would you like to make a backup?");
const QString backupToDisk = QStringLiteral("Would you like to backup to disk?");
const QString insertDisk = QStringLiteral("Please Insert floppy disk.");
const QString backedUp = QStringLiteral("Files backed up!");
const QString askFloppy = QStringLiteral("Would you like to restore from floppy?");
const QString restored = QStringLiteral("Data Restored");
const QString notReady = QStringLiteral("Drive not ready. Please retry.");

// True only while the progress window is loaded and visible; the hooks call it while each box is
// up.
bool backupWindowVisible() {
    const TvWindow* window = WindowRegistry::instance().find(QStringLiteral("backup"));
    return window && window->isVisible();
}

// The question that follows a failed copy, titled Backup.
DialogRecord retryQuestion() {
    return question(backupToDisk, QStringLiteral("Backup"));
}
// The Critical box asking for the disk, titled Backup, which follows a Yes to the retry question.
DialogRecord insertMessage() {
    return msg(insertDisk, MsgIcon::Critical, QStringLiteral("Backup"));
}

// A teacher's data: one class with a student, the class list and a calendar, and the main
// window open on it.
struct Teacher {
    TestEnv env;
    MainWindow* form = nullptr;

    Teacher() {
        env.makeClasses({QStringLiteral("Math 7")});
        // Quoted CSV lines with CRLF endings, the format of the data files.
        env.writeFile(dataFolder + QStringLiteral("\\Math 7\\students.txt"), "\"Ann Lee\"\r\n");
        env.writeFile(dataFolder + QStringLiteral("\\Math 7\\Ann Lee.txt"),
                      "\"Quiz 1\",\" 85\"\r\n");
        // A side file of the class, backed up and restored with it.
        env.writeFile(dataFolder + QStringLiteral("\\Math 7\\") + Standards::fileName(),
                      Standards::encode(Standards::Settings()));
        // The register's codes: a student's, and a chronic share of the class's own.
        const QString math = Paths::classPath(QStringLiteral("Math 7"));
        // One tardy with a reason goes into the student's codes file, a side file copied with the
        // class.
        Attendance::Days annCodes;
        annCodes.insert(QDate(2005, 6, 24), {Attendance::Code::Tardy, QStringLiteral("Bus")});
        // The class's codes file holds an empty map and a share of 15; encode's result is
        // dereferenced to get the bytes.
        env.writeFile(Attendance::CodesFile::path(math), *Attendance::CodesFile::encode({{}, 15}));
        env.writeFile(Attendance::StudentCodesFile::path(math, QStringLiteral("Ann Lee")),
                      *Attendance::StudentCodesFile::encode(annCodes));
        // The students' IDs and contacts.
        env.writeFile(StudentDetails::path(Paths::classPath(QStringLiteral("Math 7"))),
                      *StudentDetails::encode(
                          {{QStringLiteral("Ann Lee"), {QStringLiteral("S-1"), {}, {}}}}));
        // The calendar sits at the data folder's top level, beside the class list.
        env.writeFile(dataFolder + QStringLiteral("\\calender.txt"),
                      "\" \",\"6/24/2005\",\"Field trip\"\r\n");
        // The local backup folder exists but is empty, so there is no earlier copy unless a test
        // writes one.
        env.makeFolder(QStringLiteral("c:\\tvbackup"));
        form = env.show<MainWindow>(QStringLiteral("Form1"));
    }
    // Snapshots map relative paths to contents, with folders as a trailing slash and empty bytes,
    // so whole trees compare with QCOMPARE.
    QMap<QString, QByteArray> data() const { return tree(env.host(dataFolder)); }
    QMap<QString, QByteArray> copyAt(const QString& folder) const { return tree(env.host(folder)); }
    // Whether the last flow ended the program.
    bool ended() const { return WindowRegistry::instance().ended(); }
    // Starts the program again on the same drives.
    void restart() {
        WindowRegistry::instance().reset();
        TestEnv::flushUnloaded();
        env.dialogs.clear();
        // The hook is cleared as well, so one set before a restart does not fire in the next run.
        env.dialogs.whileShown = nullptr;
        form = env.show<MainWindow>(QStringLiteral("Form1"));
    }
};
} // namespace

class BackupFlowsTest : public QObject {
    Q_OBJECT
private slots:
    void exitAnsweredNoCopiesNothing();
    void exitBacksUpToBothPlaces_data();
    void exitBacksUpToBothPlaces();
    void exitWithoutDiskRetriesUntilNo();
    void exitRetriesOnlyTheDiskCopy();
    void exitRetriesTheLocalCopyAndGoesOn();
    void exitKeepsWhatOnlyTheEarlierBackupHolds();
    void restoreRefusesWhatIsNoBackup_data();
    void restoreRefusesWhatIsNoBackup();
    void restoreFromLocalBackup();
    void restoreFromFloppy();
    void restoreMakesRemovedDataFolderAgain();
    void restoreCancelledRestoresNothing();
};

void BackupFlowsTest::exitAnsweredNoCopiesNothing() {
    Teacher teacher;
    teacher.env.insertFloppy();
    bool windowShown = false;
    // Records whether the window is visible while the one question is up.
    teacher.env.dialogs.whileShown = [&](const DialogRecord&) {
        windowShown = backupWindowVisible();
    };
    // No to the backup question: the program ends without copying anything, even with a floppy in.
    teacher.env.dialogs.answerNo();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);
    QCOMPARE(teacher.env.dialogs.transcript(), QList<DialogRecord>{question(makeBackup)});
    QVERIFY(windowShown);
    QVERIFY(teacher.ended());
    // Neither backup place holds any entries afterwards.
    QVERIFY(teacher.copyAt(QStringLiteral("c:\\tvbackup")).isEmpty());
    QVERIFY(teacher.copyAt(QStringLiteral("a:\\")).isEmpty());
}

// Runs once from the Exit button and once from the menu; both ways must behave the same.
void BackupFlowsTest::exitBacksUpToBothPlaces_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Exit button") << false;
    QTest::newRow("File > Exit") << true;
}

void BackupFlowsTest::exitBacksUpToBothPlaces() {
    QFETCH(bool, fromMenu);
    Teacher teacher;
    teacher.env.insertFloppy();
    QList<bool> windowShown;
    // Appends once per box, so the list holds the window's state for each box in order.
    teacher.env.dialogs.whileShown = [&](const DialogRecord&) {
        windowShown.append(backupWindowVisible());
    };
    teacher.env.dialogs.answerYes();
    if (fromMenu)
        teacher.form->exitItem->trigger();
    else
        QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);

    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup), msg(backedUp)}));
    // The progress window is on screen for the question and gone for the last message.
    QCOMPARE(windowShown, (QList<bool>{true, false}));
    QVERIFY(teacher.ended());
    // Both copies match the data folder exactly.
    QCOMPARE(teacher.copyAt(localCopy), teacher.data());
    QCOMPARE(teacher.copyAt(floppyCopy), teacher.data());
    // Nine entries, folder entries included; the checks below name two side files the copy must
    // hold, the standards file and the student's codes file.
    QCOMPARE(teacher.data().size(), 9);
    QVERIFY(teacher.copyAt(localCopy).contains(QStringLiteral("Math 7/") + Standards::fileName()));
    QVERIFY(teacher.copyAt(localCopy).contains(QStringLiteral("Math 7/Ann Leeab.codes")));
}

void BackupFlowsTest::exitWithoutDiskRetriesUntilNo() {
    Teacher teacher;
    // Answers in order: Yes to back up, Yes to retry the disk, No to the second retry.
    teacher.env.dialogs.answerYes();
    teacher.env.dialogs.answerYes();
    teacher.env.dialogs.answerNo();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);

    // With no floppy, Yes to the retry brings the insert message and a second try; that fails too,
    // so the question returns, and No ends the flow.
    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup), retryQuestion(), insertMessage(),
                                  retryQuestion()}));
    QVERIFY(teacher.ended());
    // The local copy was made before the disk failed, and it stays.
    QCOMPARE(teacher.copyAt(localCopy), teacher.data());
    // Nothing is made on drive a:, not even its folder.
    QVERIFY(!QFileInfo::exists(teacher.env.host(QStringLiteral("a:\\"))));
}

void BackupFlowsTest::exitRetriesOnlyTheDiskCopy() {
    Teacher teacher;
    // classes.txt inside the local copy, used to detect whether the local copy is made a second
    // time.
    const QString marker = localCopy + QStringLiteral("\\classes.txt");
    // On the insert message, the disk goes in before the retry.
    teacher.env.dialogs.whileShown = [&](const DialogRecord& box) {
        if (box.text == insertDisk) {
            teacher.env.insertFloppy();
            // Were the local copy made again, this would be overwritten.
            teacher.env.writeFile(marker, "changed after the local copy");
        }
    };
    teacher.env.dialogs.answerYes();
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);

    // One retry round, then success.
    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup), retryQuestion(), insertMessage(),
                                  msg(backedUp)}));
    QVERIFY(teacher.ended());
    // The floppy copy equals the data folder, not the altered local copy, so it is copied from the
    // data.
    QCOMPARE(teacher.copyAt(floppyCopy), teacher.data());
    // The marker survives: the retry redid only the floppy copy.
    QCOMPARE(teacher.env.readFile(marker), QByteArray("changed after the local copy"));
}

void BackupFlowsTest::exitRetriesTheLocalCopyAndGoesOn() {
    Teacher teacher;
    teacher.env.insertFloppy();
    // A file where the backup folder belongs makes the local copy fail.
    QVERIFY(QDir(teacher.env.host(QStringLiteral("c:\\tvbackup"))).removeRecursively());
    // A plain file at the backup folder's path.
    teacher.env.writeFile(QStringLiteral("c:\\tvbackup"), "in the way");
    teacher.env.dialogs.whileShown = [&](const DialogRecord& box) {
        if (box.text == insertDisk) {
            // Removing the file while the insert message is up lets the retry succeed.
            QFile::remove(teacher.env.host(QStringLiteral("c:\\tvbackup")));
            // The floppy copy has not run yet: the flow stopped at the local copy.
            QVERIFY(!QFileInfo::exists(teacher.env.host(floppyCopy)));
        }
    };
    teacher.env.dialogs.answerYes();
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);

    // A local failure gives the same retry question and insert message as a missing disk.
    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{question(makeBackup), retryQuestion(), insertMessage(),
                                  msg(backedUp)}));
    // After the retry both copies are made.
    QCOMPARE(teacher.copyAt(localCopy), teacher.data());
    QCOMPARE(teacher.copyAt(floppyCopy), teacher.data());
}

void BackupFlowsTest::exitKeepsWhatOnlyTheEarlierBackupHolds() {
    Teacher teacher;
    teacher.env.insertFloppy();
    // Both backup places get an earlier copy that lists an extra class and holds its folder.
    for (const QString& copy : {localCopy, floppyCopy}) {
        teacher.env.writeFile(copy + QStringLiteral("\\classes.txt"),
                              "\"Math 7\"\r\n\"Old class\"\r\n");
        teacher.env.writeFile(copy + QStringLiteral("\\Old class\\students.txt"), "\"Bo\"\r\n");
    }
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);

    // The backup copies over files but deletes nothing: the old class folder stays in both copies,
    // while classes.txt is replaced by the data's one-class list.
    QMap<QString, QByteArray> expected = teacher.data();
    expected.insert(QStringLiteral("Old class/"), {});
    expected.insert(QStringLiteral("Old class/students.txt"), "\"Bo\"\r\n");
    QCOMPARE(teacher.copyAt(localCopy), expected);
    QCOMPARE(teacher.copyAt(floppyCopy), expected);
    QCOMPARE(teacher.env.readFile(localCopy + QStringLiteral("\\classes.txt")),
             QByteArray("\"Math 7\"\r\n"));
}

void BackupFlowsTest::restoreRefusesWhatIsNoBackup_data() {
    // fromFloppy chooses the answer to the floppy question, backupFile is written before restoring
    // when it is set, and floppyIn says whether a disk is in.
    QTest::addColumn<bool>("fromFloppy");
    QTest::addColumn<QString>("backupFile");
    QTest::addColumn<bool>("floppyIn");
    QTest::newRow("no disk in the drive") << true << QString() << false;
    QTest::newRow("a disk without a backup")
        << true << QStringLiteral("a:\\tvdata\\Math 7\\students.txt") << true;
    QTest::newRow("no local backup") << false << QString() << true;
    // A local backup holding only the calendar, without classes.txt, is refused just like having
    // no backup.
    QTest::newRow("a local backup without the class list")
        << false << QStringLiteral("c:\\tvbackup\\tvdata\\calender.txt") << true;
}

void BackupFlowsTest::restoreRefusesWhatIsNoBackup() {
    QFETCH(bool, fromFloppy);
    QFETCH(QString, backupFile);
    QFETCH(bool, floppyIn);
    Teacher teacher;
    if (floppyIn)
        teacher.env.insertFloppy();
    if (!backupFile.isEmpty())
        teacher.env.writeFile(backupFile, "\"from the backup\"\r\n");
    // A snapshot taken before the restore, to show the failed restore changed nothing.
    const QMap<QString, QByteArray> before = teacher.data();

    // The progress window is in front for both boxes, and goes when the flow ends.
    QStringList shownWith;
    teacher.env.dialogs.whileShown = [&](const DialogRecord& box) {
        if (backupWindowVisible())
            shownWith.append(box.text);
    };
    // Yes means restore from floppy and No from the local backup; the conditional expression is
    // used only for its side effect.
    fromFloppy ? teacher.env.dialogs.answerYes() : teacher.env.dialogs.answerNo();
    teacher.form->restoreItem->trigger();
    // Every case ends with the same Critical not-ready message after the question.
    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{
                 question(askFloppy, QStringLiteral("Tallivox"), MsgButtons::YesNoCancel),
                 msg(notReady, MsgIcon::Critical)}));
    QCOMPARE(shownWith, (QStringList{askFloppy, notReady}));
    // A refused restore leaves the program running, with the main window shown and the progress
    // window unloaded.
    QVERIFY(!teacher.ended());
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("backup")));
    QVERIFY(teacher.form->isVisible());
    QCOMPARE(teacher.data(), before);

    // Restore again shows the window again and asks again.
    teacher.env.dialogs.clear();
    shownWith.clear();
    fromFloppy ? teacher.env.dialogs.answerYes() : teacher.env.dialogs.answerNo();
    teacher.form->restoreItem->trigger();
    QCOMPARE(teacher.env.dialogs.texts(), (QStringList{askFloppy, notReady}));
    QCOMPARE(shownWith, (QStringList{askFloppy, notReady}));
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("backup")));
}

void BackupFlowsTest::restoreFromLocalBackup() {
    Teacher teacher;
    // Exit with Yes makes the local backup of the data as it stands.
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);
    QVERIFY(teacher.ended());
    // The data folder equals the local copy at this point, so this snapshot is what a restore
    // should bring back.
    const QMap<QString, QByteArray> backedUpData = teacher.data();

    // After the backup the teacher changes a grade and adds a class.
    teacher.restart();
    teacher.env.writeFile(dataFolder + QStringLiteral("\\Math 7\\Ann Lee.txt"),
                          "\"Quiz 1\",\" 12\"\r\n");
    Standards::Settings changed;
    changed.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")}};
    teacher.env.writeFile(dataFolder + QStringLiteral("\\Math 7\\") + Standards::fileName(),
                          Standards::encode(changed));
    teacher.env.writeFile(dataFolder + QStringLiteral("\\New class\\students.txt"), "\"Cy\"\r\n");
    // The class's codes file (share 20) and the student ID change as well, so the check below also
    // covers side files being restored.
    teacher.env.writeFile(Attendance::CodesFile::path(Paths::classPath(QStringLiteral("Math 7"))),
                          *Attendance::CodesFile::encode({{}, 20}));
    teacher.env.writeFile(
        StudentDetails::path(Paths::classPath(QStringLiteral("Math 7"))),
        *StudentDetails::encode({{QStringLiteral("Ann Lee"), {QStringLiteral("S-2"), {}, {}}}}));
    bool windowShownForMessage = false;
    teacher.env.dialogs.whileShown = [&](const DialogRecord& box) {
        if (box.text == restored)
            windowShownForMessage = backupWindowVisible();
    };
    // No chooses the local backup.
    teacher.env.dialogs.answerNo();
    teacher.form->restoreItem->trigger();

    // The success message also uses the Critical icon.
    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{
                 question(askFloppy, QStringLiteral("Tallivox"), MsgButtons::YesNoCancel),
                 msg(restored, MsgIcon::Critical)}));
    // Starts false, so this fails unless the hook saw the message with the window on screen.
    QVERIFY(windowShownForMessage);
    // A successful restore ends the program.
    QVERIFY(teacher.ended());
    // Restored files replace the changed ones; what only the data folder holds stays.
    QMap<QString, QByteArray> expected = backedUpData;
    // The class added after the backup remains, because restore deletes nothing.
    expected.insert(QStringLiteral("New class/"), {});
    expected.insert(QStringLiteral("New class/students.txt"), "\"Cy\"\r\n");
    QCOMPARE(teacher.data(), expected);
}

void BackupFlowsTest::restoreFromFloppy() {
    Teacher teacher;
    teacher.env.insertFloppy();
    // The floppy copy lists only a different class.
    teacher.env.writeFile(floppyCopy + QStringLiteral("\\classes.txt"), "\"Art\"\r\n");
    teacher.env.writeFile(floppyCopy + QStringLiteral("\\Art\\students.txt"), "\"Di\"\r\n");
    // Starts true, so the check below fails unless the hook saw the message with the window gone.
    bool windowShownForMessage = true;
    teacher.env.dialogs.whileShown = [&](const DialogRecord& box) {
        if (box.text == restored)
            windowShownForMessage = backupWindowVisible();
    };
    teacher.env.dialogs.answerYes();
    teacher.form->restoreItem->trigger();

    QCOMPARE(teacher.env.dialogs.transcript(),
             (QList<DialogRecord>{
                 question(askFloppy, QStringLiteral("Tallivox"), MsgButtons::YesNoCancel),
                 msg(restored, MsgIcon::Critical)}));
    // Unlike the local restore, the window is gone by the time the floppy message shows.
    QVERIFY(!windowShownForMessage);
    QVERIFY(teacher.ended());
    QCOMPARE(teacher.env.readFile(dataFolder + QStringLiteral("\\classes.txt")),
             QByteArray("\"Art\"\r\n"));
    QCOMPARE(teacher.env.readFile(dataFolder + QStringLiteral("\\Art\\students.txt")),
             QByteArray("\"Di\"\r\n"));
    // Files that only the data folder holds are kept, even when the restored class list no longer
    // names their class.
    QCOMPARE(teacher.env.readFile(dataFolder + QStringLiteral("\\Math 7\\students.txt")),
             QByteArray("\"Ann Lee\"\r\n"));
}

void BackupFlowsTest::restoreMakesRemovedDataFolderAgain() {
    Teacher teacher;
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);
    const QMap<QString, QByteArray> backedUpData = teacher.data();

    teacher.restart();
    // The whole data folder is removed before restoring.
    QVERIFY(QDir(teacher.env.host(dataFolder)).removeRecursively());
    teacher.env.dialogs.answerNo();
    teacher.form->restoreItem->trigger();

    // The flow runs as usual, and the folder is made again with the backed-up contents.
    QCOMPARE(teacher.env.dialogs.texts(), (QStringList{askFloppy, restored}));
    QCOMPARE(teacher.data(), backedUpData);
}

// Leaving the question restores nothing, from either backup, and the program goes on.
void BackupFlowsTest::restoreCancelledRestoresNothing() {
    Teacher teacher;
    teacher.env.dialogs.answerYes();
    QTest::mouseClick(teacher.form->exitButton, Qt::LeftButton);
    teacher.restart();
    teacher.env.writeFile(dataFolder + QStringLiteral("\\Math 7\\Ann Lee.txt"),
                          "\"Quiz 1\",\" 12\"\r\n");
    const QMap<QString, QByteArray> changed = teacher.data();
    // Cancel on the three-button question.
    teacher.env.dialogs.answerCancel();
    teacher.form->restoreItem->trigger();

    // Only the question was shown.
    QCOMPARE(teacher.env.dialogs.texts(), QStringList{askFloppy});
    QCOMPARE(teacher.data(), changed);
    QVERIFY(!teacher.ended());
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("backup")));
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("Form1")));
}

// QTEST_MAIN supplies main() with the QApplication the windows need.
QTEST_MAIN(BackupFlowsTest)
#include "tst_backup_flows.moc"
