#pragma once

#include <QElapsedTimer>
#include <QLabel>

class QMovie;

// An animation player: opens an animation file by its path and plays it over and over. Files
// it cannot play (a missing file, a video format it does not read) are replaced by the
// program's own animation, so the control always shows something moving.
class AnimationControl : public QLabel {
    Q_OBJECT
public:
    explicit AnimationControl(QWidget* parent);

    // Opens the animation at a logical path ("c:\...\filedisk.avi").
    void open(const QString& logicalPath);
    void play();
    // Shows the next frame once its time has come. The event loop moves the animation by
    // itself; a long step that holds the event loop calls this to keep it moving.
    void advance();

    // The file being played: a host path, or the program's own animation (":/anim/...").
    QString playing() const;
    QMovie* movie() const { return m_movie; }

    static QString ownAnimation() { return QStringLiteral(":/anim/filedisk.gif"); }

private:
    QMovie* m_movie = nullptr;
    QElapsedTimer m_sinceFrame;
};
