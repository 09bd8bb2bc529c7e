/*
 * Opens every registered window at twice the normal pixel density and checks that its pictures are
 * not upscaled and its captions fit. The data function gives one row per window name from TestEnv.
 * For each row, the window is shown over a small chosen class, and each label and button visible
 * to it is checked. A second test scans every help page in the resource bundle and checks that
 * each PNG it references has a twin exactly twice its size. main sets the scale factor before the
 * application exists, because Qt reads it at startup.
 */
#include "drives.h"
#include "test_env.h"
#include "window.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Used by main's environment variable and by every density and size comparison, so they stay in
// step.
constexpr qreal scale = 2.0;

QString visibleText(const QString& caption) {
    return withoutAccessKey(caption);
}
} // namespace

// On a high-density screen (QT_SCALE_FACTOR=2) every window keeps its layout, draws its
// pictures from pixels of that density, and shows every caption whole.
class HighDensityTest : public QObject {
    Q_OBJECT
private slots:
    void windowsAreSharpAndWhole_data();
    void windowsAreSharpAndWhole();
    void helpPicturesComeInBothDensities();
};

void HighDensityTest::windowsAreSharpAndWhole_data() {
    QTest::addColumn<QString>("window");
    for (const QString& name : TestEnv::everyWindowName())
        QTest::newRow(qPrintable(name)) << name;
}

void HighDensityTest::windowsAreSharpAndWhole() {
    QFETCH(QString, window);

    TestEnv env;
    env.makeSmallClassChosen();
    TvWindow* shown = env.showWindow(window);
    QVERIFY2(shown, qPrintable(window));
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    QStringList blurred;
    QStringList clipped;
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(shown))
            continue;
        const QPixmap picture = label->pixmap();
        // A pixmap of ratio 1 on a scale-2 screen gets stretched, so any ratio below the scale
        // counts as blurred.
        if (!picture.isNull() && picture.devicePixelRatio() < scale)
            blurred.append(label->objectName());
        // Rich text is laid out by its own document, not by fontMetrics, so only plain captions
        // are measured here.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The 10000-pixel height leaves room for every wrapped line, so the rectangle reports the
        // full height the text needs rather than being cut at the label's own height.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(room.topLeft(), QSize(room.width(), 10000)), flags, label->text());
        // The leading below the last line holds no ink.
        const int inked = needed.height() - label->fontMetrics().leading();
        // Example: text needing 120x34 with a leading of 2 inks 32 pixels, so it passes in a
        // 120x32 room.
        if (needed.width() > room.width() || inked > room.height())
            clipped.append(QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
                               .arg(label->objectName(), label->text())
                               .arg(needed.width())
                               .arg(inked)
                               .arg(room.width())
                               .arg(room.height()));
    }
    for (const QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(shown))
            continue;
        if (!button->icon().isNull()) {
            const QList<QSize> sizes = button->icon().availableSizes();
            // An icon counts as sharp when some size it offers is at least the shown icon width
            // times the scale; a 16-pixel icon needs a 32-pixel entry.
            const bool sharp = std::any_of(sizes.cbegin(), sizes.cend(), [&](const QSize& size) {
                return size.width() >= button->iconSize().width() * scale;
            });
            if (!sharp)
                blurred.append(button->objectName());
        }
        // A caption needs its widest line and the pixel of frame on each side.
        int widest = 0;
        for (const QString& line : visibleText(button->text()).split(QLatin1Char('\n')))
            widest = qMax(widest, button->fontMetrics().horizontalAdvance(line));
        // Example: a widest line of 78 needs 80, so it is reported on a 79-pixel button.
        if (widest + 2 > button->width())
            clipped.append(QStringLiteral("%1 \"%2\" needs %3 in %4")
                               .arg(button->objectName(), visibleText(button->text()))
                               .arg(widest + 2)
                               .arg(button->width()));
    }
    QVERIFY2(blurred.isEmpty(), qPrintable(blurred.join(QStringLiteral(", "))));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
}

void HighDensityTest::helpPicturesComeInBothDensities() {
    // Named from the root of the bundle: Qt looks for the @2x twin of such a name only.
    const QRegularExpression image(QStringLiteral("<img src=\"qrc(:/[^\"]+)\\.png\""));
    int pictures = 0;
    QDirIterator pages(QStringLiteral(":/help"), {QStringLiteral("*.html")});
    while (pages.hasNext()) {
        QFile page(pages.next());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (const QRegularExpressionMatch& match : image.globalMatch(html)) {
            const QString picture = match.captured(1);
            const QImage plain(picture + QStringLiteral(".png"));
            const QImage dense(picture + QStringLiteral("@2x.png"));
            QVERIFY2(!plain.isNull(), qPrintable(picture));
            // Example: a 100x50 plain picture needs a 200x100 twin; a missing twin loads as a null
            // image with no valid size and fails here.
            QVERIFY2(dense.size() == plain.size() * scale, qPrintable(picture));
            ++pictures;
        }
    }
    // Without this, a pattern that matched nothing would let the test pass having checked no
    // picture.
    QVERIFY(pictures > 0);
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication app(argc, argv);
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_high_density.moc"
