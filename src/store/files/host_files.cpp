/*
 * Carries out the store's file-system work on host paths with POSIX calls, turning failures into
 * StoreError with the system's reason text. Most changing calls, and the reads, first pass through
 * refused(), a shared counter that can make one chosen operation fail with EIO for a test. Reads
 * open without following a final link and check for a regular file before reading the whole file
 * or pieces of it. Writes go through AtomicWriter, which fills a scratch-named file in the
 * target's folder, syncs it, renames it over the target and then syncs the folder. Drives is told
 * before each change is tried.
 */
#include "host_files.h"

#include "drives.h"
#include "large_pages.h"
#include "store_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
using HostFiles::Operation;

// Which counted operation fails, from 1; zero or below turns the seam off. The four globals are
// shared by every caller in the process.
int g_failAt = 0;
std::optional<Operation> g_only;
int g_counted = 0;
bool g_injected = false;

// Counts one operation; true when it is the one that must fail.
bool refused(Operation operation) {
    // Without g_only, Read operations are never counted; with it, only that kind is. Example:
    // failAt(3) makes the third counted call fail, and later calls push g_counted past 3, so it
    // never matches again and only one call fails.
    if (g_failAt <= 0 || (g_only ? *g_only != operation : operation == Operation::Read))
        return false;
    if (++g_counted != g_failAt)
        return false;
    g_injected = true;
    // Set so that reason() yields a system message, as it would for a real refusal.
    errno = EIO;
    return true;
}

QByteArray native(const QString& host) {
    return QFile::encodeName(host);
}

// Reads errno at the moment of the call, so it must come before anything else that can change
// errno.
QString reason() {
    return QString::fromLocal8Bit(strerror(errno));
}

[[noreturn]] void fail(int number, const QString& text) {
    throw StoreError(number, text);
}

[[noreturn]] void failAccess(const QString& what, const QString& shown) {
    fail(PathFileAccess, QStringLiteral("Cannot %1 %2: %3").arg(what, shown, reason()));
}

QString folderOf(const QString& host) {
    return QFileInfo(host).path();
}

// Joined with the process id in temp names, so two writers in one process, or in two processes,
// never pick the same name.
int g_tempNumber = 0;

// Reads what the file has, up to `bytes`, into `to`: fewer only at its end, none past it.
// Throws PathFileAccess, leaving the file open for its owner to close.
qsizetype readUpTo(int fd, char* to, qsizetype bytes, const QString& shown) {
    // Loops because read() may return fewer bytes than asked; an interrupted read is tried again,
    // and zero means the file's end.
    qsizetype filled = 0;
    while (filled < bytes) {
        const ssize_t got = read(fd, to + filled, std::size_t(bytes - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failAccess(QStringLiteral("read"), shown);
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

// Reads the whole of a file opened for reading, straight into the bytes it gives, and closes
// it.
QByteArray readOpened(int fd, const struct stat& info, const QString& shown) {
    QByteArray bytes;
    // One byte more than its size, so that the end is seen without growing; a file that grows
    // while it is read is read to its end all the same.
    bytes.resize(qsizetype(info.st_size) + 1);
    LargePages::prefer(bytes.data(), bytes.size());
    qsizetype filled = 0;
    try {
        for (;;) {
            // Only reached when the file outgrew its size from fstat: each round adds 64 KiB more
            // and reads again.
            if (filled == bytes.size())
                bytes.resize(bytes.size() + 64 * 1024);
            const qsizetype got = readUpTo(fd, bytes.data() + filled, bytes.size() - filled, shown);
            filled += got;
            if (filled < bytes.size())
                break;
        }
    } catch (const StoreError&) {
        // Closed here on failure because the caller only has the fd through this call.
        close(fd);
        throw;
    }
    close(fd);
    bytes.resize(filled);
    return bytes;
}
} // namespace

namespace HostFiles {

namespace Faults {
void failAt(int n, std::optional<Operation> only) {
    g_failAt = n;
    g_only = only;
    g_counted = 0;
    g_injected = false;
}
int counted() {
    return g_counted;
}
bool injected() {
    return g_injected;
}
} // namespace Faults

Kind kindOf(const QString& host) {
    // lstat, so a link is reported as Link; any lstat failure, not only a missing entry, reads as
    // Missing.
    struct stat info {};
    if (lstat(native(host).constData(), &info) != 0)
        return Kind::Missing;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    return Kind::Other;
}

QString scratchPrefix() {
    return QStringLiteral(".~tv-");
}

void refuseLink(const QString& shown) {
    fail(PermissionDenied, QStringLiteral("%1 is a symbolic link. Tallivox does not follow links "
                                          "inside its folders, so it neither read nor wrote it.")
                               .arg(shown));
}

bool isScratchName(const QString& fileName) {
    return fileName.startsWith(scratchPrefix());
}

namespace {
// Opens an ordinary file for reading, with the failures readFile() tells.
int openForReading(const QString& host, const QString& shown, struct stat& info) {
    // A simulated refusal leaves fd at -1 with errno EIO, so it takes the same path as a real read
    // failure.
    const int fd = refused(Operation::Read)
                       ? -1
                       : open(native(host).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
        if (errno == ELOOP)
            refuseLink(shown);
        if (errno == ENOENT)
            fail(FileNotFound, QStringLiteral("File not found: %1").arg(shown));
        failAccess(QStringLiteral("read"), shown);
    }
    // A folder or device opens fine, so the type is checked on the open fd, which is closed before
    // throwing.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fail(PathFileAccess, QStringLiteral("%1 is not a file").arg(shown));
    }
    return fd;
}
} // namespace

QByteArray readFile(const QString& host, const QString& shown) {
    struct stat info {};
    const int fd = openForReading(host, shown, info);
    return readOpened(fd, info, shown);
}

InputFile::InputFile(const QString& host, const QString& shown) : m_shown(shown) {
    struct stat info {};
    m_fd = openForReading(host, shown, info);
    m_size = info.st_size;
}

InputFile::~InputFile() {
    close(m_fd);
}

qsizetype InputFile::appendTo(QByteArray& into, qsizetype bytes) {
    const qsizetype start = into.size();
    // The buffer grows first so that the bytes are read straight into place; on failure it is cut
    // back to its old size.
    into.resize(start + bytes);
    qsizetype got = 0;
    try {
        got = readUpTo(m_fd, into.data() + start, bytes, m_shown);
    } catch (const StoreError&) {
        into.resize(start);
        throw;
    }
    into.resize(start + got);
    return got;
}

int holdFolder(const QString& host) {
    // O_PATH gives a handle that serves only as the base for openat(); -1 when the folder cannot
    // be opened.
    return open(native(host).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void releaseFolder(int held) {
    if (held >= 0)
        close(held);
}

std::optional<QByteArray> readIfPlainFile(const QString& path, const QString& shown, bool* nothing,
                                          int inFolder) {
    // AT_FDCWD makes the path relative to the working folder, or used as given when absolute.
    const int fd = openat(inFolder < 0 ? AT_FDCWD : inFolder, native(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Not followed, a link gives another failure than "no such file".
        if (nothing)
            *nothing = errno == ENOENT;
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    // Counted as readFile() counts, once the file is known to be one it would read.
    if (refused(Operation::Read)) {
        close(fd);
        failAccess(QStringLiteral("read"), shown);
    }
    return readOpened(fd, info, shown);
}

void makeFolder(const QString& host, const QString& shown) {
    Drives::folderChanged();
    // The seam is checked first; when it refuses, mkdir is never called. The 0777 mode is narrowed
    // by the process umask.
    if (refused(Operation::Folder) || mkdir(native(host).constData(), 0777) != 0)
        failAccess(QStringLiteral("make the folder"), shown);
}

void removeFolder(const QString& host, const QString& shown) {
    Drives::folderChanged();
    if (refused(Operation::Folder) || rmdir(native(host).constData()) != 0)
        failAccess(QStringLiteral("remove the folder"), shown);
}

void removeFile(const QString& host, const QString& shown) {
    Drives::fileRemoved(host);
    if (refused(Operation::Remove) || unlink(native(host).constData()) != 0)
        failAccess(QStringLiteral("delete"), shown);
}

void rename(const QString& from, const QString& to, const QString& shown) {
    Drives::folderChanged();
    if (refused(Operation::Rename) ||
        ::rename(native(from).constData(), native(to).constData()) != 0)
        failAccess(QStringLiteral("rename"), shown);
}

bool renameBack(const QString& from, const QString& to) {
    Drives::folderChanged();
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool listNames(const QString& host, QStringList& names) {
    DIR* dir = opendir(native(host).constData());
    if (!dir)
        return false;
    // Names are appended to what the list already holds; an error in readdir ends the loop just as
    // the folder's end does.
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    closedir(dir);
    return true;
}

bool listScratch(const QString& host, QStringList& scratch, QStringList* folders) {
    static const QByteArray prefix = QFile::encodeName(scratchPrefix());
    DIR* dir = opendir(native(host).constData());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // A scratch entry is listed whatever its type and is never counted among the folders.
        if (std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) == 0) {
            scratch.append(QFile::decodeName(name));
            continue;
        }
        if (!folders || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Some file systems do not tell the type in the listing.
        if (entry->d_type == DT_DIR ||
            (entry->d_type == DT_UNKNOWN &&
             kindOf(host + QLatin1Char('/') + QFile::decodeName(name)) == Kind::Folder))
            folders->append(QFile::decodeName(name));
    }
    closedir(dir);
    return true;
}

QStringList entries(const QString& host, const QString& shown) {
    QStringList names;
    if (refused(Operation::Folder) || !listNames(host, names))
        failAccess(QStringLiteral("list the folder"), shown);
    return names;
}

bool removeTree(const QString& host) {
    Drives::folderChanged();
    const Kind kind = kindOf(host);
    if (kind == Kind::Missing)
        return true;
    if (kind != Kind::Folder)
        return unlink(native(host).constData()) == 0;
    QStringList names;
    bool whole = listNames(host, names);
    for (const QString& name : names)
        whole = removeTree(host + QLatin1Char('/') + name) && whole;
    return rmdir(native(host).constData()) == 0 && whole;
}

void syncFolder(const QString& host) {
    // Failures to open or to sync are ignored.
    const int fd = open(native(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

AtomicWriter::AtomicWriter(const QString& host, const QString& shown)
    : m_host(host), m_shown(shown) {
    // The temp file shares the target's folder so that the rename stays on one file system and
    // replaces the target in one step.
    const QString folder = folderOf(host);
    m_temp = folder + QLatin1Char('/') + scratchPrefix() +
             QStringLiteral("%1-%2").arg(getpid()).arg(++g_tempNumber);
    struct stat existing {};
    const bool hasOld = lstat(native(host).constData(), &existing) == 0;
    // Checked before any temp file exists, so a refused link leaves nothing behind.
    if (hasOld && S_ISLNK(existing.st_mode))
        refuseLink(shown);
    m_fd = refused(Operation::Open)
               ? -1
               : open(native(m_temp).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0)
        failAccess(QStringLiteral("write"), shown);
    // The new file keeps the permissions of the one it replaces.
    if (hasOld && S_ISREG(existing.st_mode))
        fchmod(m_fd, existing.st_mode & 07777);
}

AtomicWriter::~AtomicWriter() {
    discard();
}

void AtomicWriter::discard() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    // After commit() m_temp is empty, so the destructor leaves the renamed file alone.
    if (!m_temp.isEmpty())
        unlink(native(m_temp).constData());
    m_temp.clear();
}

void AtomicWriter::failWriting() {
    // Taken before discard(), whose close and unlink can change errno.
    const QString why = reason();
    discard();
    fail(PathFileAccess, QStringLiteral("Cannot write %1: %2").arg(m_shown, why));
}

void AtomicWriter::write(const QByteArray& bytes) {
    if (refused(Operation::Write))
        failWriting();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, so the loop cannot spin forever.
        if (wrote <= 0)
            failWriting();
        done += wrote;
    }
    m_written += done;
    // A large file is sent to the disk as it is written, so that the sync before the rename
    // waits for its last part only. Best effort: that sync reports any failure.
    constexpr qint64 sendEvery = 8 * 1024 * 1024;
    // Example: writes reaching 9 MiB with nothing sent ask for bytes 0 to 9 MiB and set
    // m_sentToDisk to 9 MiB; the next request waits until 17 MiB.
    if (m_written - m_sentToDisk >= sendEvery) {
        sync_file_range(m_fd, m_sentToDisk, m_written - m_sentToDisk, SYNC_FILE_RANGE_WRITE);
        m_sentToDisk = m_written;
    }
}

void AtomicWriter::setModificationTime(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    // The first entry leaves the access time as it is; the second sets the modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    futimens(m_fd, times);
}

void AtomicWriter::commit() {
    // The contents reach the disk before the rename, so the target never names a file whose bytes
    // are not stored.
    if (refused(Operation::Sync) || fsync(m_fd) != 0)
        failWriting();
    // m_fd is -1 before close, so a failed close is not followed by a second close in discard().
    const int fd = std::exchange(m_fd, -1);
    if (close(fd) != 0)
        failWriting();
    if (refused(Operation::Rename) ||
        ::rename(native(m_temp).constData(), native(m_host).constData()) != 0)
        failWriting();
    m_temp.clear();
    Drives::fileWritten(m_host);
    // Puts the rename itself on the disk; best effort.
    syncFolder(folderOf(m_host));
}

void writeFile(const QString& host, const QString& shown, const QByteArray& bytes) {
    // When write or commit throws, the destructor removes the temp file and the old file stays.
    AtomicWriter file(host, shown);
    file.write(bytes);
    file.commit();
}

} // namespace HostFiles
