#include "formats.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_standard_columns.h"
#include "grade_sheet_standards.h"
#include "grade_sheet_statistics.h"
#include "grading_policy.h"
#include "sheet_fixture.h"
#include "standards.h"
#include "standards_sheet_model.h"
#include "standards_sheet_view.h"
#include "window_registry.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace SheetFixture;

// The grade sheet's View > Standards: the students' levels on the class's standards from the
// class the sheet gathered, their statistics, and each level's evidence, where levels are typed.
namespace {
const QString ann = QStringLiteral("Ann Lee");

// Quiz 1 and Test 1 give evidence on RP.1, the Essay on RP.2; mastery is 4. Ann's Quiz 1 is 80%
// (3) and her Test 1 90% (4): RP.1 3.5; her Essay 87.5% (3). Bob's halves count as the sheet
// counts them, 8 of 10 and 40 of 50: 3 and 3; Cy's Test
// is no number: 4 of his Quiz alone; Di 4 and 4; Flo 4 and 4. Ed and Gil have no evidence.
void makeClass(const TestEnv& env) {
    makeClassOfEveryKind(env);
    Standards::Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")},
                          {QStringLiteral("RP.2"), QStringLiteral("Proportions")}};
    settings.alignments = {{QStringLiteral("Quiz 1"), {QStringLiteral("RP.1")}},
                           {QStringLiteral("Test 1"), {QStringLiteral("RP.1")}},
                           {QStringLiteral("Essay"), {QStringLiteral("RP.2")}}};
    settings.mastery = 4;
    Standards::write(Paths::classPath(className), settings);
}

QString shown(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
    return model->data(model->index(row, column), role).toString();
}

QString standardsFile() {
    return Standards::path(Paths::classPath(className));
}

GradeSheetWindow* openActiveSheet() {
    GradeSheetWindow* sheet = openSheet();
    if (!sheet)
        return nullptr;
    QApplication::setActiveWindow(sheet);
    return QTest::qWaitForWindowActive(sheet) ? sheet : nullptr;
}

// The captions of the grades table's columns, as shown.
QStringList tableCaptions(const GradeSheetWindow* sheet) {
    QStringList captions;
    for (int column : sheet->view->tableColumns())
        captions.append(sheet->model->caption(column));
    return captions;
}

// Types into the current cell of the grades and ends with Enter, as the teacher does.
void typeIntoCurrentCell(const GradeSheetWindow* sheet, const char* typed) {
    for (const char* c = typed; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sheet->view->gradeTable));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
} // namespace

class SheetStandardsTest : public QObject {
    Q_OBJECT
private slots:
    void levelsAndStatisticsOfEachStandard();
    void enterOpensTheEvidenceWhereALevelIsTyped();
    void classWithoutStandardsHasNoView();
    void standardColumnsOpenBesideTheirWork();
    void levelsTypedInTheColumnsAreStepsOfUndo();
    void levelsOfOneEvidenceListAreOneStep();
    void neededForIsOffWhereTheStandardsGiveTheLetter();
};

void SheetStandardsTest::levelsAndStatisticsOfEachStandard() {
    TestEnv env;
    makeClass(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    QAction* item = sheet->standards->standardsItem;
    QCOMPARE(item->text(), QStringLiteral("&Standards"));
    QVERIFY(item->isEnabled());
    item->trigger();
    StandardsSheetView* view = sheet->standards->view;
    QCOMPARE(qobject_cast<QStackedWidget*>(view->parentWidget())->currentWidget(), view);
    QCOMPARE(QApplication::focusWidget(), view->levelTable);

    const StandardsSheetModel* levels = sheet->standards->levels;
    QCOMPARE(levels->headerData(1, Qt::Horizontal).toString(), QStringLiteral("RP.1"));
    QCOMPARE(levels->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Ratios"));
    QStringList rows;
    for (int row = 0; row < levels->rowCount(); ++row)
        rows.append(
            QStringList{shown(levels, row, 0), shown(levels, row, 1), shown(levels, row, 2)}.join(
                u'|'));
    QCOMPARE(rows, L({"Ann Lee|3.5|3.0", "Bob Stone|3.0|", "Cy Adams|4.0|", "Di Ray|4.0|4.0",
                      "Ed Fox||", "Flo Moss|4.0|4.0", "Gil Hart||"}));
    // The word of the level reached, and how much evidence it rests on.
    QCOMPARE(shown(levels, 0, 1, Qt::ToolTipRole), QStringLiteral("Meets: 2 pieces of evidence"));
    QCOMPARE(shown(levels, 2, 1, Qt::ToolTipRole), QStringLiteral("Exceeds: 1 piece of evidence"));
    QCOMPARE(shown(levels, 4, 1, Qt::ToolTipRole), QStringLiteral("No evidence yet"));

    // RP.1: three students at 4, two at 3; three of the five with a level at mastery (4).
    const StandardsStatisticsModel* statistics = sheet->standards->statistics;
    QStringList measures;
    for (int row = 0; row < statistics->rowCount(); ++row)
        measures.append(QStringList{statistics->text(row, 0), statistics->text(row, 1),
                                    statistics->text(row, 2)}
                            .join(u'|'));
    QCOMPARE(measures,
             QStringList({QStringLiteral("4 Exceeds|3|2"), QStringLiteral("3 Meets|2|1"),
                          QStringLiteral("2 Approaching|0|0"), QStringLiteral("1 Beginning|0|0"),
                          QStringLiteral("At or above mastery (4)|%1|%2")
                              .arg(Formats::percent(0.6), Formats::percent(2.0 / 3))}));

    item->trigger();
    QCOMPARE(qobject_cast<QStackedWidget*>(view->parentWidget())->currentWidget(),
             static_cast<QWidget*>(sheet->view));
}

void SheetStandardsTest::enterOpensTheEvidenceWhereALevelIsTyped() {
    TestEnv env;
    makeClass(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->standards->standardsItem->trigger();
    QTableView* table = sheet->standards->view->levelTable;
    table->setCurrentIndex(sheet->standards->levels->index(0, 1));

    QStringList seen;
    bool refusedAndStayed = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<StandardEvidenceDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTableWidget* evidence = dialog->evidenceTable;
        for (int row = 0; row < evidence->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < evidence->columnCount(); ++column)
                cells.append(evidence->item(row, column)->text());
            seen.append(cells.join(u'|'));
        }
        // A level off the scale is refused, naming the work, and the list stays open.
        evidence->item(1, StandardEvidenceDialog::LevelColumn)->setText(QStringLiteral("7"));
        dialog->accept();
        refusedAndStayed = dialog->isVisible() && env.dialogs.transcript().size() == 1;
        evidence->item(1, StandardEvidenceDialog::LevelColumn)->setText(QStringLiteral("2"));
        dialog->accept();
    });
    QTest::keyClick(table, Qt::Key_Return);

    // Undated work, in master order; both levels from the grades.
    QCOMPARE(seen, L({"Quiz 1||3|Grade", "Test 1||4|Grade"}));
    QVERIFY(refusedAndStayed);
    QVERIFY2(env.dialogs.transcript().first().text.startsWith(
                 QStringLiteral("The level of \"Test 1\" must be a whole number from 1 to 4")),
             qPrintable(env.dialogs.transcript().first().text));
    QCOMPARE(env.dialogs.transcript().size(), 1);
    // Stored, and Ann's RP.1 is now the mean of 3 and the typed 2.
    const Standards::Settings stored = *Standards::load(Paths::classPath(className)).settings;
    QCOMPARE(stored.typed.value({ann, QStringLiteral("Test 1"), QStringLiteral("RP.1")}), 2);
    QCOMPARE(shown(sheet->standards->levels, 0, 1), QStringLiteral("2.5"));

    // Cleared, the grade gives the evidence again.
    sheet->standards->typeLevel(0, 0, QStringLiteral("Test 1"), std::nullopt);
    QCOMPARE(shown(sheet->standards->levels, 0, 1), QStringLiteral("3.5"));
    QVERIFY(Standards::load(Paths::classPath(className)).settings->typed.isEmpty());
}

void SheetStandardsTest::classWithoutStandardsHasNoView() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(!sheet->standards->standardsItem->isEnabled());
    QCOMPARE(sheet->standards->levels->columnCount(), 0);
    // Nor any standard column, on any work.
    const int quiz = columnOf(sheet->model, QStringLiteral("Quiz 1"));
    sheet->view->gradeTable->setCurrentIndex(sheet->view->gradeCell(0, quiz));
    QVERIFY(!sheet->standardColumns->openItem->isEnabled());
    QVERIFY(sheet->model->standardColumnsOf(quiz).isEmpty());
    for (int column = 0; column < sheet->model->columnCount(); ++column)
        QVERIFY(sheet->model->kind(column) != GradeSheetModel::ColumnKind::StandardLevel);
}

void SheetStandardsTest::standardColumnsOpenBesideTheirWork() {
    TestEnv env;
    makeClass(env);
    // The Test gives evidence on both standards, RP.2 first.
    Standards::Settings settings = *Standards::load(Paths::classPath(className)).settings;
    settings.alignments.insert(QStringLiteral("Test 1"), L({"RP.2", "RP.1"}));
    Standards::write(Paths::classPath(className), settings);
    GradeSheetWindow* sheet = openActiveSheet();
    QVERIFY(sheet);
    GradeSheetView* view = sheet->view;
    QTableView* grades = view->gradeTable;
    const GradeSheetModel* model = sheet->model;
    QAction* open = sheet->standardColumns->openItem;
    QAction* close = sheet->standardColumns->closeItem;
    const QList<int> exported = view->shownColumns();
    const QStringList closed = tableCaptions(sheet);
    const int test = columnOf(model, QStringLiteral("Test 1"));

    grades->setFocus();
    grades->setCurrentIndex(view->gradeCell(0, columnOf(model, QStringLiteral("Total"))));
    QVERIFY(!open->isEnabled() && !close->isEnabled());
    grades->setCurrentIndex(view->gradeCell(0, test));
    QVERIFY(open->isEnabled() && !close->isEnabled());
    QTest::keyClick(grades, Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(tableCaptions(sheet), L({"Name", "Quiz 1", "Test 1", "RP.2", "RP.1", "Essay",
                                      "Other grades", "Total", "Percent"}));
    QCOMPARE(view->modelColumn(grades->currentIndex()), test);
    QVERIFY(!open->isEnabled() && close->isEnabled());

    // Headed by the code, named by the work and the code.
    const QList<int> levels = model->standardColumnsOf(test);
    const int section = int(view->tableColumns().indexOf(levels.last())) - 1;
    const QAbstractItemModel* table = grades->model();
    QCOMPARE(table->headerData(section, Qt::Horizontal).toString(), QStringLiteral("RP.1\n"));
    QCOMPARE(table->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Test 1: RP.1, Ratios"));
    QCOMPARE(table->headerData(section, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
             QStringLiteral("Test 1: RP.1"));
    // Ann's Test, 45 of 50, gives 4 through the bands: grey and slanted, and said so. Cy's is
    // no number and gives none.
    QAccessibleTableInterface* heard =
        QAccessible::queryAccessibleInterface(grades)->tableInterface();
    QCOMPARE(heard->cellAt(0, section)->text(QAccessible::Name),
             QStringLiteral("Ann Lee, Test 1, RP.1: 4 Exceeds, from the grade"));
    QCOMPARE(heard->cellAt(2, section)->text(QAccessible::Name),
             QStringLiteral("Cy Adams, Test 1, RP.1: no level"));
    const QModelIndex anns = table->index(0, section);
    QCOMPARE(anns.data().toString(), QStringLiteral("4"));
    QCOMPARE(anns.data(Qt::ToolTipRole).toString(), QStringLiteral("4 Exceeds, from the grade"));
    QVERIFY(anns.data(Qt::FontRole).value<QFont>().italic());
    QVERIFY(anns.flags() & Qt::ItemIsEditable);
    // Shown only: the export, the printout and the statistics are as they were.
    QCOMPARE(view->shownColumns(), exported);
    QCOMPARE(sheet->statisticsModel->text(GradeSheetStatisticsModel::Count, levels.last()),
             QString());

    // Closed from one of them, the current cell goes back to the work.
    grades->setCurrentIndex(table->index(3, section));
    QTest::keyClick(grades, Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(tableCaptions(sheet), closed);
    QCOMPARE(grades->currentIndex().row(), 3);
    QCOMPARE(view->modelColumn(grades->currentIndex()), test);
    QVERIFY(open->isEnabled() && !close->isEnabled());
    // The heading's menu opens them as well.
    QMenu headingMenu;
    emit sheet->columnChoices->headingMenuShown(&headingMenu, test);
    QCOMPARE(headingMenu.actions().size(), 1);
    headingMenu.actions().first()->trigger();
    QCOMPARE(tableCaptions(sheet).size(), closed.size() + 2);
    // The items' access keys are their own in the View menu.
    QList<QKeySequence> keys;
    for (const QAction* each : sheet->findChild<QMenu*>(QStringLiteral("view"))->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(each->text());
        QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(each->text()));
        keys.append(key);
    }
}

void SheetStandardsTest::levelsTypedInTheColumnsAreStepsOfUndo() {
    TestEnv env;
    makeClass(env);
    const QByteArray none = env.readFile(standardsFile());
    GradeSheetWindow* sheet = openActiveSheet();
    QVERIFY(sheet);
    const GradeSheetModel* model = sheet->model;
    const StandardsSheetModel* levels = sheet->standards->levels;
    QTableView* grades = sheet->view->gradeTable;
    const int test = columnOf(model, QStringLiteral("Test 1"));
    sheet->standardColumns->showColumns(test, true);
    const int rp1 = model->standardColumnsOf(test).first();

    // Ann's Test on RP.1, 4 from her grade, typed as 2; Enter goes down to Bob.
    grades->setFocus();
    grades->setCurrentIndex(sheet->view->gradeCell(0, rp1));
    typeIntoCurrentCell(sheet, "2");
    const Standards::EvidenceKey annsTest{ann, QStringLiteral("Test 1"), QStringLiteral("RP.1")};
    Standards::Settings expected = Standards::fromBytes(none);
    expected.typed.insert(annsTest, 2);
    const QByteArray typed = Standards::encode(expected);
    QCOMPARE(env.readFile(standardsFile()), typed);
    QCOMPARE(model->text(0, rp1), QStringLiteral("2"));
    QCOMPARE(model->data(model->index(0, rp1), Qt::ToolTipRole).toString(),
             QStringLiteral("2 Approaching, typed"));
    QVERIFY(!model->data(model->index(0, rp1), Qt::FontRole).value<QFont>().italic());
    QCOMPARE(shown(levels, 0, 1), QStringLiteral("2.5"));
    QCOMPARE(grades->currentIndex().row(), 1);
    QCOMPARE(sheet->undoItem->text(), QStringLiteral("&Undo Level"));

    // Anything but a whole level on the scale is refused, naming the levels; nothing is saved.
    for (const char* refused : {"7", "2.5", "x"}) {
        sheet->standardColumns->typeLevel(1, rp1, S(refused));
        QCOMPARE(env.dialogs.texts().last(),
                 QStringLiteral("The level of Bob Stone's \"Test 1\" on RP.1 must be a whole "
                                "number from 1 to 4 (4 Exceeds, 3 Meets, 2 Approaching, 1 "
                                "Beginning): \"%1\" is not. Nothing was saved.")
                     .arg(S(refused)));
    }
    // Nor is a level pasted.
    sheet->edits->pasteAt(1, {rp1}, {{QStringLiteral("1")}});
    QVERIFY2(env.dialogs.texts().last().endsWith(
                 QStringLiteral("Bob Stone, Test 1: RP.1: \"1\": a level is typed into its cell, "
                                "not pasted")),
             qPrintable(env.dialogs.texts().last()));
    QCOMPARE(env.dialogs.texts().size(), 4);
    QCOMPARE(env.readFile(standardsFile()), typed);
    QCOMPARE(sheet->undoItem->text(), QStringLiteral("&Undo Level"));

    // Undone and redone, the file is as it was each time, and both views show it.
    const auto showing = [&](const char* cell, const char* level) {
        return model->text(0, rp1) == S(cell) && shown(levels, 0, 1) == S(level);
    };
    sheet->undoItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), none);
    QVERIFY(showing("4", "3.5"));
    sheet->redoItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), typed);
    QVERIFY(showing("2", "2.5"));

    // Delete clears it, the grade giving the level again, as a step of its own.
    grades->setCurrentIndex(sheet->view->gradeCell(0, rp1));
    sheet->deleteItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), none);
    QVERIFY(showing("4", "3.5"));
    QCOMPARE(sheet->undoItem->text(), QStringLiteral("&Undo Delete"));
    sheet->undoItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), typed);

    // A student whose files are refused takes no level; the columns stay open.
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  crlf(L({"\"Ann Lee\"", "\"Tom\"", "\"Tomab\""})));
    sheet->reload();
    const int tom = rowOf(model, QStringLiteral("Tom"));
    // Bob's grade of no master description went with him, and Other grades with it.
    const int tomsRp1 = model->standardColumnsOf(test).first();
    QVERIFY(sheet->view->tableColumns().contains(tomsRp1));
    QVERIFY(!(model->flags(model->index(tom, tomsRp1)) & Qt::ItemIsEditable));
    sheet->standardColumns->typeLevel(tom, tomsRp1, QStringLiteral("3"));
    QVERIFY2(env.dialogs.texts().last().startsWith(
                 QStringLiteral("The level of Tom's \"Test 1\" on RP.1 was not saved.")),
             qPrintable(env.dialogs.texts().last()));
    QCOMPARE(env.readFile(standardsFile()), typed);
}

void SheetStandardsTest::levelsOfOneEvidenceListAreOneStep() {
    TestEnv env;
    makeClass(env);
    const QByteArray none = env.readFile(standardsFile());
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->standards->standardsItem->trigger();
    QTableView* table = sheet->standards->view->levelTable;
    table->setCurrentIndex(sheet->standards->levels->index(0, 1));
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<StandardEvidenceDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->evidenceTable->item(0, StandardEvidenceDialog::LevelColumn)->setText(S("1"));
        dialog->evidenceTable->item(1, StandardEvidenceDialog::LevelColumn)->setText(S("2"));
        dialog->accept();
    });
    QTest::keyClick(table, Qt::Key_Return);
    const QByteArray typed = env.readFile(standardsFile());
    QCOMPARE(Standards::fromBytes(typed).typed.size(), 2);
    QCOMPARE(shown(sheet->standards->levels, 0, 1), QStringLiteral("1.5"));
    QCOMPARE(sheet->undoItem->text(), QStringLiteral("&Undo Levels"));

    sheet->undoItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), none);
    QCOMPARE(shown(sheet->standards->levels, 0, 1), QStringLiteral("3.5"));
    QVERIFY(!sheet->undoItem->isEnabled());
    sheet->redoItem->trigger();
    QCOMPARE(env.readFile(standardsFile()), typed);
    QCOMPARE(shown(sheet->standards->levels, 0, 1), QStringLiteral("1.5"));
}

void SheetStandardsTest::neededForIsOffWhereTheStandardsGiveTheLetter() {
    TestEnv env;
    makeClass(env);
    const QString classPath = Paths::classPath(className);
    GradingPolicy::Policy policy;
    GradingPolicy::write(classPath, policy, {}, {});
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QMenu* neededFor = sheet->columnChoices->neededForMenu;
    neededFor->findChild<QAction*>(QStringLiteral("neededFor2"))->trigger();
    QVERIFY(columnOf(sheet->model, QStringLiteral("Needed for B")) > 0);

    // Graded by the standards, the column goes and the letters say why they cannot be chosen.
    policy.mode = GradingPolicy::Mode::Standards;
    GradingPolicy::write(classPath, policy, {}, {});
    sheet->policyChanged(classPath);
    QCOMPARE(columnOf(sheet->model, QStringLiteral("Needed for B")), -1);
    QVERIFY(neededFor->menuAction()->isEnabled());
    QVERIFY(neededFor->findChild<QAction*>(QStringLiteral("neededOff"))->isChecked());
    const QString why = QStringLiteral("This class's grade and letter come from the levels on its "
                                       "standards, not from points, so no score still needed can "
                                       "be worked out.");
    QCOMPARE(neededFor->menuAction()->toolTip(), why);
    for (const char* letter : {"neededFor1", "neededFor2", "neededFor5"}) {
        const QAction* item = neededFor->findChild<QAction*>(S(letter));
        QVERIFY(!item->isEnabled());
        QCOMPARE(item->toolTip(), why);
        QCOMPARE(item->statusTip(), why);
    }

    // Graded by points again, they can be chosen.
    policy.mode = GradingPolicy::Mode::Points;
    GradingPolicy::write(classPath, policy, {}, {});
    sheet->policyChanged(classPath);
    QVERIFY(neededFor->findChild<QAction*>(QStringLiteral("neededFor2"))->isEnabled());
}

QTEST_MAIN(SheetStandardsTest)
#include "tst_sheet_standards.moc"
