/*
 * Reads printed PDFs back so tests can check where text and ink landed on the page. readPdfPages
 * runs pdftotext -bbox and parses its output into one PdfPage per page, each holding word boxes in
 * points. lines() and textBox() then regroup or bound those words. inkBox renders the first page
 * with pdftoppm at 72 dpi, so one pixel is one point and its box compares directly with the word
 * boxes.
 */
#include "pdf_pages.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace {
// Gives the program's standard output, or an empty array when it fails to finish within 60 seconds
// or exits with a nonzero code.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
} // namespace

QStringList PdfPage::lines() const {
    // Keys are rounded word tops, and QMap iterates keys in ascending order, so lines come out
    // from the top down; words with tops of 100.4 and 100.6 round to 100 and 101 and land on
    // separate lines.
    QMap<int, QStringList> byTop;
    QList<Word> sorted = words;
    // Sorting by left edge first makes each line's words appear left to right once grouped; a
    // stable sort keeps equal left edges in page order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    for (const Word& word : sorted)
        byTop[qRound(word.box.top())].append(word.text);
    QStringList result;
    for (const QStringList& line : byTop)
        result.append(line.join(QLatin1Char(' ')));
    return result;
}

QRectF PdfPage::textBox() const {
    QRectF box;
    // Uniting with the initially null rectangle yields the first word's box, so a page without
    // words gives a null box.
    for (const Word& word : words)
        box |= word.box;
    return box;
}

QList<PdfPage> readPdfPages(const QString& pdf) {
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">(.*?)</word>"));
    QList<PdfPage> pages;
    // Each piece up to a closing page tag holds one page; the piece after the last tag has no page
    // header and is skipped below.
    for (const QString& part : html.split(QStringLiteral("</page>"))) {
        const auto size = page.match(part);
        if (!size.hasMatch())
            continue;
        PdfPage read;
        read.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto found = it.next();
            const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
            const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
            read.words.append({QRectF(topLeft, bottomRight),
                               QTextDocumentFragment::fromHtml(found.captured(5)).toPlainText()});
        }
        pages.append(read);
    }
    return pages;
}

QRectF inkBox(const QString& pdf) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    // pdftoppm writes the stem plus ".png" for a single page; if it failed, the image is null and
    // the loops leave the box empty.
    const QImage image(stem + QStringLiteral(".png"));
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel darker than gray level 250 counts as ink, so near-white antialiasing is
            // ignored.
            if (qGray(image.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}
