/*
 * Drives the grading policy window the way a teacher would and checks what lands in the class's
 * policy file. Each test builds its own TestEnv holding the class "Math 7", with two students and
 * four graded descriptions. It opens the window through the roster's menu item, then edits the
 * tables with real keystrokes via the helpers below and reads the result back with
 * GradingPolicy::read. Tests share only the file-scope constants and the listener factory that
 * initTestCase registers once. Beyond the normal path, the suite covers blocked saves, unreadable
 * or locked files, keyboard reach, Escape and help.
 */
#include "drives.h"
#include "grading_policy.h"
#include "grading_policy_tables.h"
#include "grading_policy_window.h"
#include "help.h"
#include "probes.h"
#include "roster_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using GradingPolicy::Mark;
using GradingPolicy::Mode;

namespace {
// These are computed during static initialisation, before main and before any TestEnv exists, so
// every test uses the same class folder and policy path.
const QString className = QStringLiteral("Math 7");
const QString classPath = Paths::classPath(className);
const QString policyFile = GradingPolicy::path(classPath);
// Same order as the students file makeClass writes.
const QStringList students = {QStringLiteral("Ann Lee"), QStringLiteral("Ben Ode")};
// Same order and text as the master grades file, so tests can compare the description table's rows
// against this list directly.
const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Quiz 2"),
                                  QStringLiteral("Test"), QStringLiteral("Bonus")};

// A window that hears of saved policies, as the grade sheet does.
class PolicyListener : public TvWindow {
public:
    // Created by name through the factory registered in initTestCase, so env.show can open it like
    // any other window.
    PolicyListener() : TvWindow(QStringLiteral("policyListener"), Scope::Class) {}
    // Records each path it is told about; after one successful save,
    // editedPolicyIsSavedAndReadBack expects exactly one entry, classPath.
    void policyChanged(const QString& changed) override { told.append(changed); }
    QStringList told;
};

// Writes the class's students and master grades as quoted CRLF lines, then selects the class so
// the roster opens on it. The points 10, 10, 100 and 5 are what the description table must show.
void makeClass(TestEnv& env) {
    env.makeClasses({className});
    env.writeFile(Paths::studentsFile(classPath),
                  crlf({QStringLiteral("\"Ann Lee\""), QStringLiteral("\"Ben Ode\"")}));
    env.writeFile(Paths::masterGradesFile(classPath),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Quiz 2\",10"),
                        QStringLiteral("\"Test\",100"), QStringLiteral("\"Bonus\",5")}));
    TestEnv::selectClass(className);
}

// Goes through the roster's menu item rather than building the window, so the menu wiring is
// exercised too. Returns null if the roster cannot be shown or the window never becomes active,
// and callers QVERIFY the result.
GradingPolicyWindow* openFromRoster(TestEnv& env) {
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    roster->gradingPolicyItem->trigger();
    // The menu action does not hand back the window, so it is looked up in the registry by its id.
    auto* form = WindowRegistry::instance().find<GradingPolicyWindow>(WindowIds::GradingPolicy);
    // The cells are typed into: the window has the keyboard.
    if (form) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
    }
    return form;
}

// Types into a cell as the teacher does: the cell made current, the text typed, Enter.
void typeInto(QTableWidget* table, int row, int column, const QString& text) {
    // Focus must be on the table first, or F2 would go nowhere and no editor would open.
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    // F2 opens the cell's editor, which then takes focus; that is the only way to get hold of it
    // here.
    QWidget* editor = QApplication::focusWidget();
    // A failed QVERIFY in this helper returns from the helper only; the failure is still recorded
    // against the calling test.
    QVERIFY(editor && editor != table);
    // Selecting the old text makes the typed text replace it rather than join it. A spin box's
    // text is selected through its inner line edit.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->findChild<QLineEdit*>()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The table stores what Enter ends at the next turn of the event loop.
    QCoreApplication::processEvents();
}

// A combo box cannot be typed into reliably, so the item is picked by index after findText locates
// it; the category name is printed if it is missing from the list.
void chooseCategory(DescriptionRuleTable* table, int row, const QString& category) {
    table->setFocus();
    table->setCurrentCell(row, DescriptionRuleTable::CategoryColumn);
    QTest::keyClick(table, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    const int at = box->findText(category);
    QVERIFY2(at >= 0, qPrintable(category));
    box->setCurrentIndex(at);
    // Return commits the choice to the table, as it does for the line editors in typeInto.
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Space on the current cell toggles a check cell. Unlike the other helpers, nothing processes
// events afterwards; the tests read the state only at save.
void toggleWithSpace(QTableWidget* table, int row, int column) {
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_Space);
}

// Relies on the add button starting an edit of the new row's name, which is always the table's
// last row. An empty name types nothing and commits an empty name, which is how the "category
// without a name" case is built. An empty weight skips the weight column, which points mode hides.
void addCategory(GradingPolicyWindow* form, const QString& name, const QString& weight,
                 const QString& drop) {
    form->addCategoryButton->click();
    // The new row's name is being edited already.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int row = form->categoryTable->rowCount() - 1;
    if (!weight.isEmpty())
        typeInto(form->categoryTable, row, CategoryTable::WeightColumn, weight);
    typeInto(form->categoryTable, row, CategoryTable::DropColumn, drop);
}

// "A 90" a row, for comparing scales.
QStringList scale(const QList<GradingPolicy::LetterRow>& letters) {
    QStringList rows;
    for (const GradingPolicy::LetterRow& row : letters)
        rows.append(row.letter + QLatin1Char(' ') + QString::number(row.minimum));
    return rows;
}

// The data folder's lock, held as another program holds it.
class OtherProgramHolds {
public:
    explicit OtherProgramHolds(const QString& lockFile)
        : m_fd(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT, 0644)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~OtherProgramHolds() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying would close the one descriptor twice, so copies are forbidden.
    OtherProgramHolds(const OtherProgramHolds&) = delete;
    OtherProgramHolds& operator=(const OtherProgramHolds&) = delete;

private:
    int m_fd;
};

// Reads the class's file from disk, not from the window. A failed or absent read gives a default
// Policy, so later field checks fail by comparison instead of dereferencing nothing.
GradingPolicy::Policy storedPolicy() {
    const GradingPolicy::Loaded loaded = GradingPolicy::read(classPath);
    if (loaded.failure || !loaded.policy)
        return {};
    return *loaded.policy;
}

// A default policy carrying one mark, used to seed the file before the window opens so tests can
// see marks survive a save.
GradingPolicy::Policy policyWithMark(const QString& student, const QString& description,
                                     Mark mark) {
    GradingPolicy::Policy policy;
    policy.setMark(student, description, mark);
    return policy;
}
} // namespace

class GradingPolicyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromTheRosterMenuWithTheDefaultPolicy();
    void editedPolicyIsSavedAndReadBack();
    void descriptionsFollowTheirCategory();
    void warningsFollowTheControls();
    void policyWithProblemsIsNotSaved_data();
    void policyWithProblemsIsNotSaved();
    void unreadableFileIsReplacedOnlyWhenAgreed();
    void fileUnreadableSinceLoadIsNotOverwritten();
    void failureToWriteIsToldAndTheWindowStays();
    void everyControlIsReachedByTabAndAccessKey();
    void escapeClosesTheWindowButNotAnOpenEditor();
    void helpOpensThePageOfTheWindow();
};

void GradingPolicyWindowTest::initTestCase() {
    // Lets env.show<PolicyListener>(QStringLiteral("policyListener")) build the listener window in
    // the tests that need one.
    WindowRegistry::registerWindow(QStringLiteral("policyListener"),
                                   [] { return new PolicyListener; });
}

void GradingPolicyWindowTest::opensFromTheRosterMenuWithTheDefaultPolicy() {
    TestEnv env;
    makeClass(env);
    auto* roster = env.show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    // The new item comes after the roster's own items in its Menu.
    const QList<QAction*> items = roster->findChild<QMenu*>(QStringLiteral("menu"))->actions();
    // The item is found by its object name, because its text carries an access-key ampersand.
    const auto policyItem = std::find_if(items.begin(), items.end(), [](const QAction* item) {
        return item->objectName() == QStringLiteral("gradingPolicy");
    });
    // Not being first is checked before policyItem - 1 is dereferenced below.
    QVERIFY(policyItem != items.end() && policyItem != items.begin());
    QCOMPARE((*policyItem)->text(), QStringLiteral("Grading &Policy..."));
    QCOMPARE((*(policyItem - 1))->objectName(), QStringLiteral("importStudents"));

    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Grading Policy - Math 7"));
    // Laid out, it grows with its window to show long lists.
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QSize before = form->size();
    // A fixed-size window would refuse the resize, so an exact match shows the window really
    // grows.
    form->resize(before + QSize(200, 200));
    QCOMPARE(form->size(), before + QSize(200, 200));
    // With no policy file yet, opening raises no dialog.
    QVERIFY(env.dialogs.transcript().isEmpty());
    QVERIFY(form->pointsButton->isChecked());
    QVERIFY(form->leftOutButton->isChecked());
    QVERIFY(form->otherWeightBox->isHidden());
    QCOMPARE(form->categoryTable->rowCount(), 0);
    QCOMPARE(rows(form->descriptionTable), descriptions);
    QStringList points;
    QStringList categories;
    for (int row = 0; row < form->descriptionTable->rowCount(); ++row) {
        points.append(
            form->descriptionTable->item(row, DescriptionRuleTable::PointsColumn)->text());
        categories.append(
            form->descriptionTable->item(row, DescriptionRuleTable::CategoryColumn)->text());
    }
    QCOMPARE(points, (QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("100"),
                                  QStringLiteral("5")}));
    // All four descriptions start without a category.
    QCOMPARE(categories, QStringList(4, DescriptionRuleTable::noCategoryText()));
    QCOMPARE(form->letterTable->letters().size(), GradingPolicy::defaultLetterScale().size());
    // Opening alone never creates the file; only saving writes it.
    QVERIFY(!GradingPolicy::exists(classPath));

    // Weighted mode shows the weights and Other's weight; points mode hides them again.
    form->weightedButton->click();
    QVERIFY(!form->otherWeightBox->isHidden());
    QVERIFY(!form->categoryTable->isColumnHidden(CategoryTable::WeightColumn));
    form->pointsButton->click();
    QVERIFY(form->otherWeightBox->isHidden());
    QVERIFY(form->categoryTable->isColumnHidden(CategoryTable::WeightColumn));
}

void GradingPolicyWindowTest::editedPolicyIsSavedAndReadBack() {
    TestEnv env;
    makeClass(env);
    GradingPolicy::write(
        classPath,
        policyWithMark(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), Mark::Excused),
        students, descriptions);
    // The listener is open before the save, so it is there to be told of the change.
    auto* listener = env.show<PolicyListener>(QStringLiteral("policyListener"));
    QVERIFY(listener);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);

    form->weightedButton->click();
    addCategory(form, QStringLiteral("Quizzes"), QStringLiteral("40"), QStringLiteral("1"));
    addCategory(form, QStringLiteral("Tests"), QStringLiteral("50"), QStringLiteral("0"));
    // Renaming the first category after adding it means the descriptions must be assigned by its
    // new name, "Quiz".
    typeInto(form->categoryTable, 0, CategoryTable::NameColumn, QStringLiteral("Quiz"));
    // 40 + 50 + 10 puts the weights at 100 in total.
    form->otherWeightBox->setValue(10);
    chooseCategory(form->descriptionTable, 0, QStringLiteral("Quiz"));
    chooseCategory(form->descriptionTable, 1, QStringLiteral("Quiz"));
    chooseCategory(form->descriptionTable, 2, QStringLiteral("Tests"));
    toggleWithSpace(form->descriptionTable, 3, DescriptionRuleTable::ExtraCreditColumn);
    toggleWithSpace(form->descriptionTable, 2, DescriptionRuleTable::NeverDropColumn);
    form->countedZeroButton->click();
    typeInto(form->letterTable, 0, LetterScaleTable::LetterColumn, QStringLiteral("A+"));
    typeInto(form->letterTable, 0, LetterScaleTable::MinimumColumn, QStringLiteral("95"));

    // Meanwhile the grade sheet marks another cell: saving keeps what the file holds now.
    GradingPolicy::Policy meanwhile =
        policyWithMark(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), Mark::Excused);
    meanwhile.setMark(QStringLiteral("Ben Ode"), QStringLiteral("Test"), Mark::Missing);
    GradingPolicy::write(classPath, meanwhile, students, descriptions);

    // The QPointer goes null once the window object is deleted, which is how the test sees that a
    // successful save closes it.
    QPointer<GradingPolicyWindow> guard(form);
    form->saveButton->click();
    // No dialog at all means the save met neither problems nor warnings that needed an answer.
    QCOMPARE(env.dialogs.texts(), QStringList());
    TestEnv::flushUnloaded();
    QVERIFY(!guard);
    QCOMPARE(listener->told, QStringList{classPath});

    const GradingPolicy::Policy saved = storedPolicy();
    QCOMPARE(saved.mode, Mode::Weighted);
    QVERIFY(saved.ungradedCountsZero);
    QCOMPARE(saved.otherWeight, 10.0);
    QCOMPARE(saved.categories.size(), 2);
    QCOMPARE(saved.categories[0].name, QStringLiteral("Quiz"));
    QCOMPARE(saved.categories[0].weight, 40.0);
    QCOMPARE(saved.categories[0].dropLowest, 1);
    QCOMPARE(saved.categories[1].name, QStringLiteral("Tests"));
    QCOMPARE(saved.categories[1].weight, 50.0);
    QCOMPARE(saved.ruleOf(QStringLiteral("Quiz 1")).category, QStringLiteral("Quiz"));
    QCOMPARE(saved.ruleOf(QStringLiteral("Quiz 2")).category, QStringLiteral("Quiz"));
    QCOMPARE(saved.ruleOf(QStringLiteral("Test")).category, QStringLiteral("Tests"));
    QVERIFY(saved.ruleOf(QStringLiteral("Test")).neverDrop);
    QVERIFY(!saved.ruleOf(QStringLiteral("Test")).extraCredit);
    QVERIFY(saved.ruleOf(QStringLiteral("Bonus")).extraCredit);
    QVERIFY(saved.ruleOf(QStringLiteral("Bonus")).category.isEmpty());
    QCOMPARE(saved.letters.first().letter, QStringLiteral("A+"));
    QCOMPARE(saved.letters.first().minimum, 95.0);
    // Only the edited first row differs from the default scale; every other row is unchanged.
    QCOMPARE(scale(saved.letters).mid(1), scale(GradingPolicy::defaultLetterScale()).mid(1));
    QCOMPARE(saved.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1")), Mark::Excused);
    QCOMPARE(saved.markOf(QStringLiteral("Ben Ode"), QStringLiteral("Test")), Mark::Missing);

    // Opened again, the window shows what was saved.
    form = openFromRoster(env);
    QVERIFY(form);
    QCOMPARE(form->policy().categories.size(), 2);
    QVERIFY(form->weightedButton->isChecked());
    QVERIFY(form->countedZeroButton->isChecked());
    QCOMPARE(form->descriptionTable->ruleAt(2).category, QStringLiteral("Tests"));
    QCOMPARE(form->descriptionTable->item(2, DescriptionRuleTable::CategoryColumn)->text(),
             QStringLiteral("Tests"));
}

// A description keeps its category when the category is renamed, also through an empty name
// and a name another category has, and goes to none when it is removed.
void GradingPolicyWindowTest::descriptionsFollowTheirCategory() {
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    // Points mode is left on, so no weights are typed.
    addCategory(form, QStringLiteral("Quizzes"), QString(), QStringLiteral("0"));
    addCategory(form, QStringLiteral("Tests"), QString(), QStringLiteral("0"));
    chooseCategory(form->descriptionTable, 0, QStringLiteral("Quizzes"));
    chooseCategory(form->descriptionTable, 2, QStringLiteral("Tests"));
    const auto categoryOf = [form](int row) {
        return form->descriptionTable->ruleAt(row).category;
    };

    // Going through a blank name and then a duplicate of another category's name shows the link
    // follows the category row, not its text. Matching by name at the "Tests" step would have made
    // row 0 ambiguous.
    typeInto(form->categoryTable, 0, CategoryTable::NameColumn, QStringLiteral(" "));
    typeInto(form->categoryTable, 0, CategoryTable::NameColumn, QStringLiteral("Tests"));
    typeInto(form->categoryTable, 0, CategoryTable::NameColumn, QStringLiteral("Short quizzes"));
    QCOMPARE(categoryOf(0), QStringLiteral("Short quizzes"));
    QCOMPARE(form->descriptionTable->item(0, DescriptionRuleTable::CategoryColumn)->text(),
             QStringLiteral("Short quizzes"));
    QCOMPARE(categoryOf(2), QStringLiteral("Tests"));
    // Row 1 was never assigned and stays without a category throughout.
    QCOMPARE(categoryOf(1), QString());

    // Removal acts on the current row, so row 0 is made current first.
    form->categoryTable->setCurrentCell(0, CategoryTable::NameColumn);
    form->removeCategoryButton->click();
    QCOMPARE(form->categoryTable->rowCount(), 1);
    QCOMPARE(categoryOf(0), QString());
    QCOMPARE(form->descriptionTable->item(0, DescriptionRuleTable::CategoryColumn)->text(),
             DescriptionRuleTable::noCategoryText());
    // The remaining category moves up to row 0, yet the description that held it keeps it.
    QCOMPARE(categoryOf(2), QStringLiteral("Tests"));
}

void GradingPolicyWindowTest::warningsFollowTheControls() {
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    form->weightedButton->click();
    addCategory(form, QStringLiteral("Quizzes"), QStringLiteral("50"), QStringLiteral("0"));
    addCategory(form, QStringLiteral("Tests"), QStringLiteral("30"), QStringLiteral("0"));
    // Expected warnings come from the same GradingPolicy function the window is expected to use,
    // applied to the window's current policy. Weights of 50 and 30 plus Other's starting weight
    // must produce at least one.
    const QStringList expected =
        GradingPolicy::warningsAbout(form->policy(), form->descriptionTable->descriptions());
    QVERIFY(!expected.isEmpty());
    for (const QString& warning : expected)
        QVERIFY2(form->warningsLabel->text().contains(warning), qPrintable(warning));

    // Raising Other's weight to 20 brings the total to 100 and removes at least one warning. The
    // label must then equal the new list exactly, one warning per line, which shows it updates on
    // the value change alone.
    form->otherWeightBox->setValue(20);
    QVERIFY(GradingPolicy::warningsAbout(form->policy(), form->descriptionTable->descriptions())
                .size() < expected.size());
    QCOMPARE(form->warningsLabel->text(),
             GradingPolicy::warningsAbout(form->policy(), form->descriptionTable->descriptions())
                 .join(QLatin1Char('\n')));
}

void GradingPolicyWindowTest::policyWithProblemsIsNotSaved_data() {
    // An empty topMinimum leaves the letter scale untouched; any other value is typed as the first
    // letter's minimum.
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QString>("topMinimum");
    QTest::newRow("category without a name") << QString() << QStringLiteral("Tests") << QString();
    QTest::newRow("two of one name")
        << QStringLiteral("Tests") << QStringLiteral("Tests") << QString();
    QTest::newRow("named Other") << QStringLiteral("Other") << QStringLiteral("Tests") << QString();
    // A top minimum of 50 puts the first letter below a later one, which breaks highest-first
    // order while both category names stay valid.
    QTest::newRow("letters not highest first")
        << QStringLiteral("Quizzes") << QStringLiteral("Tests") << QStringLiteral("50");
}

void GradingPolicyWindowTest::policyWithProblemsIsNotSaved() {
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    QFETCH(QString, topMinimum);
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    addCategory(form, firstName, QString(), QStringLiteral("0"));
    addCategory(form, secondName, QString(), QStringLiteral("0"));
    if (!topMinimum.isEmpty())
        typeInto(form->letterTable, 0, LetterScaleTable::MinimumColumn, topMinimum);

    // Problems, unlike warnings, block saving. Each must show in the label and in the one
    // exclamation dialog, the file must stay absent, and the window must stay open.
    const QStringList problems = GradingPolicy::problemsWith(form->policy());
    QVERIFY(!problems.isEmpty());
    for (const QString& problem : problems)
        QVERIFY2(form->warningsLabel->text().contains(problem), qPrintable(problem));
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord told = env.dialogs.transcript().first();
    QVERIFY(told.text.startsWith(QStringLiteral("The grading policy was not saved")));
    for (const QString& problem : problems)
        QVERIFY2(told.text.contains(problem), qPrintable(problem));
    QCOMPARE(told.icon, MsgIcon::Exclamation);
    QVERIFY(!GradingPolicy::exists(classPath));
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
}

void GradingPolicyWindowTest::unreadableFileIsReplacedOnlyWhenAgreed() {
    TestEnv env;
    makeClass(env);
    // The file ends in CRLF like the class files written above, yet GradingPolicy::read rejects
    // it.
    const QByteArray unreadable("not a grading policy\r\n");
    env.writeFile(policyFile, unreadable);
    QVERIFY(GradingPolicy::read(classPath).failure);

    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    // Opening reports the unreadable file once, naming its path, and falls back to the default
    // points policy and letter scale.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.contains(policyFile));
    QVERIFY(form->pointsButton->isChecked());
    QCOMPARE(scale(form->letterTable->letters()), scale(GradingPolicy::defaultLetterScale()));

    env.dialogs.clear();
    // The scripted answer for the replace question; No must leave the unreadable bytes as they
    // were.
    env.dialogs.answerNo();
    form->weightedButton->click();
    // Weighted with no categories and Other at 100 makes a policy with a weight total of 100.
    form->otherWeightBox->setValue(100);
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord asked = env.dialogs.transcript().first();
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QVERIFY(asked.text.startsWith(QStringLiteral("The grading policy file could not be read")));
    QVERIFY(asked.text.endsWith(QStringLiteral("Replace it with this policy?")));
    QCOMPARE(env.readFile(policyFile), unreadable);

    env.dialogs.clear();
    env.dialogs.answerYes();
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    // The Yes/No question is the only dialog, and after Yes the file holds the new weighted
    // policy.
    QCOMPARE(env.dialogs.unscripted(), 0);
    QCOMPARE(storedPolicy().mode, Mode::Weighted);
    QCOMPARE(storedPolicy().otherWeight, 100.0);
}

void GradingPolicyWindowTest::fileUnreadableSinceLoadIsNotOverwritten() {
    TestEnv env;
    makeClass(env);
    // The window loads while no file exists, and the file becomes unreadable only afterwards.
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    const QByteArray unreadable("not a grading policy\r\n");
    env.writeFile(policyFile, unreadable);

    // The first save refuses without asking, since the window did not know the file was
    // unreadable. It reports "was not saved" and leaves the bytes intact.
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("was not saved")));
    QCOMPARE(env.readFile(policyFile), unreadable);
    // Saving again asks to replace it.
    env.dialogs.clear();
    env.dialogs.answerYes();
    // The second save asks Yes/No as in the previous test; after Yes the file reads back without
    // failure.
    form->saveButton->click();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QVERIFY(!GradingPolicy::read(classPath).failure);
}

// Another program works on the data folder all the while, so nothing can be written.
void GradingPolicyWindowTest::failureToWriteIsToldAndTheWindowStays() {
    TestEnv env;
    makeClass(env);
    GradingPolicy::write(
        classPath,
        policyWithMark(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), Mark::Missing),
        students, descriptions);
    // The exact bytes before the failed save, compared after it to show nothing was written, not
    // even partly.
    const QByteArray before = env.readFile(policyFile);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    form->weightedButton->click();
    {
        // The lock is held only inside this block and released before the checks below. save() is
        // called directly so its false result can be checked.
        const OtherProgramHolds dataFolder(env.host(Paths::dataFolderLock()));
        QVERIFY(!form->save());
    }
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord told = env.dialogs.transcript().first();
    // The message names the class, and its critical icon sets a write failure apart from the
    // exclamation used for policy problems.
    QVERIFY(told.text.startsWith(QStringLiteral("The grading policy of Math 7 was not saved")));
    QCOMPARE(told.icon, MsgIcon::Critical);
    QCOMPARE(env.readFile(policyFile), before);
    // The window stays open so the edits are not lost.
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
}

void GradingPolicyWindowTest::everyControlIsReachedByTabAndAccessKey() {
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    form->weightedButton->click();

    // Tab goes once round every control, the chosen one of each pair of radio buttons.
    const QList<QWidget*> expected = {
        form->weightedButton,       form->categoryTable,   form->addCategoryButton,
        form->removeCategoryButton, form->otherWeightBox,  form->descriptionTable,
        form->leftOutButton,        form->letterTable,     form->addLetterButton,
        form->removeLetterButton,   form->standardsButton, form->saveButton,
        form->cancelButton,         form->helpButton};
    form->weightedButton->setFocus();
    QList<QWidget*> reached = {QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    QCOMPARE(reached, expected);

    // Each access key reaches its control.
    const QList<std::pair<Qt::Key, QWidget*>> focused = {
        {Qt::Key_T, form->categoryTable},     {Qt::Key_G, form->otherWeightBox},
        {Qt::Key_D, form->descriptionTable},  {Qt::Key_E, form->letterTable},
        {Qt::Key_P, form->pointsButton},      {Qt::Key_B, form->byStandardsButton},
        {Qt::Key_Z, form->countedZeroButton}, {Qt::Key_W, form->weightedButton},
        {Qt::Key_L, form->leftOutButton}};
    for (const auto& [key, control] : focused) {
        QTest::keyClick(form, key, Qt::AltModifier);
        QVERIFY2(QApplication::focusWidget() == control, qPrintable(control->objectName()));
    }
    QVERIFY(form->leftOutButton->isChecked());
    QVERIFY(form->weightedButton->isChecked());

    // A button pressed by its access key clicks a moment later, as it shows itself pressed.
    QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form->categoryTable->rowCount(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(form->categoryTable->rowCount(), 0);
    const int letters = form->letterTable->rowCount();
    // A current letter row is set first for the add and remove letter buttons. Escape again ends
    // the editor that adding the letter row opened.
    form->letterTable->setCurrentCell(0, 0);
    QTest::keyClick(form, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(form->letterTable->rowCount(), letters + 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(form, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(form->letterTable->rowCount(), letters);
    // Removing rows by access key asked nothing.
    QCOMPARE(env.dialogs.transcript().size(), 0);

    // Saving by its access key keeps what is being typed into a cell.
    form->letterTable->setFocus();
    form->letterTable->setCurrentCell(0, LetterScaleTable::LetterColumn);
    // The editor is left open with "A+" uncommitted when Alt+S is pressed. The stored first letter
    // shows the pending edit was taken into the saved policy.
    QTest::keyClick(form->letterTable, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("A+"));
    QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
    // QTRY_VERIFY waits for the delayed click of the save button.
    QTRY_VERIFY(GradingPolicy::exists(classPath));
    QCOMPARE(storedPolicy().mode, Mode::Weighted);
    QCOMPARE(storedPolicy().letters.first().letter, QStringLiteral("A+"));
    // A successful save by access key closes the window.
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
}

void GradingPolicyWindowTest::escapeClosesTheWindowButNotAnOpenEditor() {
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    form->letterTable->setFocus();
    form->letterTable->setCurrentCell(0, LetterScaleTable::LetterColumn);
    QTest::keyClick(form->letterTable, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != form->letterTable);
    QTest::keyClicks(editor, QStringLiteral("Q"));
    // The first Escape only cancels the open editor. The typed "Q" is thrown away, the cell keeps
    // its letter "A", and the window stays open.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
    QCOMPARE(form->letterTable->item(0, 0)->text(), QStringLiteral("A"));

    // With no editor open, Escape closes the window without saving, so no file is created.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::GradingPolicy));
    QVERIFY(!GradingPolicy::exists(classPath));
}

void GradingPolicyWindowTest::helpOpensThePageOfTheWindow() {
    TestEnv env;
    makeClass(env);
    GradingPolicyWindow* form = openFromRoster(env);
    QVERIFY(form);
    // The help page must exist as a resource, or the page check below would pass on a name alone.
    QVERIFY(QFile::exists(QStringLiteral(":/help/GradingPolicyWindow.html")));
    form->helpButton->click();
    QCOMPARE(Help::currentPage(), QStringLiteral("GradingPolicyWindow"));
}

// Creates the application the widgets need and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GradingPolicyWindowTest)
#include "tst_grading_policy_window.moc"
