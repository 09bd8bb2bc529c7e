#pragma once

#include <QString>

class QListWidget;

// The list printer of the class report.
namespace Module1 {
// Prints the rows of a list under a four-line header (the product line, a blank line, the
// class and the teacher's name, an empty line) as one job on the default printer. className
// is the class the list belongs to. Throws StoreError(PrinterFailure) when the printer fails.
void PrintList(const QListWidget& list, const QString& className);
} // namespace Module1
