/*
 * Maps the program's drive-letter paths, such as "c:\x\y", onto host folders. Each letter is a
 * folder under a root taken from TALLIVOX_DRIVES or the user's data location, but drive a may
 * instead be a backup folder the user chose. mapToHost turns backslashes into slashes, finds the
 * drive folder, refuses a path that cleans to outside it, and gives each missing part the case of
 * an existing entry. hostPath throws StoreError for a drive not ready or a path outside the drive;
 * hostPathOrEmpty and driveReady report these as an empty path or a flag. Paths builds the logical
 * names of the data files.
 */
#include "drives.h"

#include "backup_drive.h"
#include "store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Splits "c:\x\y" into the drive letter and the rest; empty letter for a relative path.
QChar driveLetter(const QString& logicalPath) {
    // Only "<letter>:" at the start counts, and the letter is lowered: "C:\tvdata" gives 'c', so
    // drive folders are always named in lower case; "tvdata\x" gives a null QChar.
    if (logicalPath.size() >= 2 && logicalPath.at(1) == QLatin1Char(':') &&
        logicalPath.at(0).isLetter())
        return logicalPath.at(0).toLower();
    return {};
}

// Windows, where data folders are made and copied from, ignores the case of names: a class
// list may say "math 7" of the folder "Math 7". Each part of the path that does not exist as
// written takes the spelling of the one entry beside it that differs only in case.
QString matchCase(const QString& rest, const QString& driveFolder) {
    QString resolved;
    const QStringList parts = rest.split(QLatin1Char('/'));
    // Example: rest "/math 7/students.txt" splits into "", "math 7" and "students.txt". The empty
    // first part adds nothing and no separator. If "math 7" is missing but "Math 7" exists, it
    // becomes "/Math 7", and "students.txt" is then looked up inside "Math 7".
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        const QString folder = driveFolder + resolved;
        // "." and ".." name no entry to match; a part with no case-insensitive match keeps its
        // spelling, and the path simply does not exist.
        if (!part.isEmpty() && part != QStringLiteral(".") && part != QStringLiteral("..") &&
            !QFileInfo::exists(folder + QLatin1Char('/') + part)) {
            // Hidden and system entries are listed too, so they can be matched as well.
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    part = entry;
                    break;
                }
            }
        }
        resolved += (i == 0 ? QString() : QStringLiteral("/")) + part;
    }
    return resolved;
}

struct Mapped {
    enum class Status { Ok, NotReady, OutsideDrive };
    Status status = Status::Ok;
    QString path;
};

Mapped mapToHost(const QString& logicalPath) {
    QString rest = logicalPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QChar letter = driveLetter(logicalPath);
    // A path with no drive letter comes back only with its slashes turned, unchecked against any
    // drive.
    if (letter.isNull())
        return {Mapped::Status::Ok, rest};
    const QString driveFolder = Drives::driveFolder(letter);
    // An empty folder comes from driveFolder() for a chosen drive a that is not ready; for any
    // other letter, a missing folder makes the drive not ready.
    if (driveFolder.isEmpty() || !QFileInfo(driveFolder).isDir())
        return {Mapped::Status::NotReady, {}};
    // Drops the "c:" and makes the rest start with "/", so "c:x" and "c:\x" both give "/x".
    rest = rest.mid(2);
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    // Names come from record files too (a class list restored from a disk); a ".." in one
    // must not lead out of the drive.
    const QString cleanDrive = QDir::cleanPath(driveFolder);
    const QString cleaned = QDir::cleanPath(driveFolder + rest);
    // Example: drive ".../drives/c" with rest "/../d/x" cleans to ".../drives/d/x", which neither
    // equals the drive nor starts with ".../drives/c/", so it is OutsideDrive. Appending "/"
    // before comparing keeps ".../drives/cc" from passing as inside ".../drives/c".
    if (cleaned != cleanDrive && !cleaned.startsWith(cleanDrive + QLatin1Char('/')))
        return {Mapped::Status::OutsideDrive, {}};
    // The result is built from the uncleaned rest, so a ".." that stays inside the drive is kept
    // in the path.
    return {Mapped::Status::Ok, driveFolder + matchCase(rest, driveFolder)};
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

// The checks run in order: the variable, then an entry or link named "a" under the root, then the
// user's chosen backup folder.
FloppySource floppySource() {
    if (!qEnvironmentVariable("TALLIVOX_DRIVES").isEmpty())
        return FloppySource::DrivesVariable;
    const QFileInfo link(root() + QStringLiteral("/a"));
    // isSymLink() also catches a link whose target is missing, for which exists() is false.
    if (link.exists() || link.isSymLink())
        return FloppySource::Link;
    return BackupDrive::chosen().isEmpty() ? FloppySource::NotChosen : FloppySource::Chosen;
}

QString driveFolder(QChar letter) {
    // Only drive a with a chosen source maps to the backup folder. Every other letter, and drive a
    // when the variable or a link provides it, maps to root/letter.
    if (letter == QLatin1Char('a') && floppySource() == FloppySource::Chosen) {
        const BackupDrive::Choice choice = BackupDrive::chosen();
        return BackupDrive::isReady(choice) ? QDir::cleanPath(choice.folder) : QString();
    }
    return root() + QLatin1Char('/') + letter;
}

QString hostPathOrEmpty(const QString& logicalPath) {
    // The status is dropped: NotReady and OutsideDrive both give an empty path.
    return mapToHost(logicalPath).path;
}

QString hostPath(const QString& logicalPath) {
    const Mapped mapped = mapToHost(logicalPath);
    switch (mapped.status) {
    case Mapped::Status::Ok:
        break;
    case Mapped::Status::NotReady:
        throw StoreError(DiskNotReady, QStringLiteral("Drive not ready: %1").arg(logicalPath));
    case Mapped::Status::OutsideDrive:
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    }
    return mapped.path;
}

bool driveReady(const QString& logicalPath) {
    // A path outside the drive still counts as ready here; only a drive folder that is missing or
    // not ready makes this false.
    return mapToHost(logicalPath).status != Mapped::Status::NotReady;
}

void prepare() {
    // mkpath() also makes the root and its "c" folder, under which the logical "c:\program files\"
    // maps.
    QDir().mkpath(root() + QStringLiteral("/c/program files"));
}
} // namespace Drives

namespace Paths {
QString dataRoot() {
    // Every folder name ends in a backslash, so callers append names directly: classPath("Math 7")
    // gives "c:\program files\tvdata\Math 7\".
    return QStringLiteral("c:\\program files\\tvdata\\");
}
QString backupRoot() {
    return QStringLiteral("c:\\tvbackup\\");
}
QString floppyRoot() {
    return QStringLiteral("a:\\");
}
QString classesFile() {
    return dataRoot() + QStringLiteral("classes.txt");
}
QString calendarFile() {
    return dataRoot() + QStringLiteral("calender.txt");
}
QString classPath(const QString& className) {
    return dataRoot() + className + QLatin1Char('\\');
}
QString studentsFile(const QString& classPath) {
    return classPath + QStringLiteral("students.txt");
}
QString masterGradesFile(const QString& classPath) {
    return classPath + QStringLiteral("mastergrades2.txt");
}
QString reportFile(const QString& classPath) {
    return classPath + QStringLiteral("print.txt");
}
// Example: with the class folder "...\Math 7\" and the student "Ann Lee", the grade file is
// "...\Math 7\Ann Lee.txt" and the absence file is "...\Math 7\Ann Leeab.txt".
QString gradeFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral(".txt");
}
QString absenceFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral("ab.txt");
}
} // namespace Paths
