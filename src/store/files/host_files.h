#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The calls the store makes on the host's file system, in one place. None of them follows a
// symbolic link at the path it is given, every one that changes something can be made to fail
// for a test (Faults), and files are only ever written beside their place and renamed into it.
// Paths are host paths; `shown` is the path as the teacher knows it, for messages.
namespace HostFiles {

// A test seam: the n-th open, write, sync, rename, remove or folder operation from now on fails
// as if the system had refused it.
enum class Operation { Read, Open, Write, Sync, Rename, Remove, Folder };
namespace Faults {
// 0 turns the seam off. Counting starts again at every call. Given an operation, only
// operations of that kind are counted; else every one that changes something (all but Read).
void failAt(int n, std::optional<Operation> only = std::nullopt);
// Operations counted since the last failAt().
int counted();
// True once the operation failAt() named has been refused.
bool injected();
} // namespace Faults

enum class Kind { Missing, File, Folder, Link, Other };
// What stands at a path, without following a link there.
Kind kindOf(const QString& host);

// Files and folders that the store makes only for a moment start with this, so that what a
// crash leaves can be told from the teacher's files and tidied away.
QString scratchPrefix();
bool isScratchName(const QString& fileName);

// Refuses a symbolic link met where the program keeps its files: StoreError(PermissionDenied)
// with a message that names it.
[[noreturn]] void refuseLink(const QString& shown);

// The whole file. Throws StoreError: FileNotFound, PermissionDenied for a link, PathFileAccess.
QByteArray readFile(const QString& host, const QString& shown);

// A file read in pieces, for one too large to hold whole; it stays open as long as this lives.
class InputFile {
public:
    // Opens the file, with the failures of readFile().
    InputFile(const QString& host, const QString& shown);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Its size when it was opened.
    qint64 size() const { return m_size; }
    // Reads the next `bytes` onto the end of `into`, fewer only at the file's end; returns how
    // many. Throws PathFileAccess, with `into` as it was.
    qsizetype appendTo(QByteArray& into, qsizetype bytes);

private:
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_shown;
};

// Holds a folder open, so that its files can be opened by name below; -1 when it cannot be.
int holdFolder(const QString& host);
// Lets go of a folder held; nothing for -1.
void releaseFolder(int held);
// The whole file when an ordinary file stands at the path itself (no link); empty for anything
// else, which readFile() would then tell apart, with *nothing set when nothing at all stands
// there. Throws PathFileAccess when reading fails. The path is a name in the folder held as
// `inFolder`, or a whole host path when that is -1.
std::optional<QByteArray> readIfPlainFile(const QString& path, const QString& shown,
                                          bool* nothing = nullptr, int inFolder = -1);
// Throw StoreError(PathFileAccess) when the system refuses.
void makeFolder(const QString& host, const QString& shown);
void removeFolder(const QString& host, const QString& shown);
void removeFile(const QString& host, const QString& shown);
void rename(const QString& from, const QString& to, const QString& shown);
// Puts a name back after a failed step, uncounted by the seam; false when the system refuses.
bool renameBack(const QString& from, const QString& to);
// Names in a folder, "." and ".." left out.
QStringList entries(const QString& host, const QString& shown);
// The same, uncounted by the seam and without a failure: false when the folder cannot be listed.
// For the look-ups that find a name's spelling, which never fail.
bool listNames(const QString& host, QStringList& names);
// The scratch entries of a folder (see scratchPrefix()) and, when folders is given, its folders
// (links left out), told by the names and types that the listing itself gives: no entry is
// looked at on its own, so that a folder of thousands of files costs one listing. False when the
// folder cannot be listed.
bool listScratch(const QString& host, QStringList& scratch, QStringList* folders = nullptr);
// Removes a folder with everything below it; links are removed, never followed. Returns false
// when something stayed.
bool removeTree(const QString& host);
// Asks the system to put a folder's entries on the disk; best effort.
void syncFolder(const QString& host);

// Writes a file beside its place and renames it into place when it is whole and on the disk.
// Destroyed before commit(), it removes what it wrote: the file at the place stays as it was.
class AtomicWriter {
public:
    AtomicWriter(const QString& host, const QString& shown);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    void write(const QByteArray& bytes);
    void setModificationTime(const QDateTime& time);
    void commit();

private:
    void failWriting();
    void discard();

    QString m_host;
    QString m_temp;
    QString m_shown;
    int m_fd = -1;
    // Bytes written, and how many of them the disk has been asked to take already.
    qint64 m_written = 0;
    qint64 m_sentToDisk = 0;
};

// A whole file written through an AtomicWriter: the old file stays as it was on any failure,
// which throws StoreError.
void writeFile(const QString& host, const QString& shown, const QByteArray& bytes);

} // namespace HostFiles
