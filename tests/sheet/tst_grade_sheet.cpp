/*
 * Exercises the grade sheet window through QtTest. Each slot builds a fresh TestEnv with the
 * fixture class, opens the sheet, and checks it against the grade files on disk and the dialogs
 * the environment records. The areas covered are the model and its two tables, typed entry,
 * sorting, the keyboard, statistics and the histogram, CSV, workbook, platform and OneRoster
 * exports, printing, grading-policy marks and cell comments. Slots ending in _data feed rows to
 * the slot of the same name. The helpers before the class run outside tools and read an exported
 * CSV back so that it can be set against the workbook.
 */
#include "cell_comments.h"
#include "drives.h"
#include "flows.h"
#include "formats.h"
#include "grade_sheet_chart.h"
#include "grade_sheet_csv.h"
#include "grade_sheet_model.h"
#include "grade_sheet_statistics.h"
#include "grade_sheet_window.h"
#include "grading_policy.h"
#include "host_files.h"
#include "names.h"
#include "one_roster_dialog.h"
#include "one_roster_ids.h"
#include "probes.h"
#include "qt_services.h"
#include "record_files.h"
#include "report_window.h"
#include "roster_window.h"
#include "sheet_fixture.h"
#include "student_grades_window.h"
#include "test_env.h"
#include "window_registry.h"
#include "workbook_contents.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace SheetFixture;

namespace {
// Runs an outside program, waits up to 60 seconds and returns its standard output as UTF-8. A
// timeout, a failed start or a nonzero exit returns a "<program failed: stderr>" text instead of
// empty output. A comparison or regex on the result then fails, and QVERIFY2 prints why.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The rows of a CSV file, its fields unquoted.
QList<QStringList> csvRows(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // The exported CSV begins with U+FEFF. Removing it keeps that character out of the first
    // caption, so the first field compares equal to the workbook's "Name" or policy line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Example trace: the text a,"b ""c"""CRLF gives one row with the fields a and b "c". The comma
    // ends the first field, the quotes open and close the second, each doubled quote adds one
    // literal quote, and the '\n' closes the row.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // This test comes before the plain quote toggle below. A doubled quote inside quotes
        // becomes one literal quote and both characters are consumed; otherwise it would close and
        // reopen the field and lose the character.
        if (quoted && c == QLatin1Char('"') && i + 1 < text.size() &&
            text[i + 1] == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted ||
                   (c != QLatin1Char(',') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))) {
            field += c;
        } else if (c != QLatin1Char('\r')) {
            row.append(field);
            field.clear();
            if (c == QLatin1Char('\n')) {
                rows.append(row);
                row.clear();
            }
        }
    }
    return rows;
}

// A workbook's cell as the CSV writes it: a number shown in its format, a text with the
// apostrophe that the CSV puts before what would start a formula.
QString asCsvField(const WorkbookContents::Cell& cell) {
    // A text cell gets a leading apostrophe when it starts with =, +, - or @. QString::contains of
    // an empty string is true, so the isEmpty test keeps an empty text from becoming a lone
    // apostrophe.
    if (cell.type == QLatin1String("s"))
        return QStringLiteral("=+-@").contains(cell.value.left(1)) && !cell.value.isEmpty()
                   ? QLatin1Char('\'') + cell.value
                   : cell.value;
    // A cell of no type is an empty CSV field. Any other type that is neither text nor number
    // yields "<type cell>", so a mismatch names the cell type in the failure message.
    if (cell.type != QLatin1String("n"))
        return cell.type.isEmpty() ? QString() : QStringLiteral("<%1 cell>").arg(cell.type);
    const double value = cell.value.toDouble();
    const QString& format = cell.numberFormat;
    // "General" numbers use the shortest exact form: 100 gives "100" and 40.5 gives "40.5".
    if (format == QLatin1String("General"))
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    const bool percent = format.endsWith(QLatin1Char('%'));
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // Decimal places are counted after the point, leaving out a trailing percent sign. "0.00"
    // gives 4-1-1 = 2, "0.00%" gives 5-1-1-1 = 2, and "0" has no point, so 0.
    const int places = point < 0 ? 0 : int(format.size() - point - 1 - (percent ? 1 : 0));
    // The default QLocale formats the number. Group separators are kept only for formats starting
    // with "#,##0", which matches the number regex in workbookHoldsWhatTheCsvHolds allowing
    // commas.
    QLocale locale;
    if (!format.startsWith(QLatin1String("#,##0")))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A percent value is stored as a fraction: 0.88 with "0.00%" becomes 88 with two places, then
    // "%", giving "88.00%" as the CSV writes it.
    return percent ? locale.toString(value * 100, 'f', places) + QLatin1Char('%')
                   : locale.toString(value, 'f', places);
}
} // namespace

// Each private slot is one test that builds its own TestEnv, so no slot relies on files another
// slot left behind. The sheet is opened through SheetFixture::openSheet, and cells are found by
// caption with columnOf and by student with rowOf.
class GradeSheetTest : public QObject {
    Q_OBJECT
private slots:
    void showsEveryStudentAgainstEveryMasterGrade();
    void agreesWithStudentWindowAndReport();
    void studentsSharingFilesAreLeftAlone();
    void entry_data();
    void entry();
    void failedWriteChangesNothing();
    void enterMovesDownTheColumn();
    void openStudentWindowShowsTheChange();
    void showsWhatTheStudentWindowStored();
    void neverReplacesAGradeItDidNotShow();
    void shownTextsOutliveTheirReading();
    void sorting();
    void keyboardOnly();
    void opensWithinTheScreen();
    void statistics();
    void histogramBands_data();
    void histogramBands();
    void csvBytes();
    void csvReadsBackAsTheSheet();
    void exportedNameEndsInCsv();
    void exportsForPlatformAndOneRoster();
    void workbookHoldsWhatTheCsvHolds_data();
    void workbookHoldsWhatTheCsvHolds();
    void exportDialogOffersBothKinds_data();
    void exportDialogOffersBothKinds();
    void failedWorkbookLeavesNothing();
    void printsLandscapePagesWithChart();
    void rosterOpensTheSheet();
    void gradingPolicyColumnsAndMarks();
    void firstMarkGivesTheDefaultPolicy();
    void unreadablePolicyIsToldOnce();
    void gradeAbovePointsPossibleAsksFirst();
    void policyInExportAndPrint();
    void commentsOnGrades();
};

// Quiz 1, Test 1 and Essay in one category that drops one grade, and Ed Fox's essay missing.
static const QByteArray workDropsOne = "\"Tallivox grading policy\",1\r\n"
                                       "\"mode\",\"points\"\r\n"
                                       "\"category\",\"Work\",0,1\r\n"
                                       "\"description\",\"Quiz 1\",\"Work\",0,0\r\n"
                                       "\"description\",\"Test 1\",\"Work\",0,0\r\n"
                                       "\"description\",\"Essay\",\"Work\",0,0\r\n"
                                       "\"mark\",\"Ed Fox\",\"Essay\",\"MI\"\r\n";

// Loads the fixture class, which holds every kind of grade record, and checks what each column
// shows.
void GradeSheetTest::showsEveryStudentAgainstEveryMasterGrade() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const GradeSheetModel* model = sheet->model;
    QStringList captions;
    QStringList points;
    for (int column = 0; column < model->columnCount(); ++column) {
        captions.append(model->caption(column));
        points.append(model->pointsText(column));
    }
    // Columns run Name, each master description, "Other grades", Total and Percent. The points row
    // is blank for Name, "Other grades" and Percent, and Total's 100 is the sum 10 + 50 + 40.
    QCOMPARE(captions,
             L({"Name", "Quiz 1", "Test 1", "Essay", "Other grades", "Total", "Percent"}));
    QCOMPARE(points, L({"", "10", "50", "40", "", "100", ""}));
    QCOMPARE(column(sheet, QStringLiteral("Name")),
             L({"Ann Lee", "Bob Stone", "Cy Adams", "Di Ray", "Ed Fox", "Flo Moss", "Gil Hart"}));
    // One record shows as typed; two of one description add up as the totals do (4.5 rounds
    // to 4, then 8.5 to 8).
    QCOMPARE(column(sheet, QStringLiteral("Quiz 1")), L({"8", "8", "9", "", "", "10", ""}));
    // A grade that is no number and one far above the points possible ("abc" and "32000") are
    // shown as stored, without change.
    QCOMPARE(column(sheet, QStringLiteral("Test 1")),
             L({"45", "40.5", "abc", "32000", "", "50", ""}));
    QCOMPARE(column(sheet, QStringLiteral("Other grades")), L({"", "3", "", "", "", "", ""}));
    // A grade that is no number is marked and says why.
    const QModelIndex abc = model->index(rowOf(model, QStringLiteral("Cy Adams")),
                                         columnOf(model, QStringLiteral("Test 1")));
    QVERIFY(model->data(abc, Qt::BackgroundRole).isValid());
    QCOMPARE(model->data(abc, Qt::ToolTipRole).toString(),
             QStringLiteral("the grade \"abc\" for \"Test 1\" is not a number"));
    // Only master description columns take typing.
    QVERIFY(model->flags(abc) & Qt::ItemIsEditable);
    // The name column and the computed Total are read-only, while a master description cell
    // holding a bad grade can still be edited.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(model->flags(model->index(0, columnOf(model, QStringLiteral("Total")))) &
              Qt::ItemIsEditable));
    // The name column and the headers stay in view: the names are a table of their own, and
    // each table has only its own columns, none hidden.
    QCOMPARE(sheet->view->nameTable->model()->columnCount(), 1);
    QCOMPARE(sheet->view->gradeTable->model()->columnCount(), model->columnCount() - 1);
    QCOMPARE(sheet->view->gradeTable->horizontalHeader()->hiddenSectionCount(), 0);
    // Opening the sheet on this class raises no dialog at all, not even for the grade that is no
    // number.
    QCOMPARE(env.dialogs.transcript(), QList<DialogRecord>{});
}

// Checks that the sheet's Total and Percent agree with the class report and the student grades
// window. The one difference is the percentage for students with nothing graded.
void GradeSheetTest::agreesWithStudentWindowAndReport() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const GradeSheetModel* model = sheet->model;
    QStringList sheetTotals;
    for (int row = 0; row < model->rowCount(); ++row)
        sheetTotals.append(QStringLiteral("%1 %2").arg(
            model->text(row, columnOf(model, QStringLiteral("Total"))),
            model->text(row, columnOf(model, QStringLiteral("Percent")))));
    // Ed Fox and Gil Hart have nothing graded: no percentage.
    QCOMPARE(sheetTotals,
             L({"88 88.00%", "51 51.00%", "n/a n/a", "n/a n/a", "0 ", "100 100.00%", "0 "}));
    // The class report and the student's window give them 0.00%, as they always have.
    QStringList olderTotals = sheetTotals;
    // Builds what the older windows show: the same texts, with "0.00%" appended to the empty
    // Percent of each student without graded work.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->hasGradedWork(row))
            olderTotals[row] += QStringLiteral("0.00%");
    }

    // The class report.
    env.dialogs.answerNo();
    QVERIFY(Flows::run(QStringLiteral("classReport")));
    QStringList reportTotals;
    for (const QString& row : rows(
             WindowRegistry::instance().find<ReportWindow>(QStringLiteral("report"))->reportList)) {
        // The prefix "Total Possible: 100   Total Student Grade: " is 19 + 3 + 21 = 43 characters.
        // mid(43) leaves "total   percent", and the triple space is narrowed to match the sheet's
        // "total percent".
        if (row.startsWith(QStringLiteral("Total Possible: 100   Total Student Grade: ")))
            reportTotals.append(row.mid(43).replace(QStringLiteral("   "), QStringLiteral(" ")));
    }
    QCOMPARE(reportTotals, olderTotals);

    // The student grades window: a total it cannot make is "Error!".
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->studentName(row) == QStringLiteral("Gil Hart"))
            continue; // the window would make his grade file; the sheet never does
        // The dialogs are cleared for each student, so an "Error!" seen here belongs to this
        // student's window alone.
        env.dialogs.clear();
        TestEnv::selectStudent(model->studentName(row));
        auto* student = TestEnv::show<StudentGradesWindow>(QStringLiteral("Students"));
        QVERIFY(student);
        const bool failed = env.dialogs.texts().contains(QStringLiteral("Error!"));
        // A window that reports "Error!" stands for the sheet's "n/a n/a". Otherwise the window's
        // total and percentage labels are joined with one space.
        const QString shown = failed ? QStringLiteral("n/a n/a")
                                     : student->studentTotalLabel->text() + QLatin1Char(' ') +
                                           student->percentageLabel->text();
        QCOMPARE(shown, olderTotals[row]);
        // Unloading the window makes the next selectStudent and show build it afresh for the next
        // student.
        WindowRegistry::instance().unload(QStringLiteral("Students"));
    }
    QVERIFY(!env.fileExists(gradeFileOf(QStringLiteral("Gil Hart"))));
}

// Two roster names whose files overlap are both flagged by nameProblem. They show no grades, a
// total of "n/a", read-only cells and refused entry, and the existing file keeps its bytes while
// no new grade file appears.
void GradeSheetTest::studentsSharingFilesAreLeftAlone() {
    TestEnv env;
    makeClassOfEveryKind(env);
    // Tom's absence file would be Tomab's grade file.
    env.writeFile(classFile(QStringLiteral("students.txt")), crlf(L({"\"Tom\"", "\"Tomab\""})));
    env.writeFile(gradeFileOf(QStringLiteral("Tom")), "\"Quiz 1\",\"9\"\r\n");
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const GradeSheetModel* model = sheet->model;
    const int quiz = columnOf(model, QStringLiteral("Quiz 1"));
    // The roster has only these two students, so rows 0 and 1 are both of them.
    for (int row = 0; row < 2; ++row) {
        QVERIFY(!model->nameProblem(row).isEmpty());
        QCOMPARE(model->text(row, quiz), QString());
        QCOMPARE(model->text(row, columnOf(model, QStringLiteral("Total"))), QStringLiteral("n/a"));
        QVERIFY(!(model->flags(model->index(row, quiz)) & Qt::ItemIsEditable));
        QVERIFY(!sheet->edits->enterGrade(row, quiz, QStringLiteral("5")));
    }
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Tom"))), QByteArray("\"Quiz 1\",\"9\"\r\n"));
    QVERIFY(!env.fileExists(gradeFileOf(QStringLiteral("Tomab"))));
}

// Each row types one grade into the second student's row and gives that student's expected grade
// file, the messages shown and the sheet's Total afterwards.
void GradeSheetTest::entry_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("fileAfter"); // Bob Stone's grade file
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("total");
    // The starting grade file: two Quiz 1 records of 4.5, one Test 1 of 40.5 and one Extra of 3.
    // It shows a Quiz 1 of 8 and a Total of 51, the rounding the first test's comment describes.
    const QByteArray before = crlf(
        L({"\"Quiz 1\",\"4.5\"", "\"Quiz 1\",\"4.5\"", "\"Test 1\",\"40.5\"", "\"Extra\",\"3\""}));
    // An empty cell gets a new record appended at the end, with the text kept exactly as typed,
    // leading space included. The total rises from 51 to 81.
    QTest::newRow("empty cell appends as typed")
        << S("Essay") << S(" 30") << before + "\"Essay\",\" 30\"\r\n"
        << QStringList{} << S("81");
    // Both Quiz 1 records are replaced by one record at the first one's place, and the Test 1 and
    // Extra records keep their order.
    QTest::newRow("filled cell becomes one record in its place")
        << S("Quiz 1") << S("7")
        << crlf(L({"\"Quiz 1\",\"7\"", "\"Test 1\",\"40.5\"", "\"Extra\",\"3\""})) << QStringList{}
        << S("51");
    // Clearing the cell removes every record of that description and leaves the other records as
    // they were.
    QTest::newRow("cleared cell loses its records")
        << S("Quiz 1") << QString() << crlf(L({"\"Test 1\",\"40.5\"", "\"Extra\",\"3\""}))
        << QStringList{} << S("43");
    // Refused entries leave the file byte for byte as before and the Total at 51.
    const QString notANumber = QStringLiteral("Scores must only be a number");
    QTest::newRow("not a number") << S("Essay") << S("A+") << before << QStringList{notANumber}
                                  << S("51");
    QTest::newRow("double quote") << S("Essay") << S("9\"") << before << QStringList{notANumber}
                                  << S("51");
    // Above the points possible: the teacher is asked first, then the total is checked.
    QTest::newRow("total out of range")
        << S("Essay") << S("32767") << before
        << QStringList{QStringLiteral("32767 is more than the 40 points possible for Essay. "
                                      "Store it?"),
                       QStringLiteral("With this grade the student's total points would lie "
                                      "outside -32768 to 32767, which Tallivox cannot count. The "
                                      "grade was not stored.")}
        << S("51");
}

// Every yes/no question is answered Yes. The return value of enterGrade is not checked; the
// outcome is judged by the file, the messages and the Total shown.
void GradeSheetTest::entry() {
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, told);
    QFETCH(QString, total);
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int row = rowOf(sheet->model, QStringLiteral("Bob Stone"));
    env.dialogs.answerYes();
    sheet->edits->enterGrade(row, columnOf(sheet->model, caption), typed);
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Bob Stone"))), fileAfter);
    QCOMPARE(env.dialogs.texts(), told);
    // Each message offering only an OK button must carry the critical icon; yes/no questions are
    // not held to this.
    for (const DialogRecord& record : env.dialogs.transcript()) {
        if (record.buttons == MsgButtons::Ok)
            QCOMPARE(record.icon, MsgIcon::Critical);
    }
    QCOMPARE(sheet->model->text(row, columnOf(sheet->model, QStringLiteral("Total"))), total);
}

// Arms a fault on the first file write, so the entry fails midway. The grade file must keep its
// bytes, one message must explain, and the cell must still show its old "8".
void GradeSheetTest::failedWriteChangesNothing() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString annFile = gradeFileOf(QStringLiteral("Ann Lee"));
    const QByteArray before = env.readFile(annFile);
    HostFiles::Faults::failAt(1, HostFiles::Operation::Write);
    QVERIFY(!sheet->edits->enterGrade(0, columnOf(sheet->model, QStringLiteral("Quiz 1")),
                                      QStringLiteral("9")));
    QCOMPARE(env.readFile(annFile), before);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(
        env.dialogs.texts().first().startsWith(QStringLiteral("The grade could not be stored")));
    QCOMPARE(sheet->model->text(0, columnOf(sheet->model, QStringLiteral("Quiz 1"))),
             QStringLiteral("8"));
}

// Types grades with the keyboard into one column. Enter commits each grade and moves the cursor
// down, and a refused grade keeps the cursor on its row.
void GradeSheetTest::enterMovesDownTheColumn() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int essay = columnOf(sheet->model, QStringLiteral("Essay"));
    QTableView* grades = sheet->view->gradeTable;
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    grades->setFocus();
    grades->setCurrentIndex(sheet->view->gradeCell(0, essay));
    // Ann, Bob and Cy get an essay grade, each typed and ended with Enter; Cy's is refused and
    // the cursor stays on him.
    for (const char* typed : {"31", "32", "x"}) {
        // Keys go to whatever widget has focus, not to the table. Once a cell editor is open, they
        // reach the editor.
        for (const char* c = typed; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // QTRY_COMPARE waits until focus is back on the grade table after the editor closes. The
        // two processEvents calls then run pending events, so the next key starts on the moved
        // cursor.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grades));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The third student's "x" is refused, so that cell stays empty and the cursor stays on row 2.
    // The "800" in row 3 comes from the fixture.
    QCOMPARE(column(sheet, QStringLiteral("Essay")), L({"31", "32", "", "800", "", "40", ""}));
    QCOMPARE(grades->currentIndex().row(), 2);
    QCOMPARE(sheet->view->modelColumn(grades->currentIndex()), essay);
    QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("Scores must only be a number")});
    // The typed grade is appended after the student's existing records, and the file ends in CRLF.
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\" 8\"", "\"Test 1\",\"45\"", "\"Essay\",\"31\""})));
    QVERIFY(
        env.readFile(gradeFileOf(QStringLiteral("Bob Stone"))).endsWith("\"Essay\",\"32\"\r\n"));
}

// Opens the student grades window from the sheet, then types a grade in the sheet and shows the
// window again. It must show the new total, 10 + 50 + 30 = 90, and the grade list in that order.
void GradeSheetTest::openStudentWindowShowsTheChange() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    // Double-click on a name opens the student's grades window.
    sheet->openStudent(rowOf(sheet->model, QStringLiteral("Flo Moss")));
    auto* student =
        WindowRegistry::instance().find<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(student);
    QCOMPARE(student->studentNameLabel->text(), QStringLiteral("Flo Moss"));
    QCOMPARE(student->studentTotalLabel->text(), QStringLiteral("100"));

    QVERIFY(sheet->edits->enterGrade(rowOf(sheet->model, QStringLiteral("Flo Moss")),
                                     columnOf(sheet->model, QStringLiteral("Essay")),
                                     QStringLiteral("30")));
    auto* shownAgain = TestEnv::show<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(shownAgain);
    QCOMPARE(shownAgain->studentTotalLabel->text(), QStringLiteral("90"));
    QCOMPARE(rows(shownAgain->gradeList), L({"10", "50", "30"}));
}

// A grade added in the student's grades window while the sheet is open shows in the sheet.
void GradeSheetTest::showsWhatTheStudentWindowStored() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int ed = rowOf(sheet->model, QStringLiteral("Ed Fox"));
    const int essay = columnOf(sheet->model, QStringLiteral("Essay"));
    sheet->openStudent(ed);
    auto* student =
        WindowRegistry::instance().find<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(student);
    // Row 2 of the window's master description list is the Essay description, the sheet column
    // checked below. Adding 9 there, for a student with nothing graded, makes both the cell and
    // the Total show 9.
    student->masterDescriptionList->setCurrentRow(2);
    student->gradeBox->setText(QStringLiteral("9"));
    QTest::mouseClick(student->addGradeButton, Qt::LeftButton);
    QCOMPARE(sheet->model->text(ed, essay), QStringLiteral("9"));
    QCOMPARE(sheet->model->text(ed, columnOf(sheet->model, QStringLiteral("Total"))),
             QStringLiteral("9"));
}

// A grade file written behind the sheet's back (another program, a window that did not tell):
// the typed grade is not stored over a grade the teacher never saw, and the sheet shows it.
void GradeSheetTest::neverReplacesAGradeItDidNotShow() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QByteArray changed = crlf(L({"\"Essay\",\"9\""}));
    env.writeFile(gradeFileOf(QStringLiteral("Ed Fox")), changed);
    const int ed = rowOf(sheet->model, QStringLiteral("Ed Fox"));
    const int essay = columnOf(sheet->model, QStringLiteral("Essay"));
    // The file on disk has changed, but the sheet has not reread it, so the cell still shows
    // blank.
    QCOMPARE(sheet->model->text(ed, essay), QString());
    QVERIFY(!sheet->edits->enterGrade(ed, essay, QStringLiteral("7")));
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))), changed);
    // The refused entry rereads the student, so the cell now shows the grade from the file. The
    // message names both the refused "7" and the stored "9".
    QCOMPARE(sheet->model->text(ed, essay), QStringLiteral("9"));
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.texts().first().contains(QStringLiteral("\"7\" was not stored")));
    QVERIFY(env.dialogs.texts().first().contains(QStringLiteral("\"9\"")));
    // Typed again, it replaces the grade now shown.
    QVERIFY(sheet->edits->enterGrade(ed, essay, QStringLiteral("7")));
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))), crlf(L({"\"Essay\",\"7\""})));
}

// What a cell shows stays what it was after the student is read again: the views and the
// sheet's own reload keep texts while the file they were read from is let go. (The tests' memory
// checker fills freed memory, so a text that still pointed into it would read as garbage.)
void GradeSheetTest::shownTextsOutliveTheirReading() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int ann = rowOf(sheet->model, QStringLiteral("Ann Lee"));
    const int test = columnOf(sheet->model, QStringLiteral("Test 1"));
    const QString before = sheet->model->text(ann, test);
    QCOMPARE(before, QStringLiteral("45"));
    env.writeFile(gradeFileOf(QStringLiteral("Ann Lee")),
                  crlf(L({"\"Quiz 1\",\"7\"", "\"Test 1\",\"38\"", "\"Essay\",\"30\""})));
    // reloadStudent rereads only this row's grade file. The QString copied into before must keep
    // its own text afterwards.
    sheet->model->reloadStudent(ann);
    QCOMPARE(sheet->model->text(ann, test), QStringLiteral("38"));
    QCOMPARE(before, QStringLiteral("45"));
}

// Checks the sort orders with a roster of six, including a name written surname-first with a comma
// and a surname with particles.
void GradeSheetTest::sorting() {
    TestEnv env;
    makeClassOfEveryKind(env);
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  crlf(L({"\"Ann Lee\"", "\"Bob Stone\"", "\"Cy Adams\"", "\"Lee, Al\"",
                          "\"Ed Fox\"", "\"Anna Van der Berg\""})));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    // It opens in the class roster's order: by name.
    const QStringList rosterOrder =
        L({"Ann Lee", "Anna Van der Berg", "Bob Stone", "Cy Adams", "Ed Fox", "Lee, Al"});
    QCOMPARE(column(sheet, QStringLiteral("Name")), rosterOrder);
    const int quiz = columnOf(sheet->model, QStringLiteral("Quiz 1"));
    const int test = columnOf(sheet->model, QStringLiteral("Test 1"));
    // Equal values keep the roster's order among them.
    sheet->sortByColumn(quiz);
    QCOMPARE(column(sheet, QStringLiteral("Name")),
             L({"Ann Lee", "Bob Stone", "Cy Adams", "Anna Van der Berg", "Ed Fox", "Lee, Al"}));
    // Sorting the same column again reverses the order to 9, 8, 8, while empty cells stay at the
    // end.
    sheet->sortByColumn(quiz);
    QCOMPARE(column(sheet, QStringLiteral("Quiz 1")), L({"9", "8", "8", "", "", ""}));
    // Numbers by value (40.5 before 45), texts after numbers, empty cells last.
    sheet->sortByColumn(test);
    QCOMPARE(column(sheet, QStringLiteral("Test 1")), L({"40.5", "45", "abc", "", "", ""}));
    // The header's sort indicator is on the grade table, whose sections are offset by one from the
    // model columns.
    QCOMPARE(sheet->view->gradeTable->horizontalHeader()->sortIndicatorSection(), test - 1);
    // A surname's particles go with it.
    sheet->sortByLastName();
    // A name with a comma is taken as surname first, and "Van der Berg" files under V. Students
    // sharing a surname are ordered by given name.
    QCOMPARE(column(sheet, QStringLiteral("Name")),
             L({"Cy Adams", "Ed Fox", "Lee, Al", "Ann Lee", "Bob Stone", "Anna Van der Berg"}));
    sheet->sortInRosterOrder();
    QCOMPARE(column(sheet, QStringLiteral("Name")), rosterOrder);
}

// Every way through the sheet that the keyboard alone takes: to the name and back, a student
// opened from the name, and a sort by the column of the current cell.
void GradeSheetTest::keyboardOnly() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    const int test = columnOf(sheet->model, QStringLiteral("Test 1"));
    QTableView* grades = sheet->view->gradeTable;
    QTableView* names = sheet->view->nameTable;
    // True only when the given table has focus and its current cell is at the row and model column
    // named. The name table's own column is used directly; the grade table's column goes through
    // modelColumn().
    const auto at = [&](QTableView* view, int row, int column) {
        const QModelIndex current = view->currentIndex();
        return view->hasFocus() && current.row() == row &&
               (view == names ? current.column() : sheet->view->modelColumn(current)) == column;
    };
    grades->setFocus();
    grades->setCurrentIndex(sheet->view->gradeCell(2, test));
    struct Step {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QTableView* view;
        int row;
        int column;
    };
    // Each step starts where the previous one ended, beginning on row 2 of Test 1. Right and End
    // return to the grade column that was left, not to the first grade column.
    const QList<Step> steps = {
        {"Home reaches the name", Qt::Key_Home, Qt::NoModifier, names, 2, 0},
        {"Right goes back to the same grade", Qt::Key_Right, Qt::NoModifier, grades, 2, test},
        {"Ctrl+Left reaches the name", Qt::Key_Left, Qt::ControlModifier, names, 2, 0},
        {"Down moves between names", Qt::Key_Down, Qt::NoModifier, names, 3, 0},
        {"End goes back", Qt::Key_End, Qt::NoModifier, grades, 3, test},
        {"Enter on a grade moves down", Qt::Key_Return, Qt::NoModifier, grades, 4, test},
    };
    for (const Step& step : steps) {
        // Keys go to the focused widget, because focus moves between the two tables as the steps
        // run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.key), step.modifiers);
        QVERIFY2(at(step.view, step.row, step.column), step.name);
    }

    // Ctrl+Shift+S sorts by the current column: Test 1, numbers first.
    QTest::keyClick(grades, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(column(sheet, QStringLiteral("Test 1")).first(), QStringLiteral("40.5"));
    QCOMPARE(grades->horizontalHeader()->sortIndicatorSection(), test - 1);

    // Enter on a name opens the student.
    QTest::keyClick(grades, Qt::Key_Home);
    QVERIFY(names->hasFocus());
    const QString student = names->currentIndex().data().toString();
    QTest::keyClick(names, Qt::Key_Return);
    auto* window = WindowRegistry::instance().find<StudentGradesWindow>(QStringLiteral("Students"));
    QVERIFY(window);
    QCOMPARE(window->studentNameLabel->text(), student);
}

void GradeSheetTest::statistics() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const GradeSheetStatisticsModel* statistics = sheet->statisticsModel;
    // Collects one column's measures. The expected lists show them in the order count, mean,
    // median, lowest, highest, standard deviation.
    const auto measures = [&](const QString& caption) {
        QStringList texts;
        for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
            texts.append(statistics->text(measure, columnOf(sheet->model, caption)));
        return texts;
    };
    // Quiz 1: 8, 8, 9, 10. Test 1: 45, 40.5, 32000, 50 ("abc" is no number).
    QCOMPARE(measures(QStringLiteral("Quiz 1")), L({"4", "8.75", "8.5", "8", "10", "0.83"}));
    // The mean is 32135.5/4 = 8033.875, shown as 8033.88. The median is (45+50)/2 = 47.5, so "abc"
    // and the blanks take no part.
    QCOMPARE(measures(QStringLiteral("Test 1")),
             L({"4", "8033.88", "47.5", "40.5", "32000", "13836.85"}));
    // Percent: 88, 51, 100; the two students with nothing graded have none, and are not
    // counted as 0.
    QCOMPARE(measures(QStringLiteral("Percent")),
             L({"3", "79.67%", "88.00%", "51.00%", "100.00%", "20.85%"}));
    // The name column's cell for each measure holds that measure's label, as the CSV's first field
    // does.
    QCOMPARE(measures(QStringLiteral("Name")).first(), QStringLiteral("Count"));
    // They follow an entry at once.
    sheet->edits->enterGrade(rowOf(sheet->model, QStringLiteral("Ed Fox")),
                             columnOf(sheet->model, QStringLiteral("Quiz 1")), QStringLiteral("5"));
    // A fifth quiz grade of 5 gives a count of 5, a mean of 40/5 = 8.00, a median of 8 and a
    // lowest of 5.
    QCOMPARE(measures(QStringLiteral("Quiz 1")).mid(0, 4), L({"5", "8.00", "8", "5"}));
    // Only the changed columns are worked out again; every column agrees with a fresh count.
    const GradeSheetStatisticsModel fresh(sheet->model);
    for (int column = 0; column < sheet->model->columnCount(); ++column) {
        for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
            QCOMPARE(statistics->text(measure, column), fresh.text(measure, column));
    }
}

void GradeSheetTest::histogramBands_data() {
    // Each row gives percentages and the band labels and counts Histogram::of must produce.
    QTest::addColumn<QList<double>>("percents");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("counts");
    const QStringList tens = L(
        {"0-9", "10-19", "20-29", "30-39", "40-49", "50-59", "60-69", "70-79", "80-89", "90-100"});
    // With no values there are still the ten bands, each counting zero.
    QTest::newRow("none") << QList<double>{} << tens << QList<int>(10, 0);
    // 0 and 9.99 fall in 0-9, 10 opens 10-19, and 100 falls in 90-100. The expected counts also
    // put 89.996 in the top band rather than in 80-89.
    QTest::newRow("edges") << QList<double>{0, 9.99, 10, 89.996, 100} << tens
                           << QList<int>{2, 1, 0, 0, 0, 0, 0, 0, 0, 2};
    // Values below 0 or above 100 add a "< 0" band before the ten and a "> 100" band after them.
    // The 55 then counts at index 6.
    QTest::newRow("outside 0 to 100")
        << QList<double>{-5, 55, 110} << L({"< 0"}) + tens + L({"> 100"})
        << QList<int>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void GradeSheetTest::histogramBands() {
    QFETCH(QList<double>, percents);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, counts);
    const Histogram histogram = Histogram::of(percents);
    QCOMPARE(histogram.labels, labels);
    QCOMPARE(histogram.counts, counts);
}

// Judging by the cases, the flag selects text: "+1 extra" gets the apostrophe while the number
// "-5" does not. A comma or a double quote makes the field quoted, with inner quotes doubled and
// the apostrophe inside the quotes.
void GradeSheetTest::csvBytes() {
    QCOMPARE(Formats::csvField(QStringLiteral("Lee, Ann"), true), QStringLiteral("\"Lee, Ann\""));
    QCOMPARE(Formats::csvField(QStringLiteral("=HYPERLINK(\"x\")"), true),
             QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\""));
    QCOMPARE(Formats::csvField(QStringLiteral("@SUM(A1)"), true), QStringLiteral("'@SUM(A1)"));
    QCOMPARE(Formats::csvField(QStringLiteral("-5"), false), QStringLiteral("-5"));
    QCOMPARE(Formats::csvField(QStringLiteral("+1 extra"), true), QStringLiteral("'+1 extra"));
    // The default file name is the class name, a space, the date in year-month-day form and
    // ".csv".
    QCOMPARE(GradeSheetCsv::defaultFileName(className, QDate(2005, 6, 24)),
             QStringLiteral("Math 7 2005-06-24.csv"));

    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    // One master description with a comma in its caption, and two students: one whose name starts
    // with '=' and one with a non-ASCII name.
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), "\"Quiz, part 1\",10\r\n");
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  crlf(L({"\"=cmd\"", "\"Zo\xc3\xab\""})));
    env.writeFile(gradeFileOf(QStringLiteral("=cmd")), "\"Quiz, part 1\",\"-2\"\r\n");
    env.writeFile(gradeFileOf(QStringLiteral("Zo\u00eb")), "\"Quiz, part 1\",\"9\"\r\n");
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString path = env.root() + QStringLiteral("/out.csv");
    QVERIFY(sheet->exchange->exportCsvTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the three bytes shown, then CRLF rows: captions, points possible, each
    // student, and the six measures. Percent is the total over the 10 possible, so -2 gives
    // -20.00%. The deviation is 5.50, since both values lie 5.5 from the mean of 3.5.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "Name,\"Quiz, part 1\",Total,Percent\r\n"
                                        "Points possible,10,10,\r\n"
                                        "'=cmd,-2,-2,-20.00%\r\n"
                                        "Zo\xc3\xab,9,9,90.00%\r\n"
                                        "Count,2,2,2\r\n"
                                        "Mean,3.50,3.50,35.00%\r\n"
                                        "Median,3.5,3.5,35.00%\r\n"
                                        "Lowest,-2,-2,-20.00%\r\n"
                                        "Highest,9,9,90.00%\r\n"
                                        "Std. deviation,5.50,5.50,55.00%\r\n"));

    // A file that cannot be written is told, and nothing is left there.
    const QString inMissingFolder = env.root() + QStringLiteral("/no such folder/out.csv");
    // An unwritable path returns false, leaves no file and raises exactly one message.
    QVERIFY(!sheet->exchange->exportCsvTo(inMissingFolder));
    QVERIFY(!QFileInfo::exists(inMissingFolder));
    QCOMPARE(env.dialogs.transcript().size(), 1);
}

// Reads the exported CSV with Python's csv module. It must give back the captions, the points row,
// every student in shown order and each statistics row, cell for cell.
void GradeSheetTest::csvReadsBackAsTheSheet() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->sortByLastName();
    const QString path = env.root() + QStringLiteral("/sheet.csv");
    QVERIFY(sheet->exchange->exportCsvTo(path));
    // A standard CSV reader gives back every cell of the sheet, in the order shown, one cell
    // per line.
    const QString script =
        QStringLiteral("import csv,sys\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                       "    for row in csv.reader(f):\n"
                       "        print(len(row)); [print(cell) for cell in row]\n");
    // The script prints each row's field count, then one field per line, so the split output can
    // be matched with a flat list.
    const QStringList read =
        runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path})
            .split(QLatin1Char('\n'));
    QStringList expected;
    const GradeSheetModel* model = sheet->model;
    const int columns = model->columnCount();
    // Mirrors the script's output for one row: the column count, then each column's text.
    const auto addRow = [&expected, columns](const std::function<QString(int)>& cell) {
        expected.append(QString::number(columns));
        for (int column = 0; column < columns; ++column)
            expected.append(cell(column));
    };
    addRow([model](int column) { return model->caption(column); });
    addRow([model](int column) {
        return column == 0 ? QStringLiteral("Points possible") : model->pointsText(column);
    });
    // sourceRows() lists the model rows in the order the sorted view shows them, here by last
    // name.
    for (int row : sheet->sortedModel->sourceRows())
        addRow([model, row](int column) { return model->text(row, column); });
    for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure)
        addRow(
            [sheet, measure](int column) { return sheet->statisticsModel->text(measure, column); });
    // The script's last print ends in '\n', so the split leaves one empty string at the end.
    expected.append(QString());
    QCOMPARE(read, expected);
}

void GradeSheetTest::exportedNameEndsInCsv() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString typed = env.root() + QStringLiteral("/math grades");
    // The zero timer fires once the modal file dialog's event loop is running. It picks a name
    // without an extension and accepts.
    QTimer::singleShot(0, sheet, [&typed] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(typed);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    sheet->exchange->chooseCsvFileAndExport();
    // The export adds ".csv" to the chosen name and writes nothing under the bare name.
    QVERIFY(QFileInfo::exists(typed + QStringLiteral(".csv")));
    QVERIFY(!QFileInfo::exists(typed));
}

void GradeSheetTest::exportsForPlatformAndOneRoster() {
    TestEnv env;
    makeClassOfEveryKind(env);
    env.writeFile(classFile(GradingPolicy::fileName()), workDropsOne);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    env.dialogs.clear();
    // Answers the dialogs the export opens, one after the other, until the file is chosen: the
    // OneRoster dialog first without a school's name, which it refuses, then with one.
    QString chosen;
    // Counts OneRoster dialog appearances. The first is left without a school name so its refusal
    // is seen; later ones get one.
    int schoolAsked = 0;
    QTimer answer;
    answer.setInterval(20);
    // Polling every 20 ms answers each modal dialog the exports open in turn, whichever kind is
    // up.
    connect(&answer, &QTimer::timeout, sheet, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<OneRosterDialog*>(modal)) {
            if (schoolAsked++ > 0)
                dialog->schoolNameBox->setText(QStringLiteral("Lincoln High"));
            dialog->termNameBox->setText(QStringLiteral("Fall 2005"));
            dialog->termEndDate->setDate(QDate(2006, 1, 31));
            dialog->buttons->button(QDialogButtonBox::Ok)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Typed into the name box: selectFile() leaves a box that has the focus as it is.
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
            static_cast<QDialog*>(files)->accept();
        }
    });
    answer.start();

    chosen = env.root() + QStringLiteral("/platform");
    sheet->exportLearningPlatformItem->trigger();
    QFile platform(chosen + QStringLiteral(".csv"));
    QVERIFY(platform.open(QIODevice::ReadOnly));
    // One row per student under the heading and the points possible, the totals as the sheet
    // shows them.
    const QList<QByteArray> lines = platform.readAll().split('\n');
    const GradeSheetModel* model = sheet->model;
    // Two heading lines (the heading and the points possible), one line per student, and the empty
    // piece after the last '\n'.
    QCOMPARE(lines.size(), 2 + model->rowCount() + 1);
    for (int row = 0; row < model->rowCount(); ++row) {
        // The first element is the expected start: the name with the surname first, four empty
        // fields and the class name. The rest are the Total, Percent and Grade % texts the line
        // must end with.
        QStringList totals = {
            Formats::csvField(Names::lastNameFirst(model->studentName(row)), true) +
            QStringLiteral(",,,,") + className};
        for (const QString& caption :
             {QStringLiteral("Total"), QStringLiteral("Percent"), QStringLiteral("Grade %")})
            totals.append(Formats::csvField(model->text(row, columnOf(model, caption)), false));
        const QString line = QString::fromUtf8(lines[2 + row]);
        // takeFirst removes the start from the list, so the join below holds only the three
        // trailing fields.
        QVERIFY2(line.startsWith(totals.takeFirst()), qPrintable(line));
        QVERIFY2(line.endsWith(totals.join(u',') + QLatin1Char('\r')), qPrintable(line));
    }

    chosen = env.root() + QStringLiteral("/roster");
    sheet->exportOneRosterItem->trigger();
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".zip")));
    QCOMPARE(schoolAsked, 2);
    QCOMPARE(OneRosterSettings::read()->schoolName, QStringLiteral("Lincoln High"));
    // Two messages only: the refusal without a school name, and a note that the grade which is no
    // number was left out of the saved set.
    QCOMPARE(env.dialogs.texts(),
             (QStringList{QStringLiteral("Type the name of the school."),
                          QStringLiteral("The OneRoster set was saved without:\n\nThe grade "
                                         "\"abc\" of Cy Adams for \"Test 1\": it is no number.")}));

    // The next export shows what was saved, for the teacher to check; Cancel ends it.
    answer.stop();
    QString shownSchool;
    QTimer::singleShot(0, sheet, [&shownSchool] {
        if (auto* dialog = qobject_cast<OneRosterDialog*>(QApplication::activeModalWidget())) {
            shownSchool = dialog->schoolNameBox->text();
            dialog->reject();
        }
    });
    // The zip from the first export is removed, so its absence afterwards shows that Cancel wrote
    // nothing.
    QVERIFY(QFile::remove(chosen + QStringLiteral(".zip")));
    sheet->exportOneRosterItem->trigger();
    QCOMPARE(shownSchool, QStringLiteral("Lincoln High"));
    QVERIFY(!QFileInfo::exists(chosen + QStringLiteral(".zip")));
}

// One row without a policy file, and one with the dropping category plus an excused mark on the
// first student's Essay.
void GradeSheetTest::workbookHoldsWhatTheCsvHolds_data() {
    QTest::addColumn<QByteArray>("policy");
    QTest::newRow("points") << QByteArray();
    QTest::newRow("policy with marks")
        << workDropsOne + "\"mark\",\"Ann Lee\",\"Essay\",\"EX\"\r\n";
}

void GradeSheetTest::workbookHoldsWhatTheCsvHolds() {
    QFETCH(QByteArray, policy);
    TestEnv env;
    makeClassOfEveryKind(env);
    if (!policy.isEmpty())
        env.writeFile(classFile(GradingPolicy::fileName()), policy);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->sortByLastName();
    const QString csvPath = env.root() + QStringLiteral("/sheet.csv");
    const QString workbookPath = env.root() + QStringLiteral("/sheet.xlsx");
    // The CSV and the workbook are exported from the same sorted sheet, so their rows line up.
    QVERIFY(sheet->exchange->exportCsvTo(csvPath));
    QVERIFY(sheet->exchange->exportWorkbookTo(workbookPath));
    QFile csvFile(csvPath);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QList<QStringList> csv = csvRows(csvFile.readAll());
    const WorkbookContents workbook = readWorkbook(workbookPath);
    QVERIFY2(workbook.error.isEmpty(), qPrintable(workbook.error));
    QCOMPARE(workbook.sheetName, className);

    // Cell for cell what the CSV holds; what the CSV writes as a number is a number cell.
    static const QRegularExpression number(QStringLiteral("^-?[\\d,]+(\\.\\d+)?%?$"));
    QCOMPARE(workbook.rows.size(), csv.size());
    for (int row = 0; row < csv.size(); ++row) {
        for (int column = 0; column < csv[row].size(); ++column) {
            const WorkbookContents::Cell cell = workbook.cell(row, column);
            const QString where =
                QStringLiteral("row %1, column %2: %3").arg(row).arg(column).arg(csv[row][column]);
            QVERIFY2(asCsvField(cell) == csv[row][column], qPrintable(where));
            QVERIFY2((cell.type == QLatin1String("n")) == number.match(csv[row][column]).hasMatch(),
                     qPrintable(where));
        }
    }

    // The captions are bold and stay in view, with the policy's line above them.
    const int headingRow = policy.isEmpty() ? 0 : 1;
    QCOMPARE(workbook.paneState, QStringLiteral("frozen"));
    // The frozen pane holds every row through the captions, so the policy line and captions stay
    // in view.
    QCOMPARE(workbook.frozenRows, headingRow + 1);
    QCOMPARE(workbook.frozenColumns, 0);
    QCOMPARE(workbook.cell(headingRow, 0).value, QStringLiteral("Name"));
    for (int row = 0; row < workbook.rows.size(); ++row)
        QCOMPARE(workbook.cell(row, 0).bold, row == headingRow);
    if (!policy.isEmpty())
        QCOMPARE(workbook.cell(0, 0).value,
                 QStringLiteral("Grading policy: Points: Work (drop 1)"));
    QCOMPARE(workbook.cell(headingRow + 1, 0).type, QStringLiteral("s"));

    // Percentages are percentages, the mean has its two decimals, and a mark, a grade that is
    // no number and a total that cannot be made are texts.
    const GradeSheetModel* model = sheet->model;
    // Students start two rows below the captions, after the points-possible row.
    const int firstStudent = headingRow + 2;
    const auto shownRow = [&](const QString& name) {
        // A student's workbook row is the first student row plus the student's position in the
        // sorted view.
        return firstStudent + int(sheet->sortedModel->sourceRows().indexOf(rowOf(model, name)));
    };
    const int percent = columnOf(model, QStringLiteral("Percent"));
    const WorkbookContents::Cell annPercent =
        workbook.cell(shownRow(QStringLiteral("Ann Lee")), percent);
    QCOMPARE(annPercent.numberFormat, QStringLiteral("0.00%"));
    // The 88% total is stored as the fraction 0.88 with a percent format, not as the text
    // "88.00%".
    QCOMPARE(annPercent.value.toDouble(), 0.88);
    // The statistics follow the last student, and the Mean row's offset there is
    // GradeSheetStatisticsModel::Mean.
    const int mean = firstStudent + model->rowCount() + GradeSheetStatisticsModel::Mean;
    QCOMPARE(workbook.cell(mean, 0).value, QStringLiteral("Mean"));
    QCOMPARE(workbook.cell(mean, columnOf(model, QStringLiteral("Quiz 1"))).numberFormat,
             QStringLiteral("0.00"));
    const int cy = shownRow(QStringLiteral("Cy Adams"));
    QCOMPARE(workbook.cell(cy, columnOf(model, QStringLiteral("Test 1"))).value,
             QStringLiteral("abc"));
    QCOMPARE(workbook.cell(cy, columnOf(model, QStringLiteral("Total"))).type, QStringLiteral("s"));
    if (!policy.isEmpty()) {
        const int essay = columnOf(model, QStringLiteral("Essay"));
        const WorkbookContents::Cell excused =
            workbook.cell(shownRow(QStringLiteral("Ann Lee")), essay);
        const WorkbookContents::Cell missing =
            workbook.cell(shownRow(QStringLiteral("Ed Fox")), essay);
        // The excused and missing marks are text cells holding "EX" and "MI".
        QCOMPARE(excused.type + excused.value, QStringLiteral("sEX"));
        QCOMPARE(missing.type + missing.value, QStringLiteral("sMI"));
    }
}

void GradeSheetTest::exportDialogOffersBothKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suggestedExtension");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("isWorkbook");
    // An extension that is typed wins over the kind chosen in the list. Only a name without one
    // takes the chosen kind's extension.
    QTest::newRow("workbook chosen, no extension typed")
        << 1 << QStringLiteral("math grades") << QStringLiteral("xlsx")
        << QStringLiteral("math grades.xlsx") << true;
    QTest::newRow("CSV chosen, .xlsx typed")
        << 0 << QStringLiteral("math grades.xlsx") << QStringLiteral("csv")
        << QStringLiteral("math grades.xlsx") << true;
    QTest::newRow("workbook chosen, .csv typed")
        << 1 << QStringLiteral("math grades.csv") << QStringLiteral("xlsx")
        << QStringLiteral("math grades.csv") << false;
}

void GradeSheetTest::exportDialogOffersBothKinds() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, suggestedExtension);
    QFETCH(QString, saved);
    QFETCH(bool, isWorkbook);
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString folder = env.root() + QLatin1Char('/');
    QString title;
    QStringList filters;
    QString suggested;
    // Records the dialog's title and filters, then moves the file type combo one step toward the
    // wanted kind. One step suffices between two kinds. The suggested name is read after the
    // switch, then the typed name is given and accepted.
    QTimer::singleShot(0, sheet, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        // Chosen as the teacher does, in the list of kinds.
        auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (kinds && kind != kinds->currentIndex())
            QTest::keyClick(kinds, kind > kinds->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        suggested = dialog->selectedFiles().value(0);
        dialog->selectFile(folder + typed);
        static_cast<QDialog*>(dialog)->accept();
    });
    sheet->exchange->chooseCsvFileAndExport();
    QCOMPARE(title, QStringLiteral("Export to CSV"));
    QCOMPARE(filters, (QStringList{QStringLiteral("CSV (*.csv)"),
                                   QStringLiteral("Excel workbook (*.xlsx)")}));
    // The suggested name follows the kind selected in the list, its extension changing with it.
    QCOMPARE(QFileInfo(suggested).fileName(),
             GradeSheetCsv::defaultFileName(className, env.clock.now().date(), suggestedExtension));
    // The folder must hold only the one saved file, under the expected name.
    QCOMPARE(QDir(env.root()).entryList(QDir::Files), QStringList{saved});
    const WorkbookContents workbook = readWorkbook(folder + saved);
    // readWorkbook reports no error only for a real workbook. A file saved as CSV under any choice
    // of kind must fail to read as one.
    QCOMPARE(workbook.error.isEmpty(), isWorkbook);
    QCOMPARE(env.dialogs.transcript().size(), 0);
}

void GradeSheetTest::failedWorkbookLeavesNothing() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString inMissingFolder = env.root() + QStringLiteral("/no such folder/out.xlsx");
    // A workbook in a missing folder fails with one critical message naming the path and leaves no
    // file.
    QVERIFY(!sheet->exchange->exportWorkbookTo(inMissingFolder));
    QVERIFY(!QFileInfo::exists(inMissingFolder));
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY2(env.dialogs.texts().first().startsWith(
                 QStringLiteral("The grade sheet could not be saved as \"%1\"; nothing was "
                                "written there.")
                     .arg(inMissingFolder)),
             qPrintable(env.dialogs.texts().first()));
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);

    // Refused at the last step, the file saved before stays as it was, and nothing is beside it.
    const QString path = env.root() + QStringLiteral("/out.xlsx");
    // A first good export makes the file whose bytes must survive the failed export below.
    QVERIFY(sheet->exchange->exportWorkbookTo(path));
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    // Changing a grade makes the next export's contents differ, so keeping the old bytes means the
    // old file was not overwritten.
    sheet->edits->enterGrade(rowOf(sheet->model, QStringLiteral("Ed Fox")),
                             columnOf(sheet->model, QStringLiteral("Quiz 1")), QStringLiteral("7"));
    // The first rename is refused, failing the export at its last step. Listing hidden files too
    // shows that nothing was left beside the saved file.
    HostFiles::Faults::failAt(1, HostFiles::Operation::Rename);
    const bool exported = sheet->exchange->exportWorkbookTo(path);
    HostFiles::Faults::failAt(0);
    QVERIFY(!exported);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), saved);
    QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("out.xlsx")}));
}

void GradeSheetTest::printsLandscapePagesWithChart() {
    TestEnv env;
    makeClassOfEveryKind(env);
    // Forty students and thirty master grades: more than one page down and across.
    QByteArray master;
    QStringList students;
    for (int i = 1; i <= 30; ++i)
        master += QStringLiteral("\"Assignment %1\",10\r\n").arg(i).toUtf8();
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), master);
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("Student %1").arg(i, 2, 10, QLatin1Char('0'));
        students.append(QLatin1Char('"') + name + QLatin1Char('"'));
        env.writeFile(gradeFileOf(name),
                      QStringLiteral("\"Assignment 30\",\"%1\"\r\n").arg(i % 11).toUtf8());
    }
    env.writeFile(classFile(QStringLiteral("students.txt")), crlf(students));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);

    // A real printer service is installed for this print and writes into the folder named by the
    // environment variable. The environment's own printer is put back right after.
    QtPrinter printer;
    Services::install(&env.dialogs, &printer, &env.clock);
    const QString folder = env.root() + QStringLiteral("/printed");
    qputenv("TALLIVOX_PRINT_DIR", folder.toLocal8Bit());
    sheet->printSheet();
    qunsetenv("TALLIVOX_PRINT_DIR");
    Services::install(&env.dialogs, &env.printer, &env.clock);
    // The first print job's file is named 001.pdf in that folder.
    const QString pdf = folder + QStringLiteral("/001.pdf");
    QVERIFY(QFileInfo::exists(pdf));

    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(info).captured(1).toInt();
    // At least three pages, and a page width greater than its height, that is, landscape.
    QVERIFY2(pages >= 3, qPrintable(info));
    const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const auto match = size.match(info);
    QVERIFY(match.captured(1).toDouble() > match.captured(2).toDouble());

    // Each page carries the title, the clock's date and "Page n of N". Pages before the last
    // repeat the name column and the headings, and the last page holds the class chart with its
    // bands.
    for (int page = 1; page <= pages; ++page) {
        const QString text =
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                     QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Math 7 - Grade Sheet")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("6/24/2005")));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        if (page < pages) {
            // The name column and the headings on every page of the table.
            QVERIFY(text.contains(QStringLiteral("Name")));
            QVERIFY(text.contains(QStringLiteral("Assignment")));
        } else {
            QVERIFY(text.contains(QStringLiteral("Percentages of the class")));
            QVERIFY(text.contains(QStringLiteral("90-100")));
        }
    }
    // The whole document holds the last student, the last assignment and the deviation row.
    const QString all = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(all.contains(QStringLiteral("Student 40")));
    QVERIFY(all.contains(QStringLiteral("Assignment 30")));
    QVERIFY(all.contains(QStringLiteral("Std. deviation")));

    // No printer: told as the other windows tell it, and the sheet stays open.
    env.printer.failing = true;
    sheet->printSheet();
    QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("Printing cancelled")});
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("GradeSheetWindow")));
}

void GradeSheetTest::rosterOpensTheSheet() {
    TestEnv env;
    makeClassOfEveryKind(env);
    auto* roster = TestEnv::show<RosterWindow>(QStringLiteral("Form2"));
    QVERIFY(roster);
    // The roster window's menu must list these items in this order, including the Grade Sheet item
    // triggered below.
    const QList<QAction*> items = roster->findChild<QMenu*>(QStringLiteral("menu"))->actions();
    QStringList captions;
    for (const QAction* item : items)
        captions.append(item->text());
    QCOMPARE(captions, L({"&Add Student", "&Delete Student", "&Enter/View Master Grades",
                          "Ab&sences", "&Grade Sheet", "&Import Students...", "Grading &Policy...",
                          "Progress Repor&ts...", "Cop&y Class Setup...", "Re&name Student...",
                          "&Undo Rename", "Attendance &Register...", "Student Detai&ls..."}));
    roster->gradeSheetItem->trigger();
    auto* sheet =
        WindowRegistry::instance().find<GradeSheetWindow>(QStringLiteral("GradeSheetWindow"));
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->model->rowCount(), 7);
    // Typing starts at the first student's first assignment.
    QCOMPARE(sheet->focusWidget(), static_cast<QWidget*>(sheet->view->gradeTable));
    // Typing starts at model column 1, the first master description, of the first student.
    QCOMPARE(sheet->view->gradeTable->currentIndex(), sheet->view->gradeCell(0, 1));
    // Unlike the windows of fixed controls, the sheet grows with its window.
    QVERIFY(sheet->windowFlags() & Qt::WindowMaximizeButtonHint);
    const int gradesWidth = sheet->view->gradeTable->width();
    sheet->resize(sheet->width() + 300, sheet->height() + 200);
    // All 300 pixels of extra width go to the grade table; the name table keeps its width.
    QTRY_COMPARE(sheet->view->gradeTable->width(), gradesWidth + 300);
}

// With the dropping policy, the last two columns become Grade % and Letter, while Percent stays
// the plain points figure.
void GradeSheetTest::gradingPolicyColumnsAndMarks() {
    TestEnv env;
    makeClassOfEveryKind(env);
    env.writeFile(classFile(GradingPolicy::fileName()), workDropsOne);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    QCOMPARE(model->caption(model->columnCount() - 2), QStringLiteral("Grade %"));
    QCOMPARE(model->caption(model->columnCount() - 1), QStringLiteral("Letter"));
    // Percent stays the points figure; Grade % leaves out the quiz whose removal helps most
    // (80/90 beats 53/60 and 43/50), and marks it struck through.
    const int ann = rowOf(model, QStringLiteral("Ann Lee"));
    const int quiz = columnOf(model, QStringLiteral("Quiz 1"));
    const int essay = columnOf(model, QStringLiteral("Essay"));
    QCOMPARE(column(sheet, QStringLiteral("Percent")).first(), QStringLiteral("88.00%"));
    // Dropping the quiz gives 80/90 = 88.89%. Dropping the test gives 43/50, and dropping the
    // essay gives 53/60, both lower.
    QCOMPARE(column(sheet, QStringLiteral("Grade %")).first(), QStringLiteral("88.89%"));
    QCOMPARE(column(sheet, QStringLiteral("Letter")).first(), QStringLiteral("B"));
    QVERIFY(model->data(model->index(ann, quiz), Qt::FontRole).value<QFont>().strikeOut());
    QVERIFY(model->data(model->index(ann, quiz), Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("Dropped: the category \"Work\"")));
    // Missing counts 0 of 40; nothing else of Ed's is graded.
    const int ed = rowOf(model, QStringLiteral("Ed Fox"));
    QCOMPARE(model->text(ed, essay), QStringLiteral("MI"));
    // MI counts as 0 of the Essay's 40 points. With nothing else graded, that gives 0.00% and an
    // F, with no warning colour on the cell.
    QCOMPARE(model->text(ed, model->columnCount() - 2), QStringLiteral("0.00%"));
    QCOMPARE(model->text(ed, model->columnCount() - 1), QStringLiteral("F"));
    QVERIFY(!model->data(model->index(ed, essay), Qt::BackgroundRole).isValid());
    // Cy's "abc" leaves the grade not known, as it does his total.
    QCOMPARE(model->text(rowOf(model, QStringLiteral("Cy Adams")), model->columnCount() - 2),
             GradeBook::notKnownMark());

    // EX in any case excuses, after asking, and takes the essay's grade away.
    env.dialogs.answerYes();
    // " ex " is trimmed and read in any case as EX. After a Yes to the question, the stored 35 is
    // removed from the grade file and the mark goes into the policy file.
    QVERIFY(sheet->edits->enterGrade(ann, essay, QStringLiteral(" ex ")));
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("Excusing Ann Lee from Essay removes the grade 35 stored "
                                        "for it. Excuse Ann Lee?")});
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ann Lee"))),
             QByteArray("\"Quiz 1\",\" 8\"\r\n\"Test 1\",\"45\"\r\n"));
    QCOMPARE(model->text(ann, essay), QStringLiteral("EX"));
    // Without the essay, the first student has 8 + 45 of 60, and dropping the quiz leaves 45/50 =
    // 90.00%, an A.
    QCOMPARE(model->text(ann, model->columnCount() - 2), QStringLiteral("90.00%"));
    QCOMPARE(model->text(ann, model->columnCount() - 1), QStringLiteral("A"));
    GradingPolicy::Policy stored = *GradingPolicy::read(Paths::classPath(className)).policy;
    QCOMPARE(stored.markOf(QStringLiteral("Ann Lee"), QStringLiteral("Essay")),
             GradingPolicy::Mark::Excused);

    // A refused grade leaves the mark; a grade stored over MI ends it, as clearing an EX cell
    // does.
    QVERIFY(!sheet->edits->enterGrade(ed, essay, QStringLiteral("x")));
    QCOMPARE(model->text(ed, essay), QStringLiteral("MI"));
    QCOMPARE(GradingPolicy::read(Paths::classPath(className))
                 .policy->markOf(QStringLiteral("Ed Fox"), QStringLiteral("Essay")),
             GradingPolicy::Mark::Missing);
    // A number stored over MI writes the grade and ends the mark, and clearing the EX cell ends
    // that mark too. That leaves no marks while the category stays.
    QVERIFY(sheet->edits->enterGrade(ed, essay, QStringLiteral("7")));
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))),
             QByteArray("\"Essay\",\"7\"\r\n"));
    QCOMPARE(model->text(ed, essay), QStringLiteral("7"));
    QVERIFY(sheet->edits->enterGrade(ann, essay, QString()));
    QCOMPARE(model->text(ann, essay), QString());
    stored = *GradingPolicy::read(Paths::classPath(className)).policy;
    QVERIFY(stored.marks.isEmpty());
    QCOMPARE(stored.categories.size(), 1);
    // Every dialog in this slot was answered by a scripted reply.
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void GradeSheetTest::firstMarkGivesTheDefaultPolicy() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    GradeSheetModel* model = sheet->model;
    // Grades typed in a class without a policy make none.
    QVERIFY(sheet->edits->enterGrade(rowOf(model, QStringLiteral("Ed Fox")),
                                     columnOf(model, QStringLiteral("Quiz 1")),
                                     QStringLiteral("6")));
    QVERIFY(!env.fileExists(classFile(GradingPolicy::fileName())));
    QCOMPARE(model->caption(model->columnCount() - 1), QStringLiteral("Percent"));

    // The first mark in a class without a policy creates a default one, announces it once and adds
    // the Grade % and Letter columns. "Mi" is accepted as MI.
    QVERIFY(sheet->edits->enterGrade(rowOf(model, QStringLiteral("Gil Hart")),
                                     columnOf(model, QStringLiteral("Essay")),
                                     QStringLiteral("Mi")));
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("The class Math 7 now has a grading policy, so that the "
                                        "marks EX and MI count: points, as before, with the "
                                        "columns Grade % and Letter beside Percent. Change it "
                                        "with File > Grading Policy.")});
    QCOMPARE(model->caption(model->columnCount() - 1), QStringLiteral("Letter"));
    const int gil = rowOf(model, QStringLiteral("Gil Hart"));
    QCOMPARE(model->text(gil, columnOf(model, QStringLiteral("Essay"))), QStringLiteral("MI"));
    QCOMPARE(model->text(gil, model->columnCount() - 2), QStringLiteral("0.00%"));
    // The next mark says nothing more.
    env.dialogs.clear();
    QVERIFY(sheet->edits->enterGrade(gil, columnOf(model, QStringLiteral("Test 1")),
                                     QStringLiteral("MI")));
    QVERIFY(env.dialogs.texts().isEmpty());
    // The default policy: points mode, cut-offs at 90, 80, 70, 60 and 0, and both marks. The end
    // line's 10 is the number of lines between the header and it.
    QCOMPARE(env.readFile(classFile(GradingPolicy::fileName())),
             QByteArray("\"Tallivox grading policy\",2\r\n\"mode\",\"points\"\r\n"
                        "\"ungraded\",\"left out\"\r\n\"other\",0\r\n"
                        "\"letter\",\"A\",90\r\n\"letter\",\"B\",80\r\n"
                        "\"letter\",\"C\",70\r\n\"letter\",\"D\",60\r\n"
                        "\"letter\",\"F\",0\r\n\"mark\",\"Gil Hart\",\"Test 1\",\"MI\"\r\n"
                        "\"mark\",\"Gil Hart\",\"Essay\",\"MI\"\r\n\"end\",10\r\n"));
}

void GradeSheetTest::unreadablePolicyIsToldOnce() {
    TestEnv env;
    makeClassOfEveryKind(env);
    // A policy file with an unknown line cannot be read.
    const QByteArray damaged = "\"Tallivox grading policy\",1\r\n\"colour\",\"red\"\r\n";
    env.writeFile(classFile(GradingPolicy::fileName()), damaged);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    // One message names the file, and the sheet opens without the policy columns.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.texts().first().contains(QStringLiteral("\"grading.policy\"")));
    QCOMPARE(sheet->model->caption(sheet->model->columnCount() - 1), QStringLiteral("Percent"));
    // Reloading the sheet does not repeat the message.
    sheet->reload();
    QCOMPARE(env.dialogs.transcript().size(), 1);
    // A mark cannot be stored over it, and the file stays as it was.
    QVERIFY(!sheet->edits->enterGrade(rowOf(sheet->model, QStringLiteral("Ed Fox")),
                                      columnOf(sheet->model, QStringLiteral("Quiz 1")),
                                      QStringLiteral("EX")));
    QVERIFY(env.dialogs.texts().last().startsWith(QStringLiteral("The mark could not be stored")));
    QCOMPARE(env.readFile(classFile(GradingPolicy::fileName())), damaged);
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ann Lee"))),
             crlf(L({"\"Quiz 1\",\" 8\"", "\"Test 1\",\"45\"", "\"Essay\",\"35\""})));

    // A policy saved in its window shows in the open sheet at once.
    env.writeFile(classFile(GradingPolicy::fileName()), workDropsOne);
    // Telling the registry that the policy changed makes the open sheet reread it at once, so the
    // Letter column appears.
    WindowRegistry::instance().tellPolicyChanged(Paths::classPath(className), nullptr);
    QCOMPARE(sheet->model->caption(sheet->model->columnCount() - 1), QStringLiteral("Letter"));
}

void GradeSheetTest::gradeAbovePointsPossibleAsksFirst() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const int ed = rowOf(sheet->model, QStringLiteral("Ed Fox"));
    const int quiz = columnOf(sheet->model, QStringLiteral("Quiz 1"));
    // Answering No stores nothing. The question is a yes/no with the exclamation icon, and the
    // grade file stays empty.
    env.dialogs.answerNo();
    QVERIFY(!sheet->edits->enterGrade(ed, quiz, QStringLiteral("177")));
    QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("177 is more than the 10 points "
                                                             "possible for Quiz 1. Store it?")});
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Exclamation);
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))), QByteArray());
    env.dialogs.clear();
    env.dialogs.answerYes();
    // Answering Yes stores the grade above the points possible as typed.
    QVERIFY(sheet->edits->enterGrade(ed, quiz, QStringLiteral("11")));
    QCOMPARE(env.readFile(gradeFileOf(QStringLiteral("Ed Fox"))),
             QByteArray("\"Quiz 1\",\"11\"\r\n"));

    // Never for extra credit.
    env.writeFile(classFile(GradingPolicy::fileName()),
                  "\"Tallivox grading policy\",1\r\n\"description\",\"Essay\",\"\",1,0\r\n");
    // Reloading picks up the new policy file before the next entry.
    sheet->reload();
    env.dialogs.clear();
    QVERIFY(sheet->edits->enterGrade(ed, columnOf(sheet->model, QStringLiteral("Essay")),
                                     QStringLiteral("45")));
    QVERIFY(env.dialogs.texts().isEmpty());
}

void GradeSheetTest::policyInExportAndPrint() {
    TestEnv env;
    makeClassOfEveryKind(env);
    env.writeFile(classFile(GradingPolicy::fileName()), workDropsOne);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString path = env.root() + QStringLiteral("/out.csv");
    QVERIFY(sheet->exchange->exportCsvTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines[0], QStringLiteral("Grading policy: Points: Work (drop 1)"));
    QVERIFY(lines[1].endsWith(QStringLiteral(",Total,Percent,Grade %,Letter")));
    // The blank after the three grades is the "Other grades" column, then the Total, Percent,
    // Grade % and Letter.
    QCOMPARE(lines[3], QStringLiteral("Ann Lee,8,45,35,,88,88.00%,88.89%,B"));
    // Nothing of Ed's is graded: no points percentage, but the policy counts his MI as 0.
    QVERIFY(lines.contains(QStringLiteral("Ed Fox,,,MI,,0,,0.00%,F")));

    // Printing with a policy uses the same temporary printer setup as
    // printsLandscapePagesWithChart. The printout carries the summary and Grade %, and its chart
    // is titled "Grades of the class".
    QtPrinter printer;
    Services::install(&env.dialogs, &printer, &env.clock);
    const QString folder = env.root() + QStringLiteral("/printed");
    qputenv("TALLIVOX_PRINT_DIR", folder.toLocal8Bit());
    sheet->printSheet();
    qunsetenv("TALLIVOX_PRINT_DIR");
    Services::install(&env.dialogs, &env.printer, &env.clock);
    const QString all = runTool(QStringLiteral("pdftotext"),
                                {folder + QStringLiteral("/001.pdf"), QStringLiteral("-")});
    QVERIFY2(all.contains(QStringLiteral("Grading policy: Points: Work (drop 1)")),
             qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Grade %")));
    QVERIFY(all.contains(QStringLiteral("88.89%")));
    QVERIFY(all.contains(QStringLiteral("Grades of the class")));
}

void GradeSheetTest::commentsOnGrades() {
    TestEnv env;
    makeClassOfEveryKind(env);
    // A comment of a student who has left the class is no trouble.
    env.writeFile(classFile(CellComments::fileName()),
                  "\"Tallivox grade comments\",1\r\n\"comment\",\"Left\",\"Essay\",\"Gone\"\r\n");
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(env.dialogs.texts().isEmpty());
    GradeSheetModel* model = sheet->model;
    const int cy = rowOf(model, QStringLiteral("Cy Adams"));
    const int test = columnOf(model, QStringLiteral("Test 1"));
    const QModelIndex cell = model->index(cy, test);

    // The comment is stored trimmed. The file gets the header, one comment line and an end line
    // counting one comment.
    QVERIFY(sheet->edits->setComment(cy, test, QStringLiteral(" Ask about the last page ")));
    QCOMPARE(env.readFile(classFile(CellComments::fileName())),
             QByteArray("\"Tallivox grade comments\",2\r\n"
                        "\"comment\",\"Cy Adams\",\"Test 1\",\"Ask about the last page\"\r\n"
                        "\"end\",1\r\n"));
    QCOMPARE(model->data(cell, GradeSheetModel::CommentRole).toString(),
             QStringLiteral("Ask about the last page"));
    // Beside what the cell tells already: his grade is no number.
    const QString tip = model->data(cell, Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(QStringLiteral("is not a number")) &&
                 tip.endsWith(QStringLiteral("\nComment: Ask about the last page")),
             qPrintable(tip));
    // Grabbing the table paints a cell that carries a comment, and the result must not be a null
    // pixmap.
    QVERIFY(!sheet->view->gradeTable->grab().isNull());

    // Shift+F2 in the grades, and the cell's menu, ask for it.
    QVERIFY(sheet->view->gradeTable->actions().contains(sheet->commentItem));
    QCOMPARE(sheet->commentItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    QCOMPARE(sheet->view->gradeTable->contextMenuPolicy(), Qt::CustomContextMenu);

    // A double quote cannot be stored; an empty comment removes it.
    QVERIFY(!sheet->edits->setComment(cy, test, QStringLiteral("Said \"later\"")));
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(model->comment(cy, test), QStringLiteral("Ask about the last page"));
    // An empty comment removes the stored one, leaving the file with only the header and an end
    // line of 0.
    QVERIFY(sheet->edits->setComment(cy, test, QString()));
    QVERIFY(model->data(cell, GradeSheetModel::CommentRole).toString().isEmpty());
    QCOMPARE(env.readFile(classFile(CellComments::fileName())),
             QByteArray("\"Tallivox grade comments\",2\r\n\"end\",0\r\n"));
}

// On a 1280 x 1024 screen (the test's screen), the sheet, frame and all, lies within the room for
// windows, even when it was last made larger than the screen, and the statistics show every row
// without scrolling.
void GradeSheetTest::opensWithinTheScreen() {
    // Forty master descriptions and two hundred students make a sheet far larger than the screen.
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    QByteArray master;
    QStringList students;
    for (int i = 1; i <= 40; ++i)
        master += QStringLiteral("\"Assignment %1\",10\r\n").arg(i).toUtf8();
    for (int i = 1; i <= 200; ++i)
        students.append(QStringLiteral("\"Student %1\"").arg(i));
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), master);
    env.writeFile(classFile(QStringLiteral("students.txt")), crlf(students));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    // The test's screen offers 1280 x 1024 for windows, and the opened sheet's whole frame lies
    // inside it.
    const QRect room = sheet->screen()->availableGeometry();
    QCOMPARE(room.size(), QSize(1280, 1024));
    QVERIFY(room.contains(sheet->frameGeometry()));
    sheet->hide();
    // Showing the sheet again after an oversized geometry must still fit its frame within the
    // available area.
    sheet->setGeometry(100, 200, 1600, 1300);
    sheet->show();
    QVERIFY2(room.contains(sheet->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(sheet->frameGeometry().x())
                            .arg(sheet->frameGeometry().y())
                            .arg(sheet->frameGeometry().width())
                            .arg(sheet->frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    QTableView* statistics = sheet->view->statisticValueTable;
    // The last row visible in the statistics table is the last measure, and the table has no
    // vertical scroll range.
    QCOMPARE(statistics->rowAt(statistics->viewport()->height() - 1),
             GradeSheetStatisticsModel::MeasureCount - 1);
    QCOMPARE(statistics->verticalScrollBar()->maximum(), 0);
}

// QTEST_MAIN builds the QApplication and runs every private slot of GradeSheetTest.
QTEST_MAIN(GradeSheetTest)
#include "tst_grade_sheet.moc"
