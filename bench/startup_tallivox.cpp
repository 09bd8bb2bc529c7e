// Tallivox started as src/app/main.cpp starts it, up to its main window shown and painted.
// Tells the benchmark that started it when that was and its peak memory (probe_report.h).
#include "application.h"
#include "probe_report.h"

int main(int argc, char** argv) {
    TvApplication app(argc, argv);
    DesktopServices services;
    if (!startProgram(services))
        return 1;
    if (!waitUntilShown())
        return 1;
    reportWindowPainted();
    return 0;
}
