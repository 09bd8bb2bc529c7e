#include "application.h"

#include "data_folder.h"
#include "drives.h"
#include "fonts.h"
#include "guard.h"
#include "services.h"
#include "window_registry.h"

TvApplication::TvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setQuitOnLastWindowClosed(false);
    // No application name: the window system would otherwise put it into a title bar that a
    // message box leaves empty on purpose.
    setApplicationName(QString());
    setApplicationVersion(QStringLiteral("3.0.3"));
    setOrganizationName(QStringLiteral("Corvantis"));
    // The desktop matches the windows to the installed menu entry, and shows its icon for them.
    setDesktopFileName(QStringLiteral("com.corvantis.Tallivox"));
    setFont(defaultWindowFont());
}

bool TvApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool claimDataFolder() {
    if (!DataFolder::claim()) {
        msgBox(QStringLiteral("Tallivox is open already. Please use the Tallivox window that is "
                              "open: two at once could lose what the other one saves."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    DataFolder::tidy();
    return true;
}

bool startProgram(DesktopServices& services) {
    Services::install(&services.dialogs, &services.printer, &services.clock);
    Drives::prepare();
    if (!claimDataFolder())
        return false;
    WindowRegistry& windows = WindowRegistry::instance();
    runGuarded([&] { windows.show(WindowIds::MainWindow); });
    return !windows.ended() && !windows.loadedNames().isEmpty();
}
