#include "folder_copy.h"

#include "file_ops.h"
#include "host_files.h"
#include "store_error.h"

#include <QFileInfo>
#include <QStringList>

using HostFiles::Kind;

namespace {
constexpr qsizetype pieceSize = 64 * 1024;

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

void call(const FolderCopy::Progress& progress) {
    if (progress)
        progress();
}

// Where a copy onto a folder is made, and where the copy it replaces waits while they swap.
struct Places {
    QString target;
    QString fresh;
    QString old;
};

Places placesFor(const QString& target) {
    const QFileInfo info(target);
    const QString beside = info.path() + QLatin1Char('/') + HostFiles::scratchPrefix();
    return {target, beside + QStringLiteral("new-") + info.fileName(),
            beside + QStringLiteral("old-") + info.fileName()};
}

// The last whole copy goes back to its place; an unfinished one goes.
void recover(const Places& places) {
    if (HostFiles::kindOf(places.target) == Kind::Missing &&
        HostFiles::kindOf(places.old) == Kind::Folder)
        HostFiles::renameBack(places.old, places.target);
    HostFiles::removeTree(places.fresh);
    if (HostFiles::kindOf(places.target) == Kind::Folder)
        HostFiles::removeTree(places.old);
}

// Removes what a copy left behind; a second try takes what a passing failure kept.
void removeLeftover(const QString& host) {
    if (!HostFiles::removeTree(host))
        HostFiles::removeTree(host);
}

struct Listing {
    QStringList folders;
    QStringList files;
};

// The whole listing is taken before anything is written, so that a destination inside the
// source cannot make the copy feed on itself. Parents come before their children. A link is
// refused: followed, it would carry other files of this computer into a backup or the data.
void listInto(Listing& listing, const QString& root, const QString& relative,
              const QString& shownRoot) {
    const QString folder = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    QStringList names = HostFiles::entries(folder, shownRoot);
    names.sort();
    for (const QString& name : names) {
        const QString path = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        switch (HostFiles::kindOf(root + QLatin1Char('/') + path)) {
        case Kind::Link:
            HostFiles::refuseLink(shownRoot + QLatin1Char('\\') +
                                  QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
        case Kind::Folder:
            listing.folders.append(path);
            listInto(listing, root, path, shownRoot);
            break;
        case Kind::File:
            listing.files.append(path);
            break;
        case Kind::Missing:
        case Kind::Other:
            break;
        }
    }
}

Listing listFolder(const QString& root, const QString& shownRoot) {
    Listing listing;
    listInto(listing, root, QString(), shownRoot);
    return listing;
}

// The copy keeps the time each file was last changed, as copies on the old platform did.
void copyFile(const QString& from, const QString& to, const QString& shown,
              const FolderCopy::Progress& progress) {
    // A piece at a time: a report of thousands of students is never held whole.
    HostFiles::InputFile source(from, shown);
    HostFiles::AtomicWriter target(to, shown);
    QByteArray piece;
    while (source.appendTo(piece, pieceSize) > 0) {
        target.write(piece);
        piece.resize(0);
        call(progress);
    }
    target.setModificationTime(QFileInfo(from).lastModified());
    target.commit();
}

// Makes the folder and the missing folders above it, up to one that exists. The path has
// passed FileOps::hostPath().
void makePath(const QString& host, const QString& shown) {
    switch (HostFiles::kindOf(host)) {
    case Kind::Folder:
        return;
    case Kind::Missing:
        makePath(QFileInfo(host).path(), shown);
        HostFiles::makeFolder(host, shown);
        return;
    case Kind::Link:
        // The path was checked for links below its drive folder: this is the drive folder
        // itself, which may be a link (drive a: on a stick).
        if (QFileInfo(host).isDir())
            return;
        HostFiles::refuseLink(shown);
    case Kind::File:
    case Kind::Other:
        fail(PathFileAccess, QStringLiteral("A file stands where the folder %1 goes").arg(shown));
    }
}

// Fills the fresh folder: the source's folders and files, then what only the copy it replaces
// holds.
void fill(const QString& source, const Listing& listing, const QString& fresh,
          const QString& previous, const std::function<QString(const QString&)>& shown,
          const FolderCopy::Progress& progress) {
    for (const QString& folder : listing.folders)
        HostFiles::makeFolder(fresh + QLatin1Char('/') + folder, shown(folder));
    for (const QString& file : listing.files) {
        copyFile(source + QLatin1Char('/') + file, fresh + QLatin1Char('/') + file, shown(file),
                 progress);
        call(progress);
    }
    if (previous.isEmpty())
        return;
    const Listing kept = listFolder(previous, shown(QString()));
    for (const QString& folder : kept.folders) {
        const QString path = fresh + QLatin1Char('/') + folder;
        const Kind kind = HostFiles::kindOf(path);
        if (kind == Kind::Missing)
            HostFiles::makeFolder(path, shown(folder));
        else if (kind != Kind::Folder)
            fail(PathFileAccess,
                 QStringLiteral("A folder stands where the file %1 goes").arg(shown(folder)));
    }
    for (const QString& file : kept.files) {
        const QString path = fresh + QLatin1Char('/') + file;
        const Kind kind = HostFiles::kindOf(path);
        if (kind == Kind::Missing)
            copyFile(previous + QLatin1Char('/') + file, path, shown(file), progress);
        else if (kind != Kind::File)
            fail(PathFileAccess,
                 QStringLiteral("A file stands where the folder %1 goes").arg(shown(file)));
        call(progress);
    }
    for (const QString& folder : listing.folders + kept.folders)
        HostFiles::syncFolder(fresh + QLatin1Char('/') + folder);
    HostFiles::syncFolder(fresh);
}

// The fresh copy takes the place of the old one, which goes only once the new one is there.
void swapIn(const Places& places, bool hasOld, const QString& shown) {
    if (!hasOld) {
        HostFiles::rename(places.fresh, places.target, shown);
    } else {
        HostFiles::rename(places.target, places.old, shown);
        try {
            HostFiles::rename(places.fresh, places.target, shown);
        } catch (const StoreError&) {
            HostFiles::renameBack(places.old, places.target);
            throw;
        }
        removeLeftover(places.old);
    }
    HostFiles::syncFolder(QFileInfo(places.target).path());
}
} // namespace

namespace FolderCopy {

Folder getFolder(const QString& logicalPath) {
    const QString host = withoutTrailingSlash(FileOps::hostPath(logicalPath));
    if (HostFiles::kindOf(host) != Kind::Folder)
        fail(PathNotFound, QStringLiteral("Path not found: %1").arg(logicalPath));
    return Folder(logicalPath);
}

void recoverInterrupted(const QString& logicalPath) {
    try {
        recover(placesFor(withoutTrailingSlash(FileOps::hostPath(logicalPath))));
    } catch (const StoreError&) {
    }
}

void Folder::copy(const QString& destination, const Progress& progress) const {
    const QString source = withoutTrailingSlash(FileOps::hostPath(m_path));
    if (HostFiles::kindOf(source) != Kind::Folder)
        fail(PathNotFound, QStringLiteral("Path not found: %1").arg(m_path));

    QString target = withoutTrailingSlash(FileOps::hostPath(destination));
    QString shownTarget = destination;
    if (destination.endsWith(QLatin1Char('\\'))) {
        const QString name = folderName(m_path);
        if (name.isEmpty())
            fail(PathFileAccess,
                 QStringLiteral("Cannot copy the drive %1 into a folder").arg(m_path));
        makePath(target, destination);
        target += QLatin1Char('/') + name;
        shownTarget = destination + name;
    } else {
        makePath(QFileInfo(target).path(), destination);
    }
    const auto shown = [&](const QString& relative) {
        if (relative.isEmpty())
            return shownTarget;
        return shownTarget + QLatin1Char('\\') +
               QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };

    const Places places = placesFor(target);
    recover(places);
    const Kind existing = HostFiles::kindOf(target);
    if (existing == Kind::Link)
        HostFiles::refuseLink(shownTarget);
    if (existing != Kind::Missing && existing != Kind::Folder)
        fail(PathFileAccess,
             QStringLiteral("A file stands where the folder %1 goes").arg(shownTarget));
    const Listing listing = listFolder(source, m_path);

    HostFiles::makeFolder(places.fresh, shownTarget);
    try {
        fill(source, listing, places.fresh, existing == Kind::Folder ? target : QString(), shown,
             progress);
        swapIn(places, existing == Kind::Folder, shownTarget);
    } catch (...) {
        removeLeftover(places.fresh);
        throw;
    }
}

} // namespace FolderCopy
