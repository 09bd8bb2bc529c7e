#pragma once

#include <QString>

// Tools > Restore: copies a backup, from the floppy disk or from the local backup folder, back
// over the data folder and ends the program. A backup that cannot be used leaves the data folder
// untouched and the program running.
class RestoreFlow {
public:
    void run();

private:
    // Copies the backup at this folder over the data folder. A folder without the class list is
    // no backup of this program and is refused before anything is copied.
    static void restoreFrom(const QString& source);
};
