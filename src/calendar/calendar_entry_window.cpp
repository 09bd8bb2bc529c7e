/*
 * Builds the calendar entry window and stores reminders. A click on a date, or Enter on the
 * calendar's day grid caught by eventFilter(), runs newEntry(). newEntry() asks for the text,
 * checks that it can be stored, and appends it with the selected date to the reminder file. It
 * then rebuilds the list from the file by clearing it and running loadStep() again. A text that
 * cannot be stored, or a failed write, leaves the list as it was.
 */
#include "calendar_entry_window.h"

#include "calendar_file.h"
#include "calendar_list.h"
#include "formats.h"
#include "record_files.h"
#include "services.h"
#include "store_error.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

TV_REGISTER_WINDOW(CalendarEntryWindow, WindowIds::CalendarEntry);

namespace {
const QString calenderTitle = QStringLiteral("Calender");
// The month the calendar opens at every load, and the range it offers.
const QDate firstShownDate(2005, 1, 1);
const QDate earliestDate(2005, 1, 1);
const QDate latestDate(9999, 12, 31);
} // namespace

CalendarEntryWindow::CalendarEntryWindow() : TvWindow(WindowIds::CalendarEntry) {
    setWindowTitle(calenderTitle);

    calendar = new QCalendarWidget(client());
    calendar->setObjectName(QStringLiteral("MonthView1"));
    calendar->setGeometry(twips(120), twips(60), twips(4320), twips(2280));
    calendar->setMinimumDate(earliestDate);
    calendar->setMaximumDate(latestDate);
    calendar->setSelectedDate(firstShownDate);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setToolTip(QStringLiteral("Press a date to enter information"));
    calendar->setAccessibleName(QStringLiteral("Calender"));
    calendar->setAccessibleDescription(QStringLiteral("Press a date to enter information"));
    // Keyboard users choose the selected date with Enter, as a click would.
    if (auto* days = calendar->findChild<QAbstractItemView*>())
        days->installEventFilter(this);

    reminderList = makeList("List1", 4560, 60, 5175, 2280);
    reminderList->setToolTip(QStringLiteral("Calender reminders"));
    nameAfterHeading(reminderList, QStringLiteral("Calender reminders"));

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    setOuterSizeTwips(9915, 3135);

    on(calendar, &QCalendarWidget::clicked, &CalendarEntryWindow::newEntry);
    on(exitItem, &QAction::triggered, &CalendarEntryWindow::exitWindow);
}

void CalendarEntryWindow::loadStep() {
    CalendarList::appendRows(reminderList);
}

void CalendarEntryWindow::newEntry() {
    const QDate date = calendar->selectedDate();
    const QString information = inputBox(QStringLiteral("Information:"), calenderTitle);
    // The text is checked before anything is written, so a refusal leaves the reminder file
    // untouched.
    if (!RecordFiles::isStorableText(information)) {
        msgBox(RecordFiles::unstorableTextMessage(QStringLiteral("The information")),
               MsgButtons::Ok, MsgIcon::Exclamation, calenderTitle);
        return;
    }
    try {
        // A failure here throws StoreError; then nothing is reported as entered and the list is
        // not rebuilt.
        CalendarFile::add(date, information);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The reminder could not be stored, so nothing was entered.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, calenderTitle);
        return;
    }
    // The confirmation joins the text and the day of the month: "Field trip" on the 14th reads
    // "Field trip 14 Entered".
    msgBox(information + QLatin1Char(' ') + QString::number(date.day()) +
               QStringLiteral(" Entered"),
           MsgButtons::Ok, MsgIcon::None, calenderTitle);
    // Clearing first matters: appendRows() adds behind the rows already there, so without it every
    // reminder would be listed twice.
    reminderList->clear();
    loadStep();
}

void CalendarEntryWindow::exitWindow() {
    unload();
}

bool CalendarEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key press is consumed by returning true, so the day view does not act on Enter
            // itself.
            run(&CalendarEntryWindow::newEntry);
            return true;
        }
    }
    return TvWindow::eventFilter(watched, event);
}
