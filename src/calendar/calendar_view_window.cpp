/*
 * Builds a read-only reminder list sized to the window; loadStep() fills it through CalendarList,
 * which the entry window shares.
 */
#include "calendar_view_window.h"

#include "calendar_list.h"

#include <QListWidget>

TV_REGISTER_WINDOW(CalendarViewWindow, WindowIds::CalendarView);

CalendarViewWindow::CalendarViewWindow() : TvWindow(WindowIds::CalendarView) {
    setWindowTitle(QStringLiteral("Calender"));
    reminderList = makeList("List1", 120, 120, 7425, 4935);
    nameAfterHeading(reminderList, QStringLiteral("Calender reminders"));
    setOuterSizeTwips(7785, 5625);
}

void CalendarViewWindow::loadStep() {
    CalendarList::appendRows(reminderList);
}
