/*
 * Draws the teacher's password sheet as an in-memory PDF. Each page starts with a heading and a
 * warning, followed by one fixed-height slip for each student, with dashed cut lines between them.
 * SlipPage wraps the writer and painter and measures in the writer's device units across the room
 * inside the margins. pdf draws the top block and then each slip, starting a new page and a new
 * top block whenever the next slip would run past the page's bottom.
 */
#include "password_slips.h"

#include "fonts.h"
#include "report_output.h"
#include "report_pages.h"
#include "store_error.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {
// The default family is DejaVu Sans; the password line passes a monospaced family instead.
QFont slipFont(double points, bool bold, const QString& family = QStringLiteral("DejaVu Sans")) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return withoutLigatures(font);
}

// Millimetres in the writer's units.
double mm(const QPdfWriter& writer, double millimetres) {
    // Converts through the writer's resolution: at a resolution of 1200, 25.4 mm is 1200 units and
    // 1.5 mm is about 70.9.
    return millimetres * writer.resolution() / 25.4;
}

class SlipPage {
public:
    // The area has the paint rectangle's size but is anchored at 0,0, so width and height are the
    // room inside the margins.
    SlipPage(QPdfWriter& writer, QPainter& painter)
        : m_writer(writer), m_painter(painter),
          m_area(QRectF(QPointF(0, 0),
                        writer.pageLayout().paintRectPixels(writer.resolution()).size())) {}

    double width() const { return m_area.width(); }
    double height() const { return m_area.height(); }

    // Lines of text from `top`, each in its font; returns the height taken.
    double lines(double top, const QList<std::pair<QString, QFont>>& lines) {
        // Each line gets up to three line heights of room to wrap into. The step down is the
        // wrapped text's measured height plus 1.5 mm, so a line that wraps to two rows pushes the
        // next line two rows down.
        double y = top;
        for (const auto& [text, font] : lines) {
            // The font is rebuilt with the writer as its paint device, so its point size maps to
            // the writer's resolution.
            m_painter.setFont(QFont(font, &m_writer));
            const QFontMetricsF metrics(m_painter.font(), &m_writer);
            m_painter.drawText(QRectF(0, y, width(), metrics.height() * 3),
                               Qt::AlignLeft | Qt::TextWordWrap, text);
            y += metrics
                     .boundingRect(QRectF(0, 0, width(), metrics.height() * 3),
                                   Qt::AlignLeft | Qt::TextWordWrap, text)
                     .height() +
                 mm(m_writer, 1.5);
        }
        return y - top;
    }

    void cutLine(double y) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(mm(m_writer, 0.3));
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(0, y), QPointF(width(), y));
        // A plain black pen is set back so that later text is not drawn with the dashed pen.
        m_painter.setPen(Qt::black);
    }

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    QRectF m_area;
};
} // namespace

namespace PasswordSlips {

QString fileName(const QString& className) {
    // Named like a report of a student called "Password Slips", giving "Math 7 - Password
    // Slips.pdf".
    return ReportOutput::fileNamesFor(className, {QStringLiteral("Password Slips")}).constFirst();
}

QByteArray pdf(const QString& className, const QDate& date, const QList<Slip>& slips) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tallivox"));
        writer.setTitle(QStringLiteral("Password Slips - ") + className);
        writer.setPageLayout(QPageLayout(ReportPages::paperSize(), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            throw StoreError(PrinterFailure,
                             QStringLiteral("The password slips could not be drawn."));
        SlipPage page(writer, painter);
        const QString heading = QStringLiteral("Password Slips - %1 - %2")
                                    .arg(className, QLocale().toString(date, QLocale::LongFormat));
        const QString warning = QStringLiteral(
            "For the teacher only. Never attach this sheet to a message: hand each slip over or "
            "read the password out by phone.");
        // Each slip takes 38 mm whatever its text holds, so slips stay evenly spaced between the
        // cut lines.
        const double slipHeight = mm(writer, 38);
        double y = 0;
        // Draws the heading and warning from the page top, then sets y 3 mm below them and draws a
        // cut line there. It runs on the first page and on each new one.
        const auto top = [&] {
            y = page.lines(0, {{heading, slipFont(12, true)}, {warning, slipFont(9, false)}}) +
                mm(writer, 3);
            page.cutLine(y);
        };
        top();
        for (const Slip& slip : slips) {
            // The check comes before drawing, so a slip is moved whole to the next page rather
            // than split across two pages.
            if (y + slipHeight > page.height()) {
                if (!writer.newPage())
                    throw StoreError(PrinterFailure,
                                     QStringLiteral("A new page could not be begun."));
                top();
            }
            // The 4 mm inset keeps the slip's text clear of the cut line above it.
            const double inset = mm(writer, 4);
            page.lines(y + inset,
                       {{slip.student, slipFont(12, true)},
                        {QStringLiteral("Progress report of %1: %2").arg(className, slip.fileName),
                         slipFont(9, false)},
                        {QStringLiteral("Password: ") + slip.password,
                         slipFont(13, true, QStringLiteral("DejaVu Sans Mono"))}});
            y += slipHeight;
            page.cutLine(y);
        }
        painter.end();
    }
    return buffer.data();
}

} // namespace PasswordSlips
