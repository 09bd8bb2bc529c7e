/*
 * Checks the grading policy window's dates of work and its part of the final grade, with the
 * window opened from the roster. makeClass writes one student and three pieces of work with their
 * points. saveYear writes a school year of two halves, whose first may be closed, and editCell
 * drives a table cell with F2, an edit and Enter. The first test changes dates, weights and an
 * exam, then checks that one save writes the policy and the dates. The second checks that a closed
 * period or a weight that is no number refuses the save and leaves both files unchanged.
 */
#include "drives.h"
#include "final_grade_box.h"
#include "formats.h"
#include "grading_policy.h"
#include "grading_policy_tables.h"
#include "grading_policy_window.h"
#include "roster_window.h"
#include "school_year.h"
#include "step_plan.h"
#include "test_env.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The grading policy window's dates of work and its part of the final grade: saved with the
// policy as one step, refused where a closed period or a weight says no.
class FinalGradePartTest : public QObject {
    Q_OBJECT
private slots:
    void datesAndFinalPartsAreSavedTogether();
    void closedPeriodsAndBadWeightsAreRefused();
};

namespace {
const QString className = QStringLiteral("Math 7");
// Computed once, at static initialisation, from the class name; every helper and test uses this
// path.
const QString classPath = Paths::classPath(className);

// The month comes first and the year defaults to that of the autumn months, so spring dates pass
// 2027 explicitly.
QDate day(int month, int dayOfMonth, int year = 2026) {
    return QDate(year, month, dayOfMonth);
}

void makeClass(TestEnv& env) {
    env.makeClasses({className});
    env.writeFile(Paths::studentsFile(classPath), crlf({QStringLiteral("\"Ann Lee\"")}));
    // In this order the three descriptions fill rows 0 to 2 of the description table, which is how
    // the tests address Quiz 1, Quiz 2 and Test.
    env.writeFile(Paths::masterGradesFile(classPath),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Quiz 2\",10"),
                        QStringLiteral("\"Test\",100")}));
    TestEnv::selectClass(className);
}

void saveYear(bool firstClosed) {
    SchoolYear::Year year;
    // Two periods of half the year each; only the first can be closed.
    year.periods = {{QStringLiteral("S1"), day(9, 1), day(1, 22, 2027), 50.0, firstClosed},
                    {QStringLiteral("S2"), day(1, 25, 2027), day(6, 4, 2027), 50.0, false}};
    SchoolYear::save(year);
}

GradingPolicyWindow* open(TestEnv& env) {
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    // The window is found through the registry after the menu item fires; the result is null if it
    // did not open or did not become active.
    roster->gradingPolicyItem->trigger();
    auto* form = WindowRegistry::instance().find<GradingPolicyWindow>(WindowIds::GradingPolicy);
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
    }
    return form;
}

// Opens the cell's editor with F2, as the teacher does, and gives it to `edit`; Enter stores it.
template <typename Editor, typename Edit>
void editCell(QTableWidget* table, int row, int column, Edit edit) {
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<Editor*>(QApplication::focusWidget());
    QVERIFY(editor);
    edit(editor);
    // Enter ends the edit, and processEvents lets the table store the value before the caller
    // reads it.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void chooseDay(QTableWidget* table, int row, int column, const QDate& chosen) {
    editCell<QDateEdit>(table, row, column, [&](QDateEdit* edit) { edit->setDate(chosen); });
}

void typeWeight(QTableWidget* table, int row, const QString& weight) {
    editCell<QLineEdit>(table, row, PeriodWeightTable::ClassWeightColumn, [&](QLineEdit* line) {
        line->selectAll();
        QTest::keyClicks(line, weight);
    });
}
} // namespace

void FinalGradePartTest::datesAndFinalPartsAreSavedTogether() {
    TestEnv env;
    makeClass(env);
    // Without a school year the window has no final grade to make.
    GradingPolicyWindow* form = open(env);
    QVERIFY(form);
    QVERIFY(!form->finalGrade->isVisible());
    form->cancelButton->click();

    saveYear(false);
    // Test gets an assigned date only: the second field, an empty QDate, means no due date.
    WorkDates::store(classPath, QStringLiteral("Test"), {day(9, 3), QDate()});
    form = open(env);
    QVERIFY(form);
    QVERIFY(form->finalGrade->isVisible());
    DescriptionRuleTable* descriptions = form->descriptionTable;
    QCOMPARE(descriptions->item(2, DescriptionRuleTable::AssignedColumn)->text(),
             Formats::shortDate(day(9, 3)));
    QCOMPARE(form->finalGrade->periodTable->rowCount(), 2);
    // The year's weight of S2 comes from the 50 in the saved school year.
    QCOMPARE(form->finalGrade->periodTable->item(1, PeriodWeightTable::YearWeightColumn)->text(),
             QStringLiteral("50"));

    chooseDay(descriptions, 0, DescriptionRuleTable::DueColumn, day(10, 2));
    // Delete empties a date: the test is no longer dated.
    descriptions->setFocus();
    descriptions->setCurrentCell(2, DescriptionRuleTable::AssignedColumn);
    QTest::keyClick(descriptions, Qt::Key_Delete);
    // Test now has no date at all, so after saving it is missing from the stored dates.
    QVERIFY(!descriptions->dateAt(2, DescriptionRuleTable::AssignedColumn).isValid());

    typeWeight(form->finalGrade->periodTable, 0, QStringLiteral("40"));
    // Adding an exam gives the focus to a combo box of the work; choosing Test and pressing Enter
    // adds it.
    form->finalGrade->addExamButton->click();
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    box->setCurrentIndex(box->findText(QStringLiteral("Test")));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    // S1 40 + S2 50 + the exam 20 is 110.
    QVERIFY2(form->warningsLabel->text().contains(QStringLiteral("add up to 110")),
             qPrintable(form->warningsLabel->text()));

    form->saveButton->click();
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
    const GradingPolicy::Policy saved = *GradingPolicy::read(classPath).policy;
    // S1 carries the typed 40, while S2, whose weight was left as shown, is not in the saved list.
    QCOMPARE(saved.periodWeights, (QList<GradingPolicy::PeriodWeight>{{QStringLiteral("S1"), 40}}));
    QCOMPARE(saved.finalComponents,
             (QList<GradingPolicy::FinalComponent>{{QStringLiteral("Test"), 20}}));
    QCOMPARE(WorkDates::load(classPath).dates,
             (WorkDates::ByDescription{{QStringLiteral("Quiz 1"), {QDate(), day(10, 2)}}}));
    // The save leaves no step plan file on the host.
    QVERIFY(!QFile::exists(env.host(StepPlan::path())));
    // The warning about the sum of 110 neither stopped the save nor raised a message.
    QCOMPARE(env.dialogs.transcript().size(), 0);

    // Opened again, the window shows what was saved.
    form = open(env);
    QVERIFY(form);
    QCOMPARE(form->finalGrade->periodTable->item(0, PeriodWeightTable::ClassWeightColumn)->text(),
             QStringLiteral("40"));
    QCOMPARE(form->finalGrade->examTable->exams(), saved.finalComponents);
}

void FinalGradePartTest::closedPeriodsAndBadWeightsAreRefused() {
    TestEnv env;
    makeClass(env);
    saveYear(true);
    WorkDates::store(classPath, QStringLiteral("Quiz 1"), {QDate(), day(9, 10)});
    // The dates file as it stands before the window opens; each refused save must leave it the
    // same, byte for byte.
    const QByteArray dates = env.readFile(WorkDates::path(classPath));
    GradingPolicyWindow* form = open(env);
    QVERIFY(form);
    DescriptionRuleTable* descriptions = form->descriptionTable;
    // Work of the closed S1 keeps its dates.
    for (int column :
         {int(DescriptionRuleTable::DueColumn), int(DescriptionRuleTable::AssignedColumn)})
        QVERIFY(!(descriptions->item(0, column)->flags() & Qt::ItemIsEditable));
    QVERIFY(descriptions->item(0, DescriptionRuleTable::DueColumn)
                ->toolTip()
                .contains(QStringLiteral("S1 is closed")));

    // No work moves into a closed period.
    chooseDay(descriptions, 1, DescriptionRuleTable::DueColumn, day(9, 20));
    form->saveButton->click();
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY2(env.dialogs.texts().first().contains(QStringLiteral("would then belong to S1")),
             qPrintable(env.dialogs.texts().first()));
    // No policy file is written while any part of the save is refused.
    QVERIFY(!GradingPolicy::exists(classPath));
    QCOMPARE(env.readFile(WorkDates::path(classPath)), dates);

    // A weight that is no number is named with its period.
    chooseDay(descriptions, 1, DescriptionRuleTable::DueColumn, day(2, 1, 2027));
    typeWeight(form->finalGrade->periodTable, 1, QStringLiteral("half"));
    env.dialogs.clear();
    form->saveButton->click();
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY2(env.dialogs.texts().first().contains(
                 QStringLiteral("The final grade's weight of \"S2\" must be a number")),
             qPrintable(env.dialogs.texts().first()));
    QVERIFY(!GradingPolicy::exists(classPath));
    QCOMPARE(env.readFile(WorkDates::path(classPath)), dates);
    // A refused save keeps the window open.
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
}

QTEST_MAIN(FinalGradePartTest)
#include "tst_final_grade_part.moc"
