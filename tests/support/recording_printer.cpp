#include "recording_printer.h"

#include "store_error.h"

void RecordingPrinter::printLine(const QString& text, int column) {
    pending.append(QString(qMax(0, column - 1), QLatin1Char(' ')) + text);
}

void RecordingPrinter::endJob() {
    if (failing) {
        pending.clear();
        pendingBlocks.clear();
        throw StoreError(PrinterFailure, QStringLiteral("Printer failure"));
    }
    jobs.append({std::exchange(pending, {}), std::exchange(pendingBlocks, {}), {}});
}

void RecordingPrinter::printImage(const QImage& image) {
    if (failing)
        throw StoreError(PrinterFailure, QStringLiteral("Printer failure"));
    jobs.append({{}, {}, image});
}
