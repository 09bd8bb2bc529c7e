#include "large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace LargePages {
void prefer(void* start, qsizetype bytes) {
    constexpr std::uintptr_t block = 2 * 1024 * 1024;
    // Below a few blocks the gain is nothing worth a system call.
    if (bytes < qsizetype(4 * block))
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + block - 1) & ~(block - 1);
    const std::uintptr_t end = (begin + std::uintptr_t(bytes)) & ~(block - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
} // namespace LargePages
