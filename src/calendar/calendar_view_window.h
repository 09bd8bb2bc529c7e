#pragma once

#include "window.h"

class QListWidget;

// The calendar view window: every stored reminder, read once when the window loads.
class Calview : public TvWindow {
    Q_OBJECT
public:
    Calview();
    void loadStep() override;

    QListWidget* List1;
};
