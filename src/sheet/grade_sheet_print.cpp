/*
 * Prints the grade sheet as pages of a table followed by one page for the histogram. PageLayout is
 * built once per print from the painter's font and the page rectangle. It measures every printed
 * column, splits the columns into blocks that each begin with the name column, and splits the
 * lines (students in the order shown, then every statistic) into blocks that fit a page. Each
 * table page pairs one column block with one line block. print walks the pages, drawing the frame
 * on each, and throws StoreError when the device cannot start a new page.
 */
#include "grade_sheet_print.h"

#include "fonts.h"
#include "formats.h"
#include "grade_sheet_model.h"
#include "grade_sheet_statistics.h"
#include "services.h"
#include "store_error.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
// One line of the printed table: a student's row, or a measure of the statistics.
struct Line {
    // Exactly one of the two is 0 or more, as splitLines builds them; drawTablePage reads row >= 0
    // to tell a student from a statistic.
    int row = -1;
    int measure = -1;
};

// The constructor's order matters: m_line and m_padding feed the widths, measureColumns fills
// m_widths for splitColumns, and tableTop and tableBottom need m_line before splitLines.
class PageLayout {
public:
    PageLayout(const GradeSheetPrint::Sheet& sheet, QPainter& painter, const QRectF& page)
        : m_sheet(sheet), m_page(page), m_metrics(painter.font(), painter.device()) {
        m_line = m_metrics.height() * 1.35;
        m_padding = m_metrics.horizontalAdvance(QLatin1Char('n'));
        measureColumns();
        splitColumns();
        splitLines();
    }

    // The extra page is the chart's. For example, 2 column blocks and 3 line blocks make 7 pages,
    // the seventh the chart.
    int pageCount() const { return int(m_columnBlocks.size() * m_lineBlocks.size()) + 1; }

    void drawTablePage(QPainter& painter, int page) const {
        // Line blocks change fastest, so all the lines of one column block print before the next
        // block. With 3 line blocks, page 4 is column block 1 with line block 1.
        const QList<int>& columns = m_columnBlocks[page / m_lineBlocks.size()];
        const QList<Line>& lines = m_lineBlocks[page % m_lineBlocks.size()];
        double y = tableTop();
        // Each shown column's left edge is the sum of the widths before it, and right is where the
        // table's rules end.
        QList<double> lefts;
        double x = m_page.left();
        for (int column : columns) {
            lefts.append(x);
            x += m_widths[column];
        }
        const double right = x;
        painter.save();
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            // The caption and the points text make two bold heading lines; save and restore put
            // the regular font back for the body.
            const QRectF cell(lefts[i] + m_padding / 2, y, m_widths[column] - m_padding, m_line);
            drawCell(painter, cell, m_sheet.model->caption(column), column);
            drawCell(painter, cell.translated(0, m_line), m_sheet.model->pointsText(column),
                     column);
        }
        painter.restore();
        // The rule goes under the two heading lines.
        y += 2 * m_line;
        painter.drawLine(QPointF(m_page.left(), y), QPointF(right, y));
        for (const Line& line : lines) {
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const int column = columns[i];
                const QString text = line.row >= 0 ? m_sheet.model->text(line.row, column)
                                                   : m_sheet.statistics->text(line.measure, column);
                drawCell(painter,
                         QRectF(lefts[i] + m_padding / 2, y, m_widths[column] - m_padding, m_line),
                         text, column);
            }
            // The position counts from the block's first line, so the light rules restart on each
            // page; statistics lines never get one.
            y += m_line;
            // A rule under every fifth student keeps a row easy to follow across the page.
            if (line.row >= 0 && (&line - lines.data()) % 5 == 4)
                drawRule(painter, y, right, Qt::lightGray);
            // y has already moved past the line, so y - m_line draws the black rule at the top of
            // the Count line.
            if (line.measure == GradeSheetStatisticsModel::Count)
                drawRule(painter, y - m_line, right, Qt::black);
        }
    }

    // The title and the date share the top line. The policy line, cut to the page width, sits on
    // the second line, which tableTop leaves free. The page number is centred on the bottom line.
    void drawFrame(QPainter& painter, int page) const {
        const QString title = m_sheet.className + QStringLiteral(" - Grade Sheet");
        painter.drawText(QRectF(m_page.left(), m_page.top(), m_page.width(), m_line),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(QRectF(m_page.left(), m_page.top(), m_page.width(), m_line),
                         Qt::AlignRight | Qt::AlignVCenter, Formats::shortDate(m_sheet.date));
        painter.drawText(QRectF(m_page.left(), m_page.bottom() - m_line, m_page.width(), m_line),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
        if (!m_sheet.policyLine.isEmpty())
            painter.drawText(
                QRectF(m_page.left(), m_page.top() + m_line, m_page.width(), m_line),
                Qt::AlignLeft | Qt::AlignVCenter,
                m_metrics.elidedText(m_sheet.policyLine, Qt::ElideRight, m_page.width()));
    }

    // The chart runs from the table's top to two lines above the bottom, clear of the page number.
    QRectF chartArea() const {
        return QRectF(m_page.left(), tableTop(), m_page.width(),
                      m_page.bottom() - m_line * 2 - tableTop());
    }

private:
    double tableTop() const { return m_page.top() + m_line * 2; }
    // The half line between the table and the footer keeps the last row off the page number.
    double tableBottom() const { return m_page.bottom() - m_line * 1.5; }

    void drawCell(QPainter& painter, const QRectF& cell, const QString& text, int column) const {
        // Column 0 is the name column and reads from the left; every other column is set to the
        // right.
        const Qt::Alignment alignment = column == 0 ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(cell, alignment | Qt::AlignVCenter,
                         m_metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }

    void drawRule(QPainter& painter, double y, double right, const QColor& colour) const {
        painter.save();
        // A pen of width 0 is cosmetic in Qt, one device pixel wide whatever the transform.
        painter.setPen(QPen(colour, 0));
        painter.drawLine(QPointF(m_page.left(), y), QPointF(right, y));
        painter.restore();
    }

    // A column is as wide as its widest caption, points text, student text or statistic, plus a
    // tenth, plus two paddings, and no wider than a quarter page. For example, a widest text of 80
    // with padding 6 gives 80 * 1.1 + 12 = 100; on a page 1000 wide the cap is 250.
    void measureColumns() {
        m_columns = m_sheet.columns;
        if (m_columns.isEmpty()) {
            for (int column = 0; column < m_sheet.model->columnCount(); ++column)
                m_columns.append(column);
        }
        // No column takes more than a quarter of the page; longer texts are cut short.
        const double widest = m_page.width() / 4;
        for (int column : std::as_const(m_columns)) {
            double width = qMax(m_metrics.horizontalAdvance(m_sheet.model->caption(column)),
                                m_metrics.horizontalAdvance(m_sheet.model->pointsText(column)));
            for (int row : m_sheet.rowOrder)
                width = qMax(width, m_metrics.horizontalAdvance(m_sheet.model->text(row, column)));
            for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
                width = qMax(
                    width, m_metrics.horizontalAdvance(m_sheet.statistics->text(measure, column)));
            // Bold headings are wider than the text they are measured in.
            m_widths.insert(column, qMin(widest, width * 1.1 + m_padding * 2));
        }
    }

    void splitColumns() {
        // The name column repeats on each page, so only the room beside it is shared. A column
        // joins a block even when it overflows if the block holds only the name column, so no
        // block is left empty. With room 700 and widths 300, 300 and 200, the blocks are {0, a, b}
        // and {0, c}.
        const double room = m_page.width() - m_widths[0];
        QList<int> block = {0};
        double used = 0;
        for (int column : m_columns.mid(1)) {
            if (block.size() > 1 && used + m_widths[column] > room) {
                m_columnBlocks.append(block);
                block = {0};
                used = 0;
            }
            block.append(column);
            used += m_widths[column];
        }
        m_columnBlocks.append(block);
    }

    void splitLines() {
        QList<Line> all;
        for (int row : m_sheet.rowOrder)
            all.append({row, -1});
        for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
            all.append({-1, measure});
        const int perPage = qMax(1, int((tableBottom() - tableTop() - 2 * m_line) / m_line));
        for (qsizetype first = 0; first < all.size(); first += perPage)
            m_lineBlocks.append(all.mid(first, perPage));
    }

    // This is a reference, so the Sheet must outlive the layout; in print both live for the call.
    const GradeSheetPrint::Sheet& m_sheet;
    QRectF m_page;
    QFontMetricsF m_metrics;
    double m_line = 0;
    double m_padding = 0;
    QList<int> m_columns;
    // By the model's column.
    QHash<int, double> m_widths;
    QList<QList<int>> m_columnBlocks;
    QList<QList<Line>> m_lineBlocks;
};
} // namespace

namespace GradeSheetPrint {
void print(const Sheet& sheet) {
    Services::printer().printPages(true, [&sheet](QPainter& painter, QPagedPaintDevice& device) {
        // The font is set before the layout is built, because the layout measures with the
        // painter's font and device.
        painter.setFont(withoutLigatures(QFont(QStringLiteral("DejaVu Sans"), 8)));
        const QRectF page(0, 0, device.width(), device.height());
        const PageLayout layout(sheet, painter, page);
        const int pages = layout.pageCount();
        for (int page = 0; page < pages; ++page) {
            // The first page is already open; each later page needs newPage, and a refusal aborts
            // the print by throwing.
            if (page > 0 && !device.newPage())
                throw StoreError(PrinterFailure, QStringLiteral("The printer did not print."));
            layout.drawFrame(painter, page);
            if (page < pages - 1)
                layout.drawTablePage(painter, page);
            else
                paintHistogram(painter, layout.chartArea(), sheet.histogram, sheet.chartTitle);
        }
    });
}
} // namespace GradeSheetPrint
