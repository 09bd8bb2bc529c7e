#pragma once

#include <QMainWindow>

class QTextBrowser;

// Shows the bundled help pages. It is not one of the program's windows: it never keeps the
// program running and closes with it.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    HelpWindow();
    void showPage(const QString& page);
    QString currentPage() const;

private:
    QTextBrowser* m_browser;
};
