/*
 * Tests FolderCopy, where getFolder takes a folder named by a logical path and copy copies its
 * whole tree, calling an optional progress callback as it goes. Each test builds its own StoreEnv,
 * mostly filled by makeData, and compares folder trees with tree, whose keys are relative paths
 * and whose folders end in a slash. The cases cover where the copy lands, that matching names are
 * replaced while nothing else in the destination is deleted, and which failure number each refusal
 * gives. They also check that an interrupted, full or unreadable copy leaves an existing backup
 * file whole, with no extra files.
 */
#include "drives.h"
#include "folder_copy.h"
#include "store_error.h"
#include "store_env.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// With no trailing backslash, this folder used as a copy destination takes the copied contents
// directly, as in doesNotFollowSymbolicLinks.
const QString dataFolder = QStringLiteral("c:\\program files\\tvdata");

// A data folder with the files of two classes, an empty class folder and a hidden file.
void makeData(const StoreEnv& env) {
    env.writeFile(dataFolder + QStringLiteral("\\classes.txt"),
                  crlf({QStringLiteral("\"Math 7\""), QStringLiteral("\"Art\"")}));
    env.writeFile(dataFolder + QStringLiteral("\\calender.txt"),
                  crlf({QStringLiteral("\" \",\"6/24/2005\",\"Field trip\"")}));
    env.writeFile(dataFolder + QStringLiteral("\\Math 7\\students.txt"),
                  crlf({QStringLiteral("\"Ann Lee\"")}));
    env.writeFile(dataFolder + QStringLiteral("\\Math 7\\Ann Lee.txt"),
                  crlf({QStringLiteral("\"Quiz 1\",\" 85\"")}));
    env.writeFile(dataFolder + QStringLiteral("\\Math 7\\.hidden"), "kept too");
    env.makeFolder(dataFolder + QStringLiteral("\\Art"));
}

// Passes only if step throws a StoreError with this number; a step that returns normally fails the
// test, and any other exception passes through. A failed check returns only from this helper, with
// the test already marked failed.
void expectError(const std::function<void()>& step, int number) {
    try {
        step();
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), number);
        return;
    }
    QFAIL("no failure");
}

// Thrown from a progress callback to stop a copy partway; it is not a StoreError, so the test can
// see that the copy lets it out unchanged.
struct Interrupted {};
} // namespace

class FolderCopyTest : public QObject {
    Q_OBJECT
private slots:
    void copiesWholeFolder_data();
    void copiesWholeFolder();
    void replacesSameNamesAndDeletesNothing();
    void refusesWhatCannotBeCopied_data();
    void refusesWhatCannotBeCopied();
    void interruptedCopyLeavesNoPartialFile();
    void fullDiskLeavesNoPartialFile();
    void unreadableSourceFileLeavesNoPartialFile();
    void doesNotFollowSymbolicLinks();
};

void FolderCopyTest::copiesWholeFolder_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("copyLandsIn");
    QTest::addColumn<bool>("floppy");
    QTest::newRow("into the backup folder")
        << QStringLiteral("c:\\tvbackup\\") << QStringLiteral("c:\\tvbackup\\tvdata") << false;
    QTest::newRow("into the floppy root")
        << QStringLiteral("a:\\") << QStringLiteral("a:\\tvdata") << true;
    QTest::newRow("contents into a folder made for them")
        << QStringLiteral("c:\\restored") << QStringLiteral("c:\\restored") << false;
}

void FolderCopyTest::copiesWholeFolder() {
    QFETCH(QString, destination);
    QFETCH(QString, copyLandsIn);
    QFETCH(bool, floppy);
    StoreEnv env;
    makeData(env);
    if (floppy)
        env.insertFloppy();
    const QString source = env.host(dataFolder);
    const QDateTime changed = QDateTime::fromSecsSinceEpoch(1119600000);
    {
        // Append opens the file for writing without truncating it, and setFileTime needs an open
        // file; the copy must then carry this modification time over.
        QFile file(source + QStringLiteral("/Math 7/Ann Lee.txt"));
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }

    int calls = 0;
    FolderCopy::getFolder(dataFolder).copy(destination, [&] { ++calls; });

    QCOMPARE(tree(env.host(copyLandsIn)), tree(source));
    QVERIFY(tree(source).contains(QStringLiteral("Art/")));
    // The test expects at least as many progress calls as the five files makeData writes.
    QVERIFY(calls >= 5);
    QCOMPARE(
        QFileInfo(env.host(copyLandsIn) + QStringLiteral("/Math 7/Ann Lee.txt")).lastModified(),
        changed);
}

void FolderCopyTest::replacesSameNamesAndDeletesNothing() {
    StoreEnv env;
    makeData(env);
    const QString backup = QStringLiteral("c:\\tvbackup\\tvdata");
    // The backup already holds a stale classes.txt, which should be replaced, plus a file, a class
    // folder and a student file that the source lacks, all of which should be kept.
    env.writeFile(backup + QStringLiteral("\\classes.txt"), "\"Old list\"\r\n");
    env.writeFile(backup + QStringLiteral("\\only in backup.txt"), "stays");
    env.writeFile(backup + QStringLiteral("\\Old class\\students.txt"), "\"Bo\"\r\n");
    env.writeFile(backup + QStringLiteral("\\Math 7\\Old student.txt"), "\"Quiz\",\"1\"\r\n");

    FolderCopy::getFolder(QStringLiteral("c:\\program files\\tvdata\\"))
        .copy(QStringLiteral("c:\\tvbackup\\"));

    QMap<QString, QByteArray> expected = tree(env.host(dataFolder));
    expected.insert(QStringLiteral("only in backup.txt"), "stays");
    expected.insert(QStringLiteral("Old class/"), {});
    expected.insert(QStringLiteral("Old class/students.txt"), "\"Bo\"\r\n");
    expected.insert(QStringLiteral("Math 7/Old student.txt"), "\"Quiz\",\"1\"\r\n");
    QCOMPARE(tree(env.host(backup)), expected);
}

void FolderCopyTest::refusesWhatCannotBeCopied_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("atGetFolder");
    QTest::addColumn<int>("number");
    QTest::newRow("source missing")
        << QStringLiteral("c:\\tvbackup\\tvdata") << dataFolder << true << int(PathNotFound);
    QTest::newRow("source is a file") << QStringLiteral("c:\\program files\\tvdata\\classes.txt")
                                      << QStringLiteral("c:\\x\\") << true << int(PathNotFound);
    QTest::newRow("source drive not ready")
        << QStringLiteral("a:\\tvdata\\") << dataFolder << true << int(DiskNotReady);
    QTest::newRow("destination drive not ready")
        << dataFolder << QStringLiteral("a:\\") << false << int(DiskNotReady);
    // c:\blocked is a file, so the copy's own folder c:\blocked\tvdata cannot be made; in c:\clash
    // the contents go straight in, and classes.txt there is a folder.
    QTest::newRow("a file where the folder goes")
        << dataFolder << QStringLiteral("c:\\blocked\\") << false << int(PathFileAccess);
    QTest::newRow("a folder where a file goes")
        << dataFolder << QStringLiteral("c:\\clash") << false << int(PathFileAccess);
}

void FolderCopyTest::refusesWhatCannotBeCopied() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, atGetFolder);
    QFETCH(int, number);
    StoreEnv env;
    makeData(env);
    env.writeFile(QStringLiteral("c:\\blocked"), "a file");
    env.makeFolder(QStringLiteral("c:\\clash\\classes.txt"));
    if (atGetFolder) {
        expectError([&] { FolderCopy::getFolder(source); }, number);
    } else {
        const FolderCopy::Folder folder = FolderCopy::getFolder(source);
        expectError([&] { folder.copy(destination); }, number);
    }
    QVERIFY(!QFileInfo::exists(env.host(QStringLiteral("c:\\blocked\\tvdata"))));
}

void FolderCopyTest::interruptedCopyLeavesNoPartialFile() {
    StoreEnv env;
    QByteArray large;
    // This builds at least 1 MiB of numbered CRLF lines; the copy has to reach a third progress
    // call for stopMidway to throw.
    for (int i = 0; large.size() < 1024 * 1024; ++i)
        large += QByteArray::number(i) + "\r\n";
    env.writeFile(dataFolder + QStringLiteral("\\print.txt"), large);
    const QString backupFile = QStringLiteral("c:\\tvbackup\\tvdata\\print.txt");
    env.writeFile(backupFile, "old report\r\n");

    int calls = 0;
    const auto stopMidway = [&] {
        if (++calls == 3)
            throw Interrupted{};
    };
    QVERIFY_THROWS_EXCEPTION(
        Interrupted,
        FolderCopy::getFolder(dataFolder).copy(QStringLiteral("c:\\tvbackup\\"), stopMidway));

    // The old backup survives whole, and the folder lists only print.txt with hidden entries
    // included, so no partly written file was left under any name.
    QCOMPARE(env.readFile(backupFile), QByteArray("old report\r\n"));
    QCOMPARE(QDir(env.host(QStringLiteral("c:\\tvbackup\\tvdata")))
                 .entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("print.txt")});

    // Without the interruption the same copy replaces the file whole.
    FolderCopy::getFolder(dataFolder).copy(QStringLiteral("c:\\tvbackup\\"));
    QCOMPARE(env.readFile(backupFile), large);
}

void FolderCopyTest::fullDiskLeavesNoPartialFile() {
    // A file size limit makes every write past it fail as a full floppy disk does.
    StoreEnv env;
    const QByteArray report(6000, 'x');
    env.writeFile(dataFolder + QStringLiteral("\\print.txt"), report);
    const QString backupFile = QStringLiteral("c:\\tvbackup\\tvdata\\print.txt");
    env.writeFile(backupFile, "old report\r\n");
    // The old limit is saved so it can be put back, and SIGXFSZ is ignored so that a write past
    // the limit fails with an error instead of ending the test process.
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    int failure = 0;
    // The failure is caught here rather than checked with expectError, so the limit and handler
    // are put back before any comparison can end the test early.
    try {
        FolderCopy::getFolder(dataFolder).copy(QStringLiteral("c:\\tvbackup\\"));
    } catch (const StoreError& error) {
        failure = error.number();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(failure, int(PathFileAccess));
    QCOMPARE(env.readFile(backupFile), QByteArray("old report\r\n"));
    QCOMPARE(QDir(env.host(QStringLiteral("c:\\tvbackup\\tvdata")))
                 .entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("print.txt")});
}

void FolderCopyTest::unreadableSourceFileLeavesNoPartialFile() {
    if (geteuid() == 0)
        QSKIP("file modes do not keep the superuser from reading");
    StoreEnv env;
    makeData(env);
    const QString backup = QStringLiteral("c:\\tvbackup\\tvdata");
    env.writeFile(backup + QStringLiteral("\\calender.txt"), "old calendar\r\n");
    QFile source(env.host(dataFolder + QStringLiteral("\\calender.txt")));
    QVERIFY(source.setPermissions(QFileDevice::Permissions()));

    expectError([&] { FolderCopy::getFolder(dataFolder).copy(QStringLiteral("c:\\tvbackup\\")); },
                PathFileAccess);

    QVERIFY(source.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(env.readFile(backup + QStringLiteral("\\calender.txt")),
             QByteArray("old calendar\r\n"));
    // classes.txt may already have been copied before the failure and is allowed; any other name,
    // such as a partly written file, fails the check.
    for (const QString& name : QDir(env.host(backup)).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name == QStringLiteral("calender.txt") || name == QStringLiteral("classes.txt"),
                 qPrintable(name));
}

void FolderCopyTest::doesNotFollowSymbolicLinks() {
    StoreEnv env;
    makeData(env);
    // secret.txt lies outside the disk's folder; the disk gets a link to it, a link to its whole
    // folder and one real classes.txt.
    env.writeFile(QStringLiteral("c:\\private\\secret.txt"), "not for the backup");
    env.makeFolder(QStringLiteral("a:\\tvdata"));
    QVERIFY(QFile::link(env.host(QStringLiteral("c:\\private\\secret.txt")),
                        env.host(QStringLiteral("a:\\tvdata\\secret.txt"))));
    QVERIFY(QFile::link(env.host(QStringLiteral("c:\\private")),
                        env.host(QStringLiteral("a:\\tvdata\\private"))));
    env.writeFile(QStringLiteral("a:\\tvdata\\classes.txt"), "\"Math 7\"\r\n");
    // Because dataFolder has no trailing backslash, the disk's classes.txt would replace the data
    // folder's own, so an unchanged tree shows the links were refused before anything was written.
    const QMap<QString, QByteArray> before = tree(env.host(dataFolder));

    // A link on the disk refuses the whole restore: nothing of it reaches the data folder.
    expectError([&] { FolderCopy::getFolder(QStringLiteral("a:\\tvdata\\")).copy(dataFolder); },
                PermissionDenied);
    QCOMPARE(tree(env.host(dataFolder)), before);
}

QTEST_MAIN(FolderCopyTest)
#include "tst_folder_copy.moc"
