/*
 * Gives each store test its own drive root in a temporary folder and maps the program's logical
 * drive paths onto it. The constructor points TALLIVOX_DRIVES at that folder before
 * Drives::prepare, and the helpers then write, read and build folders by logical path through
 * host(). The free functions compare folder trees, format CR LF records, and run a copy of the
 * test program that is killed partway through its work.
 */
#include "store_env.h"

#include "data_folder.h"
#include "drives.h"
#include "host_files.h"

#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QtTest>

StoreEnv::StoreEnv() : m_dir(std::make_unique<QTemporaryDir>()) {
    // A fixed locale keeps locale-dependent formatting the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Set before Drives::prepare so that it builds its drives under this temporary folder.
    qputenv("TALLIVOX_DRIVES", m_dir->path().toLocal8Bit());
    Drives::prepare();
    // The lock file beside the data folder exists from the start, as after the program's start.
    { const DataFolder::Scope makesLockFile; }
}

StoreEnv::~StoreEnv() {
    // Disarms any fault a test armed and releases the data folder before the temporary folder is
    // removed.
    HostFiles::Faults::failAt(0);
    DataFolder::release();
}

QString StoreEnv::host(const QString& logicalPath) const {
    QString rest = logicalPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The drive letter becomes a lowercased folder and the colon is dropped: "C:\program
    // files\tvdata" maps to root + "/c/program files/tvdata". The path needs at least two
    // characters.
    return m_dir->path() + QLatin1Char('/') + rest.at(0).toLower() + rest.mid(2);
}

void StoreEnv::writeFile(const QString& logicalPath, const QByteArray& bytes) const {
    const QString path = host(logicalPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY2 records the failure with the path and returns without writing.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray StoreEnv::readFile(const QString& logicalPath) const {
    QFile file(host(logicalPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

bool StoreEnv::fileExists(const QString& logicalPath) const {
    return QFileInfo(host(logicalPath)).isFile();
}

void StoreEnv::makeFolder(const QString& logicalPath) const {
    QDir().mkpath(host(logicalPath));
}

void StoreEnv::makeClasses(const QStringList& classes) const {
    QByteArray records;
    for (const QString& name : classes) {
        // Each class name becomes one quoted record ending in CR LF.
        records += '"' + name.toUtf8() + "\"\r\n";
        makeFolder(Paths::classPath(name));
    }
    // The data folder is made even for an empty list, which writes an empty classes file.
    makeFolder(Paths::dataRoot());
    writeFile(Paths::classesFile(), records);
}

void StoreEnv::insertFloppy() const {
    // Matches host()'s mapping of "a:" to the folder "a" under the root.
    QDir().mkpath(m_dir->path() + QStringLiteral("/a"));
}

QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QMap<QString, QByteArray> tree(const QString& hostFolder) {
    QMap<QString, QByteArray> entries;
    const QDir base(hostFolder);
    QDirIterator it(hostFolder,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isDir()) {
            // Folders get a trailing slash and no bytes, so an empty folder still shows in the
            // map; files that cannot be opened are left out.
            entries.insert(relative + QLatin1Char('/'), {});
            continue;
        }
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            entries.insert(relative, file.readAll());
    }
    return entries;
}

QString runChildAndKill(const QStringList& arguments, const QProcessEnvironment& environment,
                        qint64 workMicroseconds) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // A long wait: a soak run at the lowest priority may wait long for the processor.
    if (!child.waitForReadyRead(600000))
        return QStringLiteral("The child did not begin: ") +
               QString::fromLocal8Bit(child.readAllStandardError());
    QThread::usleep(quint64(workMicroseconds));
    ::kill(pid_t(child.processId()), SIGKILL);
    if (!child.waitForFinished())
        return QStringLiteral("The child did not end once killed.");
    // Being killed by SIGKILL shows up as a crash exit; a normal exit means the work finished
    // before the kill.
    if (child.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("The child ended before it was killed: ") +
               QString::fromLocal8Bit(child.readAllStandardError());
    return QString();
}

int lastStepDone(const QString& progressFile, int before) {
    QFile file(progressFile);
    if (!file.open(QIODevice::ReadOnly))
        return before;
    int last = before;
    // Lines that do not parse as integers, such as the empty piece after a final newline, are
    // skipped; the last number wins.
    for (const QByteArray& line : file.readAll().split('\n')) {
        bool ok = false;
        const int step = line.toInt(&ok);
        if (ok)
            last = step;
    }
    return last;
}
