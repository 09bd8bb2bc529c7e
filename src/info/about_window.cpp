/*
 * Builds the About dialog: icon, logo, title, version, a two-tone separator, a disclaimer and the
 * OK and System Info buttons, all placed at fixed positions in the constructor. loadStep then
 * replaces the placeholder title and version with the application title and the built version,
 * centres the window and gives OK the focus. Enter, Escape and OK all close it the same way.
 * System Info reads the information tool's path from a Registry through GetKeyValue, trying two
 * keys in turn, and shows one message whenever no program starts.
 */
#include "about_window.h"

#include "artwork.h"
#include "drives.h"
#include "file_ops.h"
#include "fonts.h"
#include "key_value.h"
#include "services.h"
#include "system_info.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <exception>

TV_REGISTER_WINDOW(AboutWindow, WindowIds::About);

namespace {
// The version shown, fixed when the program is built.
constexpr int versionMajor = 3;
constexpr int versionMinor = 0;
constexpr int versionRevision = 3;

// Shown for every way startSystemInfo ends without a started program.
const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");

// A one-pixel-high frame painted with the colour through its palette's Window role.
QFrame* makeLine(QWidget* parent, const QColor& colour, int top) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1"));
    line->setGeometry(twips(90), twips(top), twips(5430), 1);
    // Without auto-fill the frame would not paint the Window colour at all.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

void paintBlack(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// A value that names a drive ("c:\...") is one of the program's logical paths; any other value
// is a path on this host.
QString hostProgramPath(const QString& value) {
    // "c:\tools\info.exe" starts with a letter, colon and backslash and goes through
    // Drives::hostPath; "/usr/bin/hardinfo", as HostRegistry returns it, comes back unchanged.
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:\\\\"));
    return drivePath.match(value).hasMatch() ? Drives::hostPath(value) : value;
}
} // namespace

AboutWindow::AboutWindow() : TvWindow(WindowIds::About) {
    setWindowTitle(QStringLiteral("Corvantis"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    iconPicture = makeLabel("picIcon", QString(), 240, 240, 480, 480);
    iconPicture->setPixmap(Artwork::windowIcon().pixmap(twips(480), twips(480)));
    iconPicture->setAccessibleName(QStringLiteral("Tallivox"));
    logo = makeLabel("Picture1", QString(), 240, 240, 735, 735);
    logo->setPixmap(Artwork::logo(twips(735)));
    logo->setToolTip(QStringLiteral("Tallivox"));
    logo->setAccessibleName(QStringLiteral("Tallivox"));

    titleLabel = makeLabel("lblTitle", QStringLiteral("Tallivox"), 1140, 240, 4200, 480);
    titleLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    paintBlack(titleLabel);
    versionLabel = makeLabel("lblVersion", QStringLiteral("Version 3.0"), 1140, 780, 4200, 255);

    // A grey line with a white one 15 units below it.
    separatorLines[0] = makeLine(client(), QColor(128, 128, 128), 1620);
    separatorLines[1] = makeLine(client(), Qt::white, 1635);

    disclaimerCaption = makeLabel("lblDisclaimer",
                                  QStringLiteral("Tallivox keeps your grade book on this computer "
                                                 "only. Back up your data when Tallivox offers it, "
                                                 "so that no grade is ever lost."),
                                  255, 1860, 3750, 1035);
    paintBlack(disclaimerCaption);

    okButton = makeButton("cmdOK", QStringLiteral("OK"), 4245, 1860, 1260, 345);
    systemInfoButton =
        makeButton("cmdSysInfo", QStringLiteral("&System Info..."), 4245, 2370, 1260, 345);
    // OK is the default and the cancel button; a button with the focus takes Enter itself.
    okButton->setAutoDefault(true);
    okButton->setDefault(true);
    systemInfoButton->setAutoDefault(true);
    setTabOrder(okButton, systemInfoButton);
    // Escape clicks OK, so it closes through closeAbout like the button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, okButton, &QPushButton::click);

    setOuterSizeTwips(5730, 3555);

    on(okButton, &QAbstractButton::clicked, &AboutWindow::closeAbout);
    on(systemInfoButton, &QAbstractButton::clicked, &AboutWindow::startSystemInfo);
}

void AboutWindow::loadStep() {
    setWindowTitle(QStringLiteral("About ") + appTitle());
    // With 3, 0 and 3 this reads "Version 3.0.3", replacing the constructor's "Version 3.0".
    versionLabel->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(versionMajor)
                              .arg(versionMinor)
                              .arg(versionRevision));
    titleLabel->setText(appTitle());
    // Always in the middle of the main screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // With the focus on OK, Space and Enter act on it from the start.
    okButton->setFocus();
}

void AboutWindow::closeAbout() {
    unload();
}

void AboutWindow::startSystemInfo() {
    Registry& registry = SystemInfo::registry();
    ProgramStarter& starter = SystemInfo::starter();
    bool started = false;
    // Any failure on the way (a drive that is not ready, a program that will not start) ends
    // in the one message below.
    try {
        QString path;
        // The first key's value is taken as the program's full path; HostRegistry answers this key
        // and value regardless of case.
        if (GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE,
                        QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), path)) {
            started = starter.start(hostProgramPath(path));
        } else if (GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE,
                               QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                               QStringLiteral("MSINFO"), path)) {
            // The second key gives only a folder, so the program name is appended, and nothing
            // starts unless that file exists.
            const QString tool = path + QStringLiteral("\\MSINFO32.EXE");
            if (FileOps::exists(tool))
                started = starter.start(hostProgramPath(tool));
        }
    } catch (const std::exception&) {
        started = false;
    }
    // Also reached when neither key is found or the starter reports failure.
    if (!started)
        msgBox(unavailable);
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no button took presses the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        okButton->click();
        return;
    }
    TvWindow::keyPressEvent(event);
}
