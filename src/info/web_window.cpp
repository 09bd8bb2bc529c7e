#include "web_window.h"

#include "services.h"
#include "web_engine_setup.h"

#include <QCoreApplication>
#include <QLibrary>

TV_REGISTER_WINDOW(WebWindow, WindowIds::WebPage);

namespace {
using CreateWebView = QWidget* (*)(QWidget* parent);

// The browser module: in ../lib/tallivox beside an installed program, or in the program's own
// folder. Loaded once and kept; tells in problem why it cannot be loaded.
CreateWebView webViewFactory(QString* problem) {
    static CreateWebView create = nullptr;
    if (create)
        return create;
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList failures;
    for (const QString& candidate : {folder + QStringLiteral("/../lib/tallivox/tallivox_webview"),
                                     folder + QStringLiteral("/tallivox_webview")}) {
        QLibrary module(candidate);
        create = reinterpret_cast<CreateWebView>(module.resolve("tallivoxCreateWebView"));
        if (create)
            return create;
        failures.append(module.errorString());
    }
    *problem = failures.join(QLatin1Char('\n'));
    return nullptr;
}
} // namespace

QUrl WebWindow::makerPage() {
    return QUrl(QStringLiteral("qrc:/web/index.html"));
}

WebWindow::WebWindow() : TvWindow(WindowIds::WebPage) {
    setWindowTitle(QStringLiteral("Tallivox on the Web"));
    WebEngineSetup::beforeFirstView();
    if (const CreateWebView create = webViewFactory(&m_browserProblem)) {
        browser = create(client());
        browser->setObjectName(QStringLiteral("WebBrowser1"));
        browser->setAccessibleName(QStringLiteral("Tallivox on the Web"));
        browser->setGeometry(twips(240), twips(240), twips(11535), twips(9855));
    }
    setOuterSizeTwips(12030, 10320);
}

void WebWindow::loadStep() {
    if (!browser) {
        msgBox(QStringLiteral("The web page cannot be shown: the browser part of Tallivox could "
                              "not be loaded.\n\n%1")
                   .arg(m_browserProblem),
               MsgButtons::Ok, MsgIcon::Exclamation);
        unload();
        return;
    }
    browser->setProperty("url", makerPage());
}
