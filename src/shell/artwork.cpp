#include "artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace Artwork {
namespace {
// Icons hold these sizes, the larger ones for high-density screens (twice 48 is 96).
constexpr int iconSides[] = {16, 24, 32, 48, 64, 96, 128};
} // namespace

void paintLogo(QPainter& p, double side) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side / 32.0;
    // Two facing pages.
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 1.2 * s));
    p.setBrush(QColor(0xf4, 0xf1, 0xe6));
    QPainterPath left;
    left.moveTo(16 * s, 9 * s);
    left.cubicTo(11 * s, 6 * s, 6 * s, 6 * s, 2 * s, 8 * s);
    left.lineTo(2 * s, 27 * s);
    left.cubicTo(6 * s, 25 * s, 11 * s, 25 * s, 16 * s, 28 * s);
    left.closeSubpath();
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(16 * s, 9 * s);
    right.cubicTo(21 * s, 6 * s, 26 * s, 6 * s, 30 * s, 8 * s);
    right.lineTo(30 * s, 27 * s);
    right.cubicTo(26 * s, 25 * s, 21 * s, 25 * s, 16 * s, 28 * s);
    right.closeSubpath();
    p.drawPath(right);
    // Ruled lines on the left page.
    p.setPen(QPen(QColor(0x8a, 0x9b, 0xb8), 0.8 * s));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(5 * s, (13 + 3.5 * i) * s), QPointF(13 * s, (13.5 + 3.5 * i) * s));
    // A red tick on the right page.
    p.setPen(QPen(QColor(0xc8, 0x1e, 0x2c), 2.4 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(19 * s, 17 * s), QPointF(22 * s, 21 * s), QPointF(28 * s, 11 * s)}));
    p.restore();
}

namespace {
QPixmap drawnLogo(int pixels) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintLogo(p, pixels);
    return pixmap;
}
} // namespace

QPixmap logo(int side) {
    // Drawn for the sharpest screen, so that the picture stays crisp on a high-density one.
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap = drawnLogo(qCeil(side * scale));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon windowIcon() {
    QIcon icon;
    for (const int side : iconSides)
        icon.addPixmap(drawnLogo(side));
    return icon;
}

namespace {
// What stands on a tile when it is not a symbol of text: drawn in units of a 16-unit tile.
enum class Drawing { None, Printer, MarkedCalendar };

struct Look {
    QColor colour;
    QString symbol;
    Drawing drawing = Drawing::None;
};

Look lookOf(Picture picture) {
    switch (picture) {
    case Picture::Add:
        return {QColor(0x2e, 0x7d, 0x32), QStringLiteral("+")};
    case Picture::Remove:
        return {QColor(0xc6, 0x28, 0x28), QStringLiteral("\u2212")};
    case Picture::Print:
        return {QColor(0x45, 0x5a, 0x64), QString(), Drawing::Printer};
    case Picture::Grades:
        return {QColor(0x15, 0x65, 0xc0), QStringLiteral("A+")};
    case Picture::Absences:
        // A calendar page with one day marked: days on which a student was away. A cross would
        // read as "delete".
        return {QColor(0xef, 0x6c, 0x00), QString(), Drawing::MarkedCalendar};
    case Picture::Exit:
        return {QColor(0x6a, 0x1b, 0x9a), QStringLiteral("\u2190")};
    case Picture::Calendar:
        return {QColor(0x00, 0x83, 0x8f), QStringLiteral("31")};
    case Picture::Keypad:
        return {QColor(0x37, 0x47, 0x4f), QStringLiteral("#")};
    }
    return {Qt::gray, QString()};
}

QPixmap tile(const Look& look, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.colour);
    p.drawRoundedRect(QRectF(1, 1, side - 2, side - 2), side / 5.0, side / 5.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(8, int(side * (look.symbol.size() > 1 ? 0.45 : 0.7))));
    p.setFont(font);
    p.setPen(Qt::white);
    if (!look.symbol.isEmpty()) {
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, look.symbol);
        return pixmap;
    }
    const double u = side / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (look.drawing) {
    case Drawing::Printer:
        // Paper above, the body, paper coming out below.
        p.drawRect(QRectF(5 * u, 3 * u, 6 * u, 3 * u));
        p.drawRoundedRect(QRectF(3 * u, 6 * u, 10 * u, 5 * u), u, u);
        p.setBrush(look.colour);
        p.drawRect(QRectF(4.5 * u, 9 * u, 7 * u, 1 * u));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5 * u, 10 * u, 6 * u, 3.5 * u));
        break;
    case Drawing::MarkedCalendar: {
        // The page with a dark heading band and a grid of days, one of them filled in.
        p.drawRoundedRect(QRectF(2.5 * u, 3 * u, 11 * u, 10.5 * u), u, u);
        p.setBrush(look.colour.darker(170));
        p.drawRect(QRectF(2.5 * u, 3 * u, 11 * u, 2.5 * u));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const bool marked = row == 1 && column == 1;
                p.setBrush(marked ? look.colour : QColor(0xb0, 0xbe, 0xc5));
                const double grow = marked ? 0.5 * u : 0.0;
                p.drawRect(QRectF((3.7 + 3.4 * column) * u - grow, (6.3 + 2.4 * row) * u - grow,
                                  2.2 * u + 2 * grow, 1.6 * u + 2 * grow));
            }
        }
        break;
    }
    case Drawing::None:
        break;
    }
    return pixmap;
}
} // namespace

QIcon buttonPicture(Picture picture) {
    const Look look = lookOf(picture);
    QIcon icon;
    for (const int side : iconSides)
        icon.addPixmap(tile(look, side));
    return icon;
}
} // namespace Artwork
