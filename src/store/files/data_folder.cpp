#include "data_folder.h"

#include "drives.h"
#include "file_ops.h"
#include "folder_copy.h"
#include "host_files.h"
#include "store_error.h"

#include <QFile>
#include <QThread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int g_claimedFd = -1;
// Scopes inside a scope of this program share its lock: a second descriptor of the lock file
// would wait for the first.
int g_scopeFd = -1;
int g_scopeDepth = 0;

// -1 when the lock file cannot be opened: there is no place for a data folder yet either.
int openLockFile() {
    try {
        const QString host = FileOps::hostPath(Paths::dataFolderLock());
        return open(QFile::encodeName(host).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                    0666);
    } catch (const StoreError&) {
        return -1;
    }
}

// Record files are written in the data folder and in the class folders right inside it (a
// class name holds no slash), so that is where a write cut short leaves its scratch file; the
// folders inside a class folder are the teacher's own and never looked into. A big class folder
// is listed once, and only its scratch entries are touched.
void removeScratchFiles(const QString& dataFolder) {
    QStringList scratch;
    QStringList classFolders;
    if (!HostFiles::listScratch(dataFolder, scratch, &classFolders))
        return;
    for (const QString& name : std::as_const(classFolders)) {
        const QString folder = dataFolder + QLatin1Char('/') + name;
        QStringList inClass;
        HostFiles::listScratch(folder, inClass);
        for (const QString& entry : std::as_const(inClass))
            HostFiles::removeTree(folder + QLatin1Char('/') + entry);
    }
    for (const QString& name : std::as_const(scratch))
        HostFiles::removeTree(dataFolder + QLatin1Char('/') + name);
}
} // namespace

namespace DataFolder {
bool claim() {
    if (g_claimedFd >= 0)
        return true;
    const int fd = openLockFile();
    if (fd < 0)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    g_claimedFd = fd;
    return true;
}

void release() {
    if (g_claimedFd >= 0)
        close(g_claimedFd);
    g_claimedFd = -1;
}

bool claimed() {
    return g_claimedFd >= 0;
}

Scope::Scope() {
    if (g_claimedFd >= 0 || g_scopeDepth > 0) {
        ++g_scopeDepth;
        return;
    }
    const int fd = openLockFile();
    for (int attempt = 0; fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0; ++attempt) {
        if (attempt == 500) {
            close(fd);
            throw StoreError(PathFileAccess,
                             QStringLiteral("Another Tallivox is working on the data folder, so "
                                            "nothing was changed."));
        }
        QThread::msleep(10);
    }
    g_scopeFd = fd;
    ++g_scopeDepth;
}

Scope::~Scope() {
    if (--g_scopeDepth > 0 || g_scopeFd < 0)
        return;
    close(g_scopeFd);
    g_scopeFd = -1;
}

void tidy() {
    for (const QString& folder : {Paths::dataFolder(), Paths::localBackupData()})
        FolderCopy::recoverInterrupted(folder);
    try {
        const QString dataFolder = FileOps::hostPath(Paths::dataFolder());
        removeScratchFiles(dataFolder);
        // The plan of a step (StepPlan) is written beside the data folder, with the lock.
        const QString besideData = dataFolder.left(dataFolder.lastIndexOf(QLatin1Char('/')));
        QStringList scratch;
        HostFiles::listScratch(besideData, scratch);
        for (const QString& name : std::as_const(scratch))
            HostFiles::removeTree(besideData + QLatin1Char('/') + name);
    } catch (const StoreError&) {
    }
}
} // namespace DataFolder
