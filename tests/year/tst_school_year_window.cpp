/*
 * Qt Test cases for the school year window. Each case builds a TestEnv with a class, sometimes
 * saves a year through SchoolYear::save first, then opens the window through the registry. It
 * edits the tables at key level with the helpers below, clicks buttons, and checks three things:
 * the scripted dialog transcript, the year file's bytes and whether the window is still loaded. A
 * Yes or No answer has to be scripted before the click that asks. Comparing the file's bytes
 * before and after a click shows whether anything was written.
 */
#include "closed_periods.h"
#include "drives.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_model.h"
#include "grade_sheet_window.h"
#include "help.h"
#include "school_year.h"
#include "school_year_tables.h"
#include "school_year_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Set once, before any TestEnv exists. It is a path inside the program's drives: env.host and
// env.readFile map it to the real file.
const QString yearFile = SchoolYear::path();

// The year defaults to 2026, so day(10, 23) is Friday 23 October 2026.
QDate day(int month, int dayOfMonth, int year = 2026) {
    return QDate(year, month, dayOfMonth);
}

// Q1 runs from Monday 8/24 to Friday 10/23 without a weight. Q2 runs from Monday 10/26 to
// 1/15/2027 with weight 60. Neither is closed. With only a weekend between them there are no
// weekdays in the gap, and Winter break sits inside Q2.
SchoolYear::Year twoQuarters() {
    SchoolYear::Year year;
    year.periods = {{QStringLiteral("Q1"), day(8, 24), day(10, 23), std::nullopt, false},
                    {QStringLiteral("Q2"), day(10, 26), day(1, 15, 2027), 60, false}};
    year.daysOff = {{day(12, 21), day(1, 1, 2027), QStringLiteral("Winter break")}};
    return year;
}

// The window is activated and waited for so that QApplication::focusWidget() reports its editors.
// If it never becomes active the result is null, which each caller's QVERIFY catches.
SchoolYearWindow* openWindow() {
    auto* form = TestEnv::show<SchoolYearWindow>(WindowIds::SchoolYear);
    // The cells are typed into: the window has the keyboard.
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
    }
    return form;
}

// Types into the cell being edited, or into the cell after F2, as the teacher does.
void typeInto(QTableWidget* table, int row, int column, const QString& text) {
    // An editor that is already open on the wanted cell is reused, as after Add Period, which
    // starts editing the new name. Otherwise the cell is made current and F2 opens one. selectAll
    // makes the typed text replace what was there.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || table->currentRow() != row || table->currentColumn() != column) {
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The table stores what Enter ends at the next turn of the event loop.
    QCoreApplication::processEvents();
}

// Date cells edit with a QDateEdit that has a calendar popup. Setting the date directly, rather
// than typing it, keeps the test independent of how dates are typed.
void pickDay(QTableWidget* table, int row, int column, const QDate& date) {
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QDateEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QVERIFY(editor->calendarPopup());
    editor->setDate(date);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

SchoolYear::Year storedYear() {
    const SchoolYear::Loaded loaded = SchoolYear::load();
    // A missing or unreadable file gives an empty Year, so the size checks that follow fail
    // instead of indexing nothing.
    return loaded.year.value_or(SchoolYear::Year{});
}

// Display texts as the table shows them, dates included (for example "8/24/2026"). Every row needs
// an item in the column asked for.
QStringList texts(const QTableWidget* table, int column) {
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown.append(table->item(row, column)->data(Qt::DisplayRole).toString());
    return shown;
}
} // namespace

class SchoolYearWindowTest : public QObject {
    Q_OBJECT
private slots:
    void yearTypedIsSavedAndReadBack();
    void badFieldIsRefusedByName_data();
    void badFieldIsRefusedByName();
    void periodsAreClosedAndReopened();
    void unreadableFileIsReplacedOnlyWhenAgreed();
    void openSheetFollowsTheYear();
    void everyControlIsReachedByTabAndAccessKey();
};

void SchoolYearWindowTest::yearTypedIsSavedAndReadBack() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("School Year"));
    // The new environment has no year file, so both tables start empty.
    QCOMPARE(form->periodTable->rowCount(), 0);
    QCOMPARE(form->daysOffTable->rowCount(), 0);

    // A new period's name is being typed at once; the next starts the day after it ends.
    form->addPeriodButton->click();
    typeInto(form->periodTable, 0, PeriodTable::NameColumn, QStringLiteral("Q1"));
    pickDay(form->periodTable, 0, PeriodTable::FirstColumn, day(8, 24));
    pickDay(form->periodTable, 0, PeriodTable::LastColumn, day(10, 23));
    typeInto(form->periodTable, 0, PeriodTable::WeightColumn, QStringLiteral("40"));
    form->addPeriodButton->click();
    typeInto(form->periodTable, 1, PeriodTable::NameColumn, QStringLiteral("Q2"));
    // Q2's first day was filled in as 10/24, the day after Q1's last day, 10/23, before any date
    // was picked for it.
    QCOMPARE(texts(form->periodTable, PeriodTable::FirstColumn),
             (QStringList{QStringLiteral("8/24/2026"), QStringLiteral("10/24/2026")}));
    // A week between the two quarters is asked about before saving.
    pickDay(form->periodTable, 1, PeriodTable::FirstColumn, day(11, 2));
    // Q2 now starts 11/2. The gap from 10/24 to 11/1 holds Monday 10/26 to Friday 10/30: the 5
    // weekdays the question must name.
    pickDay(form->periodTable, 1, PeriodTable::LastColumn, day(1, 15, 2027));
    form->addDaysOffButton->click();
    pickDay(form->daysOffTable, 0, DaysOffTable::FirstColumn, day(12, 21));
    pickDay(form->daysOffTable, 0, DaysOffTable::LastColumn, day(1, 1, 2027));
    typeInto(form->daysOffTable, 0, DaysOffTable::NameColumn, QStringLiteral("Winter break"));

    // Answering No to the gap question cancels the save: no file is written and the window stays
    // loaded.
    env.dialogs.answerNo();
    form->okButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord asked = env.dialogs.transcript().first();
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QVERIFY2(asked.text.contains(QStringLiteral("5 weekdays between Q1 and Q2")),
             qPrintable(asked.text));
    QVERIFY(!QFile::exists(env.host(yearFile)));
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));

    // Answering Yes saves and unloads the window.
    env.dialogs.answerYes();
    form->okButton->click();
    QCOMPARE(env.dialogs.unscripted(), 0);
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));
    const SchoolYear::Year saved = storedYear();
    QCOMPARE(saved.periods.size(), 2);
    QCOMPARE(saved.periods[0].name, QStringLiteral("Q1"));
    QCOMPARE(saved.periods[0].first, day(8, 24));
    QCOMPARE(saved.periods[0].last, day(10, 23));
    QCOMPARE(saved.periods[0].weight, std::optional<double>(40));
    QCOMPARE(saved.periods[1].first, day(11, 2));
    // Q2's weight cell was never typed into, so it is saved as no weight rather than 0.
    QCOMPARE(saved.periods[1].weight, std::nullopt);
    QCOMPARE(saved.daysOff.size(), 1);
    QCOMPARE(saved.daysOff[0].name, QStringLiteral("Winter break"));
    QCOMPARE(saved.daysOff[0].last, day(1, 1, 2027));

    // Shown again as saved; OK with nothing changed writes nothing.
    TestEnv::flushUnloaded();
    const QByteArray bytes = env.readFile(yearFile);
    form = openWindow();
    QVERIFY(form);
    QCOMPARE(texts(form->periodTable, PeriodTable::NameColumn),
             (QStringList{QStringLiteral("Q1"), QStringLiteral("Q2")}));
    QCOMPARE(texts(form->periodTable, PeriodTable::WeightColumn),
             (QStringList{QStringLiteral("40"), QString()}));
    QCOMPARE(texts(form->periodTable, PeriodTable::ClosedColumn),
             (QStringList{QStringLiteral("No"), QStringLiteral("No")}));
    QCOMPARE(texts(form->daysOffTable, DaysOffTable::NameColumn),
             QStringList{QStringLiteral("Winter break")});
    // OK with nothing changed asks nothing and leaves the file's bytes exactly as they were.
    env.dialogs.clear();
    form->okButton->click();
    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.readFile(yearFile), bytes);
}

void SchoolYearWindowTest::badFieldIsRefusedByName_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QString>("told");
    // Each row breaks one field of period 2 (Q2) in twoQuarters. The " " row shows that a name of
    // spaces counts as empty, and "q1" shows that names clash regardless of case. In the overlap
    // row, Q2 starts on 10/23, the very day Q1 ends.
    QTest::newRow("empty name") << int(PeriodTable::NameColumn) << QStringLiteral(" ") << QDate()
                                << QStringLiteral("Period 2: type the period's name.");
    QTest::newRow("repeated name")
        << int(PeriodTable::NameColumn) << QStringLiteral("q1") << QDate()
        << QStringLiteral("Period 2 (q1): another period has this name.");
    QTest::newRow("weight not a number")
        << int(PeriodTable::WeightColumn) << QStringLiteral("half") << QDate()
        << QStringLiteral("Period 2 (Q2): the weight \"half\" is not a number.");
    QTest::newRow("negative weight")
        << int(PeriodTable::WeightColumn) << QStringLiteral("-5") << QDate()
        << QStringLiteral("Period 2 (Q2): the weight cannot be below 0.");
    QTest::newRow("last day before first")
        << int(PeriodTable::LastColumn) << QString() << day(10, 1)
        << QStringLiteral("Period 2 (Q2): the last day (10/1/2026) is before the first day "
                          "(10/26/2026).");
    QTest::newRow("overlap") << int(PeriodTable::FirstColumn) << QString() << day(10, 23)
                             << QStringLiteral("Period 1 (Q1) and period 2 (Q2) overlap.");
}

void SchoolYearWindowTest::badFieldIsRefusedByName() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QDate, picked);
    QFETCH(QString, told);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    SchoolYear::save(twoQuarters());
    const QByteArray before = env.readFile(yearFile);
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);
    // Rows with a valid date edit a date column through the picker; the rest type text.
    if (picked.isValid())
        pickDay(form->periodTable, 1, column, picked);
    else
        typeInto(form->periodTable, 1, column, typed);
    form->okButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord refusal = env.dialogs.transcript().first();
    QCOMPARE(refusal.icon, MsgIcon::Exclamation);
    QVERIFY2(refusal.text.startsWith(QStringLiteral("The school year was not saved:")),
             qPrintable(refusal.text));
    // Each problem is listed on a line of its own after "\n- ", below the opening sentence.
    QVERIFY2(refusal.text.contains(QStringLiteral("\n- ") + told), qPrintable(refusal.text));
    // A refused save leaves the file untouched and the window open.
    QCOMPARE(env.readFile(yearFile), before);
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));
}

void SchoolYearWindowTest::periodsAreClosedAndReopened() {
    TestEnv env;
    env.makeSmallClassChosen();
    const QString classPath = Paths::classPath(QStringLiteral("Math 7"));
    SchoolYear::save(twoQuarters());
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);

    // Without a chosen period, and on its last day, nothing is closed.
    form->periodTable->setCurrentCell(-1, -1);
    form->closePeriodButton->click();
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("Choose a grading period in the table first.")});
    form->periodTable->setCurrentCell(0, PeriodTable::NameColumn);
    // 4 pm on Q1's last day: the day is not over yet, so closing is refused and nothing is
    // written.
    env.clock.time = QDateTime(day(10, 23), QTime(16, 0));
    env.dialogs.clear();
    const QByteArray open = env.readFile(yearFile);
    form->closePeriodButton->click();
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("Q1 can be closed once its last day is over.")});
    QCOMPARE(env.readFile(yearFile), open);

    // Unsaved edits are saved first when the teacher agrees.
    env.clock.time = QDateTime(day(10, 24), QTime(9, 0));
    form->periodTable->item(1, PeriodTable::WeightColumn)->setText(QStringLiteral("70"));
    form->periodTable->setCurrentCell(0, PeriodTable::NameColumn);
    env.dialogs.clear();
    // Declining the "save first" question leaves both the file and Q1 as they were.
    env.dialogs.answerNo();
    form->closePeriodButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().text,
             QStringLiteral("The school year has changes that are not saved yet. Save them, then "
                            "close Q1?"));
    QCOMPARE(env.readFile(yearFile), open);
    env.dialogs.clear();
    env.dialogs.answerYes();
    form->closePeriodButton->click();
    // Agreeing gives two dialogs: the question, then the notice that Q1 is closed.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QVERIFY2(env.dialogs.transcript().last().text.startsWith(QStringLiteral("Q1 is closed.")),
             qPrintable(env.dialogs.transcript().last().text));
    SchoolYear::Year stored = storedYear();
    QVERIFY(stored.periods[0].closed);
    QCOMPARE(stored.periods[1].weight, std::optional<double>(70));
    // Closing records each student's grade for the period in the class's closed-period store. Ann
    // Lee comes from makeSmallClassChosen.
    QVERIFY(ClosedPeriods::load(classPath)
                .grades.value(QStringLiteral("Q1"))
                .contains(QStringLiteral("Ann Lee")));
    // The closed period keeps its name and days until it is reopened.
    QCOMPARE(form->periodTable->item(0, PeriodTable::ClosedColumn)->text(), QStringLiteral("Yes"));
    QVERIFY(!(form->periodTable->item(0, PeriodTable::NameColumn)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(form->periodTable->item(0, PeriodTable::LastColumn)->flags() & Qt::ItemIsEditable));
    env.dialogs.clear();
    form->periodTable->setCurrentCell(0, PeriodTable::NameColumn);
    form->removePeriodButton->click();
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("Q1 is closed. Reopen it before you remove it.")});
    // The refused removal leaves both rows in place.
    QCOMPARE(form->periodTable->rowCount(), 2);

    // Reopening asks first.
    env.dialogs.clear();
    // Reopening asks first; answering No keeps the stored period closed.
    env.dialogs.answerNo();
    form->reopenPeriodButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.startsWith(QStringLiteral("Reopen Q1?")));
    QVERIFY(storedYear().periods[0].closed);
    env.dialogs.clear();
    env.dialogs.answerYes();
    form->reopenPeriodButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(!storedYear().periods[0].closed);
    // Reopening removes Q1's stored grades and shows it open again.
    QVERIFY(!ClosedPeriods::load(classPath).grades.contains(QStringLiteral("Q1")));
    QCOMPARE(form->periodTable->item(0, PeriodTable::ClosedColumn)->text(), QStringLiteral("No"));
    // unscripted() counts questions asked without a scripted answer; 0 means every question had
    // one.
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void SchoolYearWindowTest::openSheetFollowsTheYear() {
    TestEnv env;
    env.makeSmallClassChosen();
    SchoolYear::save(twoQuarters());
    auto* sheet = TestEnv::show<GradeSheetWindow>(WindowIds::GradeSheet);
    QVERIFY(sheet);
    // The grading-period menu's actions are found by object name: "period2" is the second period.
    const auto periodItem = [sheet](const char* name) {
        return sheet->columnChoices->gradingPeriodMenu->findChild<QAction*>(
            QString::fromLatin1(name));
    };
    QCOMPARE(periodItem("period2")->text(), QStringLiteral("Q2"));
    // Each modelReset means the sheet rebuilt its data from the files.
    QSignalSpy reloads(sheet->model, &QAbstractItemModel::modelReset);

    // The year saved: the open sheet shows it at once, asking nothing.
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);
    typeInto(form->periodTable, 1, PeriodTable::NameColumn, QStringLiteral("Semester 2"));
    form->okButton->click();
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));
    // Saving the year reloads the open sheet exactly once, and the renamed period shows in both
    // its menu and its model.
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(periodItem("period2")->text(), QStringLiteral("Semester 2"));
    QCOMPARE(sheet->model->periodName(1), QStringLiteral("Semester 2"));

    // A period closed and reopened: the sheet reads the class again each time.
    form = openWindow();
    QVERIFY(form);
    // With no unsaved edits, closing asks nothing and only tells that Q1 is closed. Closing is one
    // reload; the reopening below is another.
    env.clock.time = QDateTime(day(10, 24), QTime(9, 0));
    form->periodTable->setCurrentCell(0, PeriodTable::NameColumn);
    form->closePeriodButton->click();
    QVERIFY(storedYear().periods[0].closed);
    QCOMPARE(reloads.size(), 2);
    // Reopening still asks, so a Yes is scripted before the click.
    env.dialogs.answerYes();
    form->reopenPeriodButton->click();
    QVERIFY(!storedYear().periods[0].closed);
    QCOMPARE(reloads.size(), 3);
    // Only the year window's own messages: the closing told, the reopening asked.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QVERIFY(env.dialogs.transcript()[0].text.startsWith(QStringLiteral("Q1 is closed.")));
    QVERIFY(env.dialogs.transcript()[1].text.startsWith(QStringLiteral("Reopen Q1?")));
    QCOMPARE(env.dialogs.unscripted(), 0);

    // A year saved unchanged is not written, and tells nothing.
    form->okButton->click();
    QCOMPARE(reloads.size(), 3);
}

void SchoolYearWindowTest::unreadableFileIsReplacedOnlyWhenAgreed() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // Bytes that do not parse as a school year.
    const QByteArray damaged("not a school year\r\n");
    env.writeFile(yearFile, damaged);
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);
    // Opening the window tells about the unreadable file once: the path first, then the loader's
    // own failure detail. It then starts with empty tables.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord told = env.dialogs.transcript().first();
    QVERIFY(told.text.startsWith(QStringLiteral("The school year file could not be read: ") +
                                 yearFile));
    QVERIFY(told.text.endsWith(SchoolYear::load().failure->detail()));
    QCOMPARE(form->periodTable->rowCount(), 0);

    form->addPeriodButton->click();
    typeInto(form->periodTable, 0, PeriodTable::NameColumn, QStringLiteral("Fall"));
    env.dialogs.clear();
    // Refusing to replace the unreadable file leaves its bytes untouched.
    env.dialogs.answerNo();
    form->okButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.endsWith(
        QStringLiteral("Replace it with this school year?")));
    QCOMPARE(env.readFile(yearFile), damaged);

    env.dialogs.clear();
    env.dialogs.answerYes();
    form->okButton->click();
    // With Yes, the only dialog is the replace question, and the one new period is written over
    // the unreadable file.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(storedYear().periods.size(), 1);
    QCOMPARE(storedYear().periods[0].name, QStringLiteral("Fall"));
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));
}

void SchoolYearWindowTest::everyControlIsReachedByTabAndAccessKey() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    SchoolYear::save(twoQuarters());
    SchoolYearWindow* form = openWindow();
    QVERIFY(form);
    const QList<QWidget*> expected = {
        form->periodTable,       form->addPeriodButton,     form->removePeriodButton,
        form->closePeriodButton, form->reopenPeriodButton,  form->daysOffTable,
        form->addDaysOffButton,  form->removeDaysOffButton, form->okButton,
        form->cancelButton,      form->helpButton};
    // On opening, the period table has the focus.
    QCOMPARE(QApplication::focusWidget(), form->periodTable);
    QList<QWidget*> reached = {QApplication::focusWidget()};
    // Tab is pressed one time fewer than there are controls, from whichever control has focus, so
    // the comparison checks both which controls are reached and in what order.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    QCOMPARE(reached, expected);
    QStringList names;
    for (QWidget* control : expected)
        names.append(control->accessibleName());
    // Each control's accessible name, in the same order as expected.
    QCOMPARE(names,
             (QStringList{QStringLiteral("Grading periods"), QStringLiteral("Add Period"),
                          QStringLiteral("Remove Period"), QStringLiteral("Close Period"),
                          QStringLiteral("Reopen Period"), QStringLiteral("Days off"),
                          QStringLiteral("Add Days Off"), QStringLiteral("Remove Days Off"),
                          QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Help")}));

    // The tables by their headings' keys; a button pressed by its key clicks a moment later.
    QTest::keyClick(form, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form->daysOffTable);
    QTest::keyClick(form, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form->periodTable);
    // Alt+A adds a period, which opens an editor on its name, and Escape leaves that editor. Alt+R
    // then removes the current period, the new one, taking the count back to 2. Alt+Y and Alt+M do
    // the same for days off.
    QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form->periodTable->rowCount(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(form->periodTable->rowCount(), 2);
    QTest::keyClick(form, Qt::Key_Y, Qt::AltModifier);
    QTRY_COMPARE(form->daysOffTable->rowCount(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(form, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(form->daysOffTable->rowCount(), 1);
    // None of these keys may raise a dialog.
    QVERIFY(env.dialogs.transcript().isEmpty());

    // The Help key opens the page named after the window, so that page must exist in the
    // resources.
    QVERIFY(QFile::exists(QStringLiteral(":/help/SchoolYearWindow.html")));
    QTest::keyClick(form, Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(Help::currentPage(), QStringLiteral("SchoolYearWindow"));
}

QTEST_MAIN(SchoolYearWindowTest)
#include "tst_school_year_window.moc"
