#include "settings_window.h"

#include "help.h"

#include <QKeyEvent>

void SettingsWindow::saveAndClose() {
    if (save())
        unload();
}

void SettingsWindow::cancel() {
    unload();
}

void SettingsWindow::showHelp() {
    Help::showPage(helpPage());
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        run(&SettingsWindow::cancel);
        return;
    }
    TvWindow::keyPressEvent(event);
}
