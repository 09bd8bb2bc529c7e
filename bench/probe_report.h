#pragma once

// What a start-up probe tells the benchmark that started it, once its window is shown: the
// monotonic clock in nanoseconds at that moment and its own peak resident size in KiB, read
// from /proc/self/status. The peak must come from the probe itself: the resource usage of a
// child reaped by the benchmark carries the benchmark's own peak, handed on when the child was
// spawned.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>

// Waits until a window of the program is on the screen and painted. On X11 a window is there
// only once the window manager has framed and mapped it and the X server has exposed it, which
// comes after show() returns; offscreen, a shown window is exposed at once. False when no
// window came within ten seconds.
inline bool waitUntilShown() {
    bool late = false;
    QTimer::singleShot(10000, [&] { late = true; });
    const auto exposed = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed())
                return true;
        }
        return false;
    };
    while (!exposed() && !late)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The paint that the exposure asked for.
    QCoreApplication::processEvents();
    return !late;
}

inline void reportWindowPainted() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long peakKiB = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                std::sscanf(line + 6, "%lld", &peakKiB);
                break;
            }
        }
        std::fclose(status);
    }
    std::printf("%lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                peakKiB);
    std::fflush(stdout);
}
