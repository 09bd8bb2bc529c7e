#include "absences_window.h"
#include "date_picker.h"
#include "drives.h"
#include "probes.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// The single class every case works in; its folder holds the roster and all absence files.
const QString className = QStringLiteral("Math 7");

// The name is appended to the class folder path as is, so classFile("Ann Leeab.txt") is Ann Lee's
// absence file.
QString classFile(const QString& name) {
    return Paths::classPath(className) + name;
}

// The roster lines are quoted names ending in CRLF, in the order Zoe, Ann Lee, Bob;
// loadsInDesignState expects the list in that same order, so the window does not sort it.
void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  "\"Zoe\"\r\n\"Ann Lee\"\r\n\"Bob\"\r\n");
}

// The cases below are set on 3 April 2000: the picker starts at the day the clock gives.
AbsencesWindow* open(TestEnv& env) {
    // The clock must be set before show, because the picker takes its first date from it; "absent"
    // is the registry name that isLoaded and find look up later.
    env.clock.time = QDateTime(QDate(2000, 4, 3), QTime(8, 0));
    return env.show<AbsencesWindow>(QStringLiteral("absent"));
}

// Clicks the centre of the item's rectangle so the selection goes through the mouse path a teacher
// uses; a failed QVERIFY or QCOMPARE here is recorded but only returns from this helper.
void select(AbsencesWindow* window, const QString& name) {
    const auto found = window->studentList->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    const QRect rect = window->studentList->visualItemRect(found.first());
    QTest::mouseClick(window->studentList->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(window->studentList->selectedItems().size(), 1);
}
} // namespace

// Each private slot is one case; a slot ending in _data supplies the rows that QFETCH reads in the
// case of the same name.
class AbsencesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void loadsInDesignState();
    void showAbsencesWithoutSelection_data();
    void showAbsencesWithoutSelection();
    void showAbsencesCreatesMissingFile();
    void showAbsencesListsAndCounts();
    void markAbsent_data();
    void markAbsent();
    void typedDates_data();
    void typedDates();
    void dateFromTheCalendar();
    void markWithoutSelection_data();
    void markWithoutSelection();
    void sameDayTwiceCountsTwice();
    void printHidesButtonsAndCloses();
    void printerFailureKeepsWindow();
    void missingStudentListIsTold();
    void unwritableAbsenceFileIsTold();
    void exitUnloads();
    void marksTodayWithoutTouchingTheDate();
};

void AbsencesWindowTest::loadsInDesignState() {
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tallivox 3.0"));
    QCOMPARE(
        rows(window->studentList),
        (QStringList{QStringLiteral("Zoe"), QStringLiteral("Ann Lee"), QStringLiteral("Bob")}));
    QCOMPARE(window->daysAbsentList->count(), 0);
    QCOMPARE(window->datePicker->date(), QDate(2000, 4, 3));
    // Dates are shown as month/day/year with no leading zeros.
    QCOMPARE(window->datePicker->text(), QStringLiteral("4/3/2000"));
    QVERIFY(window->datePicker->dropButton()->isVisible());
    QVERIFY(!window->datePicker->showsRefusal());
    QCOMPARE(window->titleCaption->text(), QStringLiteral("Absences"));
    // The name and total labels start as a single space, not as empty text.
    QCOMPARE(window->studentNameLabel->text(), QStringLiteral(" "));
    QCOMPARE(window->totalDaysAbsentLabel->text(), QStringLiteral(" "));
    QCOMPARE(window->totalDaysAbsentCaption->text(), QStringLiteral("Total Days Absent:"));
    QCOMPARE(window->dateHintCaption->text(),
             QStringLiteral("Please choose correct date if marking student absent."));
    // The Show Absences button carries no readable text: it shows an icon and is named only
    // through its accessible name.
    QCOMPARE(window->showAbsencesButton->text(), QStringLiteral(" "));
    QCOMPARE(window->showAbsencesButton->accessibleName(), QStringLiteral("Show Absences"));
    QCOMPARE(window->markAbsentButton->accessibleName(), QStringLiteral("Mark Student Absent"));
    QCOMPARE(window->markAbsentButton->toolTip(), QStringLiteral("Mark Student Absent"));
    QVERIFY(!window->showAbsencesButton->icon().isNull());
    QVERIFY(!window->markAbsentButton->icon().isNull());
    QCOMPARE(window->showAbsencesItem->text(), QStringLiteral("&Show Absences"));
    QCOMPARE(window->markAbsentItem->text(), QStringLiteral("&Mark Absent"));
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void AbsencesWindowTest::showAbsencesWithoutSelection_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu item") << true;
}

void AbsencesWindowTest::showAbsencesWithoutSelection() {
    QFETCH(bool, byMenu);
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    // Filling the labels and the day list first shows what the refusal clears: only the day list
    // is emptied, the name and total stay as they were.
    window->studentNameLabel->setText(QStringLiteral("Earlier"));
    window->totalDaysAbsentLabel->setText(QStringLiteral("4"));
    window->daysAbsentList->addItem(QStringLiteral("6/24/2005"));
    if (byMenu)
        window->showAbsencesItem->trigger();
    else
        QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{msg(QStringLiteral("Please Select Student."), MsgIcon::Critical)});
    QCOMPARE(window->daysAbsentList->count(), 0);
    QCOMPARE(window->studentNameLabel->text(), QStringLiteral("Earlier"));
    QCOMPARE(window->totalDaysAbsentLabel->text(), QStringLiteral("4"));
}

void AbsencesWindowTest::showAbsencesCreatesMissingFile() {
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    select(window, QStringLiteral("Ann Lee"));
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QVERIFY(env.dialogs.transcript().isEmpty());
    // Showing a student with no absence file creates an empty one, and the total label is then
    // empty rather than "0".
    QCOMPARE(env.readFile(classFile(QStringLiteral("Ann Leeab.txt"))), QByteArray());
    QCOMPARE(window->studentNameLabel->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(window->totalDaysAbsentLabel->text(), QString());
    QCOMPARE(window->daysAbsentList->count(), 0);
}

void AbsencesWindowTest::showAbsencesListsAndCounts() {
    TestEnv env;
    makeClass(env);
    // The days are stored out of date order; they are listed in file order, and viewing leaves the
    // file byte for byte unchanged.
    const QByteArray days = "#2005-06-24#\r\n#2005-01-03#\r\n#2005-06-27#\r\n";
    env.writeFile(classFile(QStringLiteral("Bobab.txt")), days);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    select(window, QStringLiteral("Bob"));
    // Show Absences is the default button: Enter in the list presses it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->studentList, Qt::Key_Return);
    QCOMPARE(rows(window->daysAbsentList),
             (QStringList{QStringLiteral("6/24/2005"), QStringLiteral("1/3/2005"),
                          QStringLiteral("6/27/2005")}));
    QCOMPARE(window->totalDaysAbsentLabel->text(), QStringLiteral("3"));
    QCOMPARE(window->studentNameLabel->text(), QStringLiteral("Bob"));
    QCOMPARE(env.readFile(classFile(QStringLiteral("Bobab.txt"))), days);
}

void AbsencesWindowTest::markAbsent_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("dateText");
    // An invalid QDate in a row means the picker is left at the date it opened with, 3 April 2000.
    QTest::newRow("button, design date")
        << false << QDate() << QByteArray("#2000-04-03#\r\n") << QStringLiteral("4/3/2000");
    QTest::newRow("menu, picked date")
        << true << QDate(2005, 6, 24) << QByteArray("#2005-06-24#\r\n")
        << QStringLiteral("6/24/2005");
}

void AbsencesWindowTest::markAbsent() {
    QFETCH(bool, byMenu);
    QFETCH(QDate, picked);
    QFETCH(QByteArray, record);
    QFETCH(QString, dateText);
    TestEnv env;
    makeClass(env);
    env.writeFile(classFile(QStringLiteral("Zoeab.txt")), "#2005-01-03#\r\n");
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    select(window, QStringLiteral("Zoe"));
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QCOMPARE(window->daysAbsentList->count(), 1);
    if (picked.isValid())
        window->datePicker->setDate(picked);

    select(window, QStringLiteral("Zoe"));
    if (byMenu)
        window->markAbsentItem->trigger();
    else
        QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);

    QCOMPARE(env.readFile(classFile(QStringLiteral("Zoeab.txt"))),
             QByteArray("#2005-01-03#\r\n") + record);
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{msg(QStringLiteral("Student marked absent ") + dateText)});
    // The student list is read again and nothing is selected.
    QCOMPARE(window->studentList->count(), 3);
    QVERIFY(window->studentList->selectedItems().isEmpty());
    // The button empties the absence rows; the menu item leaves them.
    QCOMPARE(window->daysAbsentList->count(), byMenu ? 1 : 0);
    QCOMPARE(window->studentNameLabel->text(), QStringLiteral("Zoe"));
    // The total still reads "1" although the file now holds two days: marking does not recount the
    // shown total.
    QCOMPARE(window->totalDaysAbsentLabel->text(), QStringLiteral("1"));

    // Marking cleared the selection, so showing absences now meets the no-selection message.
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().last(),
             msg(QStringLiteral("Please Select Student."), MsgIcon::Critical));
}

void AbsencesWindowTest::typedDates_data() {
    QTest::addColumn<QString>("typed");
    // The record written; empty when the date is refused.
    QTest::addColumn<QByteArray>("record");
    // Each row types a date as month/day/year; rows whose record is empty expect the picker to
    // refuse the text.
    QTest::newRow("whole date") << QStringLiteral("1/20/2005") << QByteArray("#2005-01-20#\r\n");
    QTest::newRow("leading zeros")
        << QStringLiteral("01/02/2005") << QByteArray("#2005-01-02#\r\n");
    QTest::newRow("other day and month")
        << QStringLiteral("12/31/1999") << QByteArray("#1999-12-31#\r\n");
    QTest::newRow("no such day") << QStringLiteral("2/30/2005") << QByteArray();
    QTest::newRow("no such month") << QStringLiteral("13/1/2005") << QByteArray();
    QTest::newRow("unfinished") << QStringLiteral("1/20/") << QByteArray();
    // 1600 lies below the range the picker accepts, so a well-formed date is still refused.
    QTest::newRow("before the range") << QStringLiteral("1/1/1600") << QByteArray();
}

void AbsencesWindowTest::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, record);
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    select(window, QStringLiteral("Zoe"));
    // As a teacher does: into the field, everything selected, the date typed over it.
    QLineEdit* field = window->datePicker->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    // Ctrl+A selects the text already in the field, so the typed date replaces "4/3/2000" instead
    // of being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    // Tab leaves the field, which is when the picker judges the text; showsRefusal is then true
    // exactly for the refused rows.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(window->datePicker->showsRefusal(), record.isEmpty());
    QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);

    const QString file = classFile(QStringLiteral("Zoeab.txt"));
    if (record.isEmpty()) {
        // A refused date writes nothing, not even an empty absence file, and leaves one
        // exclamation dialog that quotes the typed text.
        QVERIFY(!env.fileExists(file));
        QCOMPARE(env.dialogs.transcript().size(), 1);
        const DialogRecord refusal = env.dialogs.transcript().first();
        QCOMPARE(refusal.icon, MsgIcon::Exclamation);
        QVERIFY2(
            refusal.text.startsWith(QLatin1Char('"') + typed + QStringLiteral("\" is not a date")),
            qPrintable(refusal.text));
        // The teacher can correct the date and mark again.
        QCOMPARE(window->datePicker->text(), typed);
        QVERIFY(window->datePicker->showsRefusal());
        QCOMPARE(selectedRowText(window->studentList), QStringLiteral("Zoe"));
    } else {
        QCOMPARE(env.readFile(file), record);
        // The expected message is built from the picker's date without zero padding, so
        // "01/02/2005" gives "Student marked absent 1/2/2005".
        const QDate date = window->datePicker->date();
        QCOMPARE(
            env.dialogs.transcript(),
            QList<DialogRecord>{msg(
                QStringLiteral("Student marked absent ") +
                QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year()))});
    }
}

void AbsencesWindowTest::dateFromTheCalendar() {
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    QTest::mouseClick(window->datePicker->dropButton(), Qt::LeftButton);
    QCalendarWidget* calendar = window->datePicker->calendarWidget();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2000, 4, 3));
    // Down moves the calendar's selection one week, from 3 April to 10 April 2000, and Return
    // closes the popup and sets the picker to that day.
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Down);
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(window->datePicker->date(), QDate(2000, 4, 10));
    QCOMPARE(window->datePicker->text(), QStringLiteral("4/10/2000"));
}

void AbsencesWindowTest::markWithoutSelection_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu item") << true;
}

void AbsencesWindowTest::markWithoutSelection() {
    QFETCH(bool, byMenu);
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    // A row placed in the day list beforehand shows which path clears it: the button empties the
    // list, the menu item leaves it.
    window->daysAbsentList->addItem(QStringLiteral("6/24/2005"));
    // The roster may have changed since the window loaded: the list is read again.
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Zoe\"\r\n\"Cy\"\r\n");
    if (byMenu)
        window->markAbsentItem->trigger();
    else
        QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript(), QList<DialogRecord>{msg(QStringLiteral("Select Student"))});
    QCOMPARE(rows(window->studentList), (QStringList{QStringLiteral("Zoe"), QStringLiteral("Cy")}));
    QCOMPARE(window->daysAbsentList->count(), byMenu ? 1 : 0);
    // Only the roster is in the class folder afterwards, so marking with no selection created no
    // absence file.
    const QDir folder(env.host(Paths::classPath(className)));
    QCOMPARE(folder.entryList(QDir::Files), (QStringList{QStringLiteral("students.txt")}));
}

void AbsencesWindowTest::sameDayTwiceCountsTwice() {
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    // Each pass marks Bob on 3 April 2000; the two identical lines are both listed and both
    // counted.
    for (int i = 0; i < 2; ++i) {
        select(window, QStringLiteral("Bob"));
        QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);
    }
    select(window, QStringLiteral("Bob"));
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QCOMPARE(rows(window->daysAbsentList),
             (QStringList{QStringLiteral("4/3/2000"), QStringLiteral("4/3/2000")}));
    QCOMPARE(window->totalDaysAbsentLabel->text(), QStringLiteral("2"));
}

void AbsencesWindowTest::printHidesButtonsAndCloses() {
    TestEnv env;
    makeClass(env);
    // Form1 is shown first so that printing, which unloads the absences window, does not leave the
    // test with no open window.
    QVERIFY(env.showWindow(QStringLiteral("Form1")));
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    const QImage before = window->clientImage();
    window->printItem->trigger();
    QCOMPARE(env.printer.jobs.size(), 1);
    QVERIFY(env.printer.jobs.first().isImage());
    // The buttons' tiles are in the window's image but not in the printed one.
    const QRect buttonArea =
        window->showAbsencesButton->geometry().united(window->markAbsentButton->geometry());
    const QImage printed = env.printer.jobs.first().image;
    QCOMPARE(printed.size(), before.size());
    QVERIFY(before.copy(buttonArea) != printed.copy(buttonArea));
    QVERIFY(before.copy(window->studentList->geometry()) ==
            printed.copy(window->studentList->geometry()));
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("absent")));
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void AbsencesWindowTest::printerFailureKeepsWindow() {
    TestEnv env;
    makeClass(env);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    // With a failing printer the window only reports "Printing cancelled", stays registered under
    // "absent" and keeps both buttons visible.
    env.printer.failing = true;
    window->printItem->trigger();
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{msg(QStringLiteral("Printing cancelled"))});
    QCOMPARE(WindowRegistry::instance().find(QStringLiteral("absent")), window);
    QVERIFY(window->showAbsencesButton->isVisible());
    QVERIFY(window->markAbsentButton->isVisible());
}

void AbsencesWindowTest::missingStudentListIsTold() {
    TestEnv env;
    // No roster is written here; the window still opens, shows one exclamation dialog about the
    // student list and starts with an empty list.
    env.makeClasses({className});
    TestEnv::selectClass(className);
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Exclamation);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("student list")));
    QCOMPARE(window->studentList->count(), 0);
    // Still usable: the selection check answers as usual.
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().last(),
             msg(QStringLiteral("Please Select Student."), MsgIcon::Critical));
}

void AbsencesWindowTest::unwritableAbsenceFileIsTold() {
    TestEnv env;
    makeClass(env);
    // The roster is replaced by two names, one holding a backslash and "..", so the list has
    // exactly two rows.
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann Lee\"\r\n\"..\\Bob\"\r\n");
    // A folder where the absence file should be cannot be written.
    env.makeFolder(classFile(QStringLiteral("Ann Leeab.txt")));
    AbsencesWindow* window = open(env);
    QVERIFY(window);

    select(window, QStringLiteral("Ann Lee"));
    QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);
    select(window, QStringLiteral("Ann Lee"));
    QTest::mouseClick(window->showAbsencesButton, Qt::LeftButton);
    // A name with a path separator never reaches a file outside the class folder.
    select(window, QStringLiteral("..\\Bob"));
    QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);

    const QList<DialogRecord> transcript = env.dialogs.transcript();
    // Three dialogs are expected, all exclamations: the failed mark, the failed read and the
    // refused name with the path separator.
    QCOMPARE(transcript.size(), 3);
    for (const DialogRecord& record : transcript)
        QCOMPARE(record.icon, MsgIcon::Exclamation);
    QVERIFY(transcript.at(0).text.startsWith(
        QStringLiteral("Ann Lee could not be marked absent on 4/3/2000")));
    QVERIFY(transcript.at(1).text.startsWith(
        QStringLiteral("The absences of Ann Lee could not be read.")));
    QVERIFY(transcript.at(2).text.contains(QStringLiteral("..\\Bob")));
    // No Bobab.txt may appear at the data root after marking the student named "..\Bob".
    QVERIFY(!env.fileExists(Paths::dataRoot() + QStringLiteral("Bobab.txt")));
    QCOMPARE(window->studentList->count(), 2);
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("absent")));
}

void AbsencesWindowTest::exitUnloads() {
    TestEnv env;
    makeClass(env);
    QVERIFY(env.showWindow(QStringLiteral("Form1")));
    AbsencesWindow* window = open(env);
    QVERIFY(window);
    // Exit unloads the window; opening it again gives a fresh one with the blank name label and
    // the clock's date.
    window->exitItem->trigger();
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("absent")));
    AbsencesWindow* again = open(env);
    QVERIFY(again);
    QCOMPARE(again->studentNameLabel->text(), QStringLiteral(" "));
    QCOMPARE(again->datePicker->date(), QDate(2000, 4, 3));
}

// Marking at once records the day it is, whatever day the window was first designed for.
void AbsencesWindowTest::marksTodayWithoutTouchingTheDate() {
    TestEnv env;
    makeClass(env);
    // The clock is set to 13 December 2026 before the window opens, so the picker starts there and
    // marking without touching it writes that day.
    env.clock.time = QDateTime(QDate(2026, 12, 13), QTime(8, 15));
    auto* window = env.show<AbsencesWindow>(QStringLiteral("absent"));
    QVERIFY(window);
    QCOMPARE(window->datePicker->text(), QStringLiteral("12/13/2026"));
    select(window, QStringLiteral("Ann Lee"));
    QTest::mouseClick(window->markAbsentButton, Qt::LeftButton);
    QCOMPARE(env.readFile(classFile(QStringLiteral("Ann Leeab.txt"))),
             QByteArray("#2026-12-13#\r\n"));
    QCOMPARE(env.dialogs.texts().last(), QStringLiteral("Student marked absent 12/13/2026"));
}

QTEST_MAIN(AbsencesWindowTest)
#include "tst_absences_window.moc"
