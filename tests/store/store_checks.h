#pragma once

#include "store_error.h"

#include <functional>

// The number of the StoreError that a step throws, or 0 when it throws none.
inline int failureNumberOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const StoreError& error) {
        return error.number();
    }
    return 0;
}
