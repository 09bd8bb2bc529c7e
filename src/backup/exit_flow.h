#pragma once

#include "folder_copy.h"
#include "services.h"

#include <optional>

// Leaving the program by the main window's Exit button: offers a backup, copies the data folder
// into the local backup folder and onto the floppy disk, and ends the program. When a step
// fails, the teacher may insert a disk and that very step is tried again.
class ExitFlow {
public:
    // Ends the program (throws ProgramEnded) on every way out but a failure of the backup-to-disk
    // question or message themselves.
    void run();

private:
    enum Step {
        ShowWindow,
        AskForBackup,
        TestAnswer,
        TakeDataFolder,
        CopyToBackupFolder,
        CopyToFloppy,
        UnloadWindow,
        ReportBackedUp,
        EndProgram,
        Finished
    };

    void runStep(Step step);
    // Asks to try again; ends the program when the answer is No.
    void offerRetry();

    MsgAnswer m_answer = MsgAnswer::No;
    std::optional<FolderCopy::Folder> m_data;
};
