#pragma once

#include "window.h"

class QComboBox;
class QLabel;
class QAction;
class QPushButton;

// The main window: the class list, Add Class, the menus to every other activity, first-run
// setup, the greeting and the help hint.
class MainWindow : public TvWindow {
    Q_OBJECT
public:
    MainWindow();
    void loadStep() override;

    ClickableLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    PictureButton* Command1;
    QPushButton* Command2;
    QComboBox* Combo1;

    QAction* addclass;
    QAction* deleteclass;
    QAction* exit;
    QAction* about;
    QAction* restore;
    QAction* backupdrive;
    QAction* datafolder;
    QAction* entry;
    QAction* view;
    QAction* press;
    QAction* tvinternet;

    void firstRunSetup();
    void chooseClass();
    void addClass();
    void greeting();
    void helpHint();
    void exitProgram();
    void restoreData();
    // Opens the data folder in the file manager.
    void openDataFolder();
    // The help finder: opens the help contents.
    void showHelpFinder();
    void classRemoved(const QString& name) override;

private:
    void listClasses();
    static QString dataFolder();
};
