#pragma once

#include <QtGlobal>

// Buffers of many megabytes (a report of millions of rows, read and decoded) cost most in
// the first touch of each memory page. Asking the system for large pages there makes that a
// few hundred touches instead of tens of thousands; it changes nothing else.
namespace LargePages {
// Asks for large pages over the whole 2 MiB blocks within the range; smaller ranges, and
// systems that do not have them, are left as they are. Call it before the range is written.
void prefer(void* start, qsizetype bytes);
} // namespace LargePages
