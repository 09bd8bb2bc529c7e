/*
 * Runs the exit backup as a list of steps. run() walks the Step values and hands each to
 * runStep(). The counter moves on only after a step returns, so an exception leaves it on the step
 * that failed, and after offerRetry() the loop starts again at that same step. m_answer and m_data
 * carry results from one step to the next, so a retried copy reuses the folder already taken. The
 * ShownForFlow held for the whole run keeps the backup window tied to this flow.
 */
#include "exit_flow.h"

#include "backup_window.h"
#include "drives.h"
#include "flows.h"
#include "store_error.h"
#include "window_registry.h"

#include <exception>

namespace {
const QString retryTitle = QStringLiteral("Backup");

void runExitFlow() {
    ExitFlow().run();
}
} // namespace

TV_REGISTER_FLOW(exitFlow, FlowIds::Exit, runExitFlow);

void ExitFlow::run() {
    const BackupWindow::ShownForFlow progress;
    int step = ShowWindow;
    while (step != Finished) {
        try {
            // step is an int so it can be incremented; a throw inside runStep() skips the ++ and
            // leaves step on the failed step.
            for (; step != Finished; ++step)
                runStep(static_cast<Step>(step));
        } catch (const ProgramEnded&) {
            // Ending the program is not a failure: it leaves run() as it came, without a retry
            // question.
            throw;
        } catch (const StoreError& error) {
            // A link is no disk to insert: say what was refused before the usual question.
            if (error.number() == PermissionDenied)
                msgBox(error.detail(), MsgButtons::Ok, MsgIcon::Critical, retryTitle);
            offerRetry();
        } catch (const std::exception&) {
            offerRetry();
        }
    }
}

void ExitFlow::runStep(Step step) {
    WindowRegistry& windows = WindowRegistry::instance();
    switch (step) {
    case ShowWindow:
        windows.show(WindowIds::Backup);
        break;
    case AskForBackup:
        m_answer = msgBox(QStringLiteral("Would you like to make a backup?"), MsgButtons::YesNo);
        break;
    case TestAnswer:
        if (m_answer != MsgAnswer::Yes)
            windows.endProgram();
        break;
    case TakeDataFolder:
        m_data = FolderCopy::getFolder(Paths::dataFolder());
        break;
    case CopyToBackupFolder:
        m_data->copy(Paths::backupRoot(), &BackupWindow::keepLoadedPainted);
        break;
    case CopyToFloppy:
        m_data->copy(Paths::floppyRoot(), &BackupWindow::keepLoadedPainted);
        break;
    case UnloadWindow:
        windows.unload(WindowIds::Backup);
        break;
    case ReportBackedUp:
        msgBox(QStringLiteral("Files backed up!"));
        break;
    case EndProgram:
    case Finished:
        windows.endProgram();
    }
}

void ExitFlow::offerRetry() {
    if (msgBox(QStringLiteral("Would you like to backup to disk?"), MsgButtons::YesNo,
               MsgIcon::None, retryTitle) != MsgAnswer::Yes)
        WindowRegistry::instance().endProgram();
    msgBox(QStringLiteral("Please Insert floppy disk."), MsgButtons::Ok, MsgIcon::Critical,
           retryTitle);
}
