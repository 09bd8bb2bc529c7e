#include "drives.h"

#include "backup_drive.h"
#include "host_files.h"
#include "store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <ctime>
#include <sys/stat.h>

namespace {
// Splits "c:\x\y" into the drive letter and the rest; empty letter for a relative path.
QChar driveLetter(const QString& logicalPath) {
    if (logicalPath.size() >= 2 && logicalPath.at(1) == QLatin1Char(':') &&
        logicalPath.at(0).isLetter())
        return logicalPath.at(0).toLower();
    return {};
}

// When a folder last changed, as the system keeps it, to the nanosecond; all zero for a folder
// that cannot be looked at. Read without a date and time zone, as it is for every file looked
// up in a listing.
struct FolderStamp {
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const FolderStamp&) const = default;
};
// Looked at through the folder itself where it is held open, which spares walking its path.
FolderStamp stampOf(const QString& folder, int held) {
    struct stat info {};
    if ((held >= 0 ? fstat(held, &info) : stat(QFile::encodeName(folder).constData(), &info)) != 0)
        return {};
    return {qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

// Listings of folders, each kept while its folder's time stays the one it was listed at: a
// name that is missing (a class without a policy file) is looked for in a folder of thousands of
// students' files at every step, and listing the folder each time would cost more than the step.
// The system keeps a folder's time in coarse steps, so a listing taken in the same step as the
// folder's last change could miss a change made after it in that step: such a listing is taken
// again when it is next asked, but only once within a listing scope, which looks up many files of
// one folder as one operation (a class report's absence files right after the last report was
// written would otherwise list the folder once a student). The program's own changes to the files
// of a folder are written into its listing, with the folder's new time.
struct Listing {
    FolderStamp modified;
    bool racy = false;
    // The listing scope it was taken in; 0 outside one.
    quint64 scope = 0;
    // Each entry under its case-folded name; of names that differ only in case, the one that
    // comes first.
    QHash<QString, QString> byFoldedName;
};
QHash<QString, Listing>& listings() {
    static QHash<QString, Listing> cache;
    return cache;
}
// Longer than the step of a folder's time on the file systems data folders are kept on.
constexpr qint64 racyMarginNs = 50'000'000;
bool tooCloseToTell(const FolderStamp& modified, const timespec& listedAt) {
    const qint64 changed = modified.seconds * 1'000'000'000 + modified.nanoseconds;
    const qint64 listed = qint64(listedAt.tv_sec) * 1'000'000'000 + listedAt.tv_nsec;
    return listed - changed < racyMarginNs;
}
int g_listingScopes = 0;
// Counts the outermost listing scopes opened, so that each has a number of its own.
quint64 g_scopesOpened = 0;
quint64 currentScope() {
    return g_listingScopes > 0 ? g_scopesOpened : 0;
}
// Logical folder to host folder, for folders already mapped and checked.
QHash<QString, Drives::CheckedFolder>& checkedFolders() {
    static QHash<QString, Drives::CheckedFolder> folders;
    return folders;
}
void dropCheckedFolders() {
    for (const Drives::CheckedFolder& folder : std::as_const(checkedFolders()))
        HostFiles::releaseFolder(folder.held);
    checkedFolders().clear();
}

// The names in a folder as the system lists them: a folder of thousands of students' files is
// listed in a moment this way, many times faster than as file infos. None when it cannot be
// listed.
QStringList entriesOf(const QString& folder) {
    QStringList names;
    HostFiles::listNames(folder, names);
    return names;
}

// Of names that differ only in case, the one that comes first in plain order is taken, so that
// the choice does not depend on the order the system lists them in.
bool comesFirst(const QString& name, const QString& other) {
    return name < other;
}

// The entry of the folder whose name differs from `part` only in case; empty when none.
QString entryMatching(const QString& folder, const QString& part, int held = -1) {
    const FolderStamp modified = stampOf(folder, held);
    auto cached = listings().find(folder);
    if (cached == listings().end() || cached->modified != modified ||
        (cached->racy && (currentScope() == 0 || cached->scope != currentScope()))) {
        timespec listedAt{};
        clock_gettime(CLOCK_REALTIME, &listedAt);
        Listing listing{modified, tooCloseToTell(modified, listedAt), currentScope(), {}};
        const QStringList entries = entriesOf(folder);
        for (const QString& entry : entries) {
            QString& kept = listing.byFoldedName[entry.toCaseFolded()];
            if (kept.isNull() || comesFirst(entry, kept))
                kept = entry;
        }
        cached = listings().insert(folder, std::move(listing));
    }
    return cached->byFoldedName.value(part.toCaseFolded());
}

// Windows, where data folders are made and copied from, ignores the case of names: a class
// list may say "math 7" of the folder "Math 7". Each part of the path that does not exist as
// written takes the spelling of the one entry beside it that differs only in case.
QString matchCase(const QString& rest, const QString& driveFolder) {
    // Nearly every path exists as written, and then no folder needs to be listed.
    if (QFileInfo::exists(driveFolder + rest))
        return rest;
    QString resolved;
    bool folderFound = true;
    const QStringList parts = rest.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        const QString folder = driveFolder + resolved;
        // Below a folder that is not there, nothing is: the rest keeps its spelling.
        if (folderFound && !part.isEmpty() && part != QStringLiteral(".") &&
            part != QStringLiteral("..") && !QFileInfo::exists(folder + QLatin1Char('/') + part)) {
            const QString entry = entryMatching(folder, part);
            if (entry.isEmpty())
                folderFound = false;
            else
                part = entry;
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
    if (letter.isNull())
        return {Mapped::Status::Ok, rest};
    const QString driveFolder = Drives::driveFolder(letter);
    if (driveFolder.isEmpty() || !QFileInfo(driveFolder).isDir())
        return {Mapped::Status::NotReady, {}};
    rest = rest.mid(2);
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    // Names come from record files too (a class list restored from a disk); a ".." in one
    // must not lead out of the drive.
    const QString cleanDrive = QDir::cleanPath(driveFolder);
    const QString cleaned = QDir::cleanPath(driveFolder + rest);
    if (cleaned != cleanDrive && !cleaned.startsWith(cleanDrive + QLatin1Char('/')))
        return {Mapped::Status::OutsideDrive, {}};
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

FloppySource floppySource() {
    if (!qEnvironmentVariable("TALLIVOX_DRIVES").isEmpty())
        return FloppySource::DrivesVariable;
    const QFileInfo link(root() + QStringLiteral("/a"));
    if (link.exists() || link.isSymLink())
        return FloppySource::Link;
    return BackupDrive::chosen().isEmpty() ? FloppySource::NotChosen : FloppySource::Chosen;
}

QString driveFolder(QChar letter) {
    if (letter == QLatin1Char('a') && floppySource() == FloppySource::Chosen) {
        const BackupDrive::Choice choice = BackupDrive::chosen();
        return BackupDrive::isReady(choice) ? QDir::cleanPath(choice.folder) : QString();
    }
    return root() + QLatin1Char('/') + letter;
}

QString hostPathOrEmpty(const QString& logicalPath) {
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
    return mapToHost(logicalPath).status != Mapped::Status::NotReady;
}

ListingScope::ListingScope() {
    if (g_listingScopes++ == 0)
        ++g_scopesOpened;
}

ListingScope::~ListingScope() {
    if (--g_listingScopes == 0)
        dropCheckedFolders();
}

CheckedFolder checkedFolder(const QString& logicalFolder) {
    return g_listingScopes == 0 ? CheckedFolder() : checkedFolders().value(logicalFolder);
}

void rememberCheckedFolder(const QString& logicalFolder, const QString& hostFolder) {
    if (g_listingScopes == 0)
        return;
    CheckedFolder& kept = checkedFolders()[logicalFolder];
    HostFiles::releaseFolder(kept.held);
    kept = {hostFolder, HostFiles::holdFolder(hostFolder)};
}

QString entryMatchingCase(const CheckedFolder& folder, const QString& name) {
    return entryMatching(folder.host, name, folder.held);
}

void folderChanged() {
    listings().clear();
    dropCheckedFolders();
}

void fileWritten(const QString& hostFile) {
    const qsizetype slash = hostFile.lastIndexOf(QLatin1Char('/'));
    auto kept = listings().find(hostFile.left(slash));
    if (kept == listings().end())
        return;
    const QString name = hostFile.mid(slash + 1);
    QString& entry = kept->byFoldedName[name.toCaseFolded()];
    if (entry.isNull() || comesFirst(name, entry))
        entry = name;
    kept->modified = stampOf(kept.key(), -1);
}

void fileRemoved(const QString& hostFile) {
    listings().remove(hostFile.left(hostFile.lastIndexOf(QLatin1Char('/'))));
}

void prepare() {
    QDir().mkpath(root() + QStringLiteral("/c/program files"));
}
} // namespace Drives

namespace Paths {
QString dataRoot() {
    return dataFolder() + QLatin1Char('\\');
}
QString dataFolder() {
    return QStringLiteral("c:\\program files\\tvdata");
}
QString dataFolderLock() {
    return dataFolder() + QStringLiteral(".lock");
}
QString localBackupData() {
    return backupRoot() + QStringLiteral("tvdata");
}
QString floppyBackupData() {
    return floppyRoot() + QStringLiteral("tvdata\\");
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
QString gradeFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral(".txt");
}
QString absenceFile(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral("ab.txt");
}
} // namespace Paths
