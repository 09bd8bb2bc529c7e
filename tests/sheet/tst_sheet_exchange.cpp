#include "grade_import_dialog.h"
#include "grading_policy.h"
#include "host_files.h"
#include "learning_platform_export.h"
#include "sheet_fixture.h"
#include "window_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace SheetFixture;

namespace {
// Every file of the class folder, by name.
QMap<QString, QByteArray> classFiles(const TestEnv& env) {
    QMap<QString, QByteArray> files;
    const QDir folder(env.host(Paths::classPath(className)));
    for (const QString& name : folder.entryList(QDir::Files))
        files.insert(name, env.readFile(classFile(name)));
    return files;
}

// The keys reach the sheet as a teacher presses them: the window active, the grades focused.
// Every cell of the sheet as it shows it, row by row.
QList<QStringList> sheetTexts(const GradeSheetWindow* sheet) {
    QList<QStringList> rows;
    for (int row = 0; row < sheet->model->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < sheet->model->columnCount(); ++column)
            texts.append(sheet->model->text(row, column));
        rows.append(texts);
    }
    return rows;
}

// The import dialog, once it shows, is handed to `act`, which ends it.
void whenImportDialogShows(const std::function<void(GradeImportDialog*)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<GradeImportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
}

// What the preview lists, a line for each group and each line under it.
QStringList previewLines(const GradeImportDialog* dialog) {
    QStringList lines;
    for (int group = 0; group < dialog->changeTree->topLevelItemCount(); ++group) {
        const QTreeWidgetItem* top = dialog->changeTree->topLevelItem(group);
        lines.append(top->text(0));
        for (int child = 0; child < top->childCount(); ++child) {
            QStringList texts;
            for (int column = 0; column < dialog->changeTree->columnCount(); ++column)
                texts.append(top->child(child)->text(column));
            while (!texts.isEmpty() && texts.last().isEmpty())
                texts.removeLast();
            lines.append(QStringLiteral("  ") + texts.join(QLatin1Char('|')));
        }
    }
    return lines;
}

// Ann, Bob and Cy with halves, an excused and a missing cell.
void makeGradedClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")),
                  "\"Quiz 1\",10\r\n\"Test 1\",50\r\n\"Essay\",40\r\n");
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  "\"Ann Lee\"\r\n\"Bob Stone\"\r\n\"Cy\"\r\n");
    env.writeFile(gradeFileOf(S("Ann Lee")), crlf(L({"\"Quiz 1\",\"8.5\"", "\"Test 1\",\"45\""})));
    env.writeFile(gradeFileOf(S("Bob Stone")), crlf(L({"\"Essay\",\"33\"", "\"Quiz 1\",\"7\""})));
    env.writeFile(gradeFileOf(S("Cy")), "");
    env.writeFile(classFile(GradingPolicy::fileName()),
                  "\"Tallivox grading policy\",1\r\n\"mark\",\"Ann Lee\",\"Essay\",\"EX\"\r\n"
                  "\"mark\",\"Cy\",\"Test 1\",\"MI\"\r\n");
}

// The class as it was before a grade was given: its roster and master grades alone.
void emptyTheClass(const TestEnv& env) {
    for (const char* student : {"Ann Lee", "Bob Stone", "Cy"})
        env.writeFile(gradeFileOf(S(student)), "");
    QFile::remove(env.host(classFile(GradingPolicy::fileName())));
}

void pressOnGrades(GradeSheetWindow* sheet, int key, Qt::KeyboardModifiers modifiers) {
    QApplication::setActiveWindow(sheet);
    sheet->view->gradeTable->setFocus();
    QTest::keyClick(sheet->view->gradeTable, Qt::Key(key), modifiers);
}
} // namespace

class SheetExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void copiedColumnPastesTheSameGrades();
    void pasteStoresTheRestAndListsWhatItRefused();
    void undoAndRedoRestoreEveryFileByteForByte();
    void undoesARowPastedWithGradesAndAMark();
    void neverUndoesOverAChangeMadeElsewhere();
    void saysSoWhenOlderEditsWereLetGo();
    void exportsImportBackAsTheSameSheet();
    void handMadeFileThroughMappingAndPreview();
    void wideFileListsOnlyTheColumnsThatMap();
    void newWorkGoesInTheCategoryChosen();
};

void SheetExchangeTest::copiedColumnPastesTheSameGrades() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QStringList quiz = column(sheet, QStringLiteral("Quiz 1"));
    // Ctrl+Space chooses the current cell's whole column, which is copied with its heading.
    sheet->view->gradeTable->setCurrentIndex(
        sheet->view->gradeCell(0, columnOf(sheet->model, QStringLiteral("Quiz 1"))));
    pressOnGrades(sheet, Qt::Key_Space, Qt::ControlModifier);
    pressOnGrades(sheet, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Quiz 1\n") + quiz.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    sheet->view->gradeTable->setCurrentIndex(
        sheet->view->gradeCell(0, columnOf(sheet->model, QStringLiteral("Essay"))));
    // Di Ray's quiz is empty, her essay not: the paste asks, and is told to clear it.
    env.dialogs.answerYes();
    pressOnGrades(sheet, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(column(sheet, QStringLiteral("Essay")), quiz);
    QCOMPARE(env.dialogs.texts(),
             QStringList{S("The pasted block has empty cells where grades or marks are stored "
                           "now:\n\nClearing Essay of Di Ray removes the grade 800 stored for "
                           "it.\n\nClear empties those cells as well; Keep leaves them as they "
                           "are. Cancel pastes nothing.")});
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Bob Stone"))),
             crlf(L({"\"Quiz 1\",\"4.5\"", "\"Quiz 1\",\"4.5\"", "\"Test 1\",\"40.5\"",
                     "\"Extra\",\"3\"", "\"Essay\",\"8\""})));
    // Di Ray's essay was emptied, as the copied cell was empty and Clear was chosen.
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Di Ray"))),
             QByteArray("\"Test 1\",\"32000\"\r\n"));

    // A block of cells is copied without headings, the cells outside the selection empty.
    sheet->view->gradeTable->clearSelection();
    const int test = columnOf(sheet->model, QStringLiteral("Test 1"));
    sheet->view->gradeTable->setCurrentIndex(sheet->view->gradeCell(0, test - 1));
    pressOnGrades(sheet, Qt::Key_Right, Qt::ShiftModifier);
    pressOnGrades(sheet, Qt::Key_Down, Qt::ShiftModifier);
    pressOnGrades(sheet, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("8\t45\n8\t40.5\n"));
}

void SheetExchangeTest::pasteStoresTheRestAndListsWhatItRefused() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int ed =
        sheet->sortedModel->mapFromSource(model->index(rowOf(model, S("Ed Fox")), 0)).row();
    // From Ed Fox's Test 1 on: Test 1, Essay, then the sheet's own columns (Other, Total); three
    // rows, the last beyond the sheet (Gil Hart is last). The excuse removes Flo Moss's essay
    // grade; one grade is above the points possible.
    env.dialogs.answerYes();
    env.dialogs.answerNo();
    sheet->edits->pasteAt(
        ed, columnOf(model, QStringLiteral("Test 1")),
        {L({"44", "39", "", "60"}), L({"abc", "EX"}), L({"12", "41"}), L({"13", "14"})});
    // The two questions, the policy the mark made, and the summary.
    QCOMPARE(env.dialogs.texts().size(), 4);
    QCOMPARE(env.dialogs.texts().first(),
             S("Pasting removes what is stored now:\n\nExcusing Flo Moss from Essay removes the "
               "grade 40 stored for it.\n\nPaste?"));
    QCOMPARE(env.dialogs.texts()[1],
             QStringLiteral("1 of the pasted grades is more than the points possible of their "
                            "master grades. Store it?"));
    QCOMPARE(env.dialogs.texts().last(),
             QStringLiteral("These pasted values were not stored; the others were:\n\n"
                            "Ed Fox, Total: \"60\": the sheet works this column out\n"
                            "Flo Moss, Test 1: \"abc\": Scores must only be a number\n"
                            "Gil Hart, Essay: \"41\": more than the 40 points possible\n"
                            "2 values lay beyond the sheet's last row or column."));
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))),
             crlf(L({"\"Test 1\",\"44\"", "\"Essay\",\"39\""})));
    // Flo Moss is excused from the essay: her essay grade is gone, the mark kept in the policy.
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Flo Moss"))),
             crlf(L({"\"Quiz 1\",\"10\"", "\"Test 1\",\"50\""})));
    QCOMPARE(GradingPolicy::read(Paths::classPath(className))
                 .policy->markOf(QStringLiteral("Flo Moss"), QStringLiteral("Essay")),
             GradingPolicy::Mark::Excused);
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Gil Hart"))),
             QByteArray("\"Test 1\",\"12\"\r\n"));
}

void SheetExchangeTest::undoAndRedoRestoreEveryFileByteForByte() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    QVERIFY(!sheet->undoItem->isEnabled());
    const QMap<QString, QByteArray> before = classFiles(env);
    const int quiz = columnOf(model, QStringLiteral("Quiz 1"));
    QVERIFY(sheet->edits->enterGrade(rowOf(model, S("Ed Fox")), quiz, QStringLiteral("7")));
    // The first mark makes the grading policy file, and removes Ann Lee's essay grade.
    env.dialogs.answerYes();
    QVERIFY(
        sheet->edits->enterGrade(rowOf(model, S("Ann Lee")), columnOf(model, S("Essay")), S("ex")));
    sheet->edits->pasteAt(0, quiz, {L({"1"}), L({"2"}), L({"3"})});
    QCOMPARE(sheet->undoItem->text(), QStringLiteral("&Undo Paste"));
    const QMap<QString, QByteArray> after = classFiles(env);
    QVERIFY(after.contains(GradingPolicy::fileName()));

    for (int step = 0; step < 3; ++step)
        pressOnGrades(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(classFiles(env), before);
    QVERIFY(!sheet->undoItem->isEnabled());
    QCOMPARE(model->text(rowOf(model, S("Ann Lee")), columnOf(model, S("Essay"))), S("35"));
    QCOMPARE(model->caption(model->columnCount() - 1), QStringLiteral("Percent"));

    for (int step = 0; step < 3; ++step)
        pressOnGrades(sheet, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(classFiles(env), after);
    QVERIFY(!sheet->redoItem->isEnabled());
    QCOMPARE(model->text(rowOf(model, S("Ann Lee")), columnOf(model, S("Essay"))), S("EX"));
    // A new edit ends what could be redone.
    pressOnGrades(sheet, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(sheet->redoItem->isEnabled());
    QVERIFY(sheet->edits->enterGrade(rowOf(model, S("Ed Fox")), quiz, QStringLiteral("9")));
    QVERIFY(!sheet->redoItem->isEnabled());
}

// One student's file written twice, then changed by an excuse within one paste: the step holds
// the file as it was before the first change and as it is after the last.
void SheetExchangeTest::undoesARowPastedWithGradesAndAMark() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const QMap<QString, QByteArray> before = classFiles(env);
    const int ann =
        sheet->sortedModel->mapFromSource(model->index(rowOf(model, S("Ann Lee")), 0)).row();
    env.dialogs.answerYes();
    sheet->edits->pasteAt(ann, columnOf(model, S("Quiz 1")), {L({"7", "30", "EX"})});
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\"7\"", "\"Test 1\",\"30\""})));
    const QMap<QString, QByteArray> after = classFiles(env);
    QVERIFY(after.contains(GradingPolicy::fileName()));

    sheet->edits->undo();
    QCOMPARE(classFiles(env), before);
    sheet->edits->redo();
    QCOMPARE(classFiles(env), after);
    QCOMPARE(model->text(rowOf(model, S("Ann Lee")), columnOf(model, S("Essay"))), S("EX"));
}

void SheetExchangeTest::neverUndoesOverAChangeMadeElsewhere() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    QVERIFY(
        sheet->edits->enterGrade(rowOf(model, S("Ed Fox")), columnOf(model, S("Quiz 1")), S("7")));
    QVERIFY(
        sheet->edits->enterGrade(rowOf(model, S("Ann Lee")), columnOf(model, S("Quiz 1")), S("6")));
    // Another window stores a grade of Ann Lee after the sheet did.
    const QByteArray elsewhere =
        crlf(L({"\"Quiz 1\",\"6\"", "\"Test 1\",\"45\"", "\"Essay\",\"35\"", "\"Essay\",\"2\""}));
    env.writeFile(gradeFileOf(S("Ann Lee")), elsewhere);
    sheet->edits->undo();
    QCOMPARE(env.dialogs.texts(),
             QStringList{S("\"Typing\" cannot be undone: the grades of Ann Lee changed since, in "
                           "another window or program, and that change would be lost. The sheet "
                           "shows what is stored now.")});
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))), elsewhere);
    QCOMPARE(model->text(rowOf(model, S("Ann Lee")), columnOf(model, S("Essay"))), S("37"));
    // The step is dropped; the one before it is still undone.
    sheet->edits->undo();
    QCOMPARE(env.readFile(gradeFileOf(S("Ed Fox"))), QByteArray());
    QVERIFY(!sheet->undoItem->isEnabled());
}

void SheetExchangeTest::saysSoWhenOlderEditsWereLetGo() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    const int steps = sheet->edits->journal().bounds().steps;
    const int ed = rowOf(model, S("Ed Fox"));
    const int quiz = columnOf(model, S("Quiz 1"));
    for (int grade = 1; grade <= steps + 1; ++grade)
        QVERIFY(sheet->edits->enterGrade(ed, quiz, QString::number(grade % 10)));
    for (int step = 0; step < steps; ++step)
        sheet->edits->undo();
    QCOMPARE(model->text(ed, quiz), S("1"));
    QVERIFY(env.dialogs.texts().isEmpty());
    QVERIFY(sheet->undoItem->isEnabled());
    pressOnGrades(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(env.dialogs.texts(),
             QStringList{S("Older edits can no longer be undone: the sheet keeps the last 200 "
                           "edits, as long as the files they changed come to no more than 64 MB, "
                           "and lets the oldest go.")});
    QCOMPARE(model->text(ed, quiz), S("1"));
}

void SheetExchangeTest::exportsImportBackAsTheSameSheet() {
    TestEnv env;
    makeGradedClass(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QList<QStringList> original = sheetTexts(sheet);
    QCOMPARE(original[0][3], S("EX"));
    const QString csv = env.root() + QStringLiteral("/sheet.csv");
    QVERIFY(sheet->exchange->exportCsvTo(csv));
    const QString workbook = env.root() + QStringLiteral("/sheet.xlsx");
    QVERIFY(sheet->exchange->exportWorkbookTo(workbook));
    const QString platform = env.root() + QStringLiteral("/platform.csv");
    HostFiles::writeFile(platform, platform,
                         LearningPlatformExport::bytes(Paths::classPath(className), className));

    // A learning platform knows no missing mark: its file leaves Cy's Test 1 empty, so Cy has
    // nothing graded after that import.
    QList<QStringList> fromPlatform = original;
    fromPlatform[2][2] = fromPlatform[2][6] = fromPlatform[2][7] = QString();
    const struct {
        QString file;
        QList<QStringList> sheet;
        QString summary;
    } imports[] = {
        {csv, original,
         S("4 added, 0 replaced; marks set: 2; new master grades: 0; students written: 3.")},
        {workbook, original,
         S("4 added, 0 replaced; marks set: 2; new master grades: 0; students written: 3.")},
        {platform, fromPlatform,
         S("4 added, 0 replaced; marks set: 1; new master grades: 0; students written: 2.")}};
    for (const auto& import : imports) {
        emptyTheClass(env);
        sheet->reload();
        QVERIFY(sheetTexts(sheet) != original);
        env.dialogs.clear();
        whenImportDialogShows([](GradeImportDialog* dialog) {
            dialog->previewButton->click();
            dialog->importButton->click();
        });
        QVERIFY(sheet->exchange->importGradesFrom(import.file));
        QCOMPARE(sheetTexts(sheet), import.sheet);
        QCOMPARE(env.dialogs.texts().size(), 1);
        QVERIFY2(env.dialogs.texts().first().contains(import.summary),
                 qPrintable(env.dialogs.texts().first()));
    }
}

void SheetExchangeTest::handMadeFileThroughMappingAndPreview() {
    TestEnv env;
    makeGradedClass(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QMap<QString, QByteArray> before = classFiles(env);
    // Saved by a spreadsheet where the decimal mark is a comma, in Windows-1252.
    const QString file = env.root() + QStringLiteral("/marks.csv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("Name;Quiz 1;Lab\r\nPoints Possible;;20\r\nAnn Lee;9,5;18\r\n"
              "Bob Stone;zw\xf6lf;17,5\r\nZo\xeb Unknown;3;3\r\n");
    out.close();

    const QStringList expected = {
        S("Grades added (2)"),
        S("  Ann Lee|Lab||18"),
        S("  Bob Stone|Lab||17.5"),
        S("Grades replaced (1)"),
        S("  Ann Lee|Quiz 1|8.5|9.5"),
        S("New master grades (1)"),
        S("  Lab (20 points)"),
        S("Names not on the roster (1)"),
        S("  Zo\u00eb Unknown"),
        S("Values refused (1)"),
        S("  Bob Stone, Quiz 1: \"zw\u00f6lf\": Scores must only be a number")};
    // Cancelled at the preview: nothing is written.
    whenImportDialogShows([&](GradeImportDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), S("Import Grades"));
        QCOMPARE(dialog->nameColumnBox->currentText(), S("Name"));
        // The name column goes nowhere else; choosing another name column frees it.
        const auto goesTo = [dialog](int column) {
            return dialog->columnTable->model()->index(column, 2).flags() & Qt::ItemIsEnabled;
        };
        QVERIFY(!goesTo(0) && goesTo(1));
        dialog->nameColumnBox->setCurrentIndex(1);
        QVERIFY(goesTo(0) && !goesTo(1));
        dialog->nameColumnBox->setCurrentIndex(0);
        dialog->previewButton->click();
        QCOMPARE(previewLines(dialog), expected);
        dialog->reject();
    });
    QVERIFY(!sheet->exchange->importGradesFrom(file));
    QCOMPARE(classFiles(env), before);
    QVERIFY(env.dialogs.texts().isEmpty());

    // Imported, then undone byte for byte.
    whenImportDialogShows([](GradeImportDialog* dialog) {
        dialog->previewButton->click();
        dialog->importButton->click();
    });
    QVERIFY(sheet->exchange->importGradesFrom(file));
    QCOMPARE(env.readFile(classFile(QStringLiteral("mastergrades2.txt"))),
             QByteArray("\"Quiz 1\",10\r\n\"Test 1\",50\r\n\"Essay\",40\r\n\"Lab\",20\r\n"));
    QCOMPARE(env.readFile(gradeFileOf(S("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\"9.5\"", "\"Test 1\",\"45\"", "\"Lab\",\"18\""})));
    QCOMPARE(
        sheet->model->text(rowOf(sheet->model, S("Bob Stone")), columnOf(sheet->model, S("Lab"))),
        S("17.5"));
    QCOMPARE(sheet->undoItem->text(), S("&Undo Import"));
    sheet->edits->undo();
    QCOMPARE(classFiles(env), before);

    // A class that cannot be read at the preview is told, and the dialog stays on the mapping.
    env.dialogs.clear();
    whenImportDialogShows([&](GradeImportDialog* dialog) {
        // The store never follows a link where it keeps its files.
        const QString roster = env.host(classFile(QStringLiteral("students.txt")));
        QVERIFY(QFile::rename(roster, roster + QStringLiteral(".real")));
        QVERIFY(QFile::link(roster + QStringLiteral(".real"), roster));
        dialog->previewButton->click();
        QCOMPARE(dialog->pages->currentIndex(), 0);
        QVERIFY(QFile::remove(roster));
        QVERIFY(QFile::rename(roster + QStringLiteral(".real"), roster));
        dialog->reject();
    });
    QVERIFY(!sheet->exchange->importGradesFrom(file));
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.texts().first().startsWith(S("The class could not be read")));
    QCOMPARE(classFiles(env), before);
    QCOMPARE(columnOf(sheet->model, S("Lab")), -1);
}

// New work imported into a weighted class goes in a category, or the grade would leave it out:
// the one its name suggests, or the one the teacher chooses in the preview.
void SheetExchangeTest::newWorkGoesInTheCategoryChosen() {
    TestEnv env;
    makeGradedClass(env);
    env.writeFile(classFile(GradingPolicy::fileName()),
                  crlf(L({"\"Tallivox grading policy\",2", "\"mode\",\"weighted\"",
                          "\"category\",\"Tests\",50,0", "\"category\",\"Labs\",50,0",
                          "\"description\",\"Test 1\",\"Tests\",0,0", "\"end\",4"})));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int ann = rowOf(sheet->model, S("Ann Lee"));
    QCOMPARE(sheet->model->text(ann, columnOf(sheet->model, S("Grade %"))), S("90.00%"));
    const QString file = env.root() + QStringLiteral("/labs.csv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("Name,Lab 1,Project\r\nPoints Possible,20,10\r\nAnn Lee,10,5\r\n");
    out.close();

    whenImportDialogShows([](GradeImportDialog* dialog) {
        dialog->previewButton->click();
        const QStringList lines = previewLines(dialog);
        QVERIFY2(lines.contains(S("  Lab 1 (20 points), in the category:")),
                 qPrintable(lines.join(u'\n')));
        const QList<QComboBox*> boxes =
            dialog->changeTree->findChildren<QComboBox*>(S("newMasterCategory"));
        QCOMPARE(boxes.size(), 2);
        // Lab 1 by its name; the project, named for none, as the latest work (Test 1).
        QCOMPARE(boxes[0]->currentText(), S("Labs"));
        QCOMPARE(boxes[1]->currentText(), S("Tests"));
        boxes[1]->setCurrentIndex(boxes[1]->findText(S("Labs")));
        dialog->importButton->click();
    });
    QVERIFY(sheet->exchange->importGradesFrom(file));
    const GradingPolicy::Policy policy = *GradingPolicy::read(Paths::classPath(className)).policy;
    QCOMPARE(policy.ruleOf(S("Lab 1")).category, S("Labs"));
    QCOMPARE(policy.ruleOf(S("Project")).category, S("Labs"));
    // Tests 45 of 50 (90%), Labs 15 of 30 (50%), each half: 70%.
    QCOMPARE(sheet->model->text(ann, columnOf(sheet->model, S("Grade %"))), S("70.00%"));
}

// A file of a thousand columns, most of them notes: the mapping lists the few that can go to a
// master grade, with the rest in one row, and makes no control for any column.
void SheetExchangeTest::wideFileListsOnlyTheColumnsThatMap() {
    TestEnv env;
    makeGradedClass(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QStringList heading = {S("Name")};
    for (int note = 1; note <= 996; ++note)
        heading.append(S("Note %1").arg(note));
    heading.insert(501, S("Quiz 1"));
    heading << S("Lab") << S("Late");
    const auto row = [&](const QString& name, const QString& quiz, const QString& lab,
                         const QString& late, const QString& note) {
        QStringList fields(heading.size(), note);
        fields.first() = name;
        fields[501] = quiz;
        fields[998] = lab;
        fields[999] = late;
        return fields.join(QLatin1Char(','));
    };
    const QString file = env.root() + QStringLiteral("/wide.csv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QStringList{
        heading.join(QLatin1Char(',')), row(S("Points Possible"), {}, S("20"), {}, {}),
        row(S("Ann Lee"), S("9"), S("18"), {}, S("n")), row(S("Bob Stone"), {}, {}, S("2"), S("n"))}
                  .join(QLatin1Char('\n'))
                  .toUtf8());
    out.close();

    whenImportDialogShows([](GradeImportDialog* dialog) {
        const QAbstractItemModel* columns = dialog->columnTable->model();
        QCOMPARE(columns->rowCount(), 5);
        QVERIFY(columns->index(4, 0).data().toString().startsWith(
            S("996 other columns: Note 1, Note 2, Note 3,")));
        QCOMPARE(dialog->nameColumnBox->count(), 1000);
        QVERIFY2(dialog->findChildren<QWidget*>().size() < 100,
                 qPrintable(QString::number(dialog->findChildren<QWidget*>().size())));
        // Late, which holds a grade though no master grade has its heading, sent to the Essay
        // from the keyboard.
        const QModelIndex late = columns->index(3, 2);
        QCOMPARE(late.data().toString(), S("Skip"));
        dialog->columnTable->setCurrentIndex(late);
        QTest::keyClick(dialog->columnTable, Qt::Key_F2);
        auto* box = qobject_cast<QComboBox*>(dialog->columnTable->indexWidget(late));
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), S("Where the column Late goes"));
        box->setCurrentIndex(box->findText(S("Essay")));
        QCOMPARE(late.data().toString(), S("Essay"));
        dialog->previewButton->click();
        QCOMPARE(
            previewLines(dialog),
            (QStringList{S("Grades added (1)"), S("  Ann Lee|Lab||18"), S("Grades replaced (2)"),
                         S("  Ann Lee|Quiz 1|8.5|9"), S("  Bob Stone|Essay|33|2"),
                         S("New master grades (1)"), S("  Lab (20 points)")}));
        dialog->reject();
    });
    QVERIFY(!sheet->exchange->importGradesFrom(file));
    QVERIFY(env.dialogs.texts().isEmpty());
}

QTEST_MAIN(SheetExchangeTest)
#include "tst_sheet_exchange.moc"
