#include "application.h"
#include "drives.h"
#include "guard.h"
#include "qt_services.h"
#include "window_registry.h"

int main(int argc, char** argv) {
    TvApplication app(argc, argv);
    QtDialogs dialogs;
    QtPrinter printer;
    SystemClock clock;
    Services::install(&dialogs, &printer, &clock);
    Drives::prepare();
    if (!claimDataFolder())
        return 0;

    WindowRegistry& windows = WindowRegistry::instance();
    runGuarded([&] { windows.show(QStringLiteral("Form1")); });
    if (windows.ended() || windows.loadedNames().isEmpty())
        return 0;
    return app.exec();
}
