#pragma once

#include "store_error.h"

#include <QString>
#include <optional>

// Making a class: the checks of its name, its folder and its record in classes.txt, in one place
// so that every window that makes a class refuses the same names and leaves the same files.
namespace NewClass {

enum class Outcome {
    Made,
    // The name cannot be a class folder's (a bad file name, a file the data folder keeps).
    NameRefused,
    // A folder of the name stands already, in any case.
    AlreadyExists,
    FolderNotMade,
    // classes.txt could not be written; the folder was taken back.
    NotListed,
};

struct Result {
    Outcome outcome = Outcome::Made;
    // What to tell the teacher when the class was not made.
    QString message;
    // Why the folder of a class that could not be listed could not be taken back.
    std::optional<StoreError> folderNotTakenBack;

    bool made() const { return outcome == Outcome::Made; }
    // The teacher's name was refused, as opposed to a failure of the drive.
    bool refused() const {
        return outcome == Outcome::NameRefused || outcome == Outcome::AlreadyExists;
    }
};

// Why a new class cannot have this name: its folder's name, or a file of the data folder that
// the folder would collide with; empty when it can.
QString problemWithName(const QString& className);
// Whether the name is refused before anything is made: Made when it may be made.
Result check(const QString& className);
// Checks the name, then makes the class's folder (and the data folder when it is missing) and
// appends its record to classes.txt. A class that cannot be listed leaves no folder behind.
Result make(const QString& className);

} // namespace NewClass
