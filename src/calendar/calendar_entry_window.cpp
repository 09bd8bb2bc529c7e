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

    MonthView1 = new QCalendarWidget(client());
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGeometry(twips(120), twips(60), twips(4320), twips(2280));
    MonthView1->setMinimumDate(earliestDate);
    MonthView1->setMaximumDate(latestDate);
    MonthView1->setSelectedDate(firstShownDate);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    MonthView1->setToolTip(QStringLiteral("Press a date to enter information"));
    MonthView1->setAccessibleName(QStringLiteral("Calender"));
    MonthView1->setAccessibleDescription(QStringLiteral("Press a date to enter information"));
    // Keyboard users choose the selected date with Enter, as a click would.
    if (auto* days = MonthView1->findChild<QAbstractItemView*>())
        days->installEventFilter(this);

    List1 = makeList("List1", 4560, 60, 5175, 2280);
    List1->setToolTip(QStringLiteral("Calender reminders"));
    nameAfterHeading(List1, QStringLiteral("Calender reminders"));

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exit = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    setOuterSizeTwips(9915, 3135);

    on(MonthView1, &QCalendarWidget::clicked, &CalendarEntryWindow::newEntry);
    on(exit, &QAction::triggered, &CalendarEntryWindow::exitWindow);
}

void CalendarEntryWindow::loadStep() {
    CalendarList::appendRows(List1);
}

void CalendarEntryWindow::newEntry() {
    const QDate date = MonthView1->selectedDate();
    const QString information = inputBox(QStringLiteral("Information:"), calenderTitle);
    if (!RecordFiles::isStorableText(information)) {
        msgBox(RecordFiles::unstorableTextMessage(QStringLiteral("The information")),
               MsgButtons::Ok, MsgIcon::Exclamation, calenderTitle);
        return;
    }
    try {
        CalendarFile::add(date, information);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The reminder could not be stored, so nothing was entered.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, calenderTitle);
        return;
    }
    msgBox(information + QLatin1Char(' ') + QString::number(date.day()) +
               QStringLiteral(" Entered"),
           MsgButtons::Ok, MsgIcon::None, calenderTitle);
    List1->clear();
    loadStep();
}

void CalendarEntryWindow::exitWindow() {
    unload();
}

bool CalendarEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            run(&CalendarEntryWindow::newEntry);
            return true;
        }
    }
    return TvWindow::eventFilter(watched, event);
}
