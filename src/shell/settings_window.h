#pragma once

#include "window.h"

#include <initializer_list>

class QVBoxLayout;

// A window of settings the teacher edits and then saves or leaves: Save and Close writes them
// and closes, Cancel and Escape close without writing, Help opens the window's page. Escape
// reaches the window only when no control used it, so an open editor of a table takes it first
// and closes without closing the window.
class SettingsWindow : public TvWindow {
    Q_OBJECT
public:
    using TvWindow::TvWindow;

    // Writes the settings; true when they were saved (or there was nothing to save). Never
    // throws.
    virtual bool save() = 0;
    void saveAndClose();
    void cancel();

protected:
    // The window's buttons one above the other, from the top.
    static QVBoxLayout* buttonColumn(std::initializer_list<QWidget*> buttons);
    void showHelp();
    void keyPressEvent(QKeyEvent* event) override;
};
