#pragma once

#include "window.h"

#include <QElapsedTimer>

class AnimationControl;
class QLabel;

// The small window on screen while the data folder is copied: "Copying files..." over a
// moving picture of files going onto a disk.
class BackupWindow : public TvWindow {
    Q_OBJECT
public:
    BackupWindow();
    void loadStep() override;

    // The copy runs on this thread and holds the event loop; between its pieces it calls this
    // to move the animation on and paint the window. No input is taken meanwhile.
    void keepPainted();
    // keepPainted() on the loaded backup window, if there is one: the progress of a copy.
    static void keepLoadedPainted();

    // Held by a flow that shows the window: when the flow ends without ending the program, the
    // window goes with it instead of staying behind, still saying "Copying files...".
    class ShownForFlow {
    public:
        ShownForFlow();
        ~ShownForFlow();
        ShownForFlow(const ShownForFlow&) = delete;
        ShownForFlow& operator=(const ShownForFlow&) = delete;
    };

    static QString animationFile() {
        return QStringLiteral("c:\\program files\\tallivox\\filedisk.avi");
    }

    AnimationControl* copyAnimation;
    QLabel* copyingCaption;

private:
    QElapsedTimer m_sincePaint;
};
