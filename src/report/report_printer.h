#pragma once

#include <QString>

class QAbstractItemModel;

// The list printer of the class report.
namespace ReportPrinter {
// Prints the rows of a list (the model behind it) under a four-line header (the product line, a
// blank line, the class and the teacher's name, an empty line) as one job on the default printer.
// className is the class the list belongs to. Throws StoreError(PrinterFailure) when the printer
// fails.
void printList(const QAbstractItemModel& list, const QString& className);
} // namespace ReportPrinter
