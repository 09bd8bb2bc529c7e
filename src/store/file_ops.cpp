/*
 * File and folder operations on the program's logical paths. Each function first maps the path
 * through Drives, where hostPath() throws when the drive is missing or the path leads out of it.
 * It then tests conditions in a fixed order, so the StoreError raised names the first problem
 * found: a missing parent comes before a missing entry, and an existing target is refused before
 * anything is changed. The functions share no state.
 */
#include "file_ops.h"

#include "drives.h"
#include "store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Trailing slashes are cut first, so "/x/y/" gives "/x" rather than "/x/y". The size check keeps
// "/" itself whole.
QString parentOf(const QString& hostPath) {
    QString trimmed = hostPath;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return QFileInfo(trimmed).path();
}

// QFileInfo and QDir are given the folder without its trailing slash; "/" is kept as it is.
QString withoutTrailingSlash(QString hostPath) {
    while (hostPath.size() > 1 && hostPath.endsWith(QLatin1Char('/')))
        hostPath.chop(1);
    return hostPath;
}
} // namespace

namespace FileOps {
bool exists(const QString& logicalPath) {
    const QString host = Drives::hostPathOrEmpty(logicalPath);
    // An empty host path means the drive is not ready or the path leads out of it. A path ending
    // in a slash names a folder, never a file.
    if (host.isEmpty() || host.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo info(host);
    // Hidden entries (dot names on Linux) count as absent.
    return info.isFile() && !info.isHidden();
}

bool folderExists(const QString& logicalPath) {
    const QString host = Drives::hostPathOrEmpty(logicalPath);
    return !host.isEmpty() && QFileInfo(withoutTrailingSlash(host)).isDir();
}

void checkReadable(const QString& logicalPath) {
    const QString host = Drives::hostPath(logicalPath);
    const QFileInfo info(host);
    // Only a file passes. Otherwise the error names the cause: a missing parent folder, then a
    // folder in the file's place, and only then a plain missing file.
    if (info.isFile())
        return;
    if (!QFileInfo(parentOf(host)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    if (info.isDir())
        throw StoreError(PathFileAccess, QStringLiteral("%1 is a folder").arg(logicalPath));
    throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(logicalPath));
}

void makeFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(Drives::hostPath(logicalPath));
    // Both an existing file and an existing folder are refused. mkdir() makes one level only, so
    // the parent must already be there.
    if (QFileInfo::exists(host))
        throw StoreError(PathFileAccess, QStringLiteral("%1 exists already").arg(logicalPath));
    if (!QFileInfo(parentOf(host)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    if (!QDir().mkdir(host))
        throw StoreError(PathFileAccess, QStringLiteral("Cannot make %1").arg(logicalPath));
}

void removeFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(Drives::hostPath(logicalPath));
    const QFileInfo info(host);
    if (!info.isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    // Hidden and System are included, so a folder holding only dot files still counts as not empty
    // and is not removed.
    if (!QDir(host).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw StoreError(PathFileAccess, QStringLiteral("%1 is not empty").arg(logicalPath));
    if (!QDir().rmdir(host))
        throw StoreError(PathFileAccess, QStringLiteral("Cannot remove %1").arg(logicalPath));
}

void deleteFiles(const QString& logicalPattern) {
    const QString host = Drives::hostPath(logicalPattern);
    const qsizetype slash = host.lastIndexOf(QLatin1Char('/'));
    const QString folder = host.left(slash);
    QString pattern = host.mid(slash + 1);
    // QDir's "*.*" needs a dot in the name, so it becomes "*" to match names without one as well.
    if (pattern == QStringLiteral("*.*"))
        pattern = QStringLiteral("*");
    const QDir dir(folder);
    if (!dir.exists())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPattern));
    // Only plain files are matched; subfolders are never deleted.
    const QFileInfoList matches = dir.entryInfoList({pattern}, QDir::Files | QDir::NoDotAndDotDot);
    if (matches.isEmpty())
        throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(logicalPattern));
    // A read-only file stops the deletion before any file goes, so a class folder is never
    // left half emptied.
    for (const QFileInfo& match : matches) {
        // Both the file's writability and its owner write bit must allow it.
        if (!match.isWritable() || !(match.permissions() & QFileDevice::WriteOwner))
            throw StoreError(PathFileAccess,
                             QStringLiteral("%1 is read-only").arg(match.fileName()));
    }
    // If a removal fails here, the files removed before it stay deleted.
    for (const QFileInfo& match : matches) {
        if (!QFile::remove(match.absoluteFilePath()))
            throw StoreError(PathFileAccess,
                             QStringLiteral("Cannot delete %1").arg(match.fileName()));
    }
}

void rename(const QString& fromLogical, const QString& toLogical) {
    const QString from = Drives::hostPath(fromLogical);
    const QString to = Drives::hostPath(toLogical);
    if (!QFileInfo(from).isFile())
        throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(fromLogical));
    // A missing target folder is reported before an existing target.
    if (!QFileInfo(parentOf(to)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(toLogical));
    // An existing target is refused, so rename() never replaces a file.
    if (QFileInfo::exists(to))
        throw StoreError(FileAlreadyExists, QStringLiteral("%1 exists already").arg(toLogical));
    if (!QFile::rename(from, to))
        throw StoreError(PathFileAccess, QStringLiteral("Cannot rename %1").arg(fromLogical));
}
} // namespace FileOps
