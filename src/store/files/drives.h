#pragma once

#include <QString>

// The program speaks in fixed logical paths such as "c:\program files\tvdata\". Each drive
// letter maps to a folder below one host root: drive c: is <root>/c, drive a: is <root>/a.
// The root is $TALLIVOX_DRIVES when set, else $XDG_DATA_HOME/tallivox/drives.
namespace Drives {
QString root();
// Where the folder of drive a: comes from, strongest first: <root>/a below a root set by
// $TALLIVOX_DRIVES; an existing <root>/a (a link to a stick, or a folder) below the default
// root; the drive or folder chosen in the Backup Drive window; else <root>/a, which is missing.
enum class FloppySource { DrivesVariable, Link, Chosen, NotChosen };
FloppySource floppySource();
// The host folder of a drive letter; "" for a chosen drive a: that is not plugged in.
QString driveFolder(QChar letter);
// Host path for a logical path; backslashes become slashes. Throws StoreError(DiskNotReady)
// when the drive's folder is missing (a removable drive that is not inserted).
QString hostPath(const QString& logicalPath);
// Like hostPath() but never throws; returns an empty string when the drive is not ready.
QString hostPathOrEmpty(const QString& logicalPath);
bool driveReady(const QString& logicalPath);
// A folder listed to match the case of a name is listed once and the listing kept until the
// folder changes. While a scope is open, each folder whose files are looked up is also mapped and
// checked once (below): open one around an operation that looks up many files of one folder (a
// class's grade files). Scopes nest; the last one closed drops the checked folders.
class ListingScope {
public:
    ListingScope();
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;
};
// While a ListingScope is open, the host folder that a logical folder ("c:\x\y\") was found to
// be once its path was mapped and checked, so that further files in it need no mapping; ""
// when none is kept. remember...() keeps nothing while no scope is open. The folder is also
// held open while it is kept (`held`, -1 when it could not be), so that its files are opened by
// name without the system walking its path again.
struct CheckedFolder {
    QString host;
    int held = -1;
};
CheckedFolder checkedFolder(const QString& logicalFolder);
void rememberCheckedFolder(const QString& logicalFolder, const QString& hostFolder);
// The entry of a checked folder whose name differs from `name` only in case, "" when none
// does; the folder's listing is kept as above.
QString entryMatchingCase(const CheckedFolder& folder, const QString& name);
// Drops the kept listings and folders; the store calls it whenever it adds, renames or removes an
// entry, since a change within the same tick of the clock may leave a folder's time unchanged.
void folderChanged();
// The same for a file the store has just written whole into its place (a new file or a new
// version of one): the listing of its folder takes it and the folder's new time, and the checked
// folders stay.
void fileWritten(const QString& hostFile);
// The same for a file the store has just removed: its folder is listed afresh at its next use,
// and the other folders' listings and the checked folders stay (removing a file changes no
// other folder, and no folder on the way to one).
void fileRemoved(const QString& hostFile);
// Makes <root>/c/program files when missing, so that the data folder can be made in it.
void prepare();
} // namespace Drives

// Every logical path of the program's files and folders is made here.
namespace Paths {
// "c:\program files\tvdata\"
QString dataRoot();
// The data folder as a folder to copy and tidy: "c:\program files\tvdata"
QString dataFolder();
// The lock beside the data folder: "c:\program files\tvdata.lock"
QString dataFolderLock();
// The copies of the data folder that backups make and restores read: "c:\tvbackup\tvdata" and
// "a:\tvdata\"
QString localBackupData();
QString floppyBackupData();
// "c:\tvbackup\"
QString backupRoot();
// "a:\"
QString floppyRoot();
QString classesFile();
QString calendarFile();
// dataRoot() + className + "\"
QString classPath(const QString& className);
QString studentsFile(const QString& classPath);
QString masterGradesFile(const QString& classPath);
QString reportFile(const QString& classPath);
QString gradeFile(const QString& classPath, const QString& student);
QString absenceFile(const QString& classPath, const QString& student);
} // namespace Paths
