/*
 * Drives the attendance register window through key presses, menu actions and direct slot calls,
 * then checks what lands in the per-student code files, the absence files, the CSV export and the
 * printer. The helpers in the anonymous namespace do four jobs: they set up one class with a fixed
 * clock, reach the window's model, move the current cell by date, and read the files back as
 * letter strings. That way each test compares what was typed with what is stored, not with what is
 * drawn. Every test builds its own TestEnv, so files, clock and dialog records start fresh. Most
 * tests end by checking that no message box appeared.
 */
#include "absence_file.h"
#include "attendance_codes.h"
#include "attendance_register_model.h"
#include "attendance_register_window.h"
#include "drives.h"
#include "roster_window.h"
#include "student_details.h"
#include "test_env.h"
#include "window_ids.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

// The register filled by keyboard: the files it writes are the ones the absences window and
// the class report read.
namespace {
// The one class every test uses; classPath derives its folder from this name, so every file path
// read below depends on it.
const QString kClass = QStringLiteral("Math 7");

QString classPath() {
    return Paths::classPath(kClass);
}

// Fixes year and month so the tests can name days by day of month alone; every day used below
// falls in the month the clock is set to.
QDate day(int dayOfMonth) {
    return QDate(2026, 12, dayOfMonth);
}

// Three students, the file's order not the roster's; today Wednesday 16 December 2026.
AttendanceRegisterWindow* open(TestEnv& env) {
    // Order matters: the class must exist and be selected before the students file is written
    // under its path. The clock must be set before the window is shown, so the window finds them
    // when it opens.
    env.makeClasses({kClass});
    TestEnv::selectClass(kClass);
    // The names are written out of order with CRLF endings, and the model lists them sorted. So
    // throughout the tests row 0 is kAnn, row 1 is kBo and row 2 is kZoe, the same order codesOn
    // uses.
    env.writeFile(Paths::studentsFile(classPath()), "\"Zoe Park\"\r\n\"Ann Lee\"\r\n\"Bo Li\"\r\n");
    env.clock.time = QDateTime(day(16), QTime(8, 0));
    return env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister);
}

// The static_cast is unchecked; it relies on the window installing an AttendanceRegisterModel on
// registerTable.
auto* modelOf(AttendanceRegisterWindow* window) {
    return static_cast<AttendanceRegisterModel*>(window->registerTable->model());
}

// Sends each character as its own key press to the table, so a string like "aEt" fills three cells
// as the cursor moves down after each accepted letter.
void typeText(AttendanceRegisterWindow* window, const QString& text) {
    QTest::keyClicks(window->registerTable, text);
}

const QString kAnn = QStringLiteral("Ann Lee");
const QString kBo = QStringLiteral("Bo Li");
const QString kZoe = QStringLiteral("Zoe Park");

// Picks the column through columnNearest, since columns hold only school days and a date's column
// is no fixed offset from the first; the row is the sorted roster index.
void goTo(AttendanceRegisterWindow* window, int row, const QDate& date) {
    auto* model = modelOf(window);
    window->registerTable->setCurrentIndex(model->index(row, model->columnNearest(date)));
}

// Each student's codes on the days, as the files hold them: a letter a day, "." for present.
QStringList codesOn(const QList<QDate>& days) {
    QStringList rows;
    // Reads the files, not the model, in roster order so each returned string lines up with a
    // register row. A date with no stored entry comes back from value() as a default Entry, and
    // the expected strings below rely on that reading as '.'.
    for (const QString& student : {kAnn, kBo, kZoe}) {
        const Attendance::Days kept = Attendance::readStudent(classPath(), student);
        QString row;
        for (const QDate& date : days) {
            const Attendance::Code code = kept.value(date).code;
            row +=
                code == Attendance::Code::Present ? QLatin1Char('.') : Attendance::letterOf(code);
        }
        rows.append(row);
    }
    return rows;
}
} // namespace

// QTest runs each private slot as its own test case, in declaration order.
class AttendanceRegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithTheRosterInOrder();
    void registerIsFilledByKeyboard();
    void otherLetterIsRefused();
    void absenceFromTheAbsencesWindowShowsAsA();
    void cellsAreHeardWithDateAndWord();
    void rosterMenuOpensIt();
    void reasonIsKeptOrRefused();
    void copyPasteUndoAndRedo();
    void markAllPresentIsOneStep();
    void chronicShareIsKeptForTheClass();
    void exportReadsBackAsTyped();
    void summaryIsPrinted();
};

void AttendanceRegisterWindowTest::opensOnTodayWithTheRosterInOrder() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    QVERIFY(window);
    // The window title carries the class name, and the stretch chooser opens on the clock's month.
    QCOMPARE(window->windowTitle(), QStringLiteral("Attendance Register - Math 7"));
    QCOMPARE(window->stretchChoice->currentText(), QStringLiteral("December 2026"));
    AttendanceRegisterModel* model = modelOf(window);
    // The 23 weekdays of December, then the summary.
    QCOMPARE(model->dayCount(), 23);
    // Day columns come first and the summary columns after them, so dayCount() is also the index
    // of the first summary column, which later tests rely on.
    QCOMPARE(model->columnCount(), 23 + AttendanceRegisterModel::kSummaryColumns);
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("Ann Lee"));
    QCOMPARE(model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("Zoe Park"));
    // The current cell starts on the first row in today's column, so typing at once marks today.
    const QModelIndex current = window->registerTable->currentIndex();
    QCOMPARE(current.row(), 0);
    QCOMPARE(model->dayAt(current.column()), day(16));
    // Another month: November's 21 weekdays.
    window->stretchChoice->setCurrentIndex(window->stretchChoice->currentIndex() - 1);
    // showChosenStretch is called after moving the combo so the model is rebuilt for the chosen
    // month; one step back in the combo is the month before.
    window->showChosenStretch();
    QCOMPARE(model->dayCount(), 21);
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void AttendanceRegisterWindowTest::registerIsFilledByKeyboard() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    // Focus goes to the table first so the key events act on its current cell.
    window->registerTable->setFocus();
    // Down today's column: Ann absent, Bo excused, Zoe late; each letter moves down.
    typeText(window, QStringLiteral("aEt"));
    // A and E both add a day to the absence file and T does not, while the per-student code file
    // keeps the exact code for each.
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Ann Lee")), 1);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Bo Li")), 1);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Zoe Park")), 0);
    const QDate today = day(16);
    QCOMPARE(Attendance::readStudent(classPath(), QStringLiteral("Bo Li")).value(today).code,
             Attendance::Code::Excused);
    QCOMPARE(Attendance::readStudent(classPath(), QStringLiteral("Zoe Park")).value(today).code,
             Attendance::Code::Tardy);
    const int column = window->registerTable->currentIndex().column();
    // The cursor moved down the rows but stayed in today's column, so its column serves as today's
    // for the rest of the test.
    QCOMPARE(model->data(model->index(1, column), Qt::DisplayRole).toString(), QStringLiteral("E"));
    // The summary of Ann: 1 absent of the 12 school days so far.
    const int absent = model->dayCount();
    // Summary cells sit at dayCount() plus an offset: +0 days absent, +4 school days, +5 rate, +6
    // chronic, in the same order as the printed heading.
    QCOMPARE(model->data(model->index(0, absent), Qt::DisplayRole).toString(), QStringLiteral("1"));
    QCOMPARE(model->data(model->index(0, absent + 4), Qt::DisplayRole).toString(),
             QStringLiteral("12"));
    // School days so far are the weekdays from the first of the month through the clock's day, 4 +
    // 5 + 3 = 12. The rate is (12 - 1) / 12 = 0.9167, shown with one decimal as 91.7%.
    QCOMPARE(model->data(model->index(0, absent + 5), Qt::DisplayRole).toString(),
             QStringLiteral("91.7%"));
    // One absence in 12 days is 8.3%, under the default chronic share of 10, so the chronic cell
    // is empty.
    QCOMPARE(model->data(model->index(0, absent + 6), Qt::DisplayRole).toString(), QString());

    // Back on Bo: Space cycles E to T (out of the absence file), Delete makes Ann present.
    window->registerTable->setCurrentIndex(model->index(1, column));
    // Space steps the code through a cycle; from E the next is T, and leaving E takes the day out
    // of the absence file at once.
    QTest::keyClick(window->registerTable, Qt::Key_Space);
    QCOMPARE(model->codeAt(1, column), Attendance::Code::Tardy);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Bo Li")), 0);
    window->registerTable->setCurrentIndex(model->index(0, column));
    // Delete clears the cell to present without moving the cursor, unlike a letter; the row check
    // below confirms the cursor stayed.
    QTest::keyClick(window->registerTable, Qt::Key_Delete);
    QCOMPARE(model->codeAt(0, column), Attendance::Code::Present);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Ann Lee")), 0);
    QCOMPARE(window->registerTable->currentIndex().row(), 0);
    QCOMPARE(env.dialogs.unscripted(), 0);
    // None of these edits showed a message box.
    QVERIFY(env.dialogs.texts().isEmpty());
}

void AttendanceRegisterWindowTest::otherLetterIsRefused() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    // A letter outside the codes is refused with a message naming the accepted ones.
    typeText(window, QStringLiteral("x"));
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.texts().first().contains(QStringLiteral("A, E, T or L")));
    // The refusal leaves the cursor on its row and writes nothing, not even an absence file for
    // the student.
    QCOMPARE(window->registerTable->currentIndex().row(), 0);
    QVERIFY(!env.fileExists(Paths::absenceFile(classPath(), QStringLiteral("Ann Lee"))));
}

void AttendanceRegisterWindowTest::absenceFromTheAbsencesWindowShowsAsA() {
    TestEnv env;
    env.makeClasses({kClass});
    // The absence is written only through AbsenceFile, the store the absences window uses, before
    // the register opens; the register must still show it as A.
    AbsenceFile::add(classPath(), QStringLiteral("Bo Li"), day(15));
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    // columnNearest must land exactly on day(15), a weekday; this is checked before the cell is
    // read.
    const int column = model->columnNearest(day(15));
    QCOMPARE(model->dayAt(column), day(15));
    QCOMPARE(model->data(model->index(1, column), Qt::DisplayRole).toString(), QStringLiteral("A"));
}

void AttendanceRegisterWindowTest::cellsAreHeardWithDateAndWord() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    // One letter marks row 0 excused for today.
    typeText(window, QStringLiteral("e"));
    AttendanceRegisterModel* model = modelOf(window);
    const int column = model->columnNearest(day(16));
    // The accessible text joins the row header, the long form of the date and the code's word, so
    // a screen reader announces the whole cell.
    QCOMPARE(model->data(model->index(0, column), Qt::AccessibleTextRole).toString(),
             QStringLiteral("Ann Lee, Wednesday, December 16, 2026: Excused absence"));
    // The table view's accessible interface must offer table navigation and give each row's
    // description as the student's name.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window->registerTable);
    QVERIFY(accessible && accessible->tableInterface());
    QCOMPARE(accessible->tableInterface()->rowDescription(2), QStringLiteral("Zoe Park"));
}

void AttendanceRegisterWindowTest::rosterMenuOpensIt() {
    TestEnv env;
    // A different setup from open(): the roster window is the way in, and the register is reached
    // only through its menu item.
    env.makeSmallClassChosen();
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    // The ampersand marks the menu mnemonic and is part of the stored text being compared.
    QCOMPARE(roster->attendanceRegisterItem->text(), QStringLiteral("Attendance &Register..."));
    QVERIFY(roster->attendanceRegisterItem->isEnabled());
    roster->attendanceRegisterItem->trigger();
    // After the trigger, asking for the register window finds it visible.
    QVERIFY(env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister)->isVisible());
}

void AttendanceRegisterWindowTest::reasonIsKeptOrRefused() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    window->registerTable->setFocus();
    typeText(window, QStringLiteral("e"));
    // Typing moved the cursor down, so it is brought back to the edited cell first, because
    // setReason acts on the current cell.
    goTo(window, 0, day(16));
    // The stored entry shows that leading and trailing spaces are trimmed before the reason is
    // saved.
    window->setReason(QStringLiteral(" Dentist "));
    QCOMPARE(Attendance::readStudent(classPath(), kAnn).value(day(16)),
             (Attendance::Entry{Attendance::Code::Excused, QStringLiteral("Dentist")}));
    const QModelIndex cell = window->registerTable->currentIndex();
    // The reason is also shown as the cell's tooltip.
    QCOMPARE(model->data(cell, Qt::ToolTipRole).toString(), QStringLiteral("Dentist"));
    // A new code keeps the reason; one the files cannot hold is refused, the old one kept.
    typeText(window, QStringLiteral("l"));
    // The l above turned the excused day into left early and moved the cursor, so goTo returns to
    // that cell before the next reason.
    goTo(window, 0, day(16));
    // This reason, with embedded double quotes, is the one refused; QVERIFY2 prints the actual
    // message if its wording differs.
    window->setReason(QStringLiteral("Said \"ill\""));
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY2(env.dialogs.texts().first().contains(QStringLiteral("could not be kept")),
             qPrintable(env.dialogs.texts().first()));
    QCOMPARE(Attendance::readStudent(classPath(), kAnn).value(day(16)),
             (Attendance::Entry{Attendance::Code::LeftEarly, QStringLiteral("Dentist")}));
    // A present student has no reason to give.
    goTo(window, 1, day(16));
    // editReason on a present cell refuses with a second message carrying the same letter hint as
    // a wrong key.
    window->editReason();
    QCOMPARE(env.dialogs.texts().size(), 2);
    QVERIFY(env.dialogs.texts().last().contains(QStringLiteral("A, E, T or L")));
    QCOMPARE(window->reasonItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
}

void AttendanceRegisterWindowTest::copyPasteUndoAndRedo() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    const QList<QDate> days{day(14), day(15), day(16)};
    window->registerTable->setFocus();
    goTo(window, 0, day(14));
    // Starting on row 0 of day(14), the three letters fill that column down the roster.
    typeText(window, QStringLiteral("aEt"));
    // Back to row 0 to give the absent day a reason, which the paste must not carry.
    goTo(window, 0, day(14));
    window->setReason(QStringLiteral("Flu"));
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("A.."), QStringLiteral("E.."), QStringLiteral("T..")}));

    // The column copied as a spreadsheet takes it, pasted a day on: one step, reasons not
    // carried.
    const int monday = model->columnNearest(day(14));
    // Selecting rows 0 to 2 of one column makes copyCells put one line per row, each ending in a
    // newline, as the clipboard check shows.
    window->registerTable->selectionModel()->select(
        QItemSelection(model->index(0, monday), model->index(2, monday)),
        QItemSelectionModel::ClearAndSelect);
    window->copyCells();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\nE\nT\n"));
    // The paste fills down from the current cell in the same shape as the copy.
    goTo(window, 0, day(15));
    window->pasteText(QGuiApplication::clipboard()->text());
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("AA."), QStringLiteral("EE."), QStringLiteral("TT.")}));
    QVERIFY(Attendance::readStudent(classPath(), kAnn).value(day(15)).reason.isEmpty());
    // The whole paste is one undo step, and the undo item is named after it.
    QCOMPARE(window->undoItem->text(), QStringLiteral("&Undo Paste"));
    QVERIFY(env.dialogs.texts().isEmpty());

    // A block with letters that are no codes: the others are kept, the refusals told once.
    goTo(window, 0, day(16));
    // The block is split into rows on newlines and into columns on tabs, covering day(16) and the
    // next day. Row 0 gets l and x, row 1 gets an empty field and QQ, and row 2 gets T. l and T
    // are taken, x and QQ are refused, and row 1's day(16) stays present.
    window->pasteText(QStringLiteral("l\tx\n\tQQ\nT\n"));
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("AAL"), QStringLiteral("EE."), QStringLiteral("TTT")}));
    QCOMPARE(env.dialogs.texts().size(), 1);
    const QString told = env.dialogs.texts().first();
    // One message lists each refused field in quotes together with the accepted letters.
    for (const QString& part :
         {QStringLiteral("\"x\""), QStringLiteral("\"QQ\""), QStringLiteral("A, E, T or L")})
        QVERIFY2(told.contains(part), qPrintable(told));

    // Each step undone whole and in turn, then redone; the register shows the files.
    window->undoItem->trigger();
    // The first undo reverses only the second paste.
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("AA."), QStringLiteral("EE."), QStringLiteral("TT.")}));
    // The second undo reverses the first paste.
    window->undoItem->trigger();
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("A.."), QStringLiteral("E.."), QStringLiteral("T..")}));
    // The model is reread from the files as well: row 1's day(15) shows present again in the
    // register.
    QCOMPARE(model->codeAt(1, model->columnNearest(day(15))), Attendance::Code::Present);
    // The next step back is the reason; undoing it empties the stored reason.
    QCOMPARE(window->undoItem->text(), QStringLiteral("&Undo Reason"));
    window->undoItem->trigger();
    QVERIFY(Attendance::readStudent(classPath(), kAnn).value(day(14)).reason.isEmpty());
    // Two redos reapply the reason and then the first paste, in the order they were first done;
    // the second paste stays undone.
    window->redoItem->trigger();
    window->redoItem->trigger();
    QCOMPARE(codesOn(days),
             (QStringList{QStringLiteral("AA."), QStringLiteral("EE."), QStringLiteral("TT.")}));
    QCOMPARE(Attendance::readStudent(classPath(), kAnn).value(day(14)).reason,
             QStringLiteral("Flu"));
    // Redo writes the absence file too: kBo is excused on day(14) and day(15), so there are two
    // entries.
    QCOMPARE(AbsenceFile::count(classPath(), kBo), 2);
    // Still only the message from the refused paste; undo and redo asked nothing.
    QCOMPARE(env.dialogs.texts().size(), 1);
}

void AttendanceRegisterWindowTest::markAllPresentIsOneStep() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    goTo(window, 0, day(16));
    // Row 0 absent, row 1 excused, row 2 tardy; the capital T shows letters are taken in either
    // case.
    typeText(window, QStringLiteral("aeT"));
    // The cursor is moved off row 0, yet Mark All Present still covers every row of the column.
    goTo(window, 1, day(16));
    QCOMPARE(window->markAllPresentItem->text(), QStringLiteral("&Mark All Present"));
    window->markAllPresentItem->trigger();
    QCOMPARE(codesOn({day(16)}),
             (QStringList{QStringLiteral("."), QStringLiteral("."), QStringLiteral(".")}));
    // The undo puts the column back before the block test.
    window->undoItem->trigger();
    // Delete on a chosen block empties the block, one step too.
    auto* model = modelOf(window);
    const int column = model->columnNearest(day(16));
    window->registerTable->selectionModel()->select(
        QItemSelection(model->index(0, column), model->index(1, column)),
        QItemSelectionModel::ClearAndSelect);
    // With two cells selected, Delete clears both and leaves row 2's tardy.
    QTest::keyClick(window->registerTable, Qt::Key_Delete);
    QCOMPARE(codesOn({day(16)}),
             (QStringList{QStringLiteral("."), QStringLiteral("."), QStringLiteral("T")}));
    // A block clear is recorded as Mark Present, a different step name from Mark All Present.
    QCOMPARE(window->undoItem->text(), QStringLiteral("&Undo Mark Present"));
    window->undoItem->trigger();
    // After the block clear is undone, Mark All Present also takes row 0's day out of the absence
    // file.
    window->markAllPresentItem->trigger();
    QCOMPARE(AbsenceFile::count(classPath(), kAnn), 0);
    QCOMPARE(window->undoItem->text(), QStringLiteral("&Undo Mark All Present"));
    window->undoItem->trigger();
    // One undo brings back all three codes, so the mark was a single step.
    QCOMPARE(codesOn({day(16)}),
             (QStringList{QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("T")}));
    QVERIFY(env.dialogs.texts().isEmpty());
}

void AttendanceRegisterWindowTest::chronicShareIsKeptForTheClass() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    // The spin box starts at 10 for a class with no stored share.
    QCOMPARE(window->chronicShare->value(), 10);
    // Ann absent 1 of the 12 school days so far: under 10%, at 5%.
    window->registerTable->setFocus();
    typeText(window, QStringLiteral("a"));
    // The Chronic summary column follows the day columns; this index stays valid after reopening
    // because the month, and so dayCount(), is the same.
    const int chronic = model->dayCount() + int(AttendanceRegisterModel::SummaryColumn::Chronic);
    QCOMPARE(model->data(model->index(0, chronic), Qt::DisplayRole).toString(), QString());
    // One absence in 12 days is 8.3%, at or above the new 5% share, so the cell now reads Chronic.
    // The class's stored value changes as soon as the spin box does.
    window->chronicShare->setValue(5);
    QCOMPARE(Attendance::chronicPercent(classPath()), 5);
    QCOMPARE(model->data(model->index(0, chronic), Qt::DisplayRole).toString(),
             QStringLiteral("Chronic"));
    // Kept for the class: the register opened again shows it.
    window->unload();
    // After unload, this show gives a window whose spin box and model read the stored share back.
    window = env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister);
    QCOMPARE(window->chronicShare->value(), 5);
    QCOMPARE(modelOf(window)->data(modelOf(window)->index(0, chronic), Qt::DisplayRole).toString(),
             QStringLiteral("Chronic"));
    QVERIFY(env.dialogs.texts().isEmpty());
}

void AttendanceRegisterWindowTest::exportReadsBackAsTyped() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    // On day(15), rows 0 and 1 become excused and tardy.
    goTo(window, 0, day(15));
    typeText(window, QStringLiteral("et"));
    goTo(window, 0, day(15));
    // A reason with a comma and a non-ASCII letter; the CSV must quote it and encode it in UTF-8
    // for Python to read it back unchanged.
    window->setReason(QStringLiteral("Zahnarzt, Dr. M\u00FCller"));
    goTo(window, 2, day(16));
    typeText(window, QStringLiteral("L"));
    goTo(window, 2, day(16));
    // A reason that starts with an equals sign comes out of the export with a leading apostrophe,
    // as the expected row shows.
    window->setReason(QStringLiteral("=1+1"));
    // An earlier day for row 1, so that student has two events that must come out in date order.
    goTo(window, 1, day(1));
    typeText(window, QStringLiteral("A"));
    // The school's student ID, where the class keeps one, goes with the student's events.
    StudentDetails::store(classPath(),
                          {{QStringLiteral("Bo Li"), {QStringLiteral("S-102"), {}, {}}}});
    // The IDs are stored after the typing, so the export reads them when it runs; the file goes
    // inside the test's root, a real host path python3 can open.
    const QString path = env.root() + QStringLiteral("/attendance.csv");
    QVERIFY(window->exportTo(path));

    // Python's csv module reads back every event typed, student by student in the roster's
    // order, then day by day; a reason that begins as a formula does is kept from running.
    const QString script =
        QStringLiteral("import csv,json,sys\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                       "    print(json.dumps(list(csv.reader(f))))\n");
    // utf-8-sig reads the file with or without a byte order mark, and newline='' lets the csv
    // module handle quoted line breaks itself.
    QProcess python;
    // Needs python3 on the PATH; the script reads the file named in argv and prints all its rows
    // as one JSON array.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // Waits up to 60 seconds; this also returns false if Python never started.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QStringList read;
    // Each CSV row is joined with '|' so rows compare as single strings; none of the fields
    // contains a '|'.
    for (const QJsonValue& row : rows) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields.append(field.toString());
        read.append(fields.join(QLatin1Char('|')));
    }
    // Rows go by roster order, then by date, so kBo's day(1) row comes before its day(15) row even
    // though it was typed last. The category words are the export's own, such as Unexcused Absence
    // for A and Early departure for L. A student with no stored ID gets an empty ID field.
    QCOMPARE(read,
             (QStringList{
                 QStringLiteral("Class|Student Name|Student ID|Date|Attendance Category|Reason"),
                 QStringLiteral("Math 7|Ann Lee||2026-12-15|Excused Absence|Zahnarzt, Dr. "
                                "M\u00FCller"),
                 QStringLiteral("Math 7|Bo Li|S-102|2026-12-01|Unexcused Absence|"),
                 QStringLiteral("Math 7|Bo Li|S-102|2026-12-15|Tardy|"),
                 QStringLiteral("Math 7|Zoe Park||2026-12-16|Early departure|'=1+1")}));
    QVERIFY(env.dialogs.texts().isEmpty());
}

void AttendanceRegisterWindowTest::summaryIsPrinted() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    goTo(window, 0, day(14));
    // Row 0 absent on day(14).
    typeText(window, QStringLiteral("a"));
    goTo(window, 0, day(15));
    // From row 0 of day(15): row 0 excused, row 1 tardy.
    typeText(window, QStringLiteral("eT"));
    window->printItem->trigger();
    // env.printer records each job as text lines; one trigger makes exactly one job.
    QCOMPARE(env.printer.jobs.size(), 1);
    QStringList lines;
    // simplified() collapses the padding spaces so these checks look only at content; the layout
    // is checked separately below.
    for (const QString& line : env.printer.jobs.first().lines)
        lines.append(line.simplified());
    // The heading lines are the title, the class, then the stretch with its first and last day
    // spelled out.
    QCOMPARE(lines.mid(0, 3),
             (QStringList{QStringLiteral("Attendance Summary"), QStringLiteral("Math 7"),
                          QStringLiteral("December 2026: Tuesday, December 1, 2026 to "
                                         "Thursday, December 31, 2026")}));
    // The fourth line must mention the class's 10% chronic share; the fifth line is not checked.
    QVERIFY(lines.at(3).contains(QStringLiteral("10%")));
    // Row 0 has an absent and an excused day: 2 days absent, 1 excused, and a rate of (12 - 2) /
    // 12 = 83.3%. Two days in 12 is 16.7%, over 10%, so it is marked Chronic. A tardy leaves the
    // rate at 100.0% with no chronic mark.
    QCOMPARE(lines.mid(5),
             (QStringList{QStringLiteral("Student Days Absent Excused Tardies Left Early School "
                                         "Days Rate Chronic"),
                          QStringLiteral("Ann Lee 2 1 0 0 12 83.3% Chronic"),
                          QStringLiteral("Bo Li 0 0 1 0 12 100.0%"),
                          QStringLiteral("Zoe Park 0 0 0 0 12 100.0%")}));
    // The figures stand under their headings.
    const QStringList printed = env.printer.jobs.first().lines;
    // Right alignment: "83.3%" is 5 characters and "Rate" is 4, so start plus length is the same
    // column on both lines only when the figure ends where its heading ends.
    QCOMPARE(printed.at(6).indexOf(QStringLiteral("83.3%")) + 5,
             printed.at(5).indexOf(QStringLiteral("Rate")) + 4);
}

// QTEST_MAIN supplies main() with a QApplication, which the windows, clipboard and accessibility
// calls above need.
QTEST_MAIN(AttendanceRegisterWindowTest)
#include "tst_attendance_register_window.moc"
