#pragma once

#include "window.h"

class QListWidget;

// The calendar view window: every stored reminder, read once when the window loads.
class CalendarViewWindow : public TvWindow {
    Q_OBJECT
public:
    CalendarViewWindow();
    void loadStep() override;

    QListWidget* reminderList;
};
