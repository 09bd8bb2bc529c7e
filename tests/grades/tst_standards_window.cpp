/*
 * Drives the Standards window of one class the way a teacher would: through the roster, the
 * Grading Policy window and its Standards button. It then checks what the window shows and what
 * reaches the standards file. Each test builds a fresh TestEnv, lays out a one-student class with
 * two master grades through makeClass, and opens the window with openFromPolicy. Cell edits go
 * through typeInto, which opens a cell's editor with F2 and commits with Return, so the tables see
 * real editing. Results are read back with Standards::load, and messages through the env's dialog
 * transcript.
 */
#include "drives.h"
#include "grading_policy_window.h"
#include "help.h"
#include "roster_window.h"
#include "standards.h"
#include "standards_tables.h"
#include "standards_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {
const QString className = QStringLiteral("Math 7");
const QString classPath = Paths::classPath(className);
// Path of the class's standards file; tests check that it stays absent unless a save succeeds.
const QString standardsFile = Standards::path(classPath);
// Master grade descriptions in file order; the alignment table is expected to list one row for
// each, in this order.
const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Test")};

// Writes a class with one student whose master grades file holds Quiz 1 worth 10 and Test worth
// 100 as CRLF lines, then selects it so windows opened later act on it.
void makeClass(TestEnv& env) {
    env.makeClasses({className});
    env.writeFile(Paths::studentsFile(classPath), crlf({QStringLiteral("\"Ann Lee\"")}));
    env.writeFile(Paths::masterGradesFile(classPath),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test\",100")}));
    TestEnv::selectClass(className);
}

// The roster's Menu, Grading Policy..., then its Standards... button.
StandardsWindow* openFromPolicy(TestEnv& env) {
    // Each step returns null when its window is not found, so the caller's QVERIFY(form) fails at
    // once instead of dereferencing a null pointer.
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    roster->gradingPolicyItem->trigger();
    auto* policy = WindowRegistry::instance().find<GradingPolicyWindow>(WindowIds::GradingPolicy);
    if (!policy)
        return nullptr;
    policy->standardsButton->click();
    auto* form = WindowRegistry::instance().find<StandardsWindow>(WindowIds::Standards);
    // Key clicks such as Escape go to the active window, so the form is activated and waited for;
    // a window that never becomes active counts as not opened.
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
    }
    return form;
}

// Types into a cell as the teacher does: the cell made current, the text typed, Enter.
void typeInto(QTableWidget* table, int row, int column, const QString& text) {
    // The table needs the focus for F2 to open the cell's editor; the editor then takes the focus
    // and is found through focusWidget.
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != table);
    // Selecting the editor's current text makes the typed text replace it rather than join it; a
    // spin box keeps its text in an inner QLineEdit.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->findChild<QLineEdit*>()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    // Return commits the edit, and processEvents lets the window react, for example by updating
    // its warnings, before the next step runs.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void addStandard(StandardsWindow* form, const QString& code, const QString& description) {
    // The row made current by the Add button is taken as the new row, and its code and description
    // cells are filled in that order.
    form->addStandardButton->click();
    const int row = form->standardTable->currentRow();
    typeInto(form->standardTable, row, StandardTable::CodeColumn, code);
    typeInto(form->standardTable, row, StandardTable::DescriptionColumn, description);
}

void chooseMethod(StandardsWindow* form, const QString& name) {
    // findText gives -1 for a name the box lacks; the missing name is printed with the failure.
    const int at = form->methodBox->findText(name);
    QVERIFY2(at >= 0, qPrintable(name));
    form->methodBox->setCurrentIndex(at);
}
} // namespace

class StandardsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheGradingPolicyWindowWithTheDefaults();
    void editedStandardsAreSavedKeepingTypedLevels();
    void standardsWithProblemsAreNotSaved();
    void unreadableFileIsReplacedOnlyWhenAgreed();
    void policyChoosesTheStandardsMark();
};

// With no standards file, opening shows no message, an empty standard list and defaults
// everywhere, and Escape then closes the window without creating the file.
void StandardsWindowTest::opensFromTheGradingPolicyWindowWithTheDefaults() {
    TestEnv env;
    makeClass(env);
    StandardsWindow* form = openFromPolicy(env);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Standards - Math 7"));
    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(form->standardTable->rowCount(), 0);
    QCOMPARE(form->alignmentTable->rowCount(), descriptions.size());
    for (int row = 0; row < descriptions.size(); ++row)
        QCOMPARE(form->alignmentTable->item(row, AlignmentTable::DescriptionColumn)->text(),
                 descriptions[row]);
    QCOMPARE(form->scaleTable->levels(), Standards::defaultLevels());
    QCOMPARE(form->bandTable->bands(), Standards::defaultBands());
    QCOMPARE(form->markBandTable->bands(), Standards::defaultMarkBands());
    QVERIFY(!form->markRuleBox->isChecked());
    QVERIFY(!form->ruleLetterEdit->isEnabled());
    QCOMPARE(form->masteryBox->value(), 3);
    QCOMPARE(form->methodBox->currentText(), QStringLiteral("Mean"));
    // The weight and n belong to methods of their own.
    QVERIFY(!form->weightBox->isEnabled());
    QVERIFY(!form->timesBox->isEnabled());
    // Choosing Decaying average enables its weight, which starts at 65.
    chooseMethod(form, QStringLiteral("Decaying average"));
    QVERIFY(form->weightBox->isEnabled());
    QCOMPARE(form->weightBox->value(), 65);
    QVERIFY(form->warningsLabel->text().contains(QStringLiteral("no standards yet")));

    // The help page must be present in the resources; the help button then opens it by the
    // window's name.
    QVERIFY(QFile::exists(QStringLiteral(":/help/StandardsWindow.html")));
    form->helpButton->click();
    QCOMPARE(Help::currentPage(), QStringLiteral("StandardsWindow"));
    // Escape unloads the window without saving, so no standards file appears.
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::Standards));
    QVERIFY(!env.fileExists(standardsFile));
}

void StandardsWindowTest::editedStandardsAreSavedKeepingTypedLevels() {
    TestEnv env;
    makeClass(env);
    // A level typed in the sheet before the window opened, and one typed while it is open.
    Standards::Settings before;
    before.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")}};
    before.typed.insert({QStringLiteral("Ann Lee"), QStringLiteral("Test"), QStringLiteral("RP.1")},
                        2);
    // Written before opening, so the window loads standard RP.1 and the first typed level.
    Standards::write(classPath, before);
    StandardsWindow* form = openFromPolicy(env);
    QVERIFY(form);
    QCOMPARE(form->standardTable->standards(), before.standards);
    // A second typed level is stored while the window is open; the window never loaded it, yet the
    // save below must keep it.
    before.typed.insert(
        {QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), QStringLiteral("RP.1")}, 4);
    Standards::write(classPath, before);

    // Adds RP.2, aligns Quiz 1 to both standards and Test to RP.2, then changes the method,
    // mastery, a band, the scale word, a mark band and the mark rule.
    addStandard(form, QStringLiteral("RP.2"), QStringLiteral("Proportions"));
    typeInto(form->alignmentTable, 0, AlignmentTable::StandardsColumn,
             QStringLiteral("RP.1, RP.2"));
    typeInto(form->alignmentTable, 1, AlignmentTable::StandardsColumn, QStringLiteral("RP.2"));
    chooseMethod(form, QStringLiteral("Mastery n times"));
    form->timesBox->setValue(2);
    form->masteryBox->setValue(4);
    typeInto(form->bandTable, 1, BandTable::MinimumColumn, QStringLiteral("80"));
    form->missingBox->setChecked(true);
    typeInto(form->scaleTable, 0, ScaleTable::WordColumn, QStringLiteral("Advanced"));
    typeInto(form->markBandTable, 0, MarkBandTable::MinimumColumn, QStringLiteral("3.5"));
    typeInto(form->markBandTable, 0, MarkBandTable::LetterColumn, QStringLiteral("A+"));
    form->markRuleBox->setChecked(true);
    QVERIFY(form->ruleLevelBox->isEnabled());
    form->ruleLetterEdit->setText(QStringLiteral("A+"));
    form->ruleLevelBox->setValue(2);
    // A warning containing Cannot would block the save, so the label's text is printed on failure.
    QVERIFY2(!form->warningsLabel->text().contains(QStringLiteral("Cannot")),
             qPrintable(form->warningsLabel->text()));
    // A valid save closes the window without any message.
    form->saveButton->click();
    QVERIFY(env.dialogs.transcript().isEmpty());
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::Standards));

    const Standards::Loaded loaded = Standards::load(classPath);
    QVERIFY(loaded.settings);
    const Standards::Settings& saved = *loaded.settings;
    QCOMPARE(saved.standards.size(), 2);
    QCOMPARE(saved.standards[1].code, QStringLiteral("RP.2"));
    QCOMPARE(saved.standards[1].description, QStringLiteral("Proportions"));
    QCOMPARE(saved.alignments.value(QStringLiteral("Quiz 1")),
             (QStringList{QStringLiteral("RP.1"), QStringLiteral("RP.2")}));
    QCOMPARE(saved.alignments.value(QStringLiteral("Test")), QStringList{QStringLiteral("RP.2")});
    QCOMPARE(saved.choice.method, StandardLevels::Method::TimesAtMastery);
    QCOMPARE(saved.choice.times, 2);
    QCOMPARE(saved.mastery, 4);
    QCOMPARE(saved.bands[1].minimum, 80.0);
    QVERIFY(saved.missingGivesLowest);
    QCOMPARE(saved.levels.first().word, QStringLiteral("Advanced"));
    // Both typed levels survive: the one loaded at opening and the one written while the window
    // was open.
    QCOMPARE(saved.typed, before.typed);
    // The first mark band takes the typed minimum 3.5 and letter A+, while its other value stays
    // 90.
    QCOMPARE(saved.markBands.first(), (Standards::MarkBand{3.5, 90, QStringLiteral("A+")}));
    QVERIFY(saved.markRule == (Standards::MarkRule{QStringLiteral("A+"), 2}));
}

// Three problems: two standards share the code RP.1, Test is aligned to G.1, which is no standard,
// and two bands overlap.
void StandardsWindowTest::standardsWithProblemsAreNotSaved() {
    TestEnv env;
    makeClass(env);
    StandardsWindow* form = openFromPolicy(env);
    QVERIFY(form);
    addStandard(form, QStringLiteral("RP.1"), QStringLiteral("Ratios"));
    addStandard(form, QStringLiteral("RP.1"), QStringLiteral("Again"));
    typeInto(form->alignmentTable, 1, AlignmentTable::StandardsColumn, QStringLiteral("G.1"));
    // 75% and 75%: two bands overlap.
    typeInto(form->bandTable, 2, BandTable::MinimumColumn, QStringLiteral("75"));

    // problemsWith works on the window's current settings; each of its messages must appear both
    // in the warnings label and in the one dialog the save shows.
    const QStringList problems = Standards::problemsWith(form->settings());
    QCOMPARE(problems.size(), 3);
    for (const QString& problem : problems)
        QVERIFY2(form->warningsLabel->text().contains(problem), qPrintable(problem));
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord told = env.dialogs.transcript().first();
    QVERIFY(told.text.startsWith(QStringLiteral("The standards were not saved")));
    for (const QString& problem : problems)
        QVERIFY2(told.text.contains(problem), qPrintable(problem));
    // Nothing is written, and the window stays loaded with the edits still in it.
    QVERIFY(!env.fileExists(standardsFile));
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::Standards));
}

void StandardsWindowTest::unreadableFileIsReplacedOnlyWhenAgreed() {
    TestEnv env;
    makeClass(env);
    const QByteArray unreadable("not standards\r\n");
    // A file that does not parse is reported when the window opens, by its path, and the defaults
    // are shown in its place.
    env.writeFile(standardsFile, unreadable);
    StandardsWindow* form = openFromPolicy(env);
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.contains(standardsFile));
    QCOMPARE(form->scaleTable->levels(), Standards::defaultLevels());

    env.dialogs.clear();
    // The scripted No answers the replace question asked by the next save.
    env.dialogs.answerNo();
    addStandard(form, QStringLiteral("RP.1"), QStringLiteral("Ratios"));
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QVERIFY(env.dialogs.transcript().first().text.endsWith(
        QStringLiteral("Replace it with these standards?")));
    // Answering No leaves the file byte for byte as it was.
    QCOMPARE(env.readFile(standardsFile), unreadable);

    env.dialogs.clear();
    env.dialogs.answerYes();
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    // unscripted at 0 means the only dialog, the replace question, was answered by the script.
    QCOMPARE(env.dialogs.unscripted(), 0);
    const Standards::Loaded loaded = Standards::load(classPath);
    QVERIFY(loaded.settings);
    QCOMPARE(loaded.settings->standards.first().code, QStringLiteral("RP.1"));
}

// The Grading Policy window's third way of working the grade out: the report card's mark of the
// standards, the points worked out beside it without weights.
void StandardsWindowTest::policyChoosesTheStandardsMark() {
    TestEnv env;
    makeClass(env);
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    roster->gradingPolicyItem->trigger();
    auto* form = WindowRegistry::instance().find<GradingPolicyWindow>(WindowIds::GradingPolicy);
    QVERIFY(form);
    form->byStandardsButton->click();
    // Saving with no message, then flushUnloaded so the closed window is gone, lets
    // GradingPolicy::read see the stored mode.
    QVERIFY(form->otherWeightBox->isHidden());
    form->saveButton->click();
    QCOMPARE(env.dialogs.texts(), QStringList());
    TestEnv::flushUnloaded();
    QCOMPARE(GradingPolicy::read(classPath).policy->mode, GradingPolicy::Mode::Standards);

    // Reopened, the window reads the stored mode back and checks its by-standards button instead
    // of the points button.
    roster->gradingPolicyItem->trigger();
    form = WindowRegistry::instance().find<GradingPolicyWindow>(WindowIds::GradingPolicy);
    QVERIFY(form);
    QVERIFY(form->byStandardsButton->isChecked());
    QVERIFY(!form->pointsButton->isChecked());
}

QTEST_MAIN(StandardsWindowTest)
#include "tst_standards_window.moc"
