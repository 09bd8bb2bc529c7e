#include "application.h"

#include "fonts.h"
#include "guard.h"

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
