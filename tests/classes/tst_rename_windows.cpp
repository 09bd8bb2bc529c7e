/*
 * Drives the roster window's Rename Student and the master grades window's Rename/Change Points
 * through scripted dialogs against a test class folder, then checks the files, the lists and an
 * open grade sheet after each step. makeClass writes a class of two students and two assignments
 * and selects it. Each test snapshots the folder tree first. It opens the grade sheet before the
 * window under test, so that window's refresh of a sheet already on screen is what gets checked.
 * It then renames, undoes, and compares the tree with the snapshot. Answers typed in advance are
 * taken by the prompts in the order they appear, and the transcript records every dialog shown.
 */
#include "drives.h"
#include "grade_sheet_model.h"
#include "grade_sheet_window.h"
#include "master_grades_window.h"
#include "probes.h"
#include "roster_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QLabel>
#include <QListWidget>
#include <QtTest>

// Rename Student in the roster's menu and Rename/Change Points in the master grades window's:
// what the teacher is asked and told, the lists and the open grade sheet shown afresh, and Undo
// Rename right after, which takes the step back.
class RenameWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void renameStudentAndUndo();
    void renameWorkAndUndo();
};

namespace {
const QString className = QStringLiteral("Math 7");
const QString ann = QStringLiteral("Ann Lee");
const QString bo = QStringLiteral("Bo");

QString classPath() {
    return Paths::classPath(className);
}

void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    // Bo's grade file holds only Essay while Ann's holds both assignments, so renaming Essay is
    // seen in a file that lacks Quiz 1 too.
    env.writeFile(Paths::studentsFile(classPath()), "\"Ann Lee\"\r\n\"Bo\"\r\n");
    // Each master line is a quoted description and its points possible: 10 + 40 = 50 in all.
    env.writeFile(Paths::masterGradesFile(classPath()), "\"Quiz 1\",10\r\n\"Essay\",40\r\n");
    env.writeFile(Paths::gradeFile(classPath(), ann), "\"Quiz 1\",\"8\"\r\n\"Essay\",\"30\"\r\n");
    env.writeFile(Paths::gradeFile(classPath(), bo), "\"Essay\",\"35\"\r\n");
    TestEnv::selectClass(className);
}

// Names are read row by row from the sheet's model, so the check sees the sheet's data rather than
// its painted cells.
QStringList sheetStudents(const GradeSheetWindow* sheet) {
    QStringList names;
    for (int row = 0; row < sheet->model->rowCount(); ++row)
        names.append(sheet->model->studentName(row));
    return names;
}

// Only Grade columns are kept, so the result lines up with the master grades descriptions however
// many other columns the sheet has.
QStringList sheetDescriptions(const GradeSheetWindow* sheet) {
    QStringList descriptions;
    for (int column = 0; column < sheet->model->columnCount(); ++column) {
        if (sheet->model->kind(column) == GradeSheetModel::ColumnKind::Grade)
            descriptions.append(sheet->model->description(column));
    }
    return descriptions;
}
} // namespace

void RenameWindowsTest::renameStudentAndUndo() {
    TestEnv env;
    makeClass(env);
    // The snapshot maps each file name in the class folder (e.g. "Ann Lee.txt") to its bytes;
    // equality with it later proves undo restored every file and a refusal wrote nothing.
    const QMap<QString, QByteArray> before = tree(env.host(classPath()));
    auto* sheet = TestEnv::show<GradeSheetWindow>(WindowIds::GradeSheet);
    QVERIFY(sheet);
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    // Undo Rename starts disabled: there is no rename to take back yet.
    QVERIFY(!roster->undoRenameItem->isEnabled());
    const QString title = QStringLiteral("Rename Student");

    // Nothing chosen: the teacher is told how.
    roster->renameStudentItem->trigger();
    // With no row chosen the only dialog is the exclamation; no name is asked for.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().constLast().icon, MsgIcon::Exclamation);
    env.dialogs.clear();

    // Choosing Ann opens her grades; the rename closes that window on her old files.
    roster->studentList->setCurrentRow(0);
    // Selecting a row opens that student's grades, so the rename below must deal with an open
    // window on the old file.
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::StudentGrades));
    env.dialogs.type(QStringLiteral("Ann Smith"));
    roster->renameStudentItem->trigger();
    // The name prompt is the only dialog: a successful rename asks nothing more and reports
    // nothing.
    QCOMPARE(
        env.dialogs.transcript(),
        QList<DialogRecord>{prompt(QStringLiteral("Enter the new name of \"Ann Lee\":"), title)});
    QCOMPARE(rows(roster->studentList), QStringList({QStringLiteral("Ann Smith"), bo}));
    // The file keeps Ann's old bytes under her new name, so the rename moves the file rather than
    // rewriting it.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath(), QStringLiteral("Ann Smith"))),
             before.value(QStringLiteral("Ann Lee.txt")));
    QVERIFY(!env.fileExists(Paths::gradeFile(classPath(), ann)));
    QVERIFY(!WindowRegistry::instance().isLoaded(WindowIds::StudentGrades));
    QCOMPARE(sheetStudents(sheet), QStringList({QStringLiteral("Ann Smith"), bo}));
    QVERIFY(roster->undoRenameItem->isEnabled());

    // Undo Rename right after puts every file back.
    roster->undoRenameItem->trigger();
    // One undo brings back the roster, the grade file name and every byte.
    QCOMPARE(tree(env.host(classPath())), before);
    QCOMPARE(rows(roster->studentList), QStringList({ann, bo}));
    QCOMPARE(sheetStudents(sheet), QStringList({ann, bo}));
    // Undo is a single step; once used it is disabled again.
    QVERIFY(!roster->undoRenameItem->isEnabled());

    // A name another student has, in other capitals: refused, nothing changed.
    env.dialogs.clear();
    // Row 1 is Bo, and "ANN LEE" clashes with Ann Lee when capitals are ignored.
    roster->studentList->setCurrentRow(1);
    env.dialogs.type(QStringLiteral("ANN LEE"));
    roster->renameStudentItem->trigger();
    // Two dialogs: the name prompt, then the refusal.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QVERIFY(env.dialogs.transcript().constLast().text.contains(
        QStringLiteral("has a student of that name already")));
    QCOMPARE(env.dialogs.transcript().constLast().icon, MsgIcon::Exclamation);
    QCOMPARE(tree(env.host(classPath())), before);
    // A refused rename does not re-enable the undo that was already used.
    QVERIFY(!roster->undoRenameItem->isEnabled());
}

void RenameWindowsTest::renameWorkAndUndo() {
    TestEnv env;
    makeClass(env);
    const QMap<QString, QByteArray> before = tree(env.host(classPath()));
    auto* sheet = TestEnv::show<GradeSheetWindow>(WindowIds::GradeSheet);
    QVERIFY(sheet);
    auto* form = TestEnv::show<MasterGradesWindow>(WindowIds::MasterGrades);
    QVERIFY(form);
    const QString title = QStringLiteral("Rename/Change Points");

    // Row 1 is Essay. Two answers are queued: the new description, then its points.
    form->descriptionList->setCurrentRow(1);
    env.dialogs.type(QStringLiteral("Term paper"));
    env.dialogs.type(QStringLiteral("50"));
    form->renameItem->trigger();
    // The points prompt already uses the new description and shows the old points, 40.
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{
                 prompt(QStringLiteral("Enter the new description of \"Essay\" (the same one to "
                                       "change only its points):"),
                        title),
                 prompt(QStringLiteral("Enter the points possible of \"Term paper\" (now 40):"),
                        title)}));
    QCOMPARE(env.readFile(Paths::masterGradesFile(classPath())),
             QByteArray("\"Quiz 1\",10\r\n\"Term paper\",50\r\n"));
    // Bo's score stays 35 under the new description, so grade files are rewritten line by line,
    // not reset.
    QCOMPARE(env.readFile(Paths::gradeFile(classPath(), bo)),
             QByteArray("\"Term paper\",\"35\"\r\n"));
    QCOMPARE(rows(form->descriptionList),
             QStringList({QStringLiteral("Quiz 1"), QStringLiteral("Term paper")}));
    QCOMPARE(rows(form->pointsList), QStringList({QStringLiteral("10"), QStringLiteral("50")}));
    // The total is read from the new master list: 10 + 50 = 60.
    QCOMPARE(form->totalPointsLabel->text(), QStringLiteral("60"));
    QCOMPARE(sheetDescriptions(sheet),
             QStringList({QStringLiteral("Quiz 1"), QStringLiteral("Term paper")}));
    QVERIFY(form->undoRenameItem->isEnabled());

    form->undoRenameItem->trigger();
    QCOMPARE(tree(env.host(classPath())), before);
    QCOMPARE(rows(form->descriptionList),
             QStringList({QStringLiteral("Quiz 1"), QStringLiteral("Essay")}));
    QCOMPARE(sheetDescriptions(sheet),
             QStringList({QStringLiteral("Quiz 1"), QStringLiteral("Essay")}));
    QVERIFY(!form->undoRenameItem->isEnabled());

    // Refused: another description in other capitals, and points that are no number.
    env.dialogs.clear();
    form->descriptionList->setCurrentRow(0);
    // "essay" is refused against Quiz 1 because Essay differs from it only in capitals.
    env.dialogs.type(QStringLiteral("essay"));
    env.dialogs.type(QStringLiteral("10"));
    form->renameItem->trigger();
    QVERIFY(env.dialogs.transcript().constLast().text.contains(
        QStringLiteral("has an assignment of that description already")));
    env.dialogs.type(QStringLiteral("Quiz A"));
    env.dialogs.type(QStringLiteral("ten"));
    form->renameItem->trigger();
    // Points that are not a number get this exact message.
    QCOMPARE(env.dialogs.transcript().constLast().text,
             QStringLiteral("Scores must only be a number"));
    // Neither refused attempt touched a file, and undo stays off.
    QCOMPARE(tree(env.host(classPath())), before);
    QVERIFY(!form->undoRenameItem->isEnabled());
}

QTEST_MAIN(RenameWindowsTest)
#include "tst_rename_windows.moc"
