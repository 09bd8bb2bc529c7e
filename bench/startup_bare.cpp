// The floor of start-up: a bare Qt main window with a menu, shown and painted. Tells the
// benchmark that started it when that was and its peak memory (probe_report.h).
#include "probe_report.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare Qt main window")));
    window.resize(640, 480);
    window.show();
    if (!waitUntilShown())
        return 1;
    reportWindowPainted();
    return 0;
}
