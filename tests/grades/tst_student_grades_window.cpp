/*
 * Tests the window that shows one student's grades in one class beside the class's master grades
 * and lets the teacher add, delete and total them. Each test calls open, which writes the master
 * grades file and the student's grade file as CRLF quoted records, or leaves either missing. It
 * then selects the class and student and shows the window named Students. The window is driven by
 * clicks, keys and menu actions, and the checks read the dialog transcript, the files on disk and
 * the window's lists and labels. Data-driven tests pair a _data function of named rows with a body
 * that fetches its columns.
 */
#include "drives.h"
#include "probes.h"
#include "student_grades_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

namespace {
const QString className = QStringLiteral("Math 7");
// Every test opens the window for this class and student unless it picks another one itself.
const QString student = QStringLiteral("Ann Lee");

QString classPath() {
    return Paths::classPath(className);
}
QString masterFile() {
    return Paths::masterGradesFile(classPath());
}
// Defaults to the opened student; actsOnTheStudentItWasLoadedFor passes another name to check that
// no file is made for that student.
QString gradeFile(const QString& name = student) {
    return Paths::gradeFile(classPath(), name);
}

QString selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QStringLiteral("<none>") : items.first()->text();
}

// Cuts the control's rectangle out of an image of the window's client area; geometry is relative
// to the parent, so the image must share that origin. Converting to RGB32 gives printed and shown
// images the same format, so they compare equal when their pixels do.
QImage region(const QImage& image, const QWidget* control) {
    return image.copy(control->geometry()).convertToFormat(QImage::Format_RGB32);
}

// True when every pixel matches the top-left one, as in a blank area; an empty image also gives
// true.
bool allOneColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// The next control that Tab reaches.
const QByteArray twoMasters =
    crlf({QStringLiteral("\"Quiz 1\",100"), QStringLiteral("\"Test\",100")});
// Expected dialogs shared by several tests.
const DialogRecord missingScores = msg(QStringLiteral("Missing scores"), MsgIcon::Critical);
const DialogRecord scoresNumber =
    msg(QStringLiteral("Scores must only be a number"), MsgIcon::Critical);
const DialogRecord selectDescription = msg(QStringLiteral("Please select a description!"));
} // namespace

class StudentGradesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void newClassSaysMissingScoresThenError();
    void loadShowsTotalsAndPercentage_data();
    void loadShowsTotalsAndPercentage();
    void keypadAppendsDigits();
    void addGradeStoresAndReadsListsOnce();
    void addGradeOfZeroShowsMessagesTwice();
    void halvesGoToEvenAtEveryAddition();
    void addGradeRefusedWhenButtonCannotCountMasterTotal();
    void addGradeChecks_data();
    void addGradeChecks();
    void addGradeByPrompt_data();
    void addGradeByPrompt();
    void deleteGrade_data();
    void deleteGrade();
    void modifyMasterTotalIsATryOut();
    void modifyMasterTotalRefuses_data();
    void modifyMasterTotalRefuses();
    void modifyMasterTotalNeedsStudentTotal();
    void printLeavesOutButtons();
    void printerFailureShowsButtonsAgain();
    void exitButtonClosesWindowMenuEndsProgram();
    void actsOnTheStudentItWasLoadedFor();
    void keyboardChoosesAssignmentThenGrade();
    void altAAlwaysAddsGrade();
    void enterInGradeBoxAddsGrade();
    void captionsAndValuesReadInFull();

private:
    StudentGradesWindow* open(TestEnv& env, const QByteArray& master, const QByteArray& grades);
};

// Opens the window for Ann Lee of Math 7; a null QByteArray leaves that file missing.
StudentGradesWindow* StudentGradesWindowTest::open(TestEnv& env, const QByteArray& master,
                                                   const QByteArray& grades) {
    // A null QByteArray leaves a file missing, while QByteArray("") writes an empty one, and the
    // window loads the two cases differently.
    env.makeClasses({className});
    if (!master.isNull())
        env.writeFile(masterFile(), master);
    if (!grades.isNull())
        env.writeFile(gradeFile(), grades);
    env.selectClass(className);
    env.selectStudent(student);
    // The window's load step may show dialogs before the window becomes visible.
    return env.show<StudentGradesWindow>(QStringLiteral("Students"));
}

// With neither file present, loading shows Missing scores and then Error!, both before the window
// appears, and the totals stay at 0.
void StudentGradesWindowTest::newClassSaysMissingScoresThenError() {
    TestEnv env;
    bool shownBeforeWindow = true;
    // Runs as each dialog is shown and records whether the Students window already existed but was
    // still hidden, meaning the dialog came from the load step.
    env.dialogs.whileShown = [&](const DialogRecord&) {
        const TvWindow* window = WindowRegistry::instance().find(QStringLiteral("Students"));
        shownBeforeWindow = shownBeforeWindow && window && !window->isVisible();
    };
    auto* form = open(env, QByteArray(), QByteArray());
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{missingScores, msg(QStringLiteral("Error!"))}));
    QVERIFY(shownBeforeWindow);
    QVERIFY(form->isVisible());
    // Afterwards both files read back empty.
    QCOMPARE(env.readFile(masterFile()), QByteArray());
    QCOMPARE(env.readFile(gradeFile()), QByteArray());
    // The date label shows the test clock's time in month/day/year form with a 12-hour clock.
    QCOMPARE(form->dateLabel->text(), QStringLiteral("6/24/2005 3:04:05 PM"));
    QCOMPARE(form->classNameLabel->text(), className);
    QCOMPARE(form->studentNameLabel->text(), student);
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("0"));
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("0"));
    // The percentage label stays Label13 rather than a number, and the grade box holds a single
    // blank.
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("Label13"));
    QCOMPARE(form->gradeBox->text(), QStringLiteral(" "));
}

void StudentGradesWindowTest::loadShowsTotalsAndPercentage_data() {
    QTest::addColumn<QByteArray>("master");
    QTest::addColumn<QByteArray>("grades");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QStringList>("gradeRows");
    QTest::addColumn<int>("masterRows");
    QTest::addColumn<QString>("studentTotal");
    QTest::addColumn<QString>("masterTotal");
    QTest::addColumn<QString>("percentage");

    // 85 + 84.5 = 169.5 is shown as 170, and 170 of 100 + 100 gives 85.00%. The grade list keeps
    // each grade's stored text, including the leading blank.
    QTest::newRow("two grades") << twoMasters
                                << crlf({QStringLiteral("\"Quiz 1\",\" 85\""),
                                         QStringLiteral("\"Test\",\"84.5\"")})
                                << QList<DialogRecord>{}
                                << QStringList{QStringLiteral(" 85"), QStringLiteral("84.5")} << 2
                                << QStringLiteral("170") << QStringLiteral("200")
                                << QStringLiteral("85.00%");
    // With no grade file the load shows Missing scores and no grade rows, and 0 of 200 gives
    // 0.00%.
    QTest::newRow("new student") << twoMasters << QByteArray() << QList<DialogRecord>{missingScores}
                                 << QStringList{} << 2 << QStringLiteral("0")
                                 << QStringLiteral("200") << QStringLiteral("0.00%");
    // -10 of 200 gives -5.00%.
    QTest::newRow("negative without parentheses")
        << twoMasters << crlf({QStringLiteral("\"Test\",\"-10\"")}) << QList<DialogRecord>{}
        << QStringList{QStringLiteral("-10")} << 2 << QStringLiteral("-10") << QStringLiteral("200")
        << QStringLiteral("-5.00%");
    // 30000 + 30000 = 60000 is beyond 32767, yet the load counts it; 15000 of 60000 gives 25.00%.
    QTest::newRow("master total beyond 16 bits")
        << crlf({QStringLiteral("\"Term\",30000"), QStringLiteral("\"Exam\",30000")})
        << crlf({QStringLiteral("\"Term\",\"15000\"")}) << QList<DialogRecord>{}
        << QStringList{QStringLiteral("15000")} << 2 << QStringLiteral("15000")
        << QStringLiteral("60000") << QStringLiteral("25.00%");
    // A grade that is no number stops the load at its record: it is shown, nothing after it.
    QTest::newRow("grade that is no number")
        << twoMasters
        << crlf({QStringLiteral("\"Quiz 1\",\"A\""), QStringLiteral("\"Test\",\"90\"")})
        << QList<DialogRecord>{msg(QStringLiteral("Error!"))} << QStringList{QStringLiteral("A")}
        << 0 << QStringLiteral("Label3") << QStringLiteral("Label6") << QStringLiteral("Label13");
}

// Checks the load's dialogs, and that the grade descriptions match the grades and the master
// points match the master descriptions in count.
void StudentGradesWindowTest::loadShowsTotalsAndPercentage() {
    QFETCH(QByteArray, master);
    QFETCH(QByteArray, grades);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QStringList, gradeRows);
    QFETCH(int, masterRows);
    QFETCH(QString, studentTotal);
    QFETCH(QString, masterTotal);
    QFETCH(QString, percentage);

    TestEnv env;
    auto* form = open(env, master, grades);
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(rows(form->gradeList), gradeRows);
    QCOMPARE(form->gradeDescriptionList->count(), gradeRows.size());
    QCOMPARE(form->masterDescriptionList->count(), masterRows);
    QCOMPARE(form->masterPointsList->count(), masterRows);
    QCOMPARE(form->studentTotalLabel->text(), studentTotal);
    QCOMPARE(form->totalPossibleLabel->text(), masterTotal);
    QCOMPARE(form->percentageLabel->text(), percentage);
}

void StudentGradesWindowTest::keypadAppendsDigits() {
    TestEnv env;
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Quiz 1\",\" 90\"")}));
    QVERIFY(form);
    // The keys run in the same order as digits, so keys[i] must carry the accessible name
    // digits[i]; StrongFocus lets each key take the focus by Tab and by click.
    const QList<ClickableLabel*> keys = {
        form->digitKey1, form->digitKey2, form->digitKey3, form->digitKey4, form->digitKey5,
        form->digitKey6, form->digitKey7, form->digitKey8, form->digitKey9, form->digitKey0};
    const QString digits = QStringLiteral("1234567890");
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(keys[i]->accessibleName(), QString(digits[i]));
        QCOMPARE(keys[i]->focusPolicy(), Qt::StrongFocus);
    }
    // The box starts as a single blank from the load and each key appends its digit: " ", then "
    // 8", then " 85".
    QTest::mouseClick(form->digitKey8, Qt::LeftButton);
    QTest::mouseClick(form->digitKey5, Qt::LeftButton);
    QCOMPARE(form->gradeBox->text(), QStringLiteral(" 85"));
    // Keyboard users see which key has the focus, and press it with Space.
    QApplication::setActiveWindow(form);
    form->digitKey9->setFocus(Qt::TabFocusReason);
    const QImage unfocused = form->digitKey0->grab().toImage();
    form->digitKey0->setFocus(Qt::TabFocusReason);
    QVERIFY(form->digitKey0->grab().toImage() != unfocused);
    // Space on the focused key appends 0, giving " 850".
    QTest::keyClick(form->digitKey0, Qt::Key_Space);
    QCOMPARE(form->gradeBox->text(), QStringLiteral(" 850"));
}

void StudentGradesWindowTest::addGradeStoresAndReadsListsOnce() {
    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\" 90\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    // 90 of 200 before the addition.
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("45.00%"));
    // Moving the clock on by one minute shows that the addition refreshes the date label.
    env.clock.time = env.clock.time.addSecs(60);
    form->masterDescriptionList->setCurrentRow(1);
    QTest::mouseClick(form->digitKey8, Qt::LeftButton);
    QTest::mouseClick(form->digitKey5, Qt::LeftButton);
    // Adds 85 for Test, the selected row 1.
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);

    QVERIFY(env.dialogs.transcript().isEmpty());
    // The record is appended with the box's text quoted and its leading blank kept.
    QCOMPARE(env.readFile(gradeFile()), before + QByteArray("\"Test\",\" 85\"\r\n"));
    // After the addition each list holds its rows once, the master selection is cleared and the
    // box is emptied.
    QCOMPARE(rows(form->masterDescriptionList),
             (QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test")}));
    QCOMPARE(rows(form->masterPointsList),
             (QStringList{QStringLiteral("100"), QStringLiteral("100")}));
    QCOMPARE(rows(form->gradeDescriptionList),
             (QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test")}));
    QCOMPARE(rows(form->gradeList), (QStringList{QStringLiteral(" 90"), QStringLiteral(" 85")}));
    QCOMPARE(selected(form->masterDescriptionList), QStringLiteral("<none>"));
    QCOMPARE(form->gradeBox->text(), QString());
    // 90 + 85 = 175 of 200 gives 87.50%.
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("175"));
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("200"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("87.50%"));
    QCOMPARE(form->dateLabel->text(), QStringLiteral("6/24/2005 3:05:05 PM"));
    // After a stored grade the box is empty, so the keys make a grade without the blank.
    QTest::mouseClick(form->digitKey8, Qt::LeftButton);
    QTest::mouseClick(form->digitKey5, Qt::LeftButton);
    QCOMPARE(form->gradeBox->text(), QStringLiteral("85"));
}

void StudentGradesWindowTest::addGradeOfZeroShowsMessagesTwice() {
    TestEnv env;
    // The grade file exists but is empty, so loading shows Missing scores, which is cleared next.
    auto* form = open(env, twoMasters, QByteArray(""));
    QVERIFY(form);
    env.dialogs.clear();
    QList<int> masterRowsBeneath;
    // Records the master row count at the moment each dialog is shown.
    env.dialogs.whileShown = [&](const DialogRecord&) {
        masterRowsBeneath.append(form->masterDescriptionList->count());
    };
    form->masterDescriptionList->setCurrentRow(0);
    form->gradeBox->setText(QStringLiteral("0"));
    // A grade of 0 leaves the student total at 0, and Missing scores comes twice during the
    // addition.
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript(), (QList<DialogRecord>{missingScores, missingScores}));
    // The first load step runs on the filled window, so its rows stand twice beneath the box.
    QCOMPARE(masterRowsBeneath, (QList<int>{4, 2}));
    // The grade is stored quoted as typed, and afterwards the master list holds its two rows once.
    QCOMPARE(env.readFile(gradeFile()), QByteArray("\"Quiz 1\",\"0\"\r\n"));
    QCOMPARE(form->masterDescriptionList->count(), 2);
    QCOMPARE(rows(form->gradeList), QStringList{QStringLiteral("0")});
    // 0 of 200 gives 0.00%.
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("0.00%"));
}

void StudentGradesWindowTest::halvesGoToEvenAtEveryAddition() {
    TestEnv env;
    auto* form = open(env, twoMasters, QByteArray(""));
    QVERIFY(form);
    env.dialogs.clear();
    // 85.5 alone is shown as 86, the even neighbour; with 84.5 added the total is shown as 170,
    // and 170 of 200 gives 85.00%.
    form->masterDescriptionList->setCurrentRow(0);
    form->gradeBox->setText(QStringLiteral("85.5"));
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("86"));
    form->masterDescriptionList->setCurrentRow(1);
    form->gradeBox->setText(QStringLiteral("84.5"));
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("170"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("85.00%"));
    QVERIFY(env.dialogs.transcript().isEmpty());
    // Both grades are stored exactly as typed, halves included.
    QCOMPARE(env.readFile(gradeFile()), QByteArray("\"Quiz 1\",\"85.5\"\r\n\"Test\",\"84.5\"\r\n"));
}

// Points possible beyond what the button's recount can hold refuse the grade before it is
// stored, instead of storing it and then failing.
void StudentGradesWindowTest::addGradeRefusedWhenButtonCannotCountMasterTotal() {
    TestEnv env;
    // The load step counts this master total in 32 bits, the button's recount in 16.
    const QByteArray before = crlf({QStringLiteral("\"Test\",\"100\"")});
    // Master points 40000 + 10 = 40010, past 32767; 100 of 40010 is just under 0.25%, shown as
    // 0.25%.
    auto* form =
        open(env, crlf({QStringLiteral("\"Test\",40000"), QStringLiteral("\"Quiz\",10")}), before);
    QVERIFY(form);
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("40010"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("0.25%"));
    // Adding 8 for Quiz is refused with one critical message saying it was not stored.
    form->masterDescriptionList->setCurrentRow(1);
    form->gradeBox->setText(QStringLiteral("8"));
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("was not stored")));
    // The file is unchanged, the window stays loaded and the box still holds 8.
    QCOMPARE(env.readFile(gradeFile()), before);
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("Students")));
    QCOMPARE(form->gradeBox->text(), QStringLiteral("8"));
}

void StudentGradesWindowTest::addGradeChecks_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QString>("boxAfter");

    // " " is the box as loaded, before any key is pressed; it gives Missing Grade! whether or not
    // a description is selected.
    QTest::newRow("no key pressed, no description")
        << QStringLiteral(" ") << -1 << QList<DialogRecord>{msg(QStringLiteral("Missing Grade!"))}
        << QStringLiteral(" ");
    QTest::newRow("no key pressed, description")
        << QStringLiteral(" ") << 0 << QList<DialogRecord>{msg(QStringLiteral("Missing Grade!"))}
        << QStringLiteral(" ");
    // An emptied box first asks for a description, and only when one is selected asks for the
    // grade.
    QTest::newRow("box emptied, no description")
        << QString() << -1 << QList<DialogRecord>{selectDescription} << QString();
    QTest::newRow("box emptied, description")
        << QString() << 0 << QList<DialogRecord>{msg(QStringLiteral("Please enter grade!"))}
        << QString();
    // 8a and a trailing quote are not numbers; the box keeps what was typed.
    QTest::newRow("no number") << QStringLiteral("8a") << 0 << QList<DialogRecord>{scoresNumber}
                               << QStringLiteral("8a");
    QTest::newRow("quote is no number")
        << QStringLiteral("9\"") << 0 << QList<DialogRecord>{scoresNumber} << QStringLiteral("9\"");
    // 90 already stored plus 32700 gives 32790, past 32767, so the grade is refused.
    QTest::newRow("total out of range")
        << QStringLiteral("32700") << 0
        << QList<DialogRecord>{msg(
               QStringLiteral("With this grade the student's total points would lie outside "
                              "-32768 to 32767, which Tallivox cannot count. The grade was not "
                              "stored."),
               MsgIcon::Critical)}
        << QStringLiteral("32700");
}

void StudentGradesWindowTest::addGradeChecks() {
    QFETCH(QString, box);
    QFETCH(int, row);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QString, boxAfter);

    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\" 90\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    // Row -1 leaves the master list with no selection.
    form->gradeBox->setText(box);
    if (row >= 0)
        form->masterDescriptionList->setCurrentRow(row);
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript(), dialogs);
    // No case stores anything, and the student total stays at the loaded 90.
    QCOMPARE(env.readFile(gradeFile()), before);
    QCOMPARE(form->gradeBox->text(), boxAfter);
    // Whatever happened, every list holds its rows once.
    QCOMPARE(form->masterDescriptionList->count(), 2);
    QCOMPARE(form->masterPointsList->count(), 2);
    QCOMPARE(rows(form->gradeList), QStringList{QStringLiteral(" 90")});
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("90"));
}

void StudentGradesWindowTest::addGradeByPrompt_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QString>("total");

    // The Add Grade menu item asks for the grade in this prompt; the 77 in the grade box is not
    // used.
    const DialogRecord enterGrade =
        prompt(QStringLiteral("Enter Grade for Student"), QStringLiteral("Grades"));
    // The typed text is stored as is, trailing blank included, and 80 + 92 = 172.
    QTest::newRow("stored as typed")
        << 1 << QStringLiteral("92 ") << QList<DialogRecord>{enterGrade}
        << QByteArray("\"Test\",\"92 \"\r\n") << QStringLiteral("172");
    // A null typed text answers the prompt with Cancel, so nothing is stored and the total stays
    // 80.
    QTest::newRow("cancel stores nothing") << 1 << QString() << QList<DialogRecord>{enterGrade}
                                           << QByteArray() << QStringLiteral("80");
    // A+ is refused after the prompt with Scores must only be a number.
    QTest::newRow("no number") << 1 << QStringLiteral("A+")
                               << QList<DialogRecord>{enterGrade, scoresNumber} << QByteArray()
                               << QStringLiteral("80");
    // Without a selected description no prompt is shown.
    QTest::newRow("no description") << -1 << QString() << QList<DialogRecord>{selectDescription}
                                    << QByteArray() << QStringLiteral("80");
}

void StudentGradesWindowTest::addGradeByPrompt() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QByteArray, added);
    QFETCH(QString, total);

    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\"80\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    form->gradeBox->setText(QStringLiteral("77"));
    if (row >= 0)
        form->masterDescriptionList->setCurrentRow(row);
    // Scripts the reply to the prompt.
    env.dialogs.type(typed);
    // QPointer turns null once the old window is deleted, showing that a new window replaced it.
    QPointer<StudentGradesWindow> old(form);
    form->addGradeItem->trigger();

    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(env.readFile(gradeFile()), before + added);
    // The window comes back afresh, also when it was the only one open.
    env.flushUnloaded();
    QVERIFY(old.isNull());
    // Reloading the only open window must not end the program.
    QVERIFY(!WindowRegistry::instance().ended());
    auto* fresh = WindowRegistry::instance().find<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(fresh);
    QVERIFY(fresh->isVisible());
    // The fresh window's box is back to its single blank, and its total counts the file: 80 plus
    // any grade that was stored.
    QCOMPARE(fresh->gradeBox->text(), QStringLiteral(" "));
    QCOMPARE(fresh->studentTotalLabel->text(), total);
    QCOMPARE(fresh->masterDescriptionList->count(), 2);
}

void StudentGradesWindowTest::deleteGrade_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("total");

    // Quiz 1 appears twice and Quiz 2 once: 85 + 90 + 70 = 245.
    const QByteArray grades =
        crlf({QStringLiteral("\"Quiz 1\",\" 85\""), QStringLiteral("\"Quiz 2\",\" 90\""),
              QStringLiteral("\"Quiz 1\",\" 70\"")});
    // Deleting Quiz 1 removes both of its records, leaving only Quiz 2's 90.
    QTest::newRow("description held twice")
        << 0 << QList<DialogRecord>{} << QByteArray("\"Quiz 2\",\" 90\"\r\n")
        << QStringLiteral("90");
    // Test, row 1, is in no record, so the window shows a Not found message with no icon and
    // leaves the file as it was.
    QTest::newRow("not found") << 1
                               << QList<DialogRecord>{msg(QStringLiteral("Not found"),
                                                          MsgIcon::None, QString())}
                               << grades << QStringLiteral("245");
    QTest::newRow("no description")
        << -1 << QList<DialogRecord>{msg(QStringLiteral("Select Description of Grade to Delete!"))}
        << grades << QStringLiteral("245");
}

void StudentGradesWindowTest::deleteGrade() {
    QFETCH(int, row);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QByteArray, after);
    QFETCH(QString, total);

    TestEnv env;
    const QByteArray grades =
        crlf({QStringLiteral("\"Quiz 1\",\" 85\""), QStringLiteral("\"Quiz 2\",\" 90\""),
              QStringLiteral("\"Quiz 1\",\" 70\"")});
    auto* form = open(env, twoMasters, grades);
    QVERIFY(form);
    // 245 of 200 gives 122.50%, more than 100.
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("122.50%"));
    // The clock moves on so that an unchanged date label shows that deleting does not refresh it.
    env.clock.time = env.clock.time.addSecs(60);
    if (row >= 0)
        form->masterDescriptionList->setCurrentRow(row);
    form->deleteGradeItem->trigger();

    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(env.readFile(gradeFile()), after);
    QCOMPARE(form->studentTotalLabel->text(), total);
    // Both grade lists hold one row for each line left in the file.
    QCOMPARE(form->gradeList->count(), int(after.count('\n')));
    QCOMPARE(form->gradeDescriptionList->count(), int(after.count('\n')));
    QCOMPARE(rows(form->masterDescriptionList),
             (QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test")}));
    QCOMPARE(selected(form->masterDescriptionList), QStringLiteral("<none>"));
    // Not refreshed: master points, master total, the time and the percentage.
    QCOMPARE(form->masterPointsList->count(), 2);
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("200"));
    QCOMPARE(form->dateLabel->text(), QStringLiteral("6/24/2005 3:04:05 PM"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("122.50%"));
}

void StudentGradesWindowTest::modifyMasterTotalIsATryOut() {
    TestEnv env;
    const QByteArray grades =
        crlf({QStringLiteral("\"Quiz 1\",\"85.5\""), QStringLiteral("\"Test\",\"84.5\"")});
    const QByteArray master =
        crlf({QStringLiteral("\"Quiz 1\",100"), QStringLiteral("\"Test\",150")});
    auto* form = open(env, master, grades);
    QVERIFY(form);
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("170"));
    // The new total typed into the prompt.
    env.dialogs.type(QStringLiteral("200"));
    form->modifyMasterTotalItem->trigger();

    // The prompt shows the current total, 250.
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{prompt(QStringLiteral("Current Master Grade total is: 250   "
                                                        "Input new Master Grade Total: "))}));
    // Only the labels change: 170 of 200 gives 85.00%, and neither file is written.
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("200"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("85.00%"));
    QCOMPARE(env.readFile(gradeFile()), grades);
    QCOMPARE(env.readFile(masterFile()), master);
    // The next load step shows the stored totals again.
    form->runLoadStepAgain();
    // 170 of 250 gives 68.00%.
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("250"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("68.00%"));
}

void StudentGradesWindowTest::modifyMasterTotalRefuses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Cancel, text that is not a number, and a number equal to 0 are each refused with their own
    // message.
    QTest::newRow("cancel") << QString()
                            << QStringLiteral("No new Master Grade Total was entered. Nothing was "
                                              "changed.");
    QTest::newRow("no number") << QStringLiteral("two hundred")
                               << QStringLiteral("The Master Grade Total must be a number. Nothing "
                                                 "was changed.");
    // " 0.0", with a leading blank and decimals, still counts as zero.
    QTest::newRow("zero") << QStringLiteral(" 0.0")
                          << QStringLiteral("The Master Grade Total cannot be 0. Nothing was "
                                            "changed.");
}

void StudentGradesWindowTest::modifyMasterTotalRefuses() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestEnv env;
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Test\",\"50\"")}));
    QVERIFY(form);
    env.dialogs.type(typed);
    form->modifyMasterTotalItem->trigger();
    // The transcript holds the prompt, then the refusal with an exclamation icon.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1), msg(message, MsgIcon::Exclamation));
    // The labels keep 50 of 200, 25.00%.
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("200"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("25.00%"));
}

void StudentGradesWindowTest::modifyMasterTotalNeedsStudentTotal() {
    TestEnv env;
    // Grade B is not a number, so the load stops and the student total stays Label3.
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Test\",\"B\"")}));
    QVERIFY(form);
    QCOMPARE(form->studentTotalLabel->text(), QStringLiteral("Label3"));
    // Clears the load's Error! so that only the refusal remains.
    env.dialogs.clear();
    env.dialogs.type(QStringLiteral("200"));
    form->modifyMasterTotalItem->trigger();
    // The student total is checked before any prompt, so the transcript holds the message alone.
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{msg(QStringLiteral("The student's total points are not known, "
                                                     "so no percentage can be worked out. Nothing "
                                                     "was changed."),
                                      MsgIcon::Exclamation)}));
    QCOMPARE(form->totalPossibleLabel->text(), QStringLiteral("Label6"));
    QCOMPARE(form->percentageLabel->text(), QStringLiteral("Label13"));
}

void StudentGradesWindowTest::printLeavesOutButtons() {
    TestEnv env;
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Quiz 1\",\" 85\"")}));
    QVERIFY(form);
    // A typed 9 in the box must appear on the page just as on screen.
    form->gradeBox->setText(QStringLiteral("9"));
    // The window's client area as shown, kept for comparison with the printed page.
    const QImage shown = form->clientImage();
    form->printItem->trigger();

    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.printer.jobs.size(), 1);
    const QImage printed = env.printer.jobs.first().image;
    // Setting this environment variable to a folder saves the printed image there as students.png
    // for inspection.
    if (qEnvironmentVariableIsSet("TALLIVOX_SAVE_PRINTS"))
        printed.save(qEnvironmentVariable("TALLIVOX_SAVE_PRINTS") +
                     QStringLiteral("/students.png"));
    // Page and screen images have the same size, so control rectangles line up on both.
    QCOMPARE(printed.size(), shown.size());
    // The two buttons' rectangles are blank on the page but drawn on the screen.
    for (const QWidget* button : {form->addGradeButton, form->exitButton}) {
        QVERIFY2(allOneColour(region(printed, button)), qPrintable(button->objectName()));
        QVERIFY2(!allOneColour(region(shown, button)), qPrintable(button->objectName()));
    }
    // Everything else is on the page as it is on the screen.
    for (const QWidget* control :
         {static_cast<QWidget*>(form->gradeBox), static_cast<QWidget*>(form->digitKey8),
          static_cast<QWidget*>(form->masterDescriptionList),
          static_cast<QWidget*>(form->percentageLabel)})
        QVERIFY2(region(printed, control) == region(shown, control),
                 qPrintable(control->objectName()));
    // After printing, the buttons are visible again and the window is still loaded.
    QVERIFY(!form->addGradeButton->isHidden());
    QVERIFY(!form->exitButton->isHidden());
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("Students")));
}

void StudentGradesWindowTest::printerFailureShowsButtonsAgain() {
    TestEnv env;
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Quiz 1\",\" 85\"")}));
    QVERIFY(form);
    // With the printer failing, the window shows Printing cancelled, and the buttons must be
    // visible afterwards as well.
    env.printer.failing = true;
    form->printItem->trigger();
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{msg(QStringLiteral("Printing cancelled"))}));
    QVERIFY(!form->addGradeButton->isHidden());
    QVERIFY(!form->exitButton->isHidden());
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("Students")));
}

void StudentGradesWindowTest::exitButtonClosesWindowMenuEndsProgram() {
    TestEnv env;
    env.makeClasses({className});
    // With Form1 also open, the Exit button unloads only this window and the program goes on.
    auto* main = env.showWindow(QStringLiteral("Form1"));
    QVERIFY(main);
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Quiz 1\",\" 85\"")}));
    QVERIFY(form);
    QTest::mouseClick(form->exitButton, Qt::LeftButton);
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("Students")));
    QVERIFY(!WindowRegistry::instance().ended());

    // Shown again, the window's Exit menu item ends the program and unloads every window.
    form = env.show<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(form);
    form->exitItem->trigger();
    QVERIFY(WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
}

void StudentGradesWindowTest::actsOnTheStudentItWasLoadedFor() {
    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\" 85\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    // Choosing another student after the window loaded does not change which file it uses: the
    // addition and deletion below still change the opened student's file.
    env.selectStudent(QStringLiteral("Bob"));
    form->masterDescriptionList->setCurrentRow(1);
    form->gradeBox->setText(QStringLiteral("70"));
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    form->masterDescriptionList->setCurrentRow(0);
    form->deleteGradeItem->trigger();
    // Test 70 is added, then Quiz 1 85 is deleted.
    QCOMPARE(env.readFile(gradeFile()), QByteArray("\"Test\",\"70\"\r\n"));
    QVERIFY(!env.fileExists(gradeFile(QStringLiteral("Bob"))));
    QCOMPARE(form->studentNameLabel->text(), student);

    // Shown for the newly chosen student, the window loads afresh for him.
    auto* bob = env.show<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(bob);
    QCOMPARE(bob->studentNameLabel->text(), QStringLiteral("Bob"));
    QCOMPARE(bob->gradeList->count(), 0);
}

void StudentGradesWindowTest::keyboardChoosesAssignmentThenGrade() {
    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\" 85\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    // Focus moves, and focusWidget reports it, only within the active window.
    QApplication::setActiveWindow(form);
    // The window opens in the master descriptions: a key of the keypad shows no focus, and
    // Space there would put a digit into the grade box unseen.
    QCOMPARE(QApplication::focusWidget(), form->masterDescriptionList);
    // Arrow keys pick the assignment; Tab then goes to the grade box and on to Add Grade, where
    // Space clicks it.
    QTest::keyClick(form->masterDescriptionList, Qt::Key_Down);
    QTest::keyClick(form->masterDescriptionList, Qt::Key_Down);
    QCOMPARE(selected(form->masterDescriptionList), QStringLiteral("Test"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->gradeBox);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("92"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->addGradeButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.readFile(gradeFile()), before + QByteArray("\"Test\",\"92\"\r\n"));
    // The keypad follows Add Grade, then Exit and the other lists.
    QCOMPARE(nextTabStop(form->addGradeButton), form->digitKey1);
    QCOMPARE(nextTabStop(form->digitKey0), form->exitButton);
    QCOMPARE(nextTabStop(form->exitButton), form->masterPointsList);
}

void StudentGradesWindowTest::altAAlwaysAddsGrade() {
    // The button "&Add Grade" and the menu bar's "&About" share their access key.
    TestEnv env;
    auto* form = open(env, twoMasters, crlf({QStringLiteral("\"Quiz 1\",\" 85\"")}));
    QVERIFY(form);
    // Access keys act only in the active window.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // About is enabled so that the counter would register it if Alt+A ever reached it.
    form->aboutItem->setEnabled(true);
    int abouts = 0;
    connect(form->aboutItem, &QAction::triggered, form, [&abouts] { ++abouts; });
    // All three presses go to Add Grade: with the box still a blank each gives Missing Grade!, and
    // About never fires.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    const DialogRecord missing = msg(QStringLiteral("Missing Grade!"));
    QCOMPARE(env.dialogs.transcript(), (QList<DialogRecord>{missing, missing, missing}));
    QCOMPARE(abouts, 0);
}

void StudentGradesWindowTest::enterInGradeBoxAddsGrade() {
    TestEnv env;
    const QByteArray before = crlf({QStringLiteral("\"Quiz 1\",\" 85\"")});
    auto* form = open(env, twoMasters, before);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QVERIFY(env.dialogs.transcript().isEmpty());
    form->masterDescriptionList->setCurrentRow(1);
    form->gradeBox->setFocus();
    // Clearing removes the loaded blank, so the box holds 88 alone.
    form->gradeBox->clear();
    QTest::keyClicks(form->gradeBox, QStringLiteral("88"));
    // Return in the grade box adds the grade as the button does; any dialog texts are printed on
    // failure.
    QTest::keyClick(form->gradeBox, Qt::Key_Return);
    QVERIFY2(env.dialogs.transcript().isEmpty(),
             qPrintable(env.dialogs.texts().join(QLatin1Char('|'))));
    QCOMPARE(env.readFile(gradeFile()), before + QByteArray("\"Test\",\"88\"\r\n"));
}

void StudentGradesWindowTest::captionsAndValuesReadInFull() {
    TestEnv env;
    // The widest date and time of the year.
    env.clock.time = QDateTime(QDate(2005, 12, 28), QTime(12, 48, 58));
    auto* form = open(env, twoMasters, QByteArray(""));
    QVERIFY(form);
    QCOMPARE(form->dateLabel->text(), QStringLiteral("12/28/2005 12:48:58 PM"));
    // A label fits when its text's width in its own font is at most its contents width, so the
    // text reads on one line without being cut.
    const auto fitsOneLine = [](const QLabel* label) {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <=
               label->contentsRect().width();
    };
    QVERIFY(fitsOneLine(form->dateLabel));
    // The date label must also end left of the master descriptions list.
    QVERIFY(form->dateLabel->geometry().right() < form->masterDescriptionList->x());
    // "Total Points Possible:" ends before the total beside it begins.
    QVERIFY(fitsOneLine(form->totalPossibleCaption));
    // Measured from its left edge, the caption's text ends before the total label starts.
    QVERIFY(form->totalPossibleCaption->x() +
                QFontMetrics(form->totalPossibleCaption->font())
                    .horizontalAdvance(form->totalPossibleCaption->text()) <
            form->totalPossibleLabel->x());
}

QTEST_MAIN(StudentGradesWindowTest)
#include "tst_student_grades_window.moc"
