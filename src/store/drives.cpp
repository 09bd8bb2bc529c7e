#include "drives.h"

#include "store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Splits "c:\x\y" into the drive letter and the rest; empty letter for a relative path.
QChar driveLetter(const QString& logicalPath) {
    if (logicalPath.size() >= 2 && logicalPath.at(1) == QLatin1Char(':') &&
        logicalPath.at(0).isLetter())
        return logicalPath.at(0).toLower();
    return {};
}
} // namespace

namespace Drives {
QString root() {
    const QString fromEnv = qEnvironmentVariable("TALLIVOX_DRIVES");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tallivox/drives");
}

QString hostPathOrEmpty(const QString& logicalPath) {
    QString rest = logicalPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QChar letter = driveLetter(logicalPath);
    if (letter.isNull())
        return rest;
    const QString driveFolder = root() + QLatin1Char('/') + letter;
    if (!QFileInfo(driveFolder).isDir())
        return {};
    rest = rest.mid(2);
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return driveFolder + rest;
}

QString hostPath(const QString& logicalPath) {
    const QString host = hostPathOrEmpty(logicalPath);
    if (host.isEmpty())
        throw StoreError(DiskNotReady, QStringLiteral("Drive not ready: %1").arg(logicalPath));
    return host;
}

bool driveReady(const QString& logicalPath) { return !hostPathOrEmpty(logicalPath).isEmpty(); }

void prepare() { QDir().mkpath(root() + QStringLiteral("/c/program files")); }
} // namespace Drives

namespace Paths {
QString dataRoot() { return QStringLiteral("c:\\program files\\tvdata\\"); }
QString backupRoot() { return QStringLiteral("c:\\tvbackup\\"); }
QString floppyRoot() { return QStringLiteral("a:\\"); }
QString classesFile() { return dataRoot() + QStringLiteral("classes.txt"); }
QString calendarFile() { return dataRoot() + QStringLiteral("calender.txt"); }
QString classPath(const QString& className) { return dataRoot() + className + QLatin1Char('\\'); }
QString studentsFile(const QString& classPath) { return classPath + QStringLiteral("students.txt"); }
QString masterGradesFile(const QString& classPath) {
    return classPath + QStringLiteral("mastergrades2.txt");
}
QString reportFile(const QString& classPath) { return classPath + QStringLiteral("print.txt"); }
QString gradeFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral(".txt");
}
QString absenceFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral("ab.txt");
}
} // namespace Paths
