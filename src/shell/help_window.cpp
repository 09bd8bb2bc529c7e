/*
 * Shows the bundled help pages in one shared window, held by a guarded pointer and built afresh on
 * first use or after it was deleted. Help::showPage loads a page from the :/help resources, or
 * index when that page does not exist, then brings the window to the front.
 */
#include "help_window.h"

#include "artwork.h"
#include "help.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>

HelpWindow::HelpWindow() : m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tallivox 3.0 Help"));
    setWindowIcon(Artwork::windowIcon());
    // The help window does not count among the windows that keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    // Links open inside the browser, and relative ones resolve against the :/help search path.
    m_browser->setOpenExternalLinks(false);
    setCentralWidget(m_browser);
    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    QAction* back = bar->addAction(QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    QAction* contents = bar->addAction(QStringLiteral("Contents"), this,
                                       [this] { showPage(QStringLiteral("index")); });
    contents->setObjectName(QStringLiteral("helpContents"));
    resize(640, 520);
}

void HelpWindow::showPage(const QString& page) {
    // For example, "Form1" gives ":/help/Form1.html", and the "qrc" prefix turns it into the URL
    // "qrc:/help/Form1.html".
    const QString file = QStringLiteral(":/help/%1.html").arg(page);
    m_browser->setSource(
        QUrl(QStringLiteral("qrc") +
             (QFileInfo::exists(file) ? file : QStringLiteral(":/help/index.html"))));
}

QString HelpWindow::currentPage() const {
    // For example, the path "/help/Form1.html" gives back "Form1".
    return QFileInfo(m_browser->source().path()).completeBaseName();
}

namespace Help {
namespace {
HelpWindow* window() {
    // QPointer turns null when the window is deleted, so the next call builds a new one.
    static QPointer<HelpWindow> help;
    if (!help)
        help = new HelpWindow;
    return help;
}
} // namespace

void showPage(const QString& page) {
    HelpWindow* help = window();
    help->showPage(page);
    help->show();
    help->raise();
    help->activateWindow();
}

void showContents() {
    showPage(QStringLiteral("index"));
}

QString currentPage() {
    static const QString none;
    // Asking for the page still creates the window, hidden, if none exists yet; a hidden window
    // answers "".
    return window()->isVisible() ? window()->currentPage() : none;
}
} // namespace Help
