#include "folder_copy.h"

#include "drives.h"
#include "store_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {
constexpr qint64 pieceSize = 64 * 1024;

QString withoutTrailingSlash(QString hostPath) {
    while (hostPath.size() > 1 && hostPath.endsWith(QLatin1Char('/')))
        hostPath.chop(1);
    return hostPath;
}

QString folderName(const QString& logicalPath) {
    QString path = logicalPath;
    while (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype separator =
        qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(separator + 1);
    // A drive root such as "a:" has no name of its own.
    return name.endsWith(QLatin1Char(':')) ? QString() : name;
}

[[noreturn]] void fail(int number, const QString& text) {
    throw StoreError(number, text);
}

void makeFolder(const QString& host, const QString& shown) {
    const QFileInfo info(host);
    if (info.isDir())
        return;
    if (info.exists() || info.isSymLink())
        fail(PathFileAccess, QStringLiteral("A file stands where the folder %1 goes").arg(shown));
    if (!QDir().mkpath(host))
        fail(PathFileAccess, QStringLiteral("Cannot make the folder %1").arg(shown));
}

void call(const FolderCopy::Progress& progress) {
    if (progress)
        progress();
}

// Writes the copy beside the destination and renames it into place only when it is whole; the
// save file removes its partial copy on every other way out.
void copyFile(const QString& from, const QString& to, const QString& shown,
              const FolderCopy::Progress& progress) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(PathFileAccess, QStringLiteral("Cannot read %1").arg(shown));
    if (QFileInfo(to).isDir())
        fail(PathFileAccess, QStringLiteral("A folder stands where the file %1 goes").arg(shown));
    QSaveFile target(to);
    // Unbuffered, so that a disk that fills part way fails this write instead of a buffered
    // flush that QSaveFile would not notice before it commits a cut file.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(PathFileAccess, QStringLiteral("Cannot write %1").arg(shown));
    for (;;) {
        const QByteArray piece = source.read(pieceSize);
        if (piece.isEmpty()) {
            if (source.error() != QFileDevice::NoError || !source.atEnd())
                fail(PathFileAccess, QStringLiteral("Cannot read %1").arg(shown));
            break;
        }
        if (target.write(piece) != piece.size() || target.error() != QFileDevice::NoError)
            fail(PathFileAccess, QStringLiteral("Cannot write %1").arg(shown));
        call(progress);
    }
    // A backup keeps the time each file was last changed, as copies on the old platform did.
    if (target.flush())
        target.setFileTime(source.fileTime(QFileDevice::FileModificationTime),
                           QFileDevice::FileModificationTime);
    if (!target.commit())
        fail(PathFileAccess, QStringLiteral("Cannot write %1").arg(shown));
}

struct Listing {
    QStringList folders;
    QStringList files;
};

// The whole listing is taken before anything is written, so that a destination inside the
// source cannot make the copy feed on itself. Symbolic links are not followed: a backup disk is
// outside data, and a link on it must not pull other files of this computer into the data
// folder.
Listing listFolder(const QString& root) {
    Listing listing;
    const QDir base(root);
    QDirIterator it(root,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System |
                        QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isSymLink())
            continue;
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isDir())
            listing.folders.append(relative);
        else if (info.isFile())
            listing.files.append(relative);
    }
    // Parents before their children.
    listing.folders.sort();
    return listing;
}
} // namespace

namespace FolderCopy {

Folder getFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(Drives::hostPath(logicalPath));
    if (!QFileInfo(host).isDir())
        fail(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    return Folder(logicalPath);
}

void Folder::copy(const QString& destination, const Progress& progress) const {
    const QString source = withoutTrailingSlash(Drives::hostPath(m_path));
    if (!QFileInfo(source).isDir())
        fail(PathNotFound, QStringLiteral("Path not found: %1").arg(m_path));

    QString target = withoutTrailingSlash(Drives::hostPath(destination));
    QString shownTarget = destination;
    if (destination.endsWith(QLatin1Char('\\'))) {
        const QString name = folderName(m_path);
        if (name.isEmpty())
            fail(PathFileAccess,
                 QStringLiteral("Cannot copy the drive %1 into a folder").arg(m_path));
        makeFolder(target, destination);
        target += QLatin1Char('/') + name;
        shownTarget = destination + name;
    }

    const Listing listing = listFolder(source);
    const auto shown = [&](const QString& relative) {
        return shownTarget + QLatin1Char('\\') +
               QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    makeFolder(target, shownTarget);
    for (const QString& folder : listing.folders)
        makeFolder(target + QLatin1Char('/') + folder, shown(folder));
    for (const QString& file : listing.files) {
        copyFile(source + QLatin1Char('/') + file, target + QLatin1Char('/') + file, shown(file),
                 progress);
        call(progress);
    }
}

} // namespace FolderCopy
