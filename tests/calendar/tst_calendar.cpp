/*
 * Tests the calendar entry window (Cal) and the read-only view (Calview). Clicking a date, or
 * pressing Enter on it, asks for text, appends a row to the calendar file and adds three list
 * items per reminder: a blank, the date and the text. Dialog answers are queued in env.dialogs
 * before the action that asks for them. The tests cover refused text, a missing data folder, a
 * view that keeps its contents while open, and scrolling to the newest reminder.
 */
#include "calendar_entry_window.h"
#include "calendar_view_window.h"
#include "drives.h"
#include "probes.h"
#include "record_files.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QListWidget>
#include <QtTest>

namespace {
// The window titles use this spelling.
const QString calenderTitle = QStringLiteral("Calender");

QAbstractItemView* dayGrid(CalendarEntryWindow* cal) {
    // The QCalendarWidget's day table is its QAbstractItemView child.
    return cal->calendar->findChild<QAbstractItemView*>();
}

// Clicks the date's cell in the month calendar, as the teacher does.
void clickDate(CalendarEntryWindow* cal, const QDate& date) {
    // Selecting the date first makes the grid's current index that date's cell. The click then
    // goes to the cell's centre, and an invalid rect means the cell is not shown.
    cal->calendar->setSelectedDate(date);
    QAbstractItemView* grid = dayGrid(cal);
    const QRect cell = grid->visualRect(grid->currentIndex());
    QVERIFY(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

DialogRecord information() {
    // The prompt that asks for the reminder's text.
    return prompt(QStringLiteral("Information:"), calenderTitle);
}
DialogRecord entered(const QString& text) {
    // The confirmation has no icon; failures in other tests carry an Exclamation or Critical icon.
    return msg(text, MsgIcon::None, calenderTitle);
}
} // namespace

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void firstEntryMakesTheFile();
    void cancelStoresAnEmptyReminder();
    void twoEntriesOnOneDateStayInFileOrder();
    void enterKeyChoosesTheSelectedDate();
    void unstorableTextIsRefused_data();
    void unstorableTextIsRefused();
    void missingDataFolderEntersNothing();
    void viewIsNotRefreshedWhileOpen();
    void newestRemindersAreInView();
};

void CalendarTest::firstEntryMakesTheFile() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* view = env.show<CalendarViewWindow>(QStringLiteral("Calview"));
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QVERIFY(view && cal);
    QCOMPARE(view->windowTitle(), calenderTitle);
    QCOMPARE(cal->windowTitle(), calenderTitle);
    QCOMPARE(view->reminderList->count(), 0);
    QCOMPARE(cal->reminderList->count(), 0);
    // A fresh window always starts at 1 January 2005, which is also the earliest date it allows.
    QCOMPARE(cal->calendar->selectedDate(), QDate(2005, 1, 1));
    QCOMPARE(cal->calendar->yearShown(), 2005);
    QCOMPARE(cal->calendar->monthShown(), 1);
    QCOMPARE(cal->calendar->minimumDate(), QDate(2005, 1, 1));
    QCOMPARE(cal->calendar->maximumDate(), QDate(9999, 12, 31));

    // The confirmation is the typed text, a space, the day of the month and "Entered", as in
    // "Parent night 7 Entered".
    env.dialogs.type(QStringLiteral("Parent night"));
    clickDate(cal, QDate(2005, 1, 7));
    QCOMPARE(
        env.dialogs.transcript(),
        QList<DialogRecord>({information(), entered(QStringLiteral("Parent night 7 Entered"))}));
    // Each row holds a quoted blank, the date as month/day/year without leading zeros, and the
    // quoted text, ending in CRLF.
    QCOMPARE(env.readFile(Paths::calendarFile()),
             QByteArray("\" \",\"1/7/2005\",\"Parent night\"\r\n"));
    QCOMPARE(rows(cal->reminderList), QStringList({QStringLiteral(" "), QStringLiteral("1/7/2005"),
                                                   QStringLiteral("Parent night")}));

    // A fresh load starts at January 2005 again.
    cal->calendar->setSelectedDate(QDate(2010, 5, 5));
    cal->exitItem->trigger();
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("Cal")));
    env.flushUnloaded();
    cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QCOMPARE(cal->calendar->selectedDate(), QDate(2005, 1, 1));
    QCOMPARE(cal->reminderList->count(), 3);
}

void CalendarTest::cancelStoresAnEmptyReminder() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    // An empty answer still stores a row with empty text, and the message then starts with a
    // space, as in " 7 Entered".
    env.dialogs.type(QString());
    clickDate(cal, QDate(2005, 1, 7));
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>({information(), entered(QStringLiteral(" 7 Entered"))}));
    QCOMPARE(env.readFile(Paths::calendarFile()), QByteArray("\" \",\"1/7/2005\",\"\"\r\n"));
    QCOMPARE(rows(cal->reminderList),
             QStringList({QStringLiteral(" "), QStringLiteral("1/7/2005"), QString()}));
}

void CalendarTest::twoEntriesOnOneDateStayInFileOrder() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::calendarFile(), QByteArray("\" \",\"12/1/2006\",\"Grades due\"\r\n"));
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QCOMPARE(cal->reminderList->count(), 3);
    // The two answers are used in order by the two clicks. The new rows follow the 12/1/2006 row,
    // keeping file order rather than date order.
    env.dialogs.type(QStringLiteral("Field trip"));
    env.dialogs.type(QStringLiteral("Bring lunch, 8:00"));
    clickDate(cal, QDate(2005, 6, 24));
    clickDate(cal, QDate(2005, 6, 24));
    QCOMPARE(env.dialogs.texts().last(), QStringLiteral("Bring lunch, 8:00 24 Entered"));
    QCOMPARE(env.readFile(Paths::calendarFile()),
             QByteArray("\" \",\"12/1/2006\",\"Grades due\"\r\n"
                        "\" \",\"6/24/2005\",\"Field trip\"\r\n"
                        "\" \",\"6/24/2005\",\"Bring lunch, 8:00\"\r\n"));
    QCOMPARE(
        rows(cal->reminderList),
        QStringList({QStringLiteral(" "), QStringLiteral("12/1/2006"), QStringLiteral("Grades due"),
                     QStringLiteral(" "), QStringLiteral("6/24/2005"), QStringLiteral("Field trip"),
                     QStringLiteral(" "), QStringLiteral("6/24/2005"),
                     QStringLiteral("Bring lunch, 8:00")}));
}

void CalendarTest::enterKeyChoosesTheSelectedDate() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QAbstractItemView* grid = dayGrid(cal);
    grid->setFocus();
    // Right moves the selection from 1 to 2 January, and Return enters a reminder for the selected
    // date, as a click does.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(cal->calendar->selectedDate(), QDate(2005, 1, 2));
    env.dialogs.type(QStringLiteral("Plan week"));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(),
             QStringList({QStringLiteral("Information:"), QStringLiteral("Plan week 2 Entered")}));
    QCOMPARE(env.readFile(Paths::calendarFile()),
             QByteArray("\" \",\"1/2/2005\",\"Plan week\"\r\n"));
}

void CalendarTest::unstorableTextIsRefused_data() {
    QTest::addColumn<QString>("text");
    // Each row holds a character that the file format refuses. The text is rejected with an
    // Exclamation message, and both the file and the list (3 items) are left unchanged.
    QTest::newRow("double quote") << QStringLiteral("Read \"Holes\"");
    QTest::newRow("line feed") << QStringLiteral("Line one\nline two");
    QTest::newRow("carriage return") << QStringLiteral("Line one\rline two");
}

void CalendarTest::unstorableTextIsRefused() {
    QFETCH(QString, text);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QByteArray before("\" \",\"1/3/2005\",\"Staff meeting\"\r\n");
    env.writeFile(Paths::calendarFile(), before);
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    env.dialogs.type(text);
    clickDate(cal, QDate(2005, 1, 7));
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>({information(), msg(RecordFiles::unstorableTextMessage(
                                                         QStringLiteral("The information")),
                                                     MsgIcon::Exclamation, calenderTitle)}));
    QCOMPARE(env.readFile(Paths::calendarFile()), before);
    QCOMPARE(cal->reminderList->count(), 3);
}

void CalendarTest::missingDataFolderEntersNothing() {
    TestEnv env;
    // Without makeClasses there is no data folder. The window still opens, empty, and a click
    // gives a Critical message and creates no file.
    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QVERIFY(cal);
    QCOMPARE(cal->reminderList->count(), 0);
    env.dialogs.type(QStringLiteral("Parent night"));
    clickDate(cal, QDate(2005, 1, 7));
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1).icon, MsgIcon::Critical);
    QVERIFY(!env.dialogs.texts().at(1).contains(QStringLiteral("Entered")));
    QVERIFY(!env.fileExists(Paths::calendarFile()));
    QCOMPARE(cal->reminderList->count(), 0);
}

void CalendarTest::viewIsNotRefreshedWhileOpen() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::calendarFile(), QByteArray("\" \",\"1/3/2005\",\"Staff meeting\"\r\n"));
    auto* view = env.show<CalendarViewWindow>(QStringLiteral("Calview"));
    const QStringList before = rows(view->reminderList);
    QCOMPARE(before, QStringList({QStringLiteral(" "), QStringLiteral("1/3/2005"),
                                  QStringLiteral("Staff meeting")}));

    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    env.dialogs.type(QStringLiteral("Parent night"));
    clickDate(cal, QDate(2005, 1, 7));
    // Six items, for the existing reminder and the new one.
    QCOMPARE(cal->reminderList->count(), 6);

    // Showing the open view only brings it forward.
    QCOMPARE(env.show<CalendarViewWindow>(QStringLiteral("Calview")), view);
    QCOMPARE(rows(view->reminderList), before);

    // Once closed and flushed, a new view rereads the file and matches the entry window.
    view->close();
    env.flushUnloaded();
    view = env.show<CalendarViewWindow>(QStringLiteral("Calview"));
    QCOMPARE(rows(view->reminderList), rows(cal->reminderList));
}

void CalendarTest::newestRemindersAreInView() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    QByteArray reminders;
    // 28 reminders make 84 items. The first row being out of view shows that the list opens
    // scrolled away from the top.
    for (int day = 1; day <= 28; ++day)
        reminders += QStringLiteral("\" \",\"2/%1/2005\",\"Reminder %1\"\r\n").arg(day).toUtf8();
    env.writeFile(Paths::calendarFile(), reminders);

    auto* cal = env.show<CalendarEntryWindow>(QStringLiteral("Cal"));
    QVERIFY(!rowInView(cal->reminderList, 0));
    env.dialogs.type(QStringLiteral("Parent night"));
    // The March 1 reminder is appended last, and both windows must show that last item.
    clickDate(cal, QDate(2005, 3, 1));
    QCOMPARE(cal->reminderList->item(cal->reminderList->count() - 1)->text(),
             QStringLiteral("Parent night"));
    QVERIFY(rowInView(cal->reminderList, cal->reminderList->count() - 1));

    auto* view = env.show<CalendarViewWindow>(QStringLiteral("Calview"));
    QCOMPARE(view->reminderList->item(view->reminderList->count() - 1)->text(),
             QStringLiteral("Parent night"));
    QVERIFY(rowInView(view->reminderList, view->reminderList->count() - 1));
}

QTEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
