#include "formats.h"
#include "grade_sheet_standards.h"
#include "sheet_fixture.h"
#include "standards.h"
#include "standards_sheet_model.h"
#include "standards_sheet_view.h"
#include "window_registry.h"

#include <QAction>
#include <QApplication>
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
} // namespace

class SheetStandardsTest : public QObject {
    Q_OBJECT
private slots:
    void levelsAndStatisticsOfEachStandard();
    void enterOpensTheEvidenceWhereALevelIsTyped();
    void classWithoutStandardsHasNoView();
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
}

QTEST_MAIN(SheetStandardsTest)
#include "tst_sheet_standards.moc"
