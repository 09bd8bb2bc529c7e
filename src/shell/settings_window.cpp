/*
 * Gives each settings window its Save and Close, Cancel, Help and Escape actions. saveAndClose
 * unloads only when save() returns true, so a failed save keeps the window open with the teacher's
 * edits.
 */
#include "settings_window.h"

#include "help.h"

#include <QKeyEvent>
#include <QVBoxLayout>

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
        // Escape with any modifier held is not taken here and passes to TvWindow.
        run(&SettingsWindow::cancel);
        return;
    }
    TvWindow::keyPressEvent(event);
}

QVBoxLayout* SettingsWindow::buttonColumn(std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    for (QWidget* button : buttons)
        column->addWidget(button);
    column->addStretch();
    return column;
}
