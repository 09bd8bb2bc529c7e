/*
 * Sorts percentages into ten 10-point bands, plus a band below 0 and a band above 100 when either
 * has any, and draws the result with QPainter. Histogram::of builds labels and counts side by
 * side, so index i of each list describes the same bar; paintHistogram and the widget's accessible
 * description both read them by that shared index. The widget keeps one histogram and a title, and
 * repaints through paintHistogram whenever either changes.
 */
#include "grade_sheet_chart.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int Bands = 10;

QString histogramTitle() {
    return QStringLiteral("Percentages of the class");
}
} // namespace

Histogram Histogram::of(const QList<double>& percents) {
    int below = 0;
    int above = 0;
    QList<int> bands(Bands, 0);
    for (double percent : percents) {
        // The band of the percentage as the sheet shows it, with two decimals.
        const double shown = std::round(percent * 100.0) / 100.0;
        // Rounding comes first, so -0.004 becomes -0.0, which is not below 0 and counts in 0-9.
        // Likewise 100.004 becomes 100 and is not above 100.
        if (shown < 0)
            ++below;
        else if (shown > 100)
            ++above;
        else
            ++bands[qMin(Bands - 1, int(shown / 10.0))];
    }
    Histogram histogram;
    // The out-of-range bars are added only when they hold a count, "< 0" before the ten bands and
    // "> 100" after them, so a sheet has 10, 11 or 12 bars.
    if (below > 0) {
        histogram.labels.append(QStringLiteral("< 0"));
        histogram.counts.append(below);
    }
    for (int band = 0; band < Bands; ++band) {
        const int low = band * 10;
        histogram.labels.append(band == Bands - 1 ? QStringLiteral("90-100")
                                                  : QStringLiteral("%1-%2").arg(low).arg(low + 9));
        histogram.counts.append(bands[band]);
    }
    if (above > 0) {
        histogram.labels.append(QStringLiteral("> 100"));
        histogram.counts.append(above);
    }
    return histogram;
}

// Counts in the out-of-range bands are included, so the total is every percentage passed to of().
int Histogram::total() const {
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

void paintHistogram(QPainter& painter, const QRectF& area, const Histogram& histogram,
                    const QString& title) {
    painter.save();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter, title);
    // The plot sits half a line in from each side and begins 2.2 lines down, leaving room for the
    // title and for the count printed above the tallest bar.
    const QRectF plot(area.left() + line * 0.5, area.top() + line * 2.2, area.width() - line,
                      area.height() - line * 4);
    // Starting at 1 means an all-zero histogram divides by 1 and draws every bar at zero height.
    int highest = 1;
    for (int count : histogram.counts)
        highest = qMax(highest, count);
    const qsizetype bars = histogram.counts.size();
    // Each bar gets an equal slot and fills the middle 70% of it. For example, 300 wide with 12
    // bars gives a slot of 25 and a bar 17.5 wide, starting 3.75 into its slot.
    const double slot = bars > 0 ? plot.width() / double(bars) : plot.width();
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    for (qsizetype i = 0; i < bars; ++i) {
        const int count = histogram.counts[i];
        const double height = plot.height() * double(count) / double(highest);
        const QRectF bar(plot.left() + slot * double(i) + slot * 0.15, plot.bottom() - height,
                         slot * 0.7, height);
        // An empty band gets no fill but still shows its count of 0 and its label.
        if (count > 0)
            painter.fillRect(bar, QColor(70, 110, 170));
        // The count sits in a one-line box just above the bar's top, as wide as the whole slot.
        painter.drawText(QRectF(bar.left() - slot * 0.15, bar.top() - line, slot, line),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(count));
        painter.drawText(
            QRectF(plot.left() + slot * double(i), plot.bottom() + line * 0.2, slot, line),
            Qt::AlignHCenter | Qt::AlignTop, histogram.labels[i]);
    }
    painter.drawText(QRectF(area.left(), plot.bottom() + line * 1.3, area.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("percent (%1 students)").arg(histogram.total()));
    painter.restore();
}

GradeHistogramWidget::GradeHistogramWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("histogram"));
    setTitle(histogramTitle());
}

void GradeHistogramWidget::setTitle(const QString& title) {
    // An unchanged title skips the accessible-name update and the repaint.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    update();
}

void GradeHistogramWidget::setHistogram(const Histogram& histogram) {
    m_histogram = histogram;
    QStringList description;
    // The accessible description lists each label with its count, so a screen reader hears the
    // numbers the bars show.
    for (qsizetype i = 0; i < histogram.counts.size(); ++i)
        description.append(
            QStringLiteral("%1: %2").arg(histogram.labels[i]).arg(histogram.counts[i]));
    setAccessibleDescription(description.join(QStringLiteral(", ")));
    update();
}

QSize GradeHistogramWidget::sizeHint() const {
    return {360, 260};
}

QSize GradeHistogramWidget::minimumSizeHint() const {
    return {240, 180};
}

void GradeHistogramWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // The title is drawn in this pen; paintHistogram switches to black for the axis and everything
    // it draws after it.
    painter.setPen(palette().text().color());
    paintHistogram(painter, QRectF(rect()).adjusted(6, 6, -6, -6), m_histogram, m_title);
}
