#pragma once

#include "window.h"

class QAction;
class QCalendarWidget;
class QListWidget;

// The calendar entry window: a click on a date asks for a line of information and stores it as
// a reminder; the list shows every stored reminder.
class CalendarEntryWindow : public TvWindow {
    Q_OBJECT
public:
    CalendarEntryWindow();
    void loadStep() override;

    QCalendarWidget* calendar;
    QListWidget* reminderList;
    QAction* exitItem;

    // A date of the calendar was clicked (or chosen with Enter).
    void newEntry();
    void exitWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
