/*
 * Checks that closing grading period Q1 blocks every route that could change Quiz 1's grades,
 * while Test 1 in the still open Q2 keeps changing. Each test builds the shared class, stores due
 * dates that put Quiz 1 in Q1 and Test 1 in Q2, saves the school year and opens the grade sheet. A
 * snapshot of every file in the class folder, taken after closing and before acting, is compared
 * afterwards to show a refusal wrote nothing. The fake dialogs' texts show exactly what the user
 * was told.
 */
#include "closed_periods.h"
#include "grade_import.h"
#include "grade_sheet_column_choices.h"
#include "master_grades_window.h"
#include "school_year.h"
#include "sheet_fixture.h"
#include "student_grades_window.h"
#include "work_dates.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace SheetFixture;

// Once a grading period is closed, every path that would change a grade, a mark or a comment of
// its work refuses with a message naming the period, and writes nothing; work of an open period
// goes on as before.
namespace {
// The exact text every refusal is checked against; some routes put a prefix before it.
const QString refusal =
    QStringLiteral("Quiz 1 belongs to Q1, which is closed, so its grades, marks and comments no "
                   "longer change. Reopen Q1 with Tools > School Year to change them.");

QMap<QString, QByteArray> classFiles(const TestEnv& env) {
    QMap<QString, QByteArray> files;
    // Only files are listed, not subfolders, and each file's bytes are keyed by its name.
    const QDir folder(env.host(Paths::classPath(className)));
    for (const QString& name : folder.entryList(QDir::Files))
        files.insert(name, env.readFile(classFile(name)));
    return files;
}

// Ann Lee's Quiz 1 (due in Q1) and Test 1 (due in Q2); Q1 closed when `closed`.
void makeYear(bool closed) {
    // Two periods, Q1 before Q2, where only Q1 takes the closed flag.
    SchoolYear::save({{{QStringLiteral("Q1"), QDate(2004, 9, 1), QDate(2004, 12, 31), {}, closed},
                       {QStringLiteral("Q2"), QDate(2005, 1, 3), QDate(2005, 6, 30), {}, false}},
                      {}});
}

// One value for each route into a change, each run as its own data row.
enum class Path {
    Typing,
    Excusing,
    Clearing,
    Comment,
    Paste,
    Import,
    Undo,
    Redo,
    StudentWindowAdd,
    StudentWindowDelete,
    MasterDelete,
    DueDate
};
} // namespace

class ClosedPeriodTest : public QObject {
    Q_OBJECT
private slots:
    void everyPathRefusesTheWorkOfAClosedPeriod_data();
    void everyPathRefusesTheWorkOfAClosedPeriod();
    void workOfAnOpenPeriodStillChanges();
    void damagedKeptGradesAreToldOnce();
};

void ClosedPeriodTest::everyPathRefusesTheWorkOfAClosedPeriod_data() {
    QTest::addColumn<Path>("path");
    QTest::newRow("typing") << Path::Typing;
    QTest::newRow("excusing") << Path::Excusing;
    QTest::newRow("clearing") << Path::Clearing;
    QTest::newRow("comment") << Path::Comment;
    QTest::newRow("paste") << Path::Paste;
    QTest::newRow("import") << Path::Import;
    QTest::newRow("undo") << Path::Undo;
    QTest::newRow("redo") << Path::Redo;
    QTest::newRow("student window, add") << Path::StudentWindowAdd;
    QTest::newRow("student window, delete") << Path::StudentWindowDelete;
    QTest::newRow("master grades, delete") << Path::MasterDelete;
    QTest::newRow("a new due date") << Path::DueDate;
}

void ClosedPeriodTest::everyPathRefusesTheWorkOfAClosedPeriod() {
    QFETCH(Path, path);
    TestEnv env;
    makeClassOfEveryKind(env);
    WorkDates::store(Paths::classPath(className), S("Quiz 1"), {{}, QDate(2004, 10, 1)});
    WorkDates::store(Paths::classPath(className), S("Test 1"), {{}, QDate(2005, 2, 1)});
    makeYear(false);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int ann = rowOf(model, S("Ann Lee"));
    const int quiz = columnOf(model, S("Quiz 1"));
    // An edit made while Q1 was open, to be undone or redone once it is closed.
    if (path == Path::Undo || path == Path::Redo) {
        // The edit must succeed while Q1 is open; for redo it is undone at once, so only a redo
        // remains.
        QVERIFY(sheet->edits->enterGrade(ann, quiz, S("9")));
        if (path == Path::Redo)
            sheet->edits->undo();
    }
    // Q1 closes after the sheet is open, so the refusal has to come from a check made at the
    // moment of the change.
    makeYear(true);
    const QMap<QString, QByteArray> before = classFiles(env);
    // Clears the dialogs so only messages from the route under test are counted.
    env.dialogs.clear();

    QString told;
    switch (path) {
    case Path::Typing:
        QVERIFY(!sheet->edits->enterGrade(ann, quiz, S("9")));
        break;
    case Path::Excusing:
        QVERIFY(!sheet->edits->enterGrade(ann, quiz, S("EX")));
        break;
    case Path::Clearing:
        QVERIFY(!sheet->edits->enterGrade(ann, quiz, S("")));
        break;
    case Path::Comment:
        QVERIFY(!sheet->edits->setComment(ann, quiz, S("Late")));
        break;
    case Path::Paste:
        // Paste puts its own prefix before the refusal, so only the end is compared, and the test
        // returns early.
        sheet->edits->pasteAt(0, quiz, {L({"9"})});
        QCOMPARE(env.dialogs.texts().size(), 1);
        QVERIFY(env.dialogs.texts().first().endsWith(refusal));
        QCOMPARE(classFiles(env), before);
        return;
    case Path::Import: {
        const QList<QStringList> rows{L({"Student", "Quiz 1", "Test 1"}),
                                      L({"Ann Lee", "9", "40"})};
        const GradeImport::Layout layout = GradeImport::layoutOf(rows);
        const GradeImport::Plan plan = GradeImport::plan(
            Paths::classPath(className), rows, layout,
            GradeImport::suggested(rows, layout, {S("Quiz 1"), S("Test 1"), S("Essay")}));
        // The plan leaves out the Quiz 1 column with the refusal but keeps Test 1 as its single
        // change; the plan is never applied, so no files are compared.
        QCOMPARE(plan.refused, QStringList{S("The column \"Quiz 1\" was left out: ") + refusal});
        QCOMPARE(plan.changes.size(), 1);
        QCOMPARE(plan.changes.first().description, S("Test 1"));
        return;
    }
    case Path::Undo:
        sheet->edits->undo();
        // Undo and redo name the refused edit in front of the refusal.
        told = S("\"Typing\" cannot be undone: ") + refusal;
        break;
    case Path::Redo:
        sheet->edits->redo();
        told = S("\"Typing\" cannot be redone: ") + refusal;
        break;
    case Path::StudentWindowAdd:
    case Path::StudentWindowDelete: {
        TestEnv::selectStudent(S("Ann Lee"));
        auto* form = TestEnv::show<StudentGradesWindow>(S("Students"));
        QVERIFY(form);
        // Clears the dialogs again so that opening the student window is not counted.
        env.dialogs.clear();
        form->masterDescriptionList->setCurrentRow(0);
        if (path == Path::StudentWindowAdd) {
            form->gradeBox->setText(S("9"));
            QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
        } else {
            form->deleteGrade();
        }
        break;
    }
    case Path::DueDate:
        // Moving Quiz 1 to a date in Q2 is refused as well, since its work would leave the closed
        // period.
        sheet->columnChoices->setDueDate(quiz, QDate(2005, 2, 1));
        break;
    case Path::MasterDelete: {
        auto* form = TestEnv::show<MasterGradesWindow>(S("Form3"));
        QVERIFY(form);
        // The menu item is triggered first and its dialogs cleared, so only the delete button's
        // message is compared.
        form->deleteGradeItem->trigger();
        env.dialogs.clear();
        form->descriptionList->setCurrentRow(0);
        QTest::mouseClick(form->deleteButton, Qt::LeftButton);
        break;
    }
    }
    // Routes with no prefix of their own expect the plain refusal, and every route must leave the
    // class files byte for byte as they were.
    QCOMPARE(env.dialogs.texts(), QStringList{told.isEmpty() ? refusal : told});
    QCOMPARE(classFiles(env), before);
}

void ClosedPeriodTest::workOfAnOpenPeriodStillChanges() {
    TestEnv env;
    makeClassOfEveryKind(env);
    WorkDates::store(Paths::classPath(className), S("Quiz 1"), {{}, QDate(2004, 10, 1)});
    WorkDates::store(Paths::classPath(className), S("Test 1"), {{}, QDate(2005, 2, 1)});
    makeYear(true);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    // Test 1 is due in the open Q2, so typing over its grade is allowed and written to the grade
    // file at once.
    QVERIFY(sheet->edits->enterGrade(rowOf(model, S("Ann Lee")), columnOf(model, S("Test 1")),
                                     S("41")));
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\" 8\"", "\"Test 1\",\"41\"", "\"Essay\",\"35\""})));
    sheet->edits->undo();
    // Undoing the open-period edit is allowed too and shows no message.
    QVERIFY(env.dialogs.texts().isEmpty());
    // No work moves into the closed period.
    const QByteArray dates = env.readFile(WorkDates::path(Paths::classPath(className)));
    // A date inside Q1 would put Test 1's work into the closed period, so the move is refused.
    sheet->columnChoices->setDueDate(columnOf(sheet->model, S("Test 1")), QDate(2004, 12, 1));
    QCOMPARE(env.dialogs.texts(),
             QStringList{S("Test 1 would then belong to Q1, which is closed: no work moves into a "
                           "closed period. Reopen Q1 with Tools > School Year first.")});
    QCOMPARE(env.readFile(WorkDates::path(Paths::classPath(className))), dates);
    // The grade file is back to 45 after the undo, and the refused move changed nothing.
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\" 8\"", "\"Test 1\",\"45\"", "\"Essay\",\"35\""})));
}

void ClosedPeriodTest::damagedKeptGradesAreToldOnce() {
    TestEnv env;
    makeClassOfEveryKind(env);
    WorkDates::store(Paths::classPath(className), S("Quiz 1"), {{}, QDate(2004, 10, 1)});
    makeYear(true);
    // Overwrites the file of kept closed-period grades with content that cannot be read.
    env.writeFile(ClosedPeriods::path(Paths::classPath(className)), "damaged");
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    // Opening the sheet reports the damage exactly once.
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.texts().first().startsWith(
        S("The grades kept for closed grading periods could not be read from their file "
          "\"period.grades\", so the sheet shows them as they are worked out now.")));
    sheet->reload();
    // Reloading reads the damaged file again but adds no second message.
    QCOMPARE(env.dialogs.texts().size(), 1);
}

QTEST_MAIN(ClosedPeriodTest)
#include "tst_closed_period.moc"
