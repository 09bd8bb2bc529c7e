// Tallivox started as src/app/main.cpp starts it, up to its main window shown and painted.
// Prints the monotonic clock in nanoseconds at that moment, for the benchmark that started it.
#include "application.h"
#include "drives.h"
#include "guard.h"
#include "qt_services.h"
#include "window_registry.h"

#include <cstdio>
#include <ctime>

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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    return windows.loadedNames().isEmpty() ? 1 : 0;
}
