#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;

// How many students' percentages fall in each 10-point band (0-9, 10-19, ... 90-100); bands
// below 0 and above 100 appear only when a percentage lies there.
struct Histogram {
    QStringList labels;
    QList<int> counts;

    static Histogram of(const QList<double>& percents);
    int total() const;
};

// Draws the histogram as bars with their counts, the band names under them, and a title.
void paintHistogram(QPainter& painter, const QRectF& area, const Histogram& histogram,
                    const QString& title);

// The histogram beside the sheet.
class GradeHistogramWidget : public QWidget {
    Q_OBJECT
public:
    explicit GradeHistogramWidget(QWidget* parent = nullptr);
    void setHistogram(const Histogram& histogram);
    const Histogram& histogram() const { return m_histogram; }
    // What the bars count, shown above them and told to a screen reader.
    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Histogram m_histogram;
    QString m_title;
};
