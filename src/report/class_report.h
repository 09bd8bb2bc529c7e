#pragma once

#include <QString>

// Making the class report with the teacher: the total possible, the question and prompt for a
// new total, the report file and what could not be worked out.
namespace ClassReport {
// Returns whether print.txt was written.
bool build(const QString& classPath);
} // namespace ClassReport
