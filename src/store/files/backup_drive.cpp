/*
 * Keeps the teacher's backup-drive choice as three keys under one "backupDrive" settings group,
 * and lists the mounted removable drives to choose from. chosen(), choose() and forget() read,
 * write and remove those keys. isReady() checks a stored choice against what is mounted now. A
 * volume counts as removable by its mount folder or by the kernel's flag under /sys/class/block.
 */
#include "backup_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>

namespace {
const QString folderKey = QStringLiteral("backupDrive/folder");
const QString nameKey = QStringLiteral("backupDrive/name");
const QString wholeDriveKey = QStringLiteral("backupDrive/wholeDrive");

// Every call opens the same application settings, so all the functions here share the stored keys.
QSettings settings() {
    return QSettings(QStringLiteral("Corvantis"), QStringLiteral("Tallivox"));
}

bool flagSet(const QString& file) {
    QFile flag(file);
    // A flag file that cannot be read counts as not set; only a first byte of "1" sets it.
    return flag.open(QIODevice::ReadOnly) && flag.read(1) == "1";
}

// Desktops mount sticks below /media or /run/media; the kernel marks a removable disk in its
// "removable" file, one folder above the folder of a partition.
bool isRemovable(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    if (root.startsWith(QStringLiteral("/media/")) ||
        root.startsWith(QStringLiteral("/run/media/")))
        return true;
    const QString device = QString::fromLocal8Bit(volume.device());
    if (!device.startsWith(QStringLiteral("/dev/")))
        return false;
    // e.g. "/dev/sdb1" gives "/sys/class/block/sdb1", resolved to the partition's folder; its
    // parent is the disk's folder. An empty result means no such block device.
    const QString block =
        QFileInfo(QStringLiteral("/sys/class/block/") + device.mid(5)).canonicalFilePath();
    if (block.isEmpty())
        return false;
    return flagSet(block + QStringLiteral("/removable")) ||
           flagSet(QFileInfo(block).path() + QStringLiteral("/removable"));
}
} // namespace

namespace BackupDrive {
Choice chosen() {
    const QSettings stored = settings();
    return {stored.value(folderKey).toString(), stored.value(nameKey).toString(),
            stored.value(wholeDriveKey).toBool()};
}

void choose(const Choice& choice) {
    QSettings stored = settings();
    stored.setValue(folderKey, choice.folder);
    stored.setValue(nameKey, choice.name);
    stored.setValue(wholeDriveKey, choice.wholeDrive);
    // sync() writes the keys to disk at once rather than when the settings object goes.
    stored.sync();
}

void forget() {
    QSettings stored = settings();
    // Removing the group drops all three keys together.
    stored.remove(QStringLiteral("backupDrive"));
    stored.sync();
}

bool isReady(const Choice& choice) {
    if (choice.isEmpty() || !QFileInfo(choice.folder).isDir())
        return false;
    // A plain folder is ready whenever it exists.
    if (!choice.wholeDrive)
        return true;
    const QStorageInfo volume(choice.folder);
    // An empty mount folder is still a folder, but QStorageInfo then reports the volume holding
    // it, whose root differs, so it is not ready.
    return volume.isValid() && volume.isReady() &&
           QDir::cleanPath(volume.rootPath()) == QDir::cleanPath(choice.folder);
}

QList<Drive> removableDrives() {
    QList<Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Read-only volumes are skipped, since the backup must be written to them.
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || !isRemovable(volume))
            continue;
        const QString name = volume.name().isEmpty() ? volume.displayName() : volume.name();
        drives.append({name, volume.rootPath(), volume.bytesTotal()});
    }
    // The order ignores case, so "backup" and "Backup" sort together.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return drives;
}
} // namespace BackupDrive
