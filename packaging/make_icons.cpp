// Draws the program's icon from its own artwork: one SVG and the PNG sizes of the hicolor
// icon theme, laid out as <folder>/scalable/apps/<name>.svg and <folder>/<n>x<n>/apps/<name>.png.
#include "artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {
// The SVG is drawn at 256 units and its view box matches, so the scalable icon uses the same
// coordinates as the 256 pixel PNG.
constexpr int svgSide = 256;

bool writeSvg(const QString& file) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(svgSide, svgSide));
    svg.setViewBox(QRect(0, 0, svgSide, svgSide));
    svg.setTitle(QStringLiteral("Tallivox"));
    svg.setDescription(QStringLiteral("An open grade book with a tick"));
    QPainter painter;
    // If the painter cannot begin on the generator, nothing is drawn and false reaches main, which
    // then reports the failure.
    if (!painter.begin(&svg))
        return false;
    Artwork::paintLogo(painter, svgSide);
    return painter.end();
}

bool writePng(const QString& file, int side) {
    // Premultiplied ARGB filled with transparent keeps everything outside the logo see-through in
    // the saved PNG.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Artwork::paintLogo(painter, side);
    painter.end();
    return image.save(file, "PNG");
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ICON-NAME\n", argv[0]);
        return 2;
    }
    // Set before the application is built, so Qt's offscreen platform draws the icons without any
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    // The result is chained with &&, so after the first failed folder or file nothing more is
    // attempted, and the program exits with 1.
    bool written = QDir(folder).mkpath(QStringLiteral("scalable/apps")) &&
                   writeSvg(QStringLiteral("%1/scalable/apps/%2.svg").arg(folder, name));
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QStringLiteral("%1x%1/apps").arg(side);
        // Each size gets its own folder, e.g. side 48 writes <folder>/48x48/apps/<name>.png.
        written = written && QDir(folder).mkpath(sizeFolder) &&
                  writePng(QStringLiteral("%1/%2/%3.png").arg(folder, sizeFolder, name), side);
    }
    if (!written) {
        std::fprintf(stderr, "%s: could not write the icons into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
