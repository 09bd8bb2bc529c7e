#include "file_ops.h"

#include "drives.h"
#include "host_files.h"
#include "store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

using HostFiles::Kind;

namespace {
QString withoutTrailingSlash(QString hostPath) {
    while (hostPath.size() > 1 && hostPath.endsWith(QLatin1Char('/')))
        hostPath.chop(1);
    return hostPath;
}

QString parentOf(const QString& hostPath) {
    return QFileInfo(withoutTrailingSlash(hostPath)).path();
}

// The folder of the drive a logical path names, empty for a path without a drive.
QString driveFolderOf(const QString& logicalPath) {
    if (logicalPath.size() < 2 || logicalPath.at(1) != QLatin1Char(':') ||
        !logicalPath.at(0).isLetter())
        return {};
    return Drives::driveFolder(logicalPath.at(0).toLower());
}

// Every part below the drive folder that exists must be what it seems, not a link to
// something elsewhere.
void refuseLinksBelow(const QString& driveFolder, const QString& host, const QString& shown) {
    if (driveFolder.isEmpty() || !host.startsWith(driveFolder + QLatin1Char('/')))
        return;
    const QStringList parts =
        host.mid(driveFolder.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = driveFolder;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const Kind kind = HostFiles::kindOf(path);
        if (kind == Kind::Missing)
            return;
        if (kind == Kind::Link)
            HostFiles::refuseLink(shown);
    }
}

// A logical path split at its last backslash into its folder ("c:\x\") and a file name that
// stays inside that folder; empty where the path does not end in such a name.
struct FileInFolder {
    QString folder;
    QString name;
};
std::optional<FileInFolder> splitAtFolder(const QString& logicalPath) {
    const qsizetype backslash = logicalPath.lastIndexOf(QLatin1Char('\\'));
    if (backslash < 0)
        return std::nullopt;
    const QString name = logicalPath.mid(backslash + 1);
    // Hidden names, ".." and names holding a slash take the long way, which knows them.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return FileInFolder{logicalPath.left(backslash + 1), name};
}

// Keeps the folder of a file just found by the long way, which mapped and checked its whole
// path, for the short way below (only while a listing scope is open).
void rememberFolderOf(const QString& logicalPath, const QString& host) {
    const std::optional<FileInFolder> file = splitAtFolder(logicalPath);
    if (file && host.endsWith(QLatin1Char('/') + file->name))
        Drives::rememberCheckedFolder(file->folder, host.chopped(file->name.size() + 1));
}

// The short way to a file of a folder checked before in the same listing scope: one open, the
// folder's path neither mapped nor looked at again. It knows only the plain cases, a file read
// or a file missing without one whose name differs only in case; for anything else (a link, a
// folder, another spelling) it gives Unknown and the long way decides.
enum class ShortWay { Read, Missing, Unknown };
ShortWay readInCheckedFolder(const QString& logicalPath, QByteArray* bytes) {
    const std::optional<FileInFolder> file = splitAtFolder(logicalPath);
    if (!file)
        return ShortWay::Unknown;
    const Drives::CheckedFolder folder = Drives::checkedFolder(file->folder);
    if (folder.host.isEmpty())
        return ShortWay::Unknown;
    const QString path =
        folder.held >= 0 ? file->name : folder.host + QLatin1Char('/') + file->name;
    bool nothing = false;
    if (std::optional<QByteArray> read =
            HostFiles::readIfPlainFile(path, logicalPath, &nothing, folder.held)) {
        *bytes = std::move(*read);
        return ShortWay::Read;
    }
    if (nothing && Drives::entryMatchingCase(folder, file->name).isEmpty())
        return ShortWay::Missing;
    return ShortWay::Unknown;
}

bool isReadOnly(const QString& host) {
    struct stat info {};
    return lstat(QFile::encodeName(host).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           (!(info.st_mode & S_IWUSR) || !QFileInfo(host).isWritable());
}
} // namespace

namespace FileOps {
QString hostPath(const QString& logicalPath) {
    const QString host = Drives::hostPath(logicalPath);
    refuseLinksBelow(driveFolderOf(logicalPath), withoutTrailingSlash(host), logicalPath);
    return host;
}

QByteArray readFile(const QString& logicalPath) {
    QByteArray bytes;
    if (readInCheckedFolder(logicalPath, &bytes) == ShortWay::Read)
        return bytes;
    // The path is resolved and checked once; only a file that cannot be read is looked at more
    // closely, to tell which failure it is.
    const QString host = hostPath(logicalPath);
    try {
        bytes = HostFiles::readFile(host, logicalPath);
    } catch (const StoreError&) {
        checkReadableHost(logicalPath, host);
        throw;
    }
    rememberFolderOf(logicalPath, host);
    return bytes;
}

std::unique_ptr<HostFiles::InputFile> openFile(const QString& logicalPath) {
    const QString host = hostPath(logicalPath);
    try {
        return std::make_unique<HostFiles::InputFile>(host, logicalPath);
    } catch (const StoreError&) {
        checkReadableHost(logicalPath, host);
        throw;
    }
}

std::optional<QByteArray> readFileIfPresent(const QString& logicalPath) {
    QByteArray bytes;
    switch (readInCheckedFolder(logicalPath, &bytes)) {
    case ShortWay::Read:
        return bytes;
    case ShortWay::Missing:
        return std::nullopt;
    case ShortWay::Unknown:
        break;
    }
    const QString host = Drives::hostPathOrEmpty(logicalPath);
    if (!isPresentHost(host))
        return std::nullopt;
    refuseLinksBelow(driveFolderOf(logicalPath), host, logicalPath);
    bytes = HostFiles::readFile(host, logicalPath);
    rememberFolderOf(logicalPath, host);
    return bytes;
}

bool exists(const QString& logicalPath) {
    return isPresentHost(Drives::hostPathOrEmpty(logicalPath));
}

bool isPresentHost(const QString& hostPath) {
    if (hostPath.isEmpty() || hostPath.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo info(hostPath);
    return info.isFile() && !info.isHidden();
}

bool folderExists(const QString& logicalPath) {
    const QString host = Drives::hostPathOrEmpty(logicalPath);
    return !host.isEmpty() && QFileInfo(withoutTrailingSlash(host)).isDir();
}

void checkReadable(const QString& logicalPath) {
    checkReadableHost(logicalPath, hostPath(logicalPath));
}

void checkReadableHost(const QString& logicalPath, const QString& host) {
    const QFileInfo info(host);
    if (info.isFile())
        return;
    if (!QFileInfo(parentOf(host)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    if (info.isDir())
        throw StoreError(PathFileAccess, QStringLiteral("%1 is a folder").arg(logicalPath));
    throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(logicalPath));
}

void makeFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(hostPath(logicalPath));
    if (HostFiles::kindOf(host) != Kind::Missing)
        throw StoreError(PathFileAccess, QStringLiteral("%1 exists already").arg(logicalPath));
    if (!QFileInfo(parentOf(host)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    HostFiles::makeFolder(host, logicalPath);
}

void removeFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(hostPath(logicalPath));
    if (HostFiles::kindOf(host) != Kind::Folder)
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    if (!HostFiles::entries(host, logicalPath).isEmpty())
        throw StoreError(PathFileAccess, QStringLiteral("%1 is not empty").arg(logicalPath));
    HostFiles::removeFolder(host, logicalPath);
}

void deleteFiles(const QString& logicalPattern) {
    const QString host = hostPath(logicalPattern);
    const qsizetype slash = host.lastIndexOf(QLatin1Char('/'));
    const QString folder = host.left(slash);
    QString pattern = host.mid(slash + 1);
    if (pattern == QStringLiteral("*.*"))
        pattern = QStringLiteral("*");
    if (HostFiles::kindOf(folder) != Kind::Folder)
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPattern));
    const QStringList names = HostFiles::entries(folder, logicalPattern);
    const QRegularExpression match = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    QStringList matches;
    for (const QString& name : names) {
        // Hidden files stay, as they always have; a link is deleted itself, never what it
        // points at.
        const Kind kind = HostFiles::kindOf(folder + QLatin1Char('/') + name);
        if ((kind == Kind::File || kind == Kind::Link) && !name.startsWith(QLatin1Char('.')) &&
            match.match(name).hasMatch())
            matches.append(name);
    }
    matches.sort();
    if (matches.isEmpty())
        throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(logicalPattern));
    // A read-only file stops the deletion before any file goes, so a class folder is never
    // left half emptied.
    for (const QString& name : matches) {
        if (isReadOnly(folder + QLatin1Char('/') + name))
            throw StoreError(PathFileAccess, QStringLiteral("%1 is read-only").arg(name));
    }
    for (const QString& name : matches)
        HostFiles::removeFile(folder + QLatin1Char('/') + name, name);
}

void putContents(const QString& logicalPath, const std::optional<QByteArray>& contents) {
    const QString host = hostPath(logicalPath);
    if (!contents) {
        if (HostFiles::kindOf(host) != Kind::Missing)
            HostFiles::removeFile(host, logicalPath);
        return;
    }
    HostFiles::writeFile(host, logicalPath, *contents);
}

void rename(const QString& fromLogical, const QString& toLogical) {
    const QString from = hostPath(fromLogical);
    const QString to = hostPath(toLogical);
    if (HostFiles::kindOf(from) != Kind::File)
        throw StoreError(FileNotFound, QStringLiteral("File not found: %1").arg(fromLogical));
    if (!QFileInfo(parentOf(to)).isDir())
        throw StoreError(PathNotFound, QStringLiteral("Path not found: %1").arg(toLogical));
    if (HostFiles::kindOf(to) != Kind::Missing)
        throw StoreError(FileAlreadyExists, QStringLiteral("%1 exists already").arg(toLogical));
    HostFiles::rename(from, to, fromLogical);
}
} // namespace FileOps
