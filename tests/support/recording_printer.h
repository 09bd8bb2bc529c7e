#pragma once

#include "services.h"

#include <QImage>
#include <QList>
#include <QStringList>

// Keeps every printed job in memory; can be told to fail like a missing printer.
class RecordingPrinter : public Printer {
public:
    struct Job {
        QStringList lines;
        // Where each block of lines begins, as an index into lines.
        QList<qsizetype> blockStarts;
        QImage image;
        // A job of drawn pages, as a PDF.
        QByteArray pdf;
        bool isImage() const { return !image.isNull(); }
    };

    void printLine(const QString& text, int column = 1) override;
    void startBlock() override { pendingBlocks.append(pending.size()); }
    void endJob() override;
    void printImage(const QImage& image) override;
    void printPages(bool landscape, const PageDrawer& draw) override;

    // While true, every endJob(), printImage() and printPages() throws StoreError(PrinterFailure).
    bool failing = false;
    QList<Job> jobs;
    // Lines printed since the last endJob().
    QStringList pending;
    QList<qsizetype> pendingBlocks;
};

class FixedClock : public Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2005, 6, 24), QTime(15, 4, 5));
};
