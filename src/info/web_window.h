#pragma once

#include "window.h"

#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <functional>

// The maker's web page in a browser. The page ships with the browser, so it shows without a
// network. The browser is a program of its own (src/webview), started when the window is first
// shown and ended when the window is unloaded or the program ends, so that the grade book never
// loads a browser engine or OpenGL and a browser that crashes takes nothing with it. The page
// shows in the browser's own window, with this window's caption and size; this window stands
// for it among the program's windows and is itself never on the screen.
class WebWindow : public TvWindow {
    Q_OBJECT
public:
    WebWindow();
    ~WebWindow() override;
    // Starts the browser on the maker's page; once per load.
    void loadStep() override;
    // Showing the window shows the browser's window, or brings it forward.
    void setVisible(bool visible) override;

    static QUrl makerPage();
    // The browser program: tallivox-web in ../lib/tallivox beside the program, else in the
    // program's folder. Replaceable, so that a test can start another program in its place.
    static std::function<QString()> browserProgram;

    // The running browser; nullptr before it starts and after it ended.
    QProcess* browser() const { return m_browser; }
    // Sends the browser one order (see src/webview/browser_main.cpp).
    void tellBrowser(const QJsonObject& order);

signals:
    // Each line the browser said: the page started or finished loading, its window shown, the
    // answer to a script.
    void browserSaid(const QJsonObject& message);

private:
    void readBrowser();
    void browserFailedToStart();
    void browserEnded();
    void stopBrowser();

    QProcess* m_browser = nullptr;
    QByteArray m_said;
    QString m_startProblem;
    int m_exitCode = 0;
    QProcess::ExitStatus m_exitStatus = QProcess::NormalExit;
};
