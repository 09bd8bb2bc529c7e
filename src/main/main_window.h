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

    ClickableLabel* logo;
    QLabel* titleCaption;
    QLabel* makerCaption;
    PictureButton* addClassButton;
    QPushButton* exitButton;
    QComboBox* classBox;

    QAction* addClassItem;
    QAction* deleteClassItem;
    QAction* exitItem;
    QAction* aboutItem;
    QAction* restoreItem;
    QAction* backupDriveItem;
    QAction* dataFolderItem;
    QAction* schoolYearItem;
    QAction* calendarEntryItem;
    QAction* viewCalendarItem;
    QAction* helpHintItem;
    QAction* webPageItem;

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
    void classAdded(const QString& name) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listClasses();
    static QString dataFolder();
};
