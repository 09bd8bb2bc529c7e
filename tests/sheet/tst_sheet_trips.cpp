#include "grade_sheet_chart.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_read_problems.h"
#include "grade_sheet_statistics.h"
#include "grading_policy.h"
#include "sheet_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QtTest>

using namespace SheetFixture;

namespace {
QMap<QString, QByteArray> classFiles(const TestEnv& env) {
    QMap<QString, QByteArray> files;
    const QDir folder(env.host(Paths::classPath(className)));
    for (const QString& name : folder.entryList(QDir::Files))
        files.insert(name, env.readFile(classFile(name)));
    return files;
}

// Keys as the teacher presses them: to whatever has the focus, the window active, and what they
// queued (a grade stored once its editor closed) done before the next key.
void press(GradeSheetWindow* sheet, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(sheet);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

void type(GradeSheetWindow* sheet, const QString& text) {
    for (const QChar c : text)
        press(sheet, c.unicode());
}

// How many pixels of an image are plainly red.
int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            count += color.red() > 180 && color.green() < 60 && color.blue() < 60 ? 1 : 0;
        }
    }
    return count;
}

// The class's default policy, with ungraded work left out or counted as zero.
QByteArray policyWithUngraded(const char* ungraded) {
    return QByteArray("\"Tallivox grading policy\",2\r\n\"mode\",\"points\"\r\n\"ungraded\",\"") +
           ungraded +
           "\"\r\n\"other\",0\r\n\"letter\",\"A\",90\r\n\"letter\",\"B\",80\r\n"
           "\"letter\",\"C\",70\r\n\"letter\",\"D\",60\r\n\"letter\",\"F\",0\r\n\"end\",8\r\n";
}
} // namespace

class SheetTripsTest : public QObject {
    Q_OBJECT
private slots:
    void undoReachesTheSheetFromAnOpenEditor();
    void commentMarkIsDrawnInTheCorner();
    void pasteAsksOnceForTheBlock_data();
    void pasteAsksOnceForTheBlock();
    void pasteAsksBeforeRemovingGradesAndMarks();
    void deleteClearsTheChosenCells();
    void studentsWithoutGradedWorkStayOutOfTheFigures_data();
    void studentsWithoutGradedWorkStayOutOfTheFigures();
    void neededForALetter_data();
    void neededForALetter();
};

void SheetTripsTest::undoReachesTheSheetFromAnOpenEditor() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int ed = rowOf(model, S("Ed Fox"));
    const int shownEd = sheet->sortedModel->mapFromSource(model->index(ed, 0)).row();
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    sheet->view->gradeTable->setFocus();
    sheet->view->gradeTable->setCurrentIndex(
        sheet->view->gradeCell(shownEd, columnOf(model, S("Quiz 1"))));
    type(sheet, S("5"));
    press(sheet, Qt::Key_Tab);
    type(sheet, S("15"));
    press(sheet, Qt::Key_Tab);
    // Tab has opened an editor on the essay, untouched.
    QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    const QString edFile = gradeFileOf(S("Ed Fox"));
    QCOMPARE(env.readFile(edFile), crlf(L({"\"Quiz 1\",\"5\"", "\"Test 1\",\"15\""})));

    press(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(env.readFile(edFile), crlf(L({"\"Quiz 1\",\"5\""})));
    press(sheet, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(env.readFile(edFile), crlf(L({"\"Quiz 1\",\"5\"", "\"Test 1\",\"15\""})));

    // A box with typing in it undoes its own typing first, and then the sheet's edits.
    sheet->view->gradeTable->setFocus();
    sheet->view->gradeTable->setCurrentIndex(
        sheet->view->gradeCell(shownEd, columnOf(model, S("Essay"))));
    type(sheet, S("7"));
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), S("7"));
    press(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    QCOMPARE(env.readFile(edFile), crlf(L({"\"Quiz 1\",\"5\"", "\"Test 1\",\"15\""})));
    press(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(env.readFile(edFile), crlf(L({"\"Quiz 1\",\"5\""})));
    QVERIFY(env.dialogs.texts().isEmpty());
}

void SheetTripsTest::commentMarkIsDrawnInTheCorner() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int quiz = columnOf(model, S("Quiz 1"));
    QVERIFY(sheet->edits->setComment(rowOf(model, S("Bob Stone")), quiz, S("Handed in late")));
    QTableView* grades = sheet->view->gradeTable;
    // Away from the cells looked at, so that no highlight lies over them.
    grades->setCurrentIndex(sheet->view->gradeCell(5, columnOf(model, S("Essay"))));
    const QRect commented = grades->visualRect(sheet->view->gradeCell(1, quiz));
    const QRect plain = grades->visualRect(sheet->view->gradeCell(0, quiz));
    QVERIFY(commented.isValid() && plain.isValid());

    const QImage once = grades->viewport()->grab(commented).toImage();
    QVERIFY(redPixels(once) > 0);
    // The mark is in the top right corner.
    const QImage corner =
        once.copy(once.width() / 2, 0, once.width() - once.width() / 2, once.height() / 2);
    QCOMPARE(redPixels(corner), redPixels(once));
    QCOMPARE(redPixels(grades->viewport()->grab(plain).toImage()), 0);

    // At twice the density the mark covers as much of the cell.
    QImage twice(grades->viewport()->size() * 2, QImage::Format_ARGB32);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::white);
    grades->viewport()->render(&twice);
    twice.setDevicePixelRatio(1);
    const QImage commentedTwice = twice.copy(QRect(commented.topLeft() * 2, commented.size() * 2));
    QVERIFY(redPixels(commentedTwice) >= 3 * redPixels(once));
    QCOMPARE(redPixels(twice.copy(QRect(plain.topLeft() * 2, plain.size() * 2))), 0);
}

void SheetTripsTest::pasteAsksOnceForTheBlock_data() {
    QTest::addColumn<int>("answer");
    // Ann's quiz, Ann's test, Bob's quiz and Bob's test after the paste.
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("clear") << int(MsgAnswer::Yes) << L({"EX", "", "", "30"});
    QTest::newRow("keep") << int(MsgAnswer::No) << L({"EX", "45", "8", "30"});
    QTest::newRow("cancel") << int(MsgAnswer::Cancel) << L({"8", "45", "8", "40.5"});
}

void SheetTripsTest::pasteAsksOnceForTheBlock() {
    QFETCH(int, answer);
    QFETCH(QStringList, cells);
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const QMap<QString, QByteArray> before = classFiles(env);
    const int quiz = columnOf(model, S("Quiz 1"));
    const int test = columnOf(model, S("Test 1"));
    if (answer == int(MsgAnswer::Yes))
        env.dialogs.answerYes();
    else if (answer == int(MsgAnswer::No))
        env.dialogs.answerNo();
    else
        env.dialogs.answerCancel();
    // From Ann's quiz: an excuse over her 8, an empty cell over her 45 and one over Bob's 8 (two
    // halves).
    sheet->edits->pasteAt(0, quiz, {L({"EX", ""}), L({"", "30"})});
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::ClearKeepCancel);
    QCOMPARE(env.dialogs.texts().first(),
             S("Pasting removes what is stored now:\n\n"
               "Excusing Ann Lee from Quiz 1 removes the grade 8 stored for it.\n\n"
               "The pasted block has empty cells where grades or marks are stored now:\n\n"
               "Clearing Test 1 of Ann Lee removes the grade 45 stored for it.\n"
               "Clearing Quiz 1 of Bob Stone removes the grade 8 stored for it.\n\n"
               "Clear empties those cells as well; Keep leaves them as they are. Cancel pastes "
               "nothing."));
    const int ann = rowOf(model, S("Ann Lee"));
    const int bob = rowOf(model, S("Bob Stone"));
    QCOMPARE(L({"", "", "", ""}).size(), cells.size());
    QCOMPARE((QStringList{model->text(ann, quiz), model->text(ann, test), model->text(bob, quiz),
                          model->text(bob, test)}),
             cells);
    if (answer == int(MsgAnswer::Cancel)) {
        QCOMPARE(classFiles(env), before);
        QVERIFY(!sheet->undoItem->isEnabled());
        return;
    }
    // The whole paste, the grading policy the excuse made with it, is one step.
    QCOMPARE(sheet->undoItem->text(), S("&Undo Paste"));
    sheet->edits->undo();
    QCOMPARE(classFiles(env), before);
    QVERIFY(!sheet->undoItem->isEnabled());
}

void SheetTripsTest::pasteAsksBeforeRemovingGradesAndMarks() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int essay = columnOf(model, S("Essay"));
    const int cy = rowOf(model, S("Cy Adams"));
    const int di = rowOf(model, S("Di Ray"));
    QVERIFY(sheet->edits->enterGrade(cy, essay, S("MI")));
    const QMap<QString, QByteArray> before = classFiles(env);
    const QString asked =
        S("Pasting removes what is stored now:\n\n"
          "Storing 7 for Cy Adams in Essay removes the mark MI.\n"
          "Excusing Di Ray from Essay removes the grade 800 stored for it.\n\nPaste?");
    const int shownCy = sheet->sortedModel->mapFromSource(model->index(cy, 0)).row();
    env.dialogs.clear();
    env.dialogs.answerNo();
    sheet->edits->pasteAt(shownCy, essay, {L({"7"}), L({"EX"})});
    QCOMPARE(env.dialogs.texts(), QStringList{asked});
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QCOMPARE(classFiles(env), before);

    env.dialogs.clear();
    env.dialogs.answerYes();
    sheet->edits->pasteAt(shownCy, essay, {L({"7"}), L({"EX"})});
    QCOMPARE(env.dialogs.texts(), QStringList{asked});
    QCOMPARE(model->text(cy, essay), S("7"));
    QCOMPARE(model->text(di, essay), S("EX"));
    QCOMPARE(model->mark(cy, essay), GradingPolicy::Mark::None);

    // Nothing removed, nothing asked: an empty pasted cell over an empty cell, a grade over a
    // grade.
    env.dialogs.clear();
    const int ed = rowOf(model, S("Ed Fox"));
    sheet->edits->pasteAt(sheet->sortedModel->mapFromSource(model->index(ed, 0)).row(),
                          columnOf(model, S("Quiz 1")), {L({"", "30"}), L({"9"})});
    QVERIFY(env.dialogs.texts().isEmpty());
    QCOMPARE(model->text(ed, columnOf(model, S("Test 1"))), S("30"));
    QCOMPARE(model->text(rowOf(model, S("Flo Moss")), columnOf(model, S("Quiz 1"))), S("9"));
}

void SheetTripsTest::deleteClearsTheChosenCells() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int quiz = columnOf(model, S("Quiz 1"));
    const int test = columnOf(model, S("Test 1"));
    const int bob = rowOf(model, S("Bob Stone"));
    QVERIFY(sheet->edits->enterGrade(bob, test, S("MI")));
    const QMap<QString, QByteArray> before = classFiles(env);
    env.dialogs.clear();
    // Ann's and Bob's quiz and test chosen, with Shift and the arrows.
    QTableView* grades = sheet->view->gradeTable;
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    grades->setFocus();
    grades->setCurrentIndex(sheet->view->gradeCell(0, quiz));
    press(sheet, Qt::Key_Right, Qt::ShiftModifier);
    press(sheet, Qt::Key_Down, Qt::ShiftModifier);
    const QString asked = S("Deleting removes marks stored now:\n\n"
                            "Clearing Test 1 of Bob Stone removes the grade 40.5 stored for it "
                            "and the mark MI.\n\nDelete?");
    env.dialogs.answerNo();
    press(sheet, Qt::Key_Delete);
    QCOMPARE(env.dialogs.texts(), QStringList{asked});
    QCOMPARE(classFiles(env), before);

    env.dialogs.clear();
    env.dialogs.answerYes();
    press(sheet, Qt::Key_Delete);
    QCOMPARE(env.dialogs.texts(), QStringList{asked});
    const int ann = rowOf(model, S("Ann Lee"));
    for (const auto& [row, column] : {std::pair{ann, quiz}, {ann, test}, {bob, quiz}, {bob, test}})
        QCOMPARE(model->text(row, column), QString());
    QCOMPARE(model->mark(bob, test), GradingPolicy::Mark::None);
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))), QByteArray("\"Essay\",\"35\"\r\n"));
    QCOMPARE(env.readFile(gradeFileOf(S("Bob Stone"))), QByteArray("\"Extra\",\"3\"\r\n"));
    // One step, undone whole.
    QCOMPARE(sheet->undoItem->text(), S("&Undo Delete"));
    sheet->edits->undo();
    QCOMPARE(classFiles(env), before);

    // The sheet's own columns and empty cells are left alone: nothing to do, nothing asked.
    env.dialogs.clear();
    sheet->edits->clearCells(
        {{ann, columnOf(model, S("Total"))}, {rowOf(model, S("Ed Fox")), quiz}});
    QVERIFY(env.dialogs.texts().isEmpty());
    QCOMPARE(classFiles(env), before);
    QCOMPARE(sheet->undoItem->text(), S("&Undo Typing"));
}

void SheetTripsTest::studentsWithoutGradedWorkStayOutOfTheFigures_data() {
    QTest::addColumn<QByteArray>("policy");
    // Ed Fox's and Gil Hart's Grade % (they have no grades), and the count of Grade %.
    QTest::addColumn<QString>("edGrade");
    QTest::addColumn<QString>("gradeCount");
    QTest::newRow("ungraded left out") << policyWithUngraded("left out") << S("") << S("4");
    // Their work counts as zero, so they have a grade, of 0.
    QTest::newRow("ungraded counts zero") << policyWithUngraded("zero") << S("0.00%") << S("6");
}

void SheetTripsTest::studentsWithoutGradedWorkStayOutOfTheFigures() {
    QFETCH(QByteArray, policy);
    QFETCH(QString, edGrade);
    QFETCH(QString, gradeCount);
    TestEnv env;
    makeClassOfEveryKind(env);
    env.writeFile(classFile(GradingPolicy::fileName()), policy);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const QString policyProblem = GradeSheetReadProblems::ofPolicy(model->gathered());
    QVERIFY2(policyProblem.isEmpty(), qPrintable(policyProblem));
    const int percent = columnOf(model, S("Percent"));
    const int grade = columnOf(model, S("Grade %"));
    // Ann 88%, Bob 51%, Flo 100%; Cy's and Di's points cannot be added up, and Di has a grade
    // (Cy's "abc" leaves his not known).
    for (const char* name : {"Ed Fox", "Gil Hart"}) {
        const int row = rowOf(model, S(name));
        QCOMPARE(model->text(row, percent), QString());
        QVERIFY(!model->percent(row));
        QCOMPARE(model->text(row, grade), edGrade);
    }
    QCOMPARE(model->text(rowOf(model, S("Cy Adams")), percent), GradeBook::notKnownMark());
    const GradeSheetStatisticsModel* statistics = sheet->statisticsModel;
    QStringList percentFigures;
    for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
        percentFigures.append(statistics->text(measure, percent));
    QCOMPARE(percentFigures, L({"3", "79.67%", "88.00%", "51.00%", "100.00%", "20.85%"}));
    QCOMPARE(statistics->text(GradeSheetStatisticsModel::Count, grade), gradeCount);
    // The chart counts who has a figure: the policy's grades, then the points percentages.
    QCOMPARE(sheet->histogram->histogram().total(), gradeCount.toInt());
    sheet->chartOfPolicyGradeItem->setChecked(false);
    QCOMPARE(sheet->histogram->histogram().total(), 3);

    // A first grade gives a student a percentage.
    QVERIFY(
        sheet->edits->enterGrade(rowOf(model, S("Ed Fox")), columnOf(model, S("Quiz 1")), S("5")));
    QCOMPARE(model->text(rowOf(model, S("Ed Fox")), percent), S("5.00%"));
    QCOMPARE(statistics->text(GradeSheetStatisticsModel::Count, percent), S("4"));
    QCOMPARE(sheet->histogram->histogram().total(), 4);
}

// A quiz of 10 and a test of 40, no policy: the points percentage counts the test as 0 until it is
// graded. Ann 8 + 0.4 p reaches 80% at p = 80, 90% at 92.5, 60% at 55; Bo has both to come; Cy has
// both graded; Dee 2 + 0.4 p reaches 80% at p = 95 and 90% not at all.
void SheetTripsTest::neededForALetter_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("needed");
    QTest::newRow("B") << S("neededFor2") << L({"80.00%", "80.00%", "No work left", "95.00%"});
    QTest::newRow("A") << S("neededFor1")
                       << L({"92.50%", "90.00%", "No work left", "Out of reach"});
    QTest::newRow("D") << S("neededFor4") << L({"55.00%", "60.00%", "No work left", "70.00%"});
    QTest::newRow("F") << S("neededFor5") << L({"Reached", "Reached", "No work left", "Reached"});
}

void SheetTripsTest::neededForALetter() {
    QFETCH(QString, item);
    QFETCH(QStringList, needed);
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(S("mastergrades2.txt")), crlf(L({"\"Quiz\",10", "\"Test\",40"})));
    env.writeFile(classFile(S("students.txt")),
                  crlf(L({"\"Ann Lee\"", "\"Bo Li\"", "\"Cy Ng\"", "\"Dee Ray\""})));
    env.writeFile(gradeFileOf(S("Ann Lee")), crlf(L({"\"Quiz\",\"8\""})));
    env.writeFile(gradeFileOf(S("Bo Li")), "");
    env.writeFile(gradeFileOf(S("Cy Ng")), crlf(L({"\"Quiz\",\"9\"", "\"Test\",\"30\""})));
    env.writeFile(gradeFileOf(S("Dee Ray")), crlf(L({"\"Quiz\",\"2\""})));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    auto* chosen = sheet->columnChoices->neededForMenu->findChild<QAction*>(item);
    QVERIFY(chosen);
    chosen->trigger();
    GradeSheetModel* model = sheet->model;
    const int column = columnOf(model, S("Needed for ") + chosen->text());
    QVERIFY(column > 0);
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(model->text(row, column));
    QCOMPARE(shown, needed);
    // Off takes the column away; the grades are as they were.
    sheet->columnChoices->neededForMenu->findChild<QAction*>(S("neededOff"))->trigger();
    QCOMPARE(columnOf(model, S("Needed for ") + chosen->text()), -1);
    QCOMPARE(model->text(0, columnOf(model, S("Percent"))), S("16.00%"));
}

QTEST_MAIN(SheetTripsTest)
#include "tst_sheet_trips.moc"
