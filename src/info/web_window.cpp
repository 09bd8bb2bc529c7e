/*
 * Runs the built-in web page in a separate browser process and keeps a window that is never shown
 * to stand for it among the program's windows. loadStep starts the process with this window's
 * title, client size and view rectangle, then sends it the window icon. Orders go to the process
 * as one JSON object per line on its input, and its output is read back the same way and passed on
 * through browserSaid. A failed start, an exit of the process and the end of the program each go
 * through stopBrowser, which stops the process and clears m_browser, and the first two then unload
 * the window.
 */
#include "web_window.h"

#include "artwork.h"
#include "help.h"
#include "services.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPixmap>

TV_REGISTER_WINDOW(WebWindow, WindowIds::WebPage);

namespace {
// Looks first in the library folder beside the program's folder, then in the program's own folder,
// and takes the first candidate that is executable.
QString installedBrowser() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QStringLiteral("/../lib/tallivox/tallivox-web");
    for (const QString& candidate : {beside, folder + QStringLiteral("/tallivox-web")}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Not there: starting it fails and the message names where it was looked for.
    return QFileInfo(beside).absoluteFilePath();
}

// A failed save leaves the buffer empty, so the result is then an empty string rather than an
// error.
QString pngBase64(const QIcon& icon, int side) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(side).save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QString key(const char* text) {
    return QString::fromLatin1(text);
}
} // namespace

// Replaceable at run time; loadStep calls it on each start, so a test that swaps it before the
// window loads starts its own program.
std::function<QString()> WebWindow::browserProgram = installedBrowser;

QUrl WebWindow::makerPage() {
    return QUrl(QStringLiteral("qrc:/web/index.html"));
}

// The sizes are in twips, the unit the window layout helpers take.
WebWindow::WebWindow() : TvWindow(WindowIds::WebPage) {
    setWindowTitle(QStringLiteral("Tallivox on the Web"));
    setOuterSizeTwips(12030, 10320);
    // Where the browser's view stands; the browser's window takes this window's client size.
    auto* place = new QWidget(client());
    place->setObjectName(QStringLiteral("WebBrowser1"));
    place->setGeometry(twips(240), twips(240), twips(11535), twips(9855));
    fitControls();
    // The program may end without unloading its windows; the browser ends with it.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { runGuarded([this] { stopBrowser(); }); });
}

// After an aboutToQuit stop this finds m_browser cleared and returns at once.
WebWindow::~WebWindow() {
    stopBrowser();
}

void WebWindow::loadStep() {
    m_browser = new QProcess(this);
    // Only standard output is read as messages; the browser's error output goes straight to this
    // program's error output.
    m_browser->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_browser, &QProcess::readyReadStandardOutput, this,
            [this] { run(&WebWindow::readBrowser); });
    // Queued: a program that cannot be started is told after the step that started it.
    connect(
        m_browser, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            // Other errors, such as a crash, also end in finished, which browserEnded handles, so
            // they are ignored here.
            if (error != QProcess::FailedToStart)
                return;
            // Kept before the queued call runs, because browserFailedToStart stops the process and
            // the text would no longer be at hand.
            m_startProblem = m_browser->errorString();
            run(&WebWindow::browserFailedToStart);
        },
        Qt::QueuedConnection);
    connect(m_browser, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                m_exitCode = exitCode;
                m_exitStatus = status;
                run(&WebWindow::browserEnded);
            });
    // Reads the placeholder made in the constructor.
    const QWidget* place = client()->findChild<QWidget*>(QStringLiteral("WebBrowser1"));
    const QRect view = place->geometry();
    const QSize size = client()->minimumSize();
    // The arguments look like --title, the caption, --size 800x600, --view 16,16,769,657, then the
    // page URL last; the numbers in this example show only the format.
    m_browser->start(browserProgram(),
                     {QStringLiteral("--title"), windowTitle(), QStringLiteral("--size"),
                      QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                      QStringLiteral("--view"),
                      QStringLiteral("%1,%2,%3,%4")
                          .arg(view.x())
                          .arg(view.y())
                          .arg(view.width())
                          .arg(view.height()),
                      makerPage().toString()});
    // Sent right after start is called: tellBrowser drops the order only once the process is back
    // to NotRunning, so an order written while it is still starting is kept for it.
    tellBrowser({{key("do"), key("icon")}, {key("png"), pngBase64(Artwork::windowIcon(), 48)}});
}

// The base setVisible is never called, so the widget itself stays hidden; hiding does nothing to
// the browser's window.
void WebWindow::setVisible(bool visible) {
    // This window itself never comes to the screen: the page is in the browser's window.
    if (visible)
        tellBrowser({{key("do"), key("show")}});
}

// Orders sent before loadStep or after the browser stopped are dropped without a word.
void WebWindow::tellBrowser(const QJsonObject& order) {
    if (!m_browser || m_browser->state() == QProcess::NotRunning)
        return;
    // Compact JSON holds no raw line break, since any inside strings are escaped, so the trailing
    // newline always marks the end of exactly one order.
    m_browser->write(QJsonDocument(order).toJson(QJsonDocument::Compact) + '\n');
}

void WebWindow::readBrowser() {
    if (!m_browser)
        return;
    // Output can arrive in pieces; whatever follows the last newline stays in m_said until the
    // rest of that line comes.
    m_said += m_browser->readAllStandardOutput();
    // Each pass takes one complete line off the front; for example, a buffer holding one full line
    // and half of another yields one message and keeps the half.
    for (qsizetype end; (end = m_said.indexOf('\n')) >= 0;) {
        const QJsonDocument line = QJsonDocument::fromJson(m_said.left(end));
        m_said.remove(0, end + 1);
        // Lines that are not JSON objects, blank ones included, are skipped and nothing is emitted
        // for them.
        if (!line.isObject())
            continue;
        const QJsonObject message = line.object();
        // A help event opens this window's help page and is still emitted like any other message.
        if (message.value(key("event")).toString() == key("help"))
            Help::showPage(helpPage());
        emit browserSaid(message);
    }
}

void WebWindow::browserFailedToStart() {
    // Stopped before the message box, so no further signal from the process can come in while the
    // box waits.
    stopBrowser();
    msgBox(QStringLiteral("The web page cannot be shown: the browser part of Tallivox could "
                          "not be started.\n\n%1")
               .arg(m_startProblem),
           MsgButtons::Ok, MsgIcon::Exclamation);
    unload();
}

// The exit code and status were saved by the finished handler before this call was queued.
void WebWindow::browserEnded() {
    stopBrowser();
    // Closing the browser's window ends it normally: the teacher closed the web page.
    if (m_exitStatus != QProcess::NormalExit || m_exitCode != 0)
        msgBox(QStringLiteral("The web page window closed: the browser part of Tallivox stopped "
                              "unexpectedly."),
               MsgButtons::Ok, MsgIcon::Exclamation);
    unload();
}

void WebWindow::stopBrowser() {
    if (!m_browser)
        return;
    // m_browser is cleared first, so a second call, from the destructor after aboutToQuit for
    // example, returns at once.
    QProcess* browser = m_browser;
    m_browser = nullptr;
    // Without the disconnect, the finished signal raised during the wait below would call
    // browserEnded and unload the window a second time.
    browser->disconnect(this);
    if (browser->state() != QProcess::NotRunning) {
        // The end of its input closes the browser; one that does not go in time is ended.
        browser->closeWriteChannel();
        // Three seconds for a clean exit, then a kill and up to one more second; the wait blocks
        // the event loop.
        if (!browser->waitForFinished(3000)) {
            browser->kill();
            browser->waitForFinished(1000);
        }
    }
    // Deleted later, as the process object may still be sending signals from the call stack that
    // led here.
    browser->deleteLater();
}
