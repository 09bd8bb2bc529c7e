/*
 * Tests that drive a: is resolved from the strongest of three sources, which are the
 * TALLIVOX_DRIVES variable, an "a" folder or link under the drive root, and a folder chosen
 * through BackupDrive::choose, and that a chosen drive counts as ready only while it can be
 * reached. Each test row builds its own Account, so the environment variables and settings start
 * fresh each time.
 */
#include "backup_drive.h"
#include "drives.h"
#include "store_checks.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A teacher's account as the installed program meets it: no TALLIVOX_DRIVES, the drives below
// $XDG_DATA_HOME and the settings in a folder of their own.
struct Account {
    // Every path of the row lives below this folder, and the folder is removed when the Account
    // goes out of scope.
    QTemporaryDir home;

    Account() {
        // A row that sets the variable leaves it set, so each new Account clears it before the
        // next row reads the drive root.
        qunsetenv("TALLIVOX_DRIVES");
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        // Redirects the settings that BackupDrive::choose writes, so that a choice made in one row
        // is lost along with that row's temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.path() + QStringLiteral("/config"));
        // The drive root must exist before QFile::link can place a link named "a" inside it.
        QDir().mkpath(driveRoot());
    }
    QString driveRoot() const { return home.path() + QStringLiteral("/data/tallivox/drives"); }
    // Creates the folder if it is missing and returns its path, so a caller can use it right away
    // as a link target or a choice.
    QString folder(const QString& name) const {
        const QString path = home.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
};

using Source = Drives::FloppySource;
} // namespace

// Needed so that QTest::addColumn<Source> can carry the enum through the data table.
Q_DECLARE_METATYPE(Drives::FloppySource)

// Drive a: is the folder the teacher chose, unless $TALLIVOX_DRIVES or a drive folder "a" made
// by hand says otherwise; a choice that is not there is a drive that is not ready.
class BackupDriveTest : public QObject {
    Q_OBJECT
private slots:
    void driveAComesFromTheStrongestSource_data();
    void driveAComesFromTheStrongestSource();
    void aDriveCountsOnlyWhileMounted_data();
    void aDriveCountsOnlyWhileMounted();
};

void BackupDriveTest::driveAComesFromTheStrongestSource_data() {
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QString>("driveFolderA"); // what <root>/a is: none, folder, link, dangling
    QTest::addColumn<QString>("choice");       // none, present, unplugged
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("hostOfA"); // "a", "chosen", or "" for not ready

    QTest::newRow("nothing chosen") << false << "none"
                                    << "none" << Source::NotChosen << "";
    QTest::newRow("chosen folder") << false << "none"
                                   << "present" << Source::Chosen << "chosen";
    QTest::newRow("chosen folder unplugged") << false << "none"
                                             << "unplugged" << Source::Chosen << "";
    QTest::newRow("link wins") << false << "link"
                               << "present" << Source::Link << "a";
    QTest::newRow("folder a wins") << false << "folder"
                                   << "present" << Source::Link << "a";
    QTest::newRow("dangling link wins, not ready") << false << "dangling"
                                                   << "present" << Source::Link << "";
    QTest::newRow("variable wins, not ready") << true << "none"
                                              << "present" << Source::DrivesVariable << "";
    QTest::newRow("variable wins with its own a") << true << "folder"
                                                  << "present" << Source::DrivesVariable << "a";
}

void BackupDriveTest::driveAComesFromTheStrongestSource() {
    QFETCH(bool, variableSet);
    QFETCH(QString, driveFolderA);
    QFETCH(QString, choice);
    QFETCH(Source, source);
    QFETCH(QString, hostOfA);
    Account account;
    QString root = account.driveRoot();
    // Once the variable is set, the drive root moves to the "variable" folder, so any "a" made
    // below belongs to that root and a chosen folder no longer counts.
    if (variableSet) {
        root = account.folder(QStringLiteral("variable"));
        qputenv("TALLIVOX_DRIVES", root.toLocal8Bit());
    }
    const QString stick = account.folder(QStringLiteral("stick"));
    const QString a = root + QStringLiteral("/a");
    if (driveFolderA == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(a));
    if (driveFolderA == QStringLiteral("link"))
        QVERIFY(QFile::link(stick, a));
    if (driveFolderA == QStringLiteral("dangling"))
        QVERIFY(QFile::link(account.home.path() + QStringLiteral("/unplugged"), a));
    const QString chosen = account.folder(QStringLiteral("chosen folder"));
    if (choice != QStringLiteral("none"))
        BackupDrive::choose({chosen, QStringLiteral("chosen folder"), false});
    // Removing the folder after choosing it stands for an unplugged stick: the source stays Chosen
    // but the drive is no longer ready.
    if (choice == QStringLiteral("unplugged"))
        QVERIFY(QDir(chosen).removeRecursively());

    QCOMPARE(Drives::floppySource(), source);
    const QString logical = QStringLiteral("a:\\tvdata\\classes.txt");
    // A drive that is not ready must fail both ways: driveReady is false and hostPath raises
    // DiskNotReady.
    if (hostOfA.isEmpty()) {
        QVERIFY(!Drives::driveReady(Paths::floppyRoot()));
        QCOMPARE(failureNumberOf([&] { Drives::hostPath(logical); }), int(DiskNotReady));
        return;
    }
    // For a link, the expected path keeps root/a and is not resolved to the stick's folder. In the
    // row "link wins" it is <root>/a/tvdata/classes.txt.
    const QString expected = hostOfA == QStringLiteral("chosen") ? chosen : a;
    QCOMPARE(Drives::hostPath(logical), expected + QStringLiteral("/tvdata/classes.txt"));
}

void BackupDriveTest::aDriveCountsOnlyWhileMounted_data() {
    QTest::addColumn<QString>("folder"); // "/" is always a mount point, a fresh folder never
    QTest::addColumn<bool>("wholeDrive");
    QTest::addColumn<bool>("ready");
    QTest::newRow("drive mounted") << "/" << true << true;
    // The temporary folder exists but is never a mount point, so a whole drive there is refused.
    QTest::newRow("mount folder left behind") << "empty" << true << false;
    QTest::newRow("mount folder gone") << "gone" << true << false;
    QTest::newRow("plain folder") << "empty" << false << true;
    QTest::newRow("plain folder gone") << "gone" << false << false;
    // An empty folder string means nothing was chosen, and it is not ready even as a plain folder.
    QTest::newRow("nothing chosen") << "" << false << false;
}

void BackupDriveTest::aDriveCountsOnlyWhileMounted() {
    QFETCH(QString, folder);
    QFETCH(bool, wholeDrive);
    QFETCH(bool, ready);
    // The folder must outlive the comparison. For the "gone" row, a child path below it is used
    // that is never created.
    QTemporaryDir dir;
    if (folder == QStringLiteral("empty"))
        folder = dir.path();
    if (folder == QStringLiteral("gone"))
        folder = dir.path() + QStringLiteral("/gone");
    QCOMPARE(BackupDrive::isReady({folder, QStringLiteral("STICK"), wholeDrive}), ready);
}

QTEST_GUILESS_MAIN(BackupDriveTest)
#include "tst_backup_drive.moc"
