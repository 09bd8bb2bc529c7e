/*
 * Restores a backup over the data folder, chosen by one Yes/No/Cancel question: Yes takes the
 * floppy backup, No the local backup folder, and Cancel restores nothing. restoreFrom() checks for
 * the class list before copying. Any failure it throws is caught in run(), told to the teacher,
 * and leaves the program running. A finished restore ends the program. The backup window is shown
 * throughout, and the ShownForFlow guard removes it when the flow ends with the program still
 * running.
 */
#include "restore_flow.h"

#include "backup_window.h"
#include "drives.h"
#include "file_ops.h"
#include "flows.h"
#include "folder_copy.h"
#include "services.h"
#include "store_error.h"
#include "window_registry.h"

#include <exception>

namespace {

void runRestoreFlow() {
    RestoreFlow().run();
}
} // namespace

TV_REGISTER_FLOW(restoreFlow, FlowIds::Restore, runRestoreFlow);

void RestoreFlow::run() {
    WindowRegistry& windows = WindowRegistry::instance();
    const BackupWindow::ShownForFlow progress;
    windows.show(WindowIds::Backup);
    try {
        const QString restored = QStringLiteral("Data Restored");
        // Cancel (and Escape) restore nothing: without it, leaving the question would copy the
        // local backup over the data at once.
        const MsgAnswer answer = msgBox(QStringLiteral("Would you like to restore from floppy?"),
                                        MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) {
            windows.unload(WindowIds::Backup);
            return;
        }
        if (answer == MsgAnswer::Yes) {
            restoreFrom(Paths::floppyBackupData());
            windows.unload(WindowIds::Backup);
            msgBox(restored, MsgButtons::Ok, MsgIcon::Critical);
        } else {
            restoreFrom(Paths::localBackupData());
            msgBox(restored, MsgButtons::Ok, MsgIcon::Critical);
        }
        // Reached only after a restore has copied; ending the program here passes straight through
        // the handlers below.
        windows.endProgram();
    } catch (const ProgramEnded&) {
        throw;
    } catch (const StoreError& error) {
        // A link is refused for what it is; no drive is the matter then.
        if (error.number() == PermissionDenied)
            msgBox(error.detail(), MsgButtons::Ok, MsgIcon::Critical);
        else
            msgBox(QStringLiteral("Drive not ready. Please retry."), MsgButtons::Ok,
                   MsgIcon::Critical);
    } catch (const std::exception&) {
        msgBox(QStringLiteral("Drive not ready. Please retry."), MsgButtons::Ok, MsgIcon::Critical);
    }
}

void RestoreFlow::restoreFrom(const QString& source) {
    const FolderCopy::Folder backupFolder = FolderCopy::getFolder(source);
    // One backslash goes between folder and file name unless the source already ends in one: "A:\"
    // gives "A:\classes.txt", and "C:\backup" gives "C:\backup\classes.txt".
    const QString classList =
        source + (source.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) +
        QStringLiteral("classes.txt");
    if (!FileOps::exists(classList))
        throw StoreError(FileNotFound, QStringLiteral("No backup at %1").arg(source));
    backupFolder.copy(Paths::dataFolder(), &BackupWindow::keepLoadedPainted);
}
