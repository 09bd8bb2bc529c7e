#include "drives.h"
#include "file_ops.h"
#include "record_files.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>
#include <chrono>
#include <filesystem>

// Logical paths map to folders below the drive root; the file names of a class are built
// from its name and the student's.
class DrivesTest : public QObject {
    Q_OBJECT
private slots:
    void mapsLogicalPaths_data();
    void mapsLogicalPaths();
    void namesMatchTheCaseOnDisk_data();
    void namesMatchTheCaseOnDisk();
    void keptListingsFollowTheFolder();
    void listingsKeptBetweenSteps();
    void floppyDriveNotReady();
    void refusesPathsOutOfTheDrive_data();
    void refusesPathsOutOfTheDrive();
    void rootFromEnvironment();
    void classFileNames();
};

void DrivesTest::mapsLogicalPaths_data() {
    QTest::addColumn<QString>("logical");
    QTest::addColumn<QString>("below");
    QTest::newRow("grade file") << QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Lee.txt")
                                << QStringLiteral("/c/program files/tvdata/Math 7/Ann Lee.txt");
    QTest::newRow("folder keeps its slash")
        << QStringLiteral("c:\\tvbackup\\") << QStringLiteral("/c/tvbackup/");
    QTest::newRow("capital drive letter")
        << QStringLiteral("C:\\tvbackup") << QStringLiteral("/c/tvbackup");
    QTest::newRow("drive root") << QStringLiteral("c:\\") << QStringLiteral("/c/");
    QTest::newRow("dot dot that stays inside")
        << QStringLiteral("c:\\program files\\tvdata\\Math 7\\..\\classes.txt")
        << QStringLiteral("/c/program files/tvdata/Math 7/../classes.txt");
}

void DrivesTest::mapsLogicalPaths() {
    QFETCH(QString, logical);
    QFETCH(QString, below);
    StoreEnv env;
    QCOMPARE(Drives::hostPath(logical), env.root() + below);
}

void DrivesTest::namesMatchTheCaseOnDisk_data() {
    QTest::addColumn<QString>("logical");
    QTest::addColumn<QString>("below");
    // A data folder made on Windows, where "math 7" and "Math 7" are one folder.
    QTest::newRow("class folder in another case")
        << QStringLiteral("c:\\program files\\tvdata\\math 7\\students.txt")
        << QStringLiteral("/c/program files/tvdata/Math 7/students.txt");
    QTest::newRow("file in another case")
        << QStringLiteral("c:\\program files\\tvdata\\Math 7\\ann lee.txt")
        << QStringLiteral("/c/program files/tvdata/Math 7/Ann Lee.txt");
    QTest::newRow("new file keeps its spelling in the folder found")
        << QStringLiteral("c:\\Program Files\\TVDATA\\MATH 7\\Bob.txt")
        << QStringLiteral("/c/program files/tvdata/Math 7/Bob.txt");
    QTest::newRow("folder with its slash") << QStringLiteral("c:\\program files\\tvdata\\MATH 7\\")
                                           << QStringLiteral("/c/program files/tvdata/Math 7/");
    // Two files that Windows would take for one: the first in plain order, whatever order the
    // system lists them in.
    QTest::newRow("of two spellings the first")
        << QStringLiteral("c:\\program files\\tvdata\\Math 7\\cy.txt")
        << QStringLiteral("/c/program files/tvdata/Math 7/CY.txt");
}

void DrivesTest::namesMatchTheCaseOnDisk() {
    QFETCH(QString, logical);
    QFETCH(QString, below);
    StoreEnv env;
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\Math 7\\students.txt"), "");
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Lee.txt"), "");
    for (const char* name : {"Cy.txt", "CY.txt", "cY.txt"})
        QFile(env.root() + QStringLiteral("/c/program files/tvdata/Math 7/") + QLatin1String(name))
            .open(QIODevice::WriteOnly);
    QCOMPARE(Drives::hostPath(logical), env.root() + below);
    // Kept listings give the same names, the first time and again.
    const Drives::ListingScope scope;
    QCOMPARE(Drives::hostPath(logical), env.root() + below);
    QCOMPARE(Drives::hostPath(logical), env.root() + below);
}

void DrivesTest::keptListingsFollowTheFolder() {
    StoreEnv env;
    const QString folder = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
    env.writeFile(folder + QStringLiteral("students.txt"), "");
    const Drives::ListingScope scope;
    const QString below = env.root() + QStringLiteral("/c/program files/tvdata/Math 7/");
    QCOMPARE(Drives::hostPath(folder + QStringLiteral("ann leeab.txt")),
             below + QStringLiteral("ann leeab.txt"));
    // Made by this program: found at once, whatever the clock says of the folder.
    RecordFiles::createEmpty(folder + QStringLiteral("Ann Leeab.txt"));
    QCOMPARE(Drives::hostPath(folder + QStringLiteral("ann leeab.txt")),
             below + QStringLiteral("Ann Leeab.txt"));
    // Made by another program: found once the folder's time has moved on.
    env.writeFile(folder + QStringLiteral("Bob.txt"), "");
    const std::filesystem::path hostFolder = below.toStdString();
    std::filesystem::last_write_time(hostFolder, std::filesystem::last_write_time(hostFolder) +
                                                     std::chrono::seconds(5));
    QCOMPARE(Drives::hostPath(folder + QStringLiteral("BOB.TXT")),
             below + QStringLiteral("Bob.txt"));
}

void DrivesTest::listingsKeptBetweenSteps() {
    StoreEnv env;
    const QString folder = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
    env.writeFile(folder + QStringLiteral("students.txt"), "");
    const QString below = env.root() + QStringLiteral("/c/program files/tvdata/Math 7/");
    const std::filesystem::path hostFolder = below.toStdString();
    const auto setBack = [&hostFolder](std::chrono::seconds by) {
        std::filesystem::last_write_time(hostFolder,
                                         std::filesystem::last_write_time(hostFolder) - by);
    };
    const auto found = [&folder, &below](const char* asked) {
        return Drives::hostPath(folder + QLatin1String(asked)).mid(below.size());
    };

    // Listed in the same tick as the folder's last change: another program's file added in
    // that tick, which leaves the folder's time as it was, is still found.
    QCOMPARE(found("bob.txt"), QStringLiteral("bob.txt"));
    const auto tick = std::filesystem::last_write_time(hostFolder);
    env.writeFile(folder + QStringLiteral("Bob.txt"), "");
    std::filesystem::last_write_time(hostFolder, tick);
    QCOMPARE(found("bob.txt"), QStringLiteral("Bob.txt"));

    // Listed long after it: the listing is kept from one step to the next, and takes what the
    // program writes whole into the folder.
    setBack(std::chrono::seconds(10));
    QCOMPARE(found("grading.policy"), QStringLiteral("grading.policy"));
    RecordFiles::writeAll(folder + QStringLiteral("Grading.Policy"), {});
    QCOMPARE(found("grading.policy"), QStringLiteral("Grading.Policy"));
    // ... and loses what the program removes from it, though the folder's time tells nothing.
    const auto beforeRemoval = std::filesystem::last_write_time(hostFolder);
    FileOps::putContents(folder + QStringLiteral("Grading.Policy"), std::nullopt);
    std::filesystem::last_write_time(hostFolder, beforeRemoval);
    QCOMPARE(found("grading.policy"), QStringLiteral("grading.policy"));

    // Within one listing scope (one operation over many files of the folder), a listing taken in
    // the tick of the folder's last change is not taken again at every lookup; the first lookup
    // after the scope takes it again and finds what another program added in that tick.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(hostFolder, now);
    {
        const Drives::ListingScope oneOperation;
        QCOMPARE(found("carl.txt"), QStringLiteral("carl.txt"));
        env.writeFile(folder + QStringLiteral("Carl.txt"), "");
        std::filesystem::last_write_time(hostFolder, now);
        QCOMPARE(found("carl.txt"), QStringLiteral("carl.txt"));
    }
    QCOMPARE(found("carl.txt"), QStringLiteral("Carl.txt"));
}

void DrivesTest::floppyDriveNotReady() {
    StoreEnv env;
    QVERIFY(!Drives::driveReady(Paths::floppyRoot()));
    QCOMPARE(failureNumberOf([] { Drives::hostPath(QStringLiteral("a:\\tvdata")); }),
             int(DiskNotReady));
    QCOMPARE(Drives::hostPathOrEmpty(QStringLiteral("a:\\tvdata")), QString());
    QVERIFY(!FileOps::exists(QStringLiteral("a:\\tvdata\\classes.txt")));
    env.insertFloppy();
    QVERIFY(Drives::driveReady(Paths::floppyRoot()));
    QCOMPARE(Drives::hostPath(QStringLiteral("a:\\tvdata")),
             env.root() + QStringLiteral("/a/tvdata"));
}

void DrivesTest::refusesPathsOutOfTheDrive_data() {
    QTest::addColumn<QString>("className");
    QTest::newRow("up to the drive root's parent") << QStringLiteral("..\\..\\..");
    QTest::newRow("into the other drive") << QStringLiteral("..\\..\\..\\a");
    QTest::newRow("slashes") << QStringLiteral("../../../../etc");
}

void DrivesTest::refusesPathsOutOfTheDrive() {
    // A class name read from a class list that came from elsewhere.
    QFETCH(QString, className);
    StoreEnv env;
    const QString path = Paths::studentsFile(Paths::classPath(className));
    QCOMPARE(failureNumberOf([&] { Drives::hostPath(path); }), int(PathNotFound));
    QVERIFY(!FileOps::exists(path));
}

void DrivesTest::rootFromEnvironment() {
    StoreEnv env;
    QCOMPARE(Drives::root(), env.root());
    const QByteArray saved = qgetenv("TALLIVOX_DRIVES");
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("TALLIVOX_DRIVES");
    qputenv("XDG_DATA_HOME", env.root().toLocal8Bit() + "/xdg");
    const QString fallback = Drives::root();
    qputenv("TALLIVOX_DRIVES", saved);
    qputenv("XDG_DATA_HOME", savedXdg);
    QCOMPARE(fallback, env.root() + QStringLiteral("/xdg/tallivox/drives"));
}

void DrivesTest::classFileNames() {
    const QString classPath = Paths::classPath(QStringLiteral("Math 7"));
    QCOMPARE(classPath, QStringLiteral("c:\\program files\\tvdata\\Math 7\\"));
    QCOMPARE(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Lee.txt"));
    QCOMPARE(Paths::absenceFile(classPath, QStringLiteral("Ann Lee")),
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann Leeab.txt"));
    QCOMPARE(Paths::studentsFile(classPath),
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\students.txt"));
    QCOMPARE(Paths::masterGradesFile(classPath),
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\mastergrades2.txt"));
    QCOMPARE(Paths::reportFile(classPath),
             QStringLiteral("c:\\program files\\tvdata\\Math 7\\print.txt"));
    QCOMPARE(Paths::classesFile(), QStringLiteral("c:\\program files\\tvdata\\classes.txt"));
    QCOMPARE(Paths::calendarFile(), QStringLiteral("c:\\program files\\tvdata\\calender.txt"));
    QCOMPARE(Paths::backupRoot(), QStringLiteral("c:\\tvbackup\\"));
}

QTEST_MAIN(DrivesTest)
#include "tst_drives.moc"
