#pragma once

#include "window.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

// The About window: the program's title and version, and a button that starts the system's
// information tool.
class AboutWindow : public TvWindow {
    Q_OBJECT
public:
    AboutWindow();
    void loadStep() override;

    QLabel* Picture1;
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    std::array<QFrame*, 2> Line1;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void closeAbout();
    void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
