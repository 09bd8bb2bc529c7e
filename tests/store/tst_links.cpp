#include "drives.h"
#include "folder_copy.h"
#include "record_files.h"
#include "record_reader.h"
#include "store_checks.h"
#include "store_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Symbolic links below a drive folder are never followed, for reading or for writing: the step
// is refused with a message that names the link, and nothing outside the drive folders changes.
// A drive folder itself may be a link (drive a: on a stick).
namespace {
const QString dataFolder = QStringLiteral("c:\\program files\\tvdata");
const QString math = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

void makeData(const StoreEnv& env) {
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(math + QStringLiteral("students.txt"), "\"Ann\"\r\n");
    env.writeFile(math + QStringLiteral("Ann.txt"), "\"Quiz 1\",\" 8\"\r\n");
    env.makeFolder(QStringLiteral("c:\\tvbackup"));
    env.insertFloppy();
}

// A folder outside every drive, holding files named like the program's own.
QString makeOutside(const StoreEnv& env) {
    const QString outside = env.root() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    for (const char* name : {"classes.txt", "students.txt", "secret.txt"}) {
        QFile file(outside + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("\"outside\"\r\n");
    }
    return outside;
}

void run(const QString& step) {
    if (step == QStringLiteral("backup to a:"))
        FolderCopy::getFolder(dataFolder).copy(QStringLiteral("a:\\"));
    else if (step == QStringLiteral("backup to c:\\tvbackup"))
        FolderCopy::getFolder(dataFolder).copy(QStringLiteral("c:\\tvbackup\\"));
    else if (step == QStringLiteral("restore from a:"))
        FolderCopy::getFolder(QStringLiteral("a:\\tvdata\\")).copy(dataFolder);
    else if (step == QStringLiteral("append"))
        RecordFiles::append(math + QStringLiteral("students.txt"), {Value::text(u"Bo"_qs)});
    else if (step == QStringLiteral("removal"))
        RecordFiles::removeRecords(math + QStringLiteral("students.txt"), u"Ann"_qs,
                                   {ValueKind::Text});
    else if (step == QStringLiteral("read"))
        RecordReader(math + QStringLiteral("students.txt")).readText();
    else if (step == QStringLiteral("read classes"))
        RecordReader(Paths::classesFile()).readText();
    else
        QFAIL("unknown step");
}
} // namespace

class LinksTest : public QObject {
    Q_OBJECT
private slots:
    void linksAreRefused_data();
    void linksAreRefused();
    void driveFolderMayBeALink();
};

void LinksTest::linksAreRefused_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("step");
    const QString file = QStringLiteral("classes.txt");
    const QString folder = QString();
    const struct {
        const char* row;
        QString link;
        QString target;
        QString step;
    } cases[] = {
        {"backup over a file link", u"a:\\tvdata\\classes.txt"_qs, file, u"backup to a:"_qs},
        {"backup into a folder link", u"a:\\tvdata"_qs, folder, u"backup to a:"_qs},
        {"backup into a linked backup folder", u"c:\\tvbackup"_qs, folder,
         u"backup to c:\\tvbackup"_qs},
        {"backup over a link in an old backup", u"c:\\tvbackup\\tvdata\\Math 7\\secret.txt"_qs,
         u"secret.txt"_qs, u"backup to c:\\tvbackup"_qs},
        {"backup of a link in the data", math + u"secret.txt"_qs, u"secret.txt"_qs,
         u"backup to a:"_qs},
        {"backup of a linked data folder", dataFolder, folder, u"backup to a:"_qs},
        {"restore from a folder link", u"a:\\tvdata"_qs, folder, u"restore from a:"_qs},
        {"restore of a file link", u"a:\\tvdata\\classes.txt"_qs, file, u"restore from a:"_qs},
        {"append through a class folder link", math, folder, u"append"_qs},
        {"append to a file link", math + u"students.txt"_qs, u"students.txt"_qs, u"append"_qs},
        {"removal in a file link", math + u"students.txt"_qs, u"students.txt"_qs, u"removal"_qs},
        {"read of a file link", math + u"students.txt"_qs, u"students.txt"_qs, u"read"_qs},
        {"read through a class folder link", math, folder, u"read"_qs},
        {"read through a linked data folder", dataFolder, folder, u"read classes"_qs},
    };
    for (const auto& row : cases)
        QTest::newRow(row.row) << row.link << row.target << row.step;
}

void LinksTest::linksAreRefused() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, step);
    StoreEnv env;
    makeData(env);
    const QString outside = makeOutside(env);
    // A restore needs a backup to restore from.
    env.writeFile(QStringLiteral("a:\\tvdata\\classes.txt"), "\"Math 7\"\r\n");
    const QString linkHost = env.host(link).chopped(link.endsWith(u'\\') ? 1 : 0);
    QFileInfo(linkHost).isDir() ? void(QDir(linkHost).removeRecursively())
                                : void(QFile::remove(linkHost));
    QDir().mkpath(QFileInfo(linkHost).path());
    QVERIFY(QFile::link(outside + (target.isEmpty() ? QString() : u'/' + target), linkHost));
    const auto outsideBefore = tree(outside);
    const auto drivesBefore = tree(env.root());

    QString detail;
    try {
        run(step);
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), int(PermissionDenied));
        detail = error.detail();
    }
    QVERIFY2(detail.contains(QStringLiteral("symbolic link")), qPrintable(detail));
    QCOMPARE(tree(outside), outsideBefore);
    // Not even the program's own files changed, and nothing was left beside them.
    QCOMPARE(tree(env.root()), drivesBefore);
}

void LinksTest::driveFolderMayBeALink() {
    StoreEnv env;
    makeData(env);
    const QString stick = env.root() + QStringLiteral("/media/stick");
    QDir().mkpath(stick);
    QVERIFY(QDir(env.host(QStringLiteral("a:\\"))).removeRecursively());
    QVERIFY(QFile::link(stick, env.root() + QStringLiteral("/a")));

    run(QStringLiteral("backup to a:"));

    QCOMPARE(tree(stick + QStringLiteral("/tvdata")), tree(env.host(dataFolder)));
}

QTEST_MAIN(LinksTest)
#include "tst_links.moc"
