#pragma once

#include <QString>
#include <functional>

// Copies a whole folder the way the backup and the restore rely on: everything the folder holds
// goes to the destination, files of the same name are replaced, and nothing that exists only at
// the destination is deleted. The copy is made in a fresh folder beside the destination, with
// what only the destination holds carried over, put on the disk and then swapped into place: a
// copy that stops at any point leaves the destination exactly as it was. Symbolic links below
// the drive folders are refused, never followed.
namespace FolderCopy {

// Called between files and between the pieces of a large file, so that a window can keep
// painting during a long copy. It may throw to stop the copy.
using Progress = std::function<void()>;

class Folder {
public:
    QString path() const { return m_path; }

    // A destination that ends in a backslash ("c:\tvbackup\") is the folder the copy goes into
    // under the source's own name; it is made when missing. A destination without one
    // ("c:\program files\tvdata") is the folder that receives the source's contents, made when
    // missing. Throws StoreError: PathNotFound when the source has gone, DiskNotReady when a
    // drive is not ready, PathFileAccess when a file cannot be read or written or a file and
    // a folder stand in each other's place, PermissionDenied for a symbolic link.
    void copy(const QString& destination, const Progress& progress = {}) const;

private:
    friend Folder getFolder(const QString& logicalPath);
    explicit Folder(QString path) : m_path(std::move(path)) {}
    QString m_path;
};

// Puts back what an interrupted copy onto this logical folder left: the last whole copy
// returns to its place and the unfinished one goes. Never throws.
void recoverInterrupted(const QString& logicalPath);

// Takes the folder at a logical path. Throws StoreError(PathNotFound) when there is no folder
// there, StoreError(DiskNotReady) when its drive is not ready.
Folder getFolder(const QString& logicalPath);

} // namespace FolderCopy
