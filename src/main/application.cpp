/*
 * Sets up the application object and the start-up order up to the main window. TvApplication turns
 * off quitting on the last closed window, so the program ends only when its windows say so, and
 * routes every event through runGuarded. startProgram installs the services before anything can
 * show a message, prepares the drives, then claims the data folder, and only after that shows the
 * main window. Claiming the folder also tidies it and takes back a multi-file change that the last
 * run left half done, telling the teacher how it went.
 */
#include "application.h"

#include "data_folder.h"
#include "drives.h"
#include "fonts.h"
#include "guard.h"
#include "services.h"
#include "step_plan.h"
#include "window_registry.h"

TvApplication::TvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // With this on, closing the last window would end the program behind the registry's back.
    setQuitOnLastWindowClosed(false);
    // No application name: the window system would otherwise put it into a title bar that a
    // message box leaves empty on purpose.
    setApplicationName(QString());
    setApplicationVersion(QStringLiteral("3.0.3"));
    setOrganizationName(QStringLiteral("Corvantis"));
    // The desktop matches the windows to the installed menu entry, and shows its icon for them.
    setDesktopFileName(QStringLiteral("com.corvantis.Tallivox"));
    // Every widget made later starts from this font.
    setFont(defaultWindowFont());
}

bool TvApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // If the handler throws, runGuarded deals with it and handled stays false, so the event counts
    // as not handled.
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

namespace {
// A step of several files that the last program ended in the middle of is taken back before
// anything is read, and the teacher is told.
void takeBackCutShortStep() {
    const std::optional<StepPlan::TakenBack> taken = StepPlan::takeBackCutShort();
    if (!taken)
        return;
    // An unreadable record makes the restore impossible, so the teacher is only pointed at the
    // damaged copy and the grades to check.
    if (taken->planUnreadable) {
        msgBox(QStringLiteral("Tallivox ended in the middle of a change last time, and its record "
                              "of the files that change was writing could not be read, so some "
                              "of them may hold part of it. Please look over the grades of the "
                              "class you last worked on. The record was kept as \"%1\".")
                   .arg(StepPlan::path() + QStringLiteral(".damaged")),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The class name is added only when the record holds one.
    const QString step =
        taken->className.isEmpty()
            ? QStringLiteral("\"%1\"").arg(taken->what)
            : QStringLiteral("\"%1\" in the class %2").arg(taken->what, taken->className);
    // Any file left not put back outranks the count of restored files; the teacher gets the list
    // and no count.
    if (!taken->notPutBack.isEmpty()) {
        msgBox(QStringLiteral("Tallivox ended in the middle of %1 last time. These files could "
                              "not be put back as they were before it and may hold part of it; "
                              "Tallivox tries again when it next starts:\n\n%2")
                   .arg(step, taken->notPutBack.join(QLatin1Char('\n'))),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // For example, a count of 3 gives "The 3 files it had changed were put back as they were
    // before it", and 0 says that nothing had been changed yet.
    const QString putBack =
        taken->filesPutBack == 0 ? QStringLiteral("None of its files had been changed yet")
        : taken->filesPutBack == 1
            ? QStringLiteral("The one file it had changed was put back as it was before it")
            : QStringLiteral("The %1 files it had changed were put back as they were before it")
                  .arg(taken->filesPutBack);
    msgBox(QStringLiteral("Tallivox ended in the middle of %1 last time, before all of its files "
                          "were written. %2, so that no part of it is kept. Please make the "
                          "change again.")
               .arg(step, putBack),
           MsgButtons::Ok, MsgIcon::Exclamation);
}
} // namespace

bool claimDataFolder() {
    // The claim must come first: tidying or taking back a change while another running copy writes
    // to the same folder could undo its work.
    if (!DataFolder::claim()) {
        msgBox(QStringLiteral("Tallivox is open already. Please use the Tallivox window that is "
                              "open: two at once could lose what the other one saves."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    DataFolder::tidy();
    // Runs after the tidy and before any window reads data, so nothing is read that holds part of
    // a change.
    takeBackCutShortStep();
    return true;
}

bool startProgram(DesktopServices& services) {
    // Installed first, because the claim below may already need a message box.
    Services::install(&services.dialogs, &services.printer, &services.clock);
    Drives::prepare();
    if (!claimDataFolder())
        return false;
    WindowRegistry& windows = WindowRegistry::instance();
    // The guard reports a failure while the main window loads instead of letting it leave
    // startProgram.
    runGuarded([&] { windows.show(WindowIds::MainWindow); });
    // The loop must not start if loading ended the program, as first-run setup does, or left no
    // window loaded at all.
    return !windows.ended() && !windows.loadedNames().isEmpty();
}
