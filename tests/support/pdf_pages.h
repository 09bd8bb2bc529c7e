#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A printed PDF read back with the poppler tools; all measures in points (1/72 inch).
struct PdfPage {
    struct Word {
        QRectF box;
        QString text;
    };
    QSizeF size;
    QList<Word> words;
    // The words grouped into lines from the top of the page down, each line's words joined by
    // one space.
    QStringList lines() const;
    // The box that holds every word of the page.
    QRectF textBox() const;
};

// Every page with its words (pdftotext -bbox). Empty when the file cannot be read.
QList<PdfPage> readPdfPages(const QString& pdf);
// The box of everything drawn on the first page, found in a picture of it (pdftoppm).
QRectF inkBox(const QString& pdf);
// The margin a teacher expects at least on every side: half an inch.
constexpr double leastMarginPoints = 36.0;
