// Tallivox started as src/app/main.cpp starts it, up to its main window shown and painted.
// Tells the benchmark that started it when that was and its peak memory (probe_report.h).
#include "application.h"
#include "drives.h"
#include "guard.h"
#include "probe_report.h"
#include "qt_services.h"
#include "window_registry.h"

int main(int argc, char** argv) {
    TvApplication app(argc, argv);
    QtDialogs dialogs;
    QtPrinter printer;
    SystemClock clock;
    Services::install(&dialogs, &printer, &clock);
    Drives::prepare();

    WindowRegistry& windows = WindowRegistry::instance();
    runGuarded([&] { windows.show(QStringLiteral("Form1")); });
    QCoreApplication::processEvents();
    reportWindowPainted();
    return windows.loadedNames().isEmpty() ? 1 : 0;
}
