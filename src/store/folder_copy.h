#pragma once

#include <QString>
#include <functional>

// Copies a whole folder the way the backup and the restore rely on: everything the folder holds
// goes to the destination, files of the same name are replaced, and nothing that exists only at
// the destination is deleted. Every file is written beside its place and renamed into it, so a
// copy that stops midway leaves each destination file either as it was or whole, never cut
// short. What was copied before a failure stays.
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
    // a folder stand in each other's place.
    void copy(const QString& destination, const Progress& progress = {}) const;

private:
    friend Folder getFolder(const QString& logicalPath);
    explicit Folder(QString path) : m_path(std::move(path)) {}
    QString m_path;
};

// Takes the folder at a logical path. Throws StoreError(PathNotFound) when there is no folder
// there, StoreError(DiskNotReady) when its drive is not ready.
Folder getFolder(const QString& logicalPath);

} // namespace FolderCopy
