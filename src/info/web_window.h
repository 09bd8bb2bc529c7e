#pragma once

#include "window.h"

#include <QUrl>

class QWebEngineView;

// The maker's web page in an embedded browser. The page ships with the program, so it shows
// without a network.
class web : public TvWindow {
    Q_OBJECT
public:
    web();
    // Goes to the maker's page; once per load.
    void loadStep() override;

    static QUrl makerPage();

    QWebEngineView* WebBrowser1;
};
