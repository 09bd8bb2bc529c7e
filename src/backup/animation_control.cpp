/*
 * Plays a QMovie inside a label. open() falls back to the program's own animation when the file at
 * a logical path has no host path, is not valid, or its first frame cannot be read.
 */
#include "animation_control.h"

#include "drives.h"

#include <QMovie>

AnimationControl::AnimationControl(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void AnimationControl::open(const QString& logicalPath) {
    delete m_movie;
    m_movie = nullptr;
    const QString host = Drives::hostPathOrEmpty(logicalPath);
    if (!host.isEmpty()) {
        auto* movie = new QMovie(host, QByteArray(), this);
        // Jumping to frame 0 checks that a frame can actually be decoded, not only that the format
        // is recognised.
        if (movie->isValid() && movie->jumpToFrame(0))
            m_movie = movie;
        else
            delete movie;
    }
    if (!m_movie)
        m_movie = new QMovie(ownAnimation(), QByteArray(), this);
    // CacheAll keeps decoded frames, so looping does not decode them again.
    m_movie->setCacheMode(QMovie::CacheAll);
    setMovie(m_movie);
}

void AnimationControl::play() {
    if (!m_movie)
        return;
    m_movie->start();
    m_sinceFrame.start();
}

void AnimationControl::advance() {
    if (!m_movie || m_movie->state() != QMovie::Running)
        return;
    // A delay under 20 ms is raised to 20, so advance() never steps faster than 50 frames a
    // second.
    const int delay = qMax(m_movie->nextFrameDelay(), 20);
    if (m_sinceFrame.isValid() && m_sinceFrame.elapsed() < delay)
        return;
    m_sinceFrame.start();
    // Past the last frame it starts again from the first, which keeps the loop going when frames
    // are moved by hand.
    if (!m_movie->jumpToNextFrame())
        m_movie->jumpToFrame(0);
}

QString AnimationControl::playing() const {
    return m_movie ? m_movie->fileName() : QString();
}
