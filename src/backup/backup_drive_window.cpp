/*
 * The window where the teacher picks what stands behind drive a:, either a removable drive from
 * the list or any folder from a dialog. listRemovableDrives fills m_drives and the list in the
 * same order, so a list row indexes m_drives directly. useSelectedDrive and chooseOtherFolder pass
 * the choice to BackupDrive::choose, and forget clears it. After each of these, showCurrentDrive
 * rebuilds the status text from what Drives and BackupDrive report, not from what was just
 * clicked.
 */
#include "backup_drive_window.h"

#include "drives.h"
#include "services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>

TV_REGISTER_WINDOW(BackupDriveWindow, WindowIds::BackupDrive);

namespace {
// cleanPath removes doubled and trailing separators and "." parts before the separators are turned
// into the platform's own.
QString native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString readiness(bool ready) {
    return ready ? QStringLiteral("Ready.") : QStringLiteral("Not ready.");
}
} // namespace

BackupDriveWindow::BackupDriveWindow() : TvWindow(WindowIds::BackupDrive) {
    setWindowTitle(QStringLiteral("Backup Drive"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    introCaption =
        makeLabel("intro",
                  QStringLiteral("Drive a: is where Tallivox copies your data when you leave "
                                 "with Exit, and where Restore can copy it back from. Choose "
                                 "a USB stick, or any folder."),
                  120, 120, 6600, 615);
    drivesCaption =
        makeLabel("drivesHeading", QStringLiteral("USB sticks and memory cards plugged in now:"),
                  120, 840, 6600, 255);
    driveList = makeList("driveList", 120, 1110, 6600, 1455);
    nameAfterHeading(driveList, drivesCaption);
    useDriveButton =
        makeButton("useDrive", QStringLiteral("&Use This Drive"), 120, 2700, 1560, 375);
    otherFolderButton =
        makeButton("otherFolder", QStringLiteral("Other &Folder..."), 1800, 2700, 1560, 375);
    refreshButton = makeButton("refresh", QStringLiteral("&Refresh"), 3480, 2700, 1560, 375);
    forgetChoiceButton =
        makeButton("forgetChoice", QStringLiteral("F&orget Choice"), 5160, 2700, 1560, 375);
    currentDriveCaption =
        makeLabel("currentHeading", QStringLiteral("Drive a: is now:"), 120, 3240, 6600, 255);
    currentDriveLabel = makeLabel("currentDrive", QString(), 120, 3495, 6600, 855);
    currentDriveLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameAfterHeading(currentDriveLabel, currentDriveCaption);
    closeButton = makeButton("close", QStringLiteral("Close"), 5160, 4440, 1560, 375);
    setOuterSizeTwips(6960, 5310);

    // The default picker is the standard folder dialog, which returns an empty string on cancel;
    // chooseOtherFolder takes that to mean no choice.
    pickFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose Drive a:"), start);
    };

    on(driveList, &QListWidget::itemDoubleClicked, &BackupDriveWindow::useSelectedDrive);
    on(useDriveButton, &QAbstractButton::clicked, &BackupDriveWindow::useSelectedDrive);
    on(otherFolderButton, &QAbstractButton::clicked, &BackupDriveWindow::chooseOtherFolder);
    on(refreshButton, &QAbstractButton::clicked, &BackupDriveWindow::listRemovableDrives);
    on(forgetChoiceButton, &QAbstractButton::clicked, &BackupDriveWindow::forget);
    on(closeButton, &QAbstractButton::clicked, &TvWindow::unload);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape clicks Close, so it ends in the same unload as the button.
    connect(escape, &QShortcut::activated, closeButton, &QAbstractButton::click);
}

void BackupDriveWindow::loadStep() {
    listRemovableDrives();
}

void BackupDriveWindow::listRemovableDrives() {
    // listDrives can be replaced; keeping its result in m_drives lets a list row be matched to its
    // drive later.
    m_drives = listDrives();
    driveList->clear();
    // Sizes as sticks are sold: "16 GB" counts in thousands.
    const QLocale locale;
    // In SI units a stick of 32,000,000,000 bytes shows as about 32 GB rather than about 29.8 in
    // binary units.
    for (const BackupDrive::Drive& drive : m_drives)
        driveList->addItem(
            QStringLiteral("%1 (%2) - %3")
                .arg(drive.name,
                     locale.formattedDataSize(drive.bytesTotal, 2, QLocale::DataSizeSIFormat),
                     native(drive.folder)));
    if (m_drives.isEmpty())
        driveList->addItem(QStringLiteral("(none: plug one in and press Refresh)"));
    driveList->setEnabled(!m_drives.isEmpty());
    useDriveButton->setEnabled(!m_drives.isEmpty());
    showCurrentDrive();
}

void BackupDriveWindow::useSelectedDrive() {
    const QList<QListWidgetItem*> selected = driveList->selectedItems();
    // Only the first selected item counts. A row past the end of m_drives, such as the
    // placeholder, is refused the same way as no selection.
    const int row = selected.isEmpty() ? -1 : driveList->row(selected.first());
    if (row < 0 || row >= m_drives.size()) {
        msgBox(QStringLiteral("Choose a drive in the list first."));
        return;
    }
    const BackupDrive::Drive& drive = m_drives.at(row);
    // A listed drive is stored as a whole drive and keeps its name for the status text.
    BackupDrive::choose({drive.folder, drive.name, true});
    showCurrentDrive();
}

void BackupDriveWindow::chooseOtherFolder() {
    const BackupDrive::Choice current = BackupDrive::chosen();
    // The dialog opens at the folder already chosen, or at the home folder when nothing is chosen.
    const QString start = current.isEmpty() ? QDir::homePath() : current.folder;
    const QString folder = pickFolder(this, start);
    if (folder.isEmpty())
        return;
    // A folder is stored with its cleaned path, its native form as its name, and not as a whole
    // drive.
    BackupDrive::choose({QDir::cleanPath(folder), native(folder), false});
    showCurrentDrive();
}

void BackupDriveWindow::forget() {
    BackupDrive::forget();
    showCurrentDrive();
}

void BackupDriveWindow::showCurrentDrive() {
    // The text names the "a" folder under the drives root, while readiness is checked on the
    // floppy root.
    const QString linkFolder = Drives::root() + QStringLiteral("/a");
    const bool ready = Drives::driveReady(Paths::floppyRoot());
    const BackupDrive::Choice choice = BackupDrive::chosen();
    QString text;
    // The text follows where Drives says drive a: comes from. In the first two cases it also tells
    // the teacher that a choice made here counts only once that source is gone.
    switch (Drives::floppySource()) {
    case Drives::FloppySource::DrivesVariable:
        text = QStringLiteral("%1, set by TALLIVOX_DRIVES. %2\nA choice made here counts once "
                              "TALLIVOX_DRIVES is not set.")
                   .arg(native(linkFolder), readiness(ready));
        break;
    case Drives::FloppySource::Link: {
        const QFileInfo link(linkFolder);
        const QString target =
            link.isSymLink() ? QStringLiteral(", a link to %1").arg(native(link.symLinkTarget()))
                             : QString();
        text = QStringLiteral("%1%2. %3\nA choice made here counts once that is removed.")
                   .arg(native(linkFolder), target, readiness(ready));
        break;
    }
    case Drives::FloppySource::Chosen:
        // A chosen folder only reports whether it is ready. A chosen whole drive that is not ready
        // is described as not plugged in.
        if (!choice.wholeDrive)
            text = QStringLiteral("The folder %1. %2").arg(native(choice.folder), readiness(ready));
        else
            text = QStringLiteral("The drive %1 (%2). %3")
                       .arg(choice.name, native(choice.folder),
                            ready ? readiness(true)
                                  : QStringLiteral("Not plugged in, so drive a: is not ready."));
        break;
    case Drives::FloppySource::NotChosen:
        text = QStringLiteral("Not chosen yet, so drive a: is not ready.");
        break;
    }
    currentDriveLabel->setText(text);
    // Forget stays enabled whenever a choice is stored, even while another source decides drive
    // a:.
    forgetChoiceButton->setEnabled(!choice.isEmpty());
}
