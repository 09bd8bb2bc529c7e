/*
 * Shows a small window that stays in front of the program's other windows, with an animation and a
 * "Copying files..." caption, while files are copied. A long copy that keeps the event loop busy
 * calls keepLoadedPainted, which finds the loaded window and moves and repaints it at most once
 * per paintInterval. ShownForFlow unloads the window in its destructor, so the window goes
 * whenever the object holding it is destroyed.
 */
#include "backup_window.h"

#include "animation_control.h"
#include "fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TV_REGISTER_WINDOW(BackupWindow, WindowIds::Backup);

namespace {
// Painting more often than this only slows the copy down.
constexpr qint64 paintInterval = 30;
} // namespace

BackupWindow::BackupWindow() : TvWindow(WindowIds::Backup) {
    setWindowTitle(QStringLiteral("Backup/Restore"));
    // The teacher waits for this window: no other window of the program may cover it.
    keepInFront();

    copyAnimation = new AnimationControl(client());
    copyAnimation->setObjectName(QStringLiteral("Animation1"));
    copyAnimation->setGeometry(twips(240), 0, twips(4335), twips(735));
    copyAnimation->setAccessibleName(QStringLiteral("Files going onto the disk"));
    copyingCaption = makeLabel("Label1", QStringLiteral("Copying files..."), 240, 735, 4335, 315);
    copyingCaption->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, false));
    setOuterSizeTwips(5085, 1485);
}

void BackupWindow::loadStep() {
    // open() always leaves a movie in place, falling back to the program's own animation, so
    // play() has something to start.
    copyAnimation->open(animationFile());
    copyAnimation->play();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // frameGeometry includes the title bar, so the whole framed window is centred in the
        // screen's available area.
        QRect placed = frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

void BackupWindow::keepPainted() {
    // On the first call the timer is not yet valid, so the window paints at once.
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < paintInterval)
        return;
    m_sincePaint.start();
    copyAnimation->advance();
    repaintNow();
}

BackupWindow::ShownForFlow::ShownForFlow() = default;

BackupWindow::ShownForFlow::~ShownForFlow() {
    WindowRegistry::instance().unload(WindowIds::Backup);
}

void BackupWindow::keepLoadedPainted() {
    // When no Backup window is loaded, find gives null and nothing happens.
    if (auto* window = WindowRegistry::instance().find<BackupWindow>(WindowIds::Backup))
        window->keepPainted();
}
