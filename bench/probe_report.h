#pragma once

// What a start-up probe tells the benchmark that started it, once its window is painted: the
// monotonic clock in nanoseconds at that moment and its own peak resident size in KiB, read
// from /proc/self/status. The peak must come from the probe itself: the resource usage of a
// child reaped by the benchmark carries the benchmark's own peak, handed on when the child was
// spawned.
#include <cstdio>
#include <cstring>
#include <ctime>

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
