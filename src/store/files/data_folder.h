#pragma once

#include <QString>

// One program at a time works on the data folder. The lock is a file beside the data folder
// ("c:\program files\tvdata.lock"), held with flock(): the system lets it go when the program
// ends, also when it crashes or is killed, so a stale lock never keeps the teacher out.
namespace DataFolder {
// Takes the lock for the rest of the program's life. False when another program holds it.
bool claim();
// Lets the lock go (tests; the end of the program lets it go anyway).
void release();
bool claimed();

// Held around every read-modify-write of a record file: nothing to do while the program holds
// the lock already; otherwise it waits for the lock (a few seconds at most, then throws
// StoreError(PathFileAccess)), so that two programs never change one file at once.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// What a crash can leave in the data folder and the local backup folder: files written only
// half way beside their place, and copies not yet swapped into place. Run at start, with the
// lock held; it removes the one and puts the last whole backup back.
void tidy();
} // namespace DataFolder
