#pragma once

#include "backup_drive.h"
#include "window.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// Tools > Backup Drive: the teacher chooses where drive a: is, a USB stick plugged in now or
// any folder. The choice is remembered for the next start; the window shows where drive a: is
// and whether it is ready.
class BackupDriveWindow : public TvWindow {
    Q_OBJECT
public:
    BackupDriveWindow();
    void loadStep() override;
    QString helpPage() const override { return WindowIds::Backup; }

    QLabel* introCaption;
    QLabel* drivesCaption;
    QListWidget* driveList;
    QPushButton* useDriveButton;
    QPushButton* otherFolderButton;
    QPushButton* refreshButton;
    QPushButton* forgetChoiceButton;
    QLabel* currentDriveCaption;
    QLabel* currentDriveLabel;
    QPushButton* closeButton;

    // Where the drives and a folder come from; tests put their own in.
    std::function<QList<BackupDrive::Drive>()> listDrives = &BackupDrive::removableDrives;
    std::function<QString(QWidget* parent, const QString& start)> pickFolder;

    void listRemovableDrives();
    void useSelectedDrive();
    void chooseOtherFolder();
    void forget();
    void showCurrentDrive();

private:
    QList<BackupDrive::Drive> m_drives;
};
