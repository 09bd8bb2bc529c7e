/*
 * Starts the program with desktop services, then runs its event loop unless the start declines.
 */
#include "application.h"

int main(int argc, char** argv) {
    TvApplication app(argc, argv);
    DesktopServices services;
    if (!startProgram(services))
        return 0;
    return app.exec();
}
