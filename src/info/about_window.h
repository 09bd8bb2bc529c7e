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

    QLabel* logo;
    QLabel* iconPicture;
    QLabel* titleLabel;
    QLabel* versionLabel;
    std::array<QFrame*, 2> separatorLines;
    QLabel* disclaimerCaption;
    QPushButton* okButton;
    QPushButton* systemInfoButton;

    void closeAbout();
    void startSystemInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
