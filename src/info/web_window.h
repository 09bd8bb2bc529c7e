#pragma once

#include "window.h"

#include <QUrl>

// The maker's web page in an embedded browser. The page ships with the program, so it shows
// without a network. The browser comes from a module loaded when the window is first made.
class WebWindow : public TvWindow {
    Q_OBJECT
public:
    WebWindow();
    // Goes to the maker's page; once per load.
    void loadStep() override;

    static QUrl makerPage();

    // The browser view (a QWebEngineView); nullptr when the browser module cannot be loaded.
    QWidget* browser = nullptr;

private:
    QString m_browserProblem;
};
