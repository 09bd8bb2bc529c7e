#pragma once

#include <QList>
#include <QString>

// The teacher's choice of drive a:, the removable drive the backup on leaving is copied to and a
// restore can come from: a USB stick or any folder, kept in the user's settings. A stick is
// remembered by the folder it is mounted at and counts as plugged in only while a drive is
// mounted exactly there, so an empty mount folder left behind is never written to.
namespace BackupDrive {
struct Choice {
    QString folder;
    // What the teacher chose it by: the drive's name, or the folder.
    QString name;
    // A drive, ready only while mounted at the folder; otherwise a plain folder.
    bool wholeDrive = false;

    bool isEmpty() const { return folder.isEmpty(); }
    friend bool operator==(const Choice&, const Choice&) = default;
};

Choice chosen();
void choose(const Choice& choice);
void forget();
// Whether the choice can be used now: its drive is mounted, or its folder exists.
bool isReady(const Choice& choice);

struct Drive {
    QString name;
    QString folder;
    qint64 bytesTotal = 0;
    friend bool operator==(const Drive&, const Drive&) = default;
};
// The writable removable drives mounted now (USB sticks, memory cards), sorted by name.
QList<Drive> removableDrives();
} // namespace BackupDrive
