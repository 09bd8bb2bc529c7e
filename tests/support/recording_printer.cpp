/*
 * A Printer that records jobs instead of printing. Text lines accumulate in pending, with
 * startBlock marking block starts, until endJob moves them into one Job; images and drawn pages
 * become Jobs of their own at once. Setting failing makes the job-ending calls throw.
 */
#include "recording_printer.h"

#include "store_error.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

void RecordingPrinter::printLine(const QString& text, int column) {
    // Columns count from 1, so column 5 prefixes four spaces, and column 1 or less prefixes none.
    pending.append(QString(qMax(0, column - 1), QLatin1Char(' ')) + text);
}

void RecordingPrinter::endJob() {
    if (failing) {
        // The discarded lines do not leak into the next job after a failure.
        pending.clear();
        pendingBlocks.clear();
        throw StoreError(PrinterFailure, QStringLiteral("Printer failure"));
    }
    jobs.append({std::exchange(pending, {}), std::exchange(pendingBlocks, {}), {}, {}});
}

void RecordingPrinter::printImage(const QImage& image) {
    if (failing)
        throw StoreError(PrinterFailure, QStringLiteral("Printer failure"));
    jobs.append({{}, {}, image, {}});
}

void RecordingPrinter::printPages(bool landscape, const PageDrawer& draw) {
    if (failing)
        throw StoreError(PrinterFailure, QStringLiteral("Printer failure"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPainter painter(&writer);
        draw(painter, writer);
    }
    jobs.append({{}, {}, {}, buffer.data()});
}
