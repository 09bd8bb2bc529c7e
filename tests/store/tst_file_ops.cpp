/*
 * Tests FileOps on logical Windows-style paths that a StoreEnv maps onto a host folder. init
 * builds a fresh class folder before each test function and each data row, so rows that delete or
 * rename never see another row's changes. Most rows pair a path with the failure number
 * failureNumberOf should give, 0 for success, then check the outcome through FileOps or by listing
 * the host folder. Two tests open a Drives::ListingScope and check that the folders it keeps
 * change neither any answer nor the count of open descriptors.
 */
#include "drives.h"
#include "file_ops.h"
#include "store_checks.h"
#include "store_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The existence test and the file and folder operations with their failure numbers.
class FileOpsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void existenceTest_data();
    void existenceTest();
    void readsAlikeInAListingScope_data();
    void readsAlikeInAListingScope();
    void keptFoldersAreLetGo();
    void makeFolder_data();
    void makeFolder();
    void removeFolder_data();
    void removeFolder();
    void deleteFiles_data();
    void deleteFiles();
    void deleteStopsAtReadOnlyFile();
    void rename_data();
    void rename();

private:
    std::unique_ptr<StoreEnv> env;
};

namespace {
// Both paths end in a backslash so a name can be appended directly; math is the class folder that
// init makes.
const QString data = QStringLiteral("c:\\program files\\tvdata\\");
const QString math = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// Lists what the host holds: every entry, hidden ones and folders included, sorted by name, so a
// comparison shows leftovers that FileOps would not report.
QStringList filesIn(const StoreEnv& env, const QString& logicalFolder) {
    return QDir(env.host(logicalFolder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

void FileOpsTest::init() {
    env = std::make_unique<StoreEnv>();
    env->makeClasses({QStringLiteral("Math 7")});
    // Each entry is its own case: students.txt has content, Ann Lee.txt is empty, .hidden.txt is
    // hidden by its dot, and sub.txt is a folder with a file-like name.
    env->writeFile(math + QStringLiteral("students.txt"), "\"Ann Lee\"\r\n");
    env->writeFile(math + QStringLiteral("Ann Lee.txt"), QByteArray());
    env->writeFile(math + QStringLiteral(".hidden.txt"), QByteArray());
    env->makeFolder(math + QStringLiteral("sub.txt"));
    // outside.txt lies in the environment's root, above every logical drive, and opening it
    // WriteOnly creates it empty; the out-of-the-drive row needs it present, so that false shows
    // the path was kept in rather than that the file was missing.
    QFile outside(env->root() + QStringLiteral("/outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
}

void FileOpsTest::cleanup() {
    env.reset();
}

void FileOpsTest::existenceTest_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::newRow("ordinary file") << math + QStringLiteral("students.txt") << true;
    QTest::newRow("empty file") << math + QStringLiteral("Ann Lee.txt") << true;
    // Only visible plain files count: folders with or without a trailing backslash, a folder with
    // a file-like name, hidden files and an unready drive all give false, and none of them may
    // throw.
    QTest::newRow("class folder") << data + QStringLiteral("Math 7") << false;
    QTest::newRow("class folder with backslash") << math << false;
    QTest::newRow("folder named like a file") << math + QStringLiteral("sub.txt") << false;
    QTest::newRow("hidden file") << math + QStringLiteral(".hidden.txt") << false;
    QTest::newRow("missing file") << math + QStringLiteral("print.txt") << false;
    QTest::newRow("missing folder") << data + QStringLiteral("Gone\\students.txt") << false;
    QTest::newRow("drive not ready") << QStringLiteral("a:\\tvdata\\classes.txt") << false;
    // Three .. steps climb from tvdata past c:\; the rows expect a climb back in through c\program
    // files\tvdata to find classes.txt, and outside.txt beyond the drive to stay unseen.
    QTest::newRow("back into the drive")
        << data + QStringLiteral("..\\..\\..\\c\\program files\\tvdata\\classes.txt") << true;
    QTest::newRow("out of the drive") << data + QStringLiteral("..\\..\\..\\outside.txt") << false;
}

void FileOpsTest::existenceTest() {
    QFETCH(QString, path);
    QFETCH(bool, found);
    QCOMPARE(FileOps::exists(path), found);
}

void FileOpsTest::readsAlikeInAListingScope_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("ordinary file") << math + QStringLiteral("students.txt");
    QTest::newRow("other spelling") << math + QStringLiteral("ANN LEE.TXT");
    QTest::newRow("missing file") << math + QStringLiteral("print.txt");
    QTest::newRow("hidden file") << math + QStringLiteral(".hidden.txt");
    QTest::newRow("folder named like a file") << math + QStringLiteral("sub.txt");
    QTest::newRow("link to a file") << math + QStringLiteral("link.txt");
    QTest::newRow("dangling link") << math + QStringLiteral("gone.txt");
    QTest::newRow("back into the folder") << math + QStringLiteral("..\\Math 7\\students.txt");
}

void FileOpsTest::readsAlikeInAListingScope() {
    // Once a file of a folder was read in a listing scope, the folder is not looked at again
    // for the next files: every answer must still be the one given without a scope.
    QFETCH(QString, path);
    const QString folder = env->host(math);
    // link.txt points at students.txt and gone.txt at a none.txt that is never made, so one row
    // reads through a link and one through a dangling link.
    QVERIFY(
        QFile::link(folder + QStringLiteral("students.txt"), folder + QStringLiteral("link.txt")));
    QVERIFY(QFile::link(folder + QStringLiteral("none.txt"), folder + QStringLiteral("gone.txt")));
    // Puts what both reads report into one string: readFileIfPresent's text or absent with its
    // failure number, then readFile's text with its number. A throw leaves the text empty, so
    // failing rows compare as well.
    const auto outcome = [&] {
        QString told;
        const int ifPresent = failureNumberOf([&] {
            const std::optional<QByteArray> bytes = FileOps::readFileIfPresent(path);
            told = bytes ? QString::fromUtf8(*bytes) : QStringLiteral("absent");
        });
        QByteArray read;
        const int whole = failureNumberOf([&] { read = FileOps::readFile(path); });
        return QStringLiteral("%1 %2 / %3 %4")
            .arg(told)
            .arg(ifPresent)
            .arg(QString::fromUtf8(read))
            .arg(whole);
    };
    const QString withoutScope = outcome();
    const Drives::ListingScope scope;
    // Reading a file of Math 7 first makes the scope keep the folder before the row's path is
    // looked up; the outcome is then taken twice, so the reads of the first round are themselves
    // kept.
    FileOps::readFile(math + QStringLiteral("Ann Lee.txt"));
    QCOMPARE(outcome(), withoutScope);
    QCOMPARE(outcome(), withoutScope);
}

void FileOpsTest::keptFoldersAreLetGo() {
    // A folder read from in a listing scope is held open while it is kept: it must be let go
    // when another spelling keeps it anew, when the store changes a folder and when the scope
    // ends, so that no open folder is left behind.
    const auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    const qsizetype before = openFiles();
    {
        const Drives::ListingScope scope;
        // Each round reads by one spelling, asks for a missing name, reads by another spelling and
        // back, then makes and removes a folder, so the respelling and folder-change cases each
        // run three times.
        for (int round = 0; round < 3; ++round) {
            FileOps::readFile(math + QStringLiteral("students.txt"));
            QVERIFY(!FileOps::readFileIfPresent(math + QStringLiteral("Ann Leeab.txt")));
            FileOps::readFile(math + QStringLiteral("ANN LEE.TXT"));
            FileOps::readFile(math + QStringLiteral("students.txt"));
            FileOps::makeFolder(math + QStringLiteral("Art"));
            FileOps::removeFolder(math + QStringLiteral("Art"));
        }
        // A last read leaves a folder kept when the scope ends, so the end of the scope is what
        // must let it go.
        FileOps::readFile(math + QStringLiteral("students.txt"));
    }
    QCOMPARE(openFiles(), before);
}

void FileOpsTest::makeFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure");
    // A trailing backslash names the same folder; an existing folder or a file in the way gives
    // PathFileAccess, and a missing parent gives PathNotFound, so only the last level is made.
    QTest::newRow("new class") << data + QStringLiteral("Art") << 0;
    QTest::newRow("new class with backslash") << data + QStringLiteral("Art\\") << 0;
    QTest::newRow("exists already") << data + QStringLiteral("Math 7") << int(PathFileAccess);
    QTest::newRow("a file there") << math + QStringLiteral("students.txt") << int(PathFileAccess);
    QTest::newRow("parent missing") << data + QStringLiteral("Gone\\Art") << int(PathNotFound);
    QTest::newRow("drive not ready") << QStringLiteral("a:\\tvdata") << int(DiskNotReady);
}

void FileOpsTest::makeFolder() {
    QFETCH(QString, path);
    QFETCH(int, failure);
    QCOMPARE(failureNumberOf([&] { FileOps::makeFolder(path); }), failure);
    if (failure == 0)
        QVERIFY(FileOps::folderExists(path));
}

void FileOpsTest::removeFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure");
    QTest::newRow("empty folder") << math + QStringLiteral("sub.txt") << 0;
    QTest::newRow("holds files") << data + QStringLiteral("Math 7") << int(PathFileAccess);
    QTest::newRow("missing") << data + QStringLiteral("Gone") << int(PathNotFound);
}

void FileOpsTest::removeFolder() {
    QFETCH(QString, path);
    QFETCH(int, failure);
    QCOMPARE(failureNumberOf([&] { FileOps::removeFolder(path); }), failure);
    // The folder should remain only where removal was refused for holding files: gone after
    // success and still missing after PathNotFound.
    QCOMPARE(FileOps::folderExists(path), failure == int(PathFileAccess));
}

void FileOpsTest::deleteFiles_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("left");
    // *.* removes noext too although it has no dot, but leaves the hidden file and the sub.txt
    // folder.
    QTest::newRow("every file") << math + QStringLiteral("*.*") << 0
                                << QStringList{QStringLiteral(".hidden.txt"),
                                               QStringLiteral("sub.txt")};
    QTest::newRow("one name") << math + QStringLiteral("Ann Lee.txt") << 0
                              << QStringList{QStringLiteral(".hidden.txt"), QStringLiteral("noext"),
                                             QStringLiteral("students.txt"),
                                             QStringLiteral("sub.txt")};
    QTest::newRow("no match") << math + QStringLiteral("*.doc") << int(FileNotFound)
                              << QStringList{QStringLiteral(".hidden.txt"),
                                             QStringLiteral("Ann Lee.txt"), QStringLiteral("noext"),
                                             QStringLiteral("students.txt"),
                                             QStringLiteral("sub.txt")};
    QTest::newRow("folder missing")
        << data + QStringLiteral("Gone\\*.*") << int(PathNotFound) << QStringList{};
}

void FileOpsTest::deleteFiles() {
    QFETCH(QString, pattern);
    QFETCH(int, failure);
    QFETCH(QStringList, left);
    env->writeFile(math + QStringLiteral("noext"), "x");
    QCOMPARE(failureNumberOf([&] { FileOps::deleteFiles(pattern); }), failure);
    if (!left.isEmpty())
        QCOMPARE(filesIn(*env, math), left);
}

void FileOpsTest::deleteStopsAtReadOnlyFile() {
    const QString readOnly = math + QStringLiteral("print.txt");
    env->writeFile(readOnly, "x");
    // Only the owner's read bit is left. A POSIX unlink does not look at the file's own write bit,
    // so the expected PathFileAccess has to come from FileOps rather than from the system.
    QFile::setPermissions(env->host(readOnly), QFileDevice::ReadOwner);
    QCOMPARE(failureNumberOf([&] { FileOps::deleteFiles(math + QStringLiteral("*.*")); }),
             int(PathFileAccess));
    // Nothing went, not even the files before it.
    QCOMPARE(filesIn(*env, math),
             (QStringList{QStringLiteral(".hidden.txt"), QStringLiteral("Ann Lee.txt"),
                          QStringLiteral("print.txt"), QStringLiteral("students.txt"),
                          QStringLiteral("sub.txt")}));
}

void FileOpsTest::rename_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("failure");
    // A rename may move a file into another folder but does not replace an existing target, which
    // gives FileAlreadyExists; a missing target folder gives PathNotFound.
    QTest::newRow("to a new name")
        << math + QStringLiteral("Ann Lee.txt") << math + QStringLiteral("Ann Ray.txt") << 0;
    QTest::newRow("into another folder")
        << math + QStringLiteral("Ann Lee.txt") << data + QStringLiteral("moved.txt") << 0;
    QTest::newRow("source missing")
        << math + QStringLiteral("None.txt") << math + QStringLiteral("x.txt") << int(FileNotFound);
    QTest::newRow("target exists")
        << math + QStringLiteral("Ann Lee.txt") << math + QStringLiteral("students.txt")
        << int(FileAlreadyExists);
    QTest::newRow("target folder missing")
        << math + QStringLiteral("Ann Lee.txt") << data + QStringLiteral("Gone\\x.txt")
        << int(PathNotFound);
}

void FileOpsTest::rename() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, failure);
    QCOMPARE(failureNumberOf([&] { FileOps::rename(from, to); }), failure);
    // The source should be gone after success, still there after a refusal and absent when it
    // never existed; for example, target exists gives FileAlreadyExists, which is neither 0 nor
    // FileNotFound, so Ann Lee.txt stays.
    QCOMPARE(FileOps::exists(from), failure != 0 && failure != int(FileNotFound));
    if (failure == 0)
        QVERIFY(FileOps::exists(to));
}

QTEST_MAIN(FileOpsTest)
#include "tst_file_ops.moc"
