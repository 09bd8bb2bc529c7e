#include "absence_file.h"
#include "attendance_codes.h"
#include "attendance_register_model.h"
#include "attendance_register_window.h"
#include "drives.h"
#include "roster_window.h"
#include "test_env.h"
#include "window_ids.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QTableView>
#include <QtTest>

// The register filled by keyboard: the files it writes are the ones the absences window and
// the class report read.
namespace {
const QString kClass = QStringLiteral("Math 7");

QString classPath() {
    return Paths::classPath(kClass);
}

QDate day(int dayOfMonth) {
    return QDate(2026, 12, dayOfMonth);
}

// Three students, the file's order not the roster's; today Wednesday 16 December 2026.
AttendanceRegisterWindow* open(TestEnv& env) {
    env.makeClasses({kClass});
    TestEnv::selectClass(kClass);
    env.writeFile(Paths::studentsFile(classPath()), "\"Zoe Park\"\r\n\"Ann Lee\"\r\n\"Bo Li\"\r\n");
    env.clock.time = QDateTime(day(16), QTime(8, 0));
    return env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister);
}

auto* modelOf(AttendanceRegisterWindow* window) {
    return static_cast<AttendanceRegisterModel*>(window->registerTable->model());
}

void typeText(AttendanceRegisterWindow* window, const QString& text) {
    QTest::keyClicks(window->registerTable, text);
}
} // namespace

class AttendanceRegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithTheRosterInOrder();
    void registerIsFilledByKeyboard();
    void otherLetterIsRefused();
    void absenceFromTheAbsencesWindowShowsAsA();
    void cellsAreHeardWithDateAndWord();
    void rosterMenuOpensIt();
};

void AttendanceRegisterWindowTest::opensOnTodayWithTheRosterInOrder() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Attendance Register - Math 7"));
    QCOMPARE(window->stretchChoice->currentText(), QStringLiteral("December 2026"));
    AttendanceRegisterModel* model = modelOf(window);
    // The 23 weekdays of December, then the summary.
    QCOMPARE(model->dayCount(), 23);
    QCOMPARE(model->columnCount(), 23 + AttendanceRegisterModel::kSummaryColumns);
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("Ann Lee"));
    QCOMPARE(model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("Zoe Park"));
    const QModelIndex current = window->registerTable->currentIndex();
    QCOMPARE(current.row(), 0);
    QCOMPARE(model->dayAt(current.column()), day(16));
    // Another month: November's 21 weekdays.
    window->stretchChoice->setCurrentIndex(window->stretchChoice->currentIndex() - 1);
    window->showChosenStretch();
    QCOMPARE(model->dayCount(), 21);
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void AttendanceRegisterWindowTest::registerIsFilledByKeyboard() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    window->registerTable->setFocus();
    // Down today's column: Ann absent, Bo excused, Zoe late; each letter moves down.
    typeText(window, QStringLiteral("aEt"));
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Ann Lee")), 1);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Bo Li")), 1);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Zoe Park")), 0);
    const QDate today = day(16);
    QCOMPARE(Attendance::readStudent(classPath(), QStringLiteral("Bo Li")).value(today).code,
             Attendance::Code::Excused);
    QCOMPARE(Attendance::readStudent(classPath(), QStringLiteral("Zoe Park")).value(today).code,
             Attendance::Code::Tardy);
    const int column = window->registerTable->currentIndex().column();
    QCOMPARE(model->data(model->index(1, column), Qt::DisplayRole).toString(), QStringLiteral("E"));
    // The summary of Ann: 1 absent of the 12 school days so far.
    const int absent = model->dayCount();
    QCOMPARE(model->data(model->index(0, absent), Qt::DisplayRole).toString(), QStringLiteral("1"));
    QCOMPARE(model->data(model->index(0, absent + 4), Qt::DisplayRole).toString(),
             QStringLiteral("12"));
    QCOMPARE(model->data(model->index(0, absent + 5), Qt::DisplayRole).toString(),
             QStringLiteral("91.7%"));
    QCOMPARE(model->data(model->index(0, absent + 6), Qt::DisplayRole).toString(), QString());

    // Back on Bo: Space cycles E to T (out of the absence file), Delete makes Ann present.
    window->registerTable->setCurrentIndex(model->index(1, column));
    QTest::keyClick(window->registerTable, Qt::Key_Space);
    QCOMPARE(model->codeAt(1, column), Attendance::Code::Tardy);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Bo Li")), 0);
    window->registerTable->setCurrentIndex(model->index(0, column));
    QTest::keyClick(window->registerTable, Qt::Key_Delete);
    QCOMPARE(model->codeAt(0, column), Attendance::Code::Present);
    QCOMPARE(AbsenceFile::count(classPath(), QStringLiteral("Ann Lee")), 0);
    QCOMPARE(window->registerTable->currentIndex().row(), 0);
    QCOMPARE(env.dialogs.unscripted(), 0);
    QVERIFY(env.dialogs.texts().isEmpty());
}

void AttendanceRegisterWindowTest::otherLetterIsRefused() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    typeText(window, QStringLiteral("x"));
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.texts().first().contains(QStringLiteral("A, E, T or L")));
    QCOMPARE(window->registerTable->currentIndex().row(), 0);
    QVERIFY(!env.fileExists(Paths::absenceFile(classPath(), QStringLiteral("Ann Lee"))));
}

void AttendanceRegisterWindowTest::absenceFromTheAbsencesWindowShowsAsA() {
    TestEnv env;
    env.makeClasses({kClass});
    AbsenceFile::add(classPath(), QStringLiteral("Bo Li"), day(15));
    AttendanceRegisterWindow* window = open(env);
    AttendanceRegisterModel* model = modelOf(window);
    const int column = model->columnNearest(day(15));
    QCOMPARE(model->dayAt(column), day(15));
    QCOMPARE(model->data(model->index(1, column), Qt::DisplayRole).toString(), QStringLiteral("A"));
}

void AttendanceRegisterWindowTest::cellsAreHeardWithDateAndWord() {
    TestEnv env;
    AttendanceRegisterWindow* window = open(env);
    window->registerTable->setFocus();
    typeText(window, QStringLiteral("e"));
    AttendanceRegisterModel* model = modelOf(window);
    const int column = model->columnNearest(day(16));
    QCOMPARE(model->data(model->index(0, column), Qt::AccessibleTextRole).toString(),
             QStringLiteral("Ann Lee, Wednesday, December 16, 2026: Excused absence"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window->registerTable);
    QVERIFY(accessible && accessible->tableInterface());
    QCOMPARE(accessible->tableInterface()->rowDescription(2), QStringLiteral("Zoe Park"));
}

void AttendanceRegisterWindowTest::rosterMenuOpensIt() {
    TestEnv env;
    env.makeSmallClassChosen();
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    QCOMPARE(roster->attendanceRegisterItem->text(), QStringLiteral("Attendance &Register..."));
    QVERIFY(roster->attendanceRegisterItem->isEnabled());
    roster->attendanceRegisterItem->trigger();
    QVERIFY(env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister)->isVisible());
}

QTEST_MAIN(AttendanceRegisterWindowTest)
#include "tst_attendance_register_window.moc"
