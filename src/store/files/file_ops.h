#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace HostFiles {
class InputFile;
}

// File and folder operations on logical paths, with the numbered failures of StoreError.
namespace FileOps {
// The host path of a logical path. Drive folders may be links (drive a: on a stick); below one
// nothing is followed: throws StoreError(PermissionDenied) when a part of the path that exists
// is a symbolic link, and the drive's failures of Drives::hostPath().
QString hostPath(const QString& logicalPath);
// The bytes of a file; the failures of checkReadable() and of hostPath().
QByteArray readFile(const QString& logicalPath);
// A file opened to be read in pieces; the failures of readFile().
std::unique_ptr<HostFiles::InputFile> openFile(const QString& logicalPath);
// The bytes of a file that the existence test finds; empty when it finds none. Throws as
// readFile() does when the file is there but cannot be read.
std::optional<QByteArray> readFileIfPresent(const QString& logicalPath);
// True when an ordinary, visible file stands at the path. A folder never counts; a missing
// folder or a drive that is not ready simply finds nothing. Never throws.
bool exists(const QString& logicalPath);
// The same test on a path already mapped to the host (Drives::hostPathOrEmpty).
bool isPresentHost(const QString& hostPath);
bool folderExists(const QString& logicalPath);
// Throws FileNotFound when the file is missing, PathNotFound when its folder is.
void checkReadable(const QString& logicalPath);
// The same check on the host path that logicalPath was already mapped to.
void checkReadableHost(const QString& logicalPath, const QString& hostPath);
// Makes one folder inside an existing one. Throws PathFileAccess when it exists already,
// PathNotFound when its parent is missing.
void makeFolder(const QString& logicalPath);
// Removes an empty folder. Throws PathFileAccess when it holds anything, PathNotFound when
// it is missing.
void removeFolder(const QString& logicalPath);
// Deletes every ordinary file of a folder that the last part of the path matches ("*.*" and
// "*" match every file). Throws FileNotFound when none matches, PathNotFound when the folder
// is missing, PathFileAccess when a matched file cannot be deleted.
void deleteFiles(const QString& logicalPattern);
// Writes a file whole and atomically, or removes it for nothing (where no file stood). Throws
// StoreError when it cannot; the file is then as it was.
void putContents(const QString& logicalPath, const std::optional<QByteArray>& contents);
// Gives a file a new full path. Throws FileNotFound when the source is missing,
// FileAlreadyExists when the target exists.
void rename(const QString& fromLogical, const QString& toLogical);
} // namespace FileOps
