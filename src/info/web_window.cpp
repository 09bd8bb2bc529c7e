#include "web_window.h"

#include "web_engine_setup.h"

#include <QWebEngineView>

TV_REGISTER_WINDOW(web);

QUrl web::makerPage() {
    return QUrl(QStringLiteral("qrc:/web/index.html"));
}

web::web() : TvWindow(QStringLiteral("web")) {
    setWindowTitle(QStringLiteral("Tallivox on the Web"));
    WebEngineSetup::beforeFirstView();
    WebBrowser1 = new QWebEngineView(client());
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("Tallivox on the Web"));
    WebBrowser1->setGeometry(twips(240), twips(240), twips(11535), twips(9855));
    setOuterSizeTwips(12030, 10320);
}

void web::loadStep() {
    WebBrowser1->setUrl(makerPage());
}
