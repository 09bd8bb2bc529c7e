// The browser engine for the web page window, built as a module of its own and loaded when that
// window is first made, so that the program starts without QtWebEngine.
#include <QWebEngineView>
#include <QtGlobal>

// A browser view; the window navigates it through its "url" property.
extern "C" Q_DECL_EXPORT QWidget* tallivoxCreateWebView(QWidget* parent) {
    return new QWebEngineView(parent);
}
