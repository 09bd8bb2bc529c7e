/*
 * Tests for the backup window: its layout and painted picture, which animation it plays, whether
 * its built-in animation decodes, and whether keepPainted moves the animation on while the event
 * loop is blocked. Each window test builds a fresh TestEnv and shows the window by its form name
 * "backup".
 */
#include "animation_control.h"
#include "backup_window.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QThread>
#include <QtTest>

class BackupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsDesign();
    void playsTheFileOrItsOwnAnimation_data();
    void playsTheFileOrItsOwnAnimation();
    void ownAnimationDecodes();
    void keepsMovingWhileTheEventLoopIsHeld();
};

void BackupWindowTest::showsItsDesign() {
    TestEnv env;
    auto* window = env.show<BackupWindow>(QStringLiteral("backup"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Backup/Restore"));
    QCOMPARE(window->copyingCaption->text(), QStringLiteral("Copying files..."));
    QCOMPARE(window->copyingCaption->font().pointSizeF(), 13.5);
    QCOMPARE(window->copyAnimation->size(), QSize(twips(4335), twips(735)));
    QCOMPARE(window->copyAnimation->y(), 0);
    QVERIFY(window->copyingCaption->geometry().bottom() < window->centralWidget()->height());

    // The picture: something drawn in the animation's place, and the text beneath it.
    const QImage image = window->clientImage();
    // The background colour is taken 2 pixels in from the bottom-right corner. drawnIn counts the
    // pixels in a rect, with its bottom and right edges included, whose colour differs from that
    // background.
    const QColor background = image.pixelColor(image.width() - 2, image.height() - 2);
    const auto drawnIn = [&](const QRect& area) {
        int drawn = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                drawn += image.pixelColor(x, y) != background;
        return drawn;
    };
    // A blank animation area or caption area stays under these thresholds (more than 200 pixels
    // and more than 50 pixels), so the test fails if either was never painted.
    QVERIFY(drawnIn(window->copyAnimation->geometry()) > 200);
    QVERIFY(drawnIn(window->copyingCaption->geometry()) > 50);
    // When the variable is unset or empty, no picture is saved. Otherwise backup.png is written
    // into that folder, and a failed save fails the test.
    const QString pictures = qEnvironmentVariable("TALLIVOX_SAVE_PICTURES");
    if (!pictures.isEmpty())
        QVERIFY(image.save(pictures + QStringLiteral("/backup.png")));
}

void BackupWindowTest::playsTheFileOrItsOwnAnimation_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("playsFile");
    // An empty QByteArray means no file is written at all (see the isEmpty check in the test). So
    // "missing" tests the fallback to the built-in animation.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("a video it cannot play")
        << QByteArray("RIFF\x10\0\0\0AVI LIST\x04\0\0\0hdrl", 24) << false;
    QFile own(AnimationControl::ownAnimation());
    QVERIFY(own.open(QIODevice::ReadOnly));
    QTest::newRow("an animation it can play") << own.readAll() << true;
}

void BackupWindowTest::playsTheFileOrItsOwnAnimation() {
    QFETCH(QByteArray, file);
    QFETCH(bool, playsFile);
    TestEnv env;
    if (!file.isEmpty())
        env.writeFile(BackupWindow::animationFile(), file);
    auto* window = env.show<BackupWindow>(QStringLiteral("backup"));
    QVERIFY(window);
    // When the file plays, playing() names its host path; otherwise it names the built-in
    // animation. In both cases the movie must be running and must have a frame.
    const QString expected =
        playsFile ? env.host(BackupWindow::animationFile()) : AnimationControl::ownAnimation();
    QCOMPARE(window->copyAnimation->playing(), expected);
    QCOMPARE(window->copyAnimation->movie()->state(), QMovie::Running);
    QVERIFY(!window->copyAnimation->movie()->currentPixmap().isNull());
}

void BackupWindowTest::ownAnimationDecodes() {
    QMovie movie(AnimationControl::ownAnimation());
    QVERIFY(movie.isValid());
    // Each frame must match the animation control's size from showsItsDesign, twips(4335) by
    // twips(735).
    QVERIFY(movie.frameCount() > 8);
    QImage first;
    for (int frame = 0; frame < movie.frameCount(); ++frame) {
        QVERIFY2(movie.jumpToFrame(frame), qPrintable(QString::number(frame)));
        QCOMPARE(movie.currentImage().size(), QSize(twips(4335), twips(735)));
        if (frame == 0)
            first = movie.currentImage();
    }
    // The frames differ: something moves.
    QVERIFY(movie.currentImage() != first);
}

void BackupWindowTest::keepsMovingWhileTheEventLoopIsHeld() {
    TestEnv env;
    auto* window = env.show<BackupWindow>(QStringLiteral("backup"));
    QVERIFY(window);
    QMovie* movie = window->copyAnimation->movie();
    const int before = movie->currentFrameNumber();
    // Long enough for the next frame, without letting the event loop run.
    QThread::msleep(qMax(movie->nextFrameDelay(), 40) + 20);
    window->keepPainted();
    QVERIFY(movie->currentFrameNumber() != before);
}

QTEST_MAIN(BackupWindowTest)
#include "tst_backup_window.moc"
