#include "closed_periods.h"
#include "due_date_dialog.h"
#include "grade_sheet_column_choices.h"
#include "grade_sheet_statistics.h"
#include "grading_policy.h"
#include "learning_platform_export.h"
#include "progress_report.h"
#include "school_year.h"
#include "sheet_fixture.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace SheetFixture;

// The sheet by grading period: each period's work with that period's figures, and the final
// grade made of the periods' grades, as the view's tables show them.
namespace {
QDate day(int month, int dayOfMonth, int year = 2026) {
    return QDate(year, month, dayOfMonth);
}

// Four quarters, no weights: the periods weigh the same. No grading policy: each period's grade
// is its graded points against their points possible, work not graded left out.
//   Q1: Quiz 1 (10, due), Test 1 (50, due)       Q2: Quiz 2 (10, assigned only), Test 2 (40)
//   Q3: Project (20)                              Q4: Final Exam (100), Warmup (5, no date)
void makeClassOfFourQuarters(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(S("mastergrades2.txt")),
                  crlf(L({"\"Quiz 1\",10", "\"Quiz 2\",10", "\"Test 1\",50", "\"Test 2\",40",
                          "\"Project\",20", "\"Final Exam\",100", "\"Warmup\",5"})));
    env.writeFile(classFile(S("students.txt")), crlf(L({"\"Ann Lee\"", "\"Bo Li\"", "\"Cy Ng\""})));
    env.writeFile(
        gradeFileOf(S("Ann Lee")),
        crlf(L({"\"Quiz 1\",\"8\"", "\"Quiz 2\",\"9\"", "\"Test 1\",\"45\"", "\"Test 2\",\"30\"",
                "\"Project\",\"18\"", "\"Final Exam\",\"88\"", "\"Warmup\",\"5\""})));
    env.writeFile(gradeFileOf(S("Bo Li")), crlf(L({"\"Quiz 1\",\"6\"", "\"Test 1\",\"40\"",
                                                   "\"Quiz 2\",\"10\"", "\"Final Exam\",\"70\""})));
    env.writeFile(gradeFileOf(S("Cy Ng")), "");
    const QString classPath = Paths::classPath(className);
    WorkDates::store(classPath, S("Quiz 1"), {{}, day(9, 10)});
    WorkDates::store(classPath, S("Quiz 2"), {day(11, 2), {}});
    WorkDates::store(classPath, S("Test 1"), {day(9, 20), day(10, 1)});
    WorkDates::store(classPath, S("Test 2"), {{}, day(12, 3)});
    WorkDates::store(classPath, S("Project"), {{}, day(2, 2, 2027)});
    WorkDates::store(classPath, S("Final Exam"), {{}, day(6, 1, 2027)});
    SchoolYear::save({{{S("Q1"), day(8, 24), day(10, 23), std::nullopt, false},
                       {S("Q2"), day(10, 26), day(1, 15, 2027), std::nullopt, false},
                       {S("Q3"), day(1, 19, 2027), day(3, 26, 2027), std::nullopt, false},
                       {S("Q4"), day(3, 29, 2027), day(6, 4, 2027), std::nullopt, false}},
                      {}});
}

// Two quarters, and work dated every way: by a due date, by an assigned date alone, by both
// (the due date counts), two pieces due on one day, and two with no date.
//   master order: Essay (none), Quiz 1 (due 10/5), Lab (assigned 9/28), Test 1 (assigned 9/1,
//                 due 10/5), Poster (none), Quiz 2 (due 9/15)
//   by due date:  Quiz 2, Lab, Quiz 1, Test 1, Essay, Poster
void makeClassOfMixedDates(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(S("mastergrades2.txt")),
                  crlf(L({"\"Essay\",20", "\"Quiz 1\",10", "\"Lab\",15", "\"Test 1\",50",
                          "\"Poster\",10", "\"Quiz 2\",10"})));
    env.writeFile(classFile(S("students.txt")), crlf(L({"\"Ann Lee\"", "\"Cy Ng\""})));
    env.writeFile(gradeFileOf(S("Ann Lee")),
                  crlf(L({"\"Essay\",\"18\"", "\"Quiz 1\",\"8\"", "\"Lab\",\"12\"",
                          "\"Test 1\",\"45\"", "\"Poster\",\"9\"", "\"Quiz 2\",\"7\""})));
    env.writeFile(gradeFileOf(S("Cy Ng")), "");
    const QString classPath = Paths::classPath(className);
    WorkDates::store(classPath, S("Quiz 1"), {{}, day(10, 5)});
    WorkDates::store(classPath, S("Lab"), {day(9, 28), {}});
    WorkDates::store(classPath, S("Test 1"), {day(9, 1), day(10, 5)});
    WorkDates::store(classPath, S("Quiz 2"), {{}, day(9, 15)});
    SchoolYear::save({{{S("Q1"), day(8, 24), day(10, 23), std::nullopt, false},
                       {S("Q2"), day(10, 26), day(1, 15, 2027), std::nullopt, false}},
                      {}});
}

// A window that hears of changed dates, as a window showing them would.
class DatesListener : public TvWindow {
public:
    DatesListener() : TvWindow(S("datesListener"), Scope::Class) {}
    void workDatesChanged(const QString& classPath) override { told.append(classPath); }
    QStringList told;
};

// The headings (without the points under them) and the rows as the name and grade tables show
// them.
QList<QStringList> shownTable(const GradeSheetWindow* sheet) {
    const QAbstractItemModel* names = sheet->view->nameTable->model();
    const QAbstractItemModel* grades = sheet->view->gradeTable->model();
    const auto heading = [](const QAbstractItemModel* table, int section) {
        return table->headerData(section, Qt::Horizontal).toString().section(u'\n', 0, 0);
    };
    QStringList headings{heading(names, 0)};
    for (int section = 0; section < grades->columnCount(); ++section)
        headings.append(heading(grades, section));
    QList<QStringList> table{headings};
    for (int row = 0; row < grades->rowCount(); ++row) {
        QStringList cells{names->index(row, 0).data().toString()};
        for (int section = 0; section < grades->columnCount(); ++section)
            cells.append(grades->index(row, section).data().toString());
        table.append(cells);
    }
    return table;
}

// A statistic under a column as the statistics table shows it.
QString statistic(const GradeSheetWindow* sheet, int measure, const QString& heading) {
    const QList<QStringList> table = shownTable(sheet);
    const qsizetype column = table.first().indexOf(heading);
    return sheet->view->statisticValueTable->model()
        ->index(measure, int(column) - 1)
        .data()
        .toString();
}

// The learning platform's file as the sheet exports it, and the title of the dialog that asked
// where to save it.
std::pair<QByteArray, QString> exportedForPlatform(GradeSheetWindow* sheet, const QString& path) {
    QString title;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, sheet, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = files->windowTitle();
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog*>(files)->accept();
        }
    });
    answer.start();
    sheet->exportLearningPlatformItem->trigger();
    QFile written(path);
    return {written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), title};
}

QAction* item(const GradeSheetWindow* sheet, const QString& name) {
    return sheet->columnChoices->gradingPeriodMenu->findChild<QAction*>(name);
}
} // namespace

class GradingPeriodsTest : public QObject {
    Q_OBJECT
private slots:
    void eachPartShowsItsColumns_data();
    void eachPartShowsItsColumns();
    void classWithoutAYearIsShownAsEver();
    void gradesTypedAndPastedInAPeriodAreStored();
    void dueDateGivenInTheSheetMovesTheWork();
    void workIsShownInTheOrderItIsDue();
    void datesChangedElsewhereAreShownAtOnce();
};

void GradingPeriodsTest::eachPartShowsItsColumns_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("closedQ1");
    // The final exam counts 20% of the final grade on its own, the quarters share the rest.
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QList<QStringList>>("table");
    // Q1 of 60 points: Ann 53 (88.33%, B), Bo 46 (76.67%, C), Cy nothing graded.
    QTest::newRow("Q1") << S("period1") << false << false
                        << QList<QStringList>{
                               L({"Name", "Quiz 1", "Test 1", "Q1 Total", "Q1 Percent",
                                  "Q1 Grade %", "Q1 Letter"}),
                               L({"Ann Lee", "8", "45", "53", "88.33%", "88.33%", "B"}),
                               L({"Bo Li", "6", "40", "46", "76.67%", "76.67%", "C"}),
                               L({"Cy Ng", "", "", "0", "0.00%", "", ""})};
    // Q2 of 50 points: Bo's 10 of the 50 is 20%, but of the work graded (10 of 10) 100%.
    QTest::newRow("Q2") << S("period2") << false << false
                        << QList<QStringList>{
                               L({"Name", "Quiz 2", "Test 2", "Q2 Total", "Q2 Percent",
                                  "Q2 Grade %", "Q2 Letter"}),
                               L({"Ann Lee", "9", "30", "39", "78.00%", "78.00%", "C"}),
                               L({"Bo Li", "10", "", "10", "20.00%", "100.00%", "A"}),
                               L({"Cy Ng", "", "", "0", "0.00%", "", ""})};
    // The undated warmup counts in Q4 (105 points): Ann 93 (88.57%), Bo 70 of 100 graded.
    QTest::newRow("Q4") << S("period4") << false << false
                        << QList<QStringList>{
                               L({"Name", "Final Exam", "Warmup", "Q4 Total", "Q4 Percent",
                                  "Q4 Grade %", "Q4 Letter"}),
                               L({"Ann Lee", "88", "5", "93", "88.57%", "88.57%", "B"}),
                               L({"Bo Li", "70", "", "70", "66.67%", "70.00%", "C"}),
                               L({"Cy Ng", "", "", "0", "0.00%", "", ""})};
    // Ann (88.33 + 78 + 90 + 88.57) / 4 = 86.23; Bo has no Q3 grade: (76.67 + 100 + 70) / 3.
    QTest::newRow("Final")
        << S("final") << false << false
        << QList<QStringList>{
               L({"Name", "Q1 Grade %", "Q1 Letter", "Q2 Grade %", "Q2 Letter", "Q3 Grade %",
                  "Q3 Letter", "Q4 Grade %", "Q4 Letter", "Final Grade %", "Final Letter"}),
               L({"Ann Lee", "88.33%", "B", "78.00%", "C", "90.00%", "A", "88.57%", "B", "86.23%",
                  "B"}),
               L({"Bo Li", "76.67%", "C", "100.00%", "A", "", "", "70.00%", "C", "82.22%", "B"}),
               L({"Cy Ng", "", "", "", "", "", "", "", "", "", ""})};
    // Q1 closed, then Ann's Quiz 1 excused by a policy: worked out now her Q1 is 45 of 50,
    // 90.00% A, but the kept 88.33% B is shown, and her final stays made of it.
    QTest::newRow("Q1 closed, policy changed since")
        << S("period1") << true << false
        << QList<QStringList>{
               L({"Name", "Quiz 1", "Test 1", "Q1 Total", "Q1 Percent", "Q1 Grade %", "Q1 Letter"}),
               L({"Ann Lee", "EX", "45", "53", "88.33%", "88.33%", "B"}),
               L({"Bo Li", "6", "40", "46", "76.67%", "76.67%", "C"}),
               L({"Cy Ng", "", "", "0", "0.00%", "", ""})};
    QTest::newRow("Final, Q1 closed, policy changed since")
        << S("final") << true << false
        << QList<QStringList>{
               L({"Name", "Q1 Grade %", "Q1 Letter", "Q2 Grade %", "Q2 Letter", "Q3 Grade %",
                  "Q3 Letter", "Q4 Grade %", "Q4 Letter", "Final Grade %", "Final Letter"}),
               L({"Ann Lee", "88.33%", "B", "78.00%", "C", "90.00%", "A", "88.57%", "B", "86.23%",
                  "B"}),
               L({"Bo Li", "76.67%", "C", "100.00%", "A", "", "", "70.00%", "C", "82.22%", "B"}),
               L({"Cy Ng", "", "", "", "", "", "", "", "", "", ""})};
    // The exam on its own leaves Q4 the warmup alone: Ann 5 of 5, Bo and Cy nothing graded.
    QTest::newRow("Q4, final exam on its own")
        << S("period4") << false << true
        << QList<QStringList>{
               L({"Name", "Warmup", "Q4 Total", "Q4 Percent", "Q4 Grade %", "Q4 Letter"}),
               L({"Ann Lee", "5", "5", "100.00%", "100.00%", "A"}),
               L({"Bo Li", "", "0", "0.00%", "", ""}), L({"Cy Ng", "", "0", "0.00%", "", ""})};
    // Each quarter 20%, the exam 20%: Ann (88.33 + 78 + 90 + 100 + 88) / 5 = 88.87; Bo has no
    // Q3 or Q4 grade: (76.67 + 100 + 70) / 3 = 82.22.
    QTest::newRow("Final, final exam on its own")
        << S("final") << false << true
        << QList<QStringList>{
               L({"Name", "Q1 Grade %", "Q1 Letter", "Q2 Grade %", "Q2 Letter", "Q3 Grade %",
                  "Q3 Letter", "Q4 Grade %", "Q4 Letter", "Final Exam Grade %", "Final Grade %",
                  "Final Letter"}),
               L({"Ann Lee", "88.33%", "B", "78.00%", "C", "90.00%", "A", "100.00%", "A", "88.00%",
                  "88.87%", "B"}),
               L({"Bo Li", "76.67%", "C", "100.00%", "A", "", "", "", "", "70.00%", "82.22%", "B"}),
               L({"Cy Ng", "", "", "", "", "", "", "", "", "", "", ""})};
}

void GradingPeriodsTest::eachPartShowsItsColumns() {
    QFETCH(QString, item);
    QFETCH(bool, closedQ1);
    QFETCH(bool, exam);
    QFETCH(QList<QStringList>, table);
    TestEnv env;
    makeClassOfFourQuarters(env);
    if (exam) {
        GradingPolicy::Policy policy;
        policy.finalComponents = {{S("Final Exam"), 20}};
        GradingPolicy::write(Paths::classPath(className), policy, {}, {S("Final Exam")});
    }
    if (closedQ1) {
        QVERIFY(ClosedPeriods::close(0, day(10, 24)).done);
        env.writeFile(GradingPolicy::path(Paths::classPath(className)),
                      crlf(L({"\"Tallivox grading policy\",1", "\"mode\",\"points\"",
                              "\"mark\",\"Ann Lee\",\"Quiz 1\",\"EX\""})));
    }
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(sheet->columnChoices->gradingPeriodMenu->menuAction()->isVisible());
    QAction* allWork = ::item(sheet, S("allWork"));
    QVERIFY(allWork && allWork->isChecked());
    // All the work as ever: no period's columns.
    QStringList allHeadings = L({"Name", "Quiz 1", "Quiz 2", "Test 1", "Test 2", "Project",
                                 "Final Exam", "Warmup", "Total", "Percent"});
    if (closedQ1 || exam)
        allHeadings << S("Grade %") << S("Letter");
    QCOMPARE(shownTable(sheet).first(), allHeadings);

    QAction* chosen = ::item(sheet, item);
    QVERIFY(chosen);
    chosen->trigger();
    QVERIFY(chosen->isChecked() && !allWork->isChecked());
    QCOMPARE(shownTable(sheet), table);
    // Ann's kept Q1 grade and letter are marked, to the eye and to a screen reader, and say
    // both figures; Bo's, the same worked out now, are not.
    const qsizetype q1Grade = table.first().indexOf(S("Q1 Grade %")) - 1;
    const QAbstractItemModel* grades = sheet->view->gradeTable->model();
    for (int section : q1Grade < 0 ? QList<int>() : QList<int>{int(q1Grade), int(q1Grade) + 1}) {
        const QModelIndex ann = grades->index(0, section);
        const QString both = closedQ1 ? S("Kept when Q1 was closed: 88.33% B. Worked out now: "
                                          "90.00% A.")
                                      : QString();
        QCOMPARE(ann.data(Qt::ToolTipRole).toString(), both);
        QCOMPARE(ann.data(Qt::AccessibleDescriptionRole).toString(), both);
        QCOMPARE(ann.data(Qt::BackgroundRole).isValid(), closedQ1);
        QVERIFY(!grades->index(1, section).data(Qt::BackgroundRole).isValid());
        QVERIFY(grades->index(1, section).data(Qt::ToolTipRole).toString().isEmpty());
    }
    // The statistics describe the columns shown; the export writes them.
    if (item == S("period1")) {
        QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Mean, S("Q1 Percent")), S("55.00%"));
        QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Mean, S("Q1 Grade %")), S("82.50%"));
        QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Count, S("Q1 Total")), S("3"));
        const QString csv = env.host(Paths::classPath(className)) + S("q1.csv");
        QVERIFY(sheet->exchange->exportCsvTo(csv));
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = written.readAll().split('\n');
        // A policy's line comes first.
        if (closedQ1)
            lines[1].prepend(lines.takeFirst().left(3));
        QCOMPARE(lines[0],
                 QByteArray("\xEF\xBB\xBFName,Quiz 1,Test 1,Q1 Total,Q1 Percent,Q1 Grade %,"
                            "Q1 Letter\r"));
        QCOMPARE(lines[1], QByteArray("Points possible,10,50,60,,,\r"));
        // The kept grade goes out as shown.
        QCOMPARE(lines[2], closedQ1 ? QByteArray("Ann Lee,EX,45,53,88.33%,88.33%,B\r")
                                    : QByteArray("Ann Lee,8,45,53,88.33%,88.33%,B\r"));
    }
    if (item == S("final")) {
        QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Count, S("Final Grade %")), S("2"));
        // Ann's report card agrees with her row: each part's grade and letter, then the final.
        QStringList card;
        for (const ProgressReport::ReportCardRow& row :
             ProgressReport::ClassReports(Paths::classPath(className))
                 .student(S("Ann Lee"))
                 .reportCard)
            card << row.grade << row.letter;
        QStringList shown = table[1].mid(1);
        // An exam's row has a letter where the sheet shows only its Grade %.
        if (exam)
            shown.insert(shown.indexOf(S("88.00%")) + 1, S("B"));
        QCOMPARE(card, shown);
    }
    // The platform's file of the part shown: the period's work and figures, or all the work.
    if (item == S("period1") || item == S("final")) {
        const std::optional<int> period =
            item == S("period1") ? std::optional<int>(0) : std::nullopt;
        const auto [bytes, title] =
            exportedForPlatform(sheet, env.root() + QStringLiteral("/platform.csv"));
        QCOMPARE(bytes,
                 LearningPlatformExport::bytes(Paths::classPath(className), className, period));
        QCOMPARE(title, period ? S("Export for Learning Platform: Q1")
                               : S("Export for Learning Platform"));
        if (closedQ1 && period)
            QVERIFY(bytes.contains("\r\n\"Lee, Ann\",,,,Math 7,EX,45,53,88.33%,88.33%\r\n"));
    }
    // A period's view says once that the warmup has no date and counts in Q4.
    const int told = item.startsWith(S("period")) ? 1 : 0;
    QCOMPARE(env.dialogs.texts().size(), told);
    if (told)
        QVERIFY(env.dialogs.texts().first().startsWith(
            S("1 of this class's assignments has no date, so it counts in the last grading "
              "period, Q4.")));
    ::item(sheet, S("period2"))->trigger();
    QCOMPARE(env.dialogs.texts().size(), 1);

    allWork->trigger();
    QCOMPARE(shownTable(sheet).first(), allHeadings);
}

void GradingPeriodsTest::classWithoutAYearIsShownAsEver() {
    TestEnv env;
    makeClassOfEveryKind(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(!sheet->columnChoices->gradingPeriodMenu->menuAction()->isVisible());
    QVERIFY(sheet->columnChoices->gradingPeriodMenu->actions().isEmpty());
    // No work is dated without a year: there is no order of due dates to choose.
    QVERIFY(!sheet->columnChoices->orderByDueDateItem->isEnabled());
    QCOMPARE(sheet->model->columnCount(), 7);
    QCOMPARE(sheet->view->shownColumns(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(shownTable(sheet).first(),
             L({"Name", "Quiz 1", "Test 1", "Essay", "Other grades", "Total", "Percent"}));
}

void GradingPeriodsTest::gradesTypedAndPastedInAPeriodAreStored() {
    TestEnv env;
    makeClassOfFourQuarters(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    ::item(sheet, S("period2"))->trigger();
    env.dialogs.clear();
    QTableView* grades = sheet->view->gradeTable;
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    grades->setFocus();
    // Bo's Test 2, the second column of Q2's work.
    grades->setCurrentIndex(grades->model()->index(1, 1));
    QCOMPARE(sheet->model->description(sheet->view->modelColumn(grades->currentIndex())),
             S("Test 2"));
    for (const char* c = "35"; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(env.readFile(gradeFileOf(S("Bo Li"))).endsWith("\"Test 2\",\"35\"\r\n"));
    QCOMPARE(env.dialogs.texts(), QStringList());
    // Bo's Q2: 10 + 35 of 50.
    QTRY_COMPARE(shownTable(sheet)[2], L({"Bo Li", "10", "35", "45", "90.00%", "90.00%", "A"}));

    // Ann's Quiz 2 and Test 2 side by side as shown, copied and pasted into Cy's row: Test 1,
    // between them among all the work, is left alone.
    const QAbstractItemModel* shown = grades->model();
    grades->selectionModel()->select(QItemSelection(shown->index(0, 0), shown->index(0, 1)),
                                     QItemSelectionModel::ClearAndSelect);
    sheet->view->copySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(), S("9\t30\n"));
    grades->setCurrentIndex(shown->index(2, 0));
    sheet->paste();
    QCOMPARE(env.readFile(gradeFileOf(S("Cy Ng"))),
             crlf(L({"\"Quiz 2\",\"9\"", "\"Test 2\",\"30\""})));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void GradingPeriodsTest::dueDateGivenInTheSheetMovesTheWork() {
    TestEnv env;
    makeClassOfFourQuarters(env);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    const QString classPath = Paths::classPath(className);
    QCOMPARE(sheet->model->headerData(columnOf(sheet->model, S("Quiz 1")), Qt::Horizontal,
                                      Qt::ToolTipRole),
             QVariant(S("Due 9/10/2026")));
    // The undated warmup given a day of Q1; Test 1 no due date, so its assigned day (Q1) holds.
    sheet->columnChoices->setDueDate(columnOf(sheet->model, S("Warmup")), day(10, 2));
    sheet->columnChoices->setDueDate(columnOf(sheet->model, S("Test 1")), QDate());
    const WorkDates::ByDescription dates = WorkDates::load(classPath).dates;
    QCOMPARE(dates.value(S("Warmup")), (WorkDates::Dates{{}, day(10, 2)}));
    QCOMPARE(dates.value(S("Test 1")), (WorkDates::Dates{day(9, 20), {}}));
    ::item(sheet, S("period1"))->trigger();
    // No work is left without a date: nothing to tell.
    QCOMPARE(env.dialogs.texts(), QStringList());
    // Ann's Q1: 8 + 45 + 5 of 65.
    QCOMPARE(shownTable(sheet).mid(0, 2),
             (QList<QStringList>{L({"Name", "Quiz 1", "Test 1", "Warmup", "Q1 Total", "Q1 Percent",
                                    "Q1 Grade %", "Q1 Letter"}),
                                 L({"Ann Lee", "8", "45", "5", "58", "89.23%", "89.23%", "B"})}));

    // The dialog offers today for work without a due date, and no date until a day is chosen.
    DueDateDialog dialog(S("Warmup"), QDate(), day(11, 3), sheet);
    QVERIFY(dialog.noDueDate->isChecked() && !dialog.day->isEnabled());
    QCOMPARE(dialog.due(), QDate());
    dialog.onDay->click();
    QVERIFY(dialog.day->isEnabled());
    QCOMPARE(dialog.due(), day(11, 3));
}

void GradingPeriodsTest::workIsShownInTheOrderItIsDue() {
    TestEnv env;
    makeClassOfMixedDates(env);
    const QByteArray master = env.readFile(classFile(S("mastergrades2.txt")));
    const QByteArray dates = env.readFile(classFile(WorkDates::fileName()));
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QAction* byDueDate = sheet->columnChoices->orderByDueDateItem;
    QVERIFY(byDueDate->isEnabled() && byDueDate->isCheckable() && !byDueDate->isChecked());
    // Its access key is its own in the View menu.
    QList<QKeySequence> keys;
    for (const QAction* each : sheet->findChild<QMenu*>(S("view"))->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(each->text());
        QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(each->text()));
        keys.append(key);
    }
    const QStringList masterOrder =
        L({"Name", "Essay", "Quiz 1", "Lab", "Test 1", "Poster", "Quiz 2", "Total", "Percent"});
    QCOMPARE(shownTable(sheet).first(), masterOrder);
    // Ann's Quiz 1 current: it stays current wherever its column goes.
    QTableView* grades = sheet->view->gradeTable;
    grades->setCurrentIndex(grades->model()->index(0, 1));

    byDueDate->trigger();
    QCOMPARE(shownTable(sheet),
             (QList<QStringList>{L({"Name", "Quiz 2", "Lab", "Quiz 1", "Test 1", "Essay", "Poster",
                                    "Total", "Percent"}),
                                 L({"Ann Lee", "7", "12", "8", "45", "18", "9", "99", "86.09%"}),
                                 L({"Cy Ng", "", "", "", "", "", "", "0", ""})}));
    QCOMPARE(sheet->model->description(sheet->view->modelColumn(grades->currentIndex())),
             S("Quiz 1"));
    QCOMPARE(grades->currentIndex().column(), 2);
    // The statistics stay under their columns; the printout and the export walk the same order.
    QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Mean, S("Quiz 2")), S("7.00"));
    QCOMPARE(statistic(sheet, GradeSheetStatisticsModel::Mean, S("Essay")), S("18.00"));
    QStringList walked;
    for (int column : sheet->view->shownColumns())
        walked.append(sheet->model->caption(column));
    QCOMPARE(walked, shownTable(sheet).first());
    const QString csv = env.host(Paths::classPath(className)) + S("due.csv");
    QVERIFY(sheet->exchange->exportCsvTo(csv));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(
        written.readLine(),
        QByteArray("\xEF\xBB\xBFName,Quiz 2,Lab,Quiz 1,Test 1,Essay,Poster,Total,Percent\r\n"));

    // The keyboard moves through the columns as shown: right of Quiz 1 is Test 1.
    QApplication::setActiveWindow(sheet);
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    grades->setFocus();
    QTest::keyClick(grades, Qt::Key_Right);
    QCOMPARE(sheet->model->description(sheet->view->modelColumn(grades->currentIndex())),
             S("Test 1"));
    // Sorted by the total, Ann's row goes below Cy's, and her cell goes with it.
    sheet->sortByColumn(columnOf(sheet->model, S("Total")));
    QCOMPARE(column(sheet, S("Name")), L({"Cy Ng", "Ann Lee"}));
    QCOMPARE(grades->currentIndex().row(), 1);
    QCOMPARE(sheet->model->description(sheet->view->modelColumn(grades->currentIndex())),
             S("Test 1"));
    sheet->sortInRosterOrder();

    // Ann's first three as shown, copied and pasted into Cy's row: they land in the cells shown
    // (Quiz 2, Lab, Quiz 1), not in the master file's Essay, Quiz 1, Lab.
    const QAbstractItemModel* shown = grades->model();
    grades->selectionModel()->select(QItemSelection(shown->index(0, 0), shown->index(0, 2)),
                                     QItemSelectionModel::ClearAndSelect);
    sheet->view->copySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(), S("7\t12\t8\n"));
    grades->setCurrentIndex(shown->index(1, 0));
    sheet->paste();
    QCOMPARE(env.readFile(gradeFileOf(S("Cy Ng"))),
             crlf(L({"\"Quiz 2\",\"7\"", "\"Lab\",\"12\"", "\"Quiz 1\",\"8\""})));
    QCOMPARE(shownTable(sheet)[2], L({"Cy Ng", "7", "12", "8", "", "", "", "27", "23.48%"}));

    // A period shows its work by due date too; undated work counts in the last period.
    ::item(sheet, S("period1"))->trigger();
    QCOMPARE(shownTable(sheet).first(), L({"Name", "Quiz 2", "Lab", "Quiz 1", "Test 1", "Q1 Total",
                                           "Q1 Percent", "Q1 Grade %", "Q1 Letter"}));
    ::item(sheet, S("period2"))->trigger();
    QCOMPARE(shownTable(sheet).first(),
             L({"Name", "Essay", "Poster", "Q2 Total", "Q2 Percent", "Q2 Grade %", "Q2 Letter"}));
    ::item(sheet, S("allWork"))->trigger();

    // Unticked, the master file's order again; no file of the class was written by the order.
    byDueDate->trigger();
    QCOMPARE(shownTable(sheet).first(), masterOrder);
    QCOMPARE(env.readFile(classFile(S("mastergrades2.txt"))), master);
    QCOMPARE(env.readFile(classFile(WorkDates::fileName())), dates);
    // Nothing told but the undated work, once, at the first period's view.
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(
        env.dialogs.texts().first().startsWith(S("2 of this class's assignments have no date")));
}

void GradingPeriodsTest::datesChangedElsewhereAreShownAtOnce() {
    TestEnv env;
    makeClassOfMixedDates(env);
    WindowRegistry::registerWindow(S("datesListener"), [] { return new DatesListener; });
    auto* listener = TestEnv::show<DatesListener>(S("datesListener"));
    QVERIFY(listener);
    GradeSheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    sheet->columnChoices->orderByDueDateItem->trigger();
    const QString classPath = Paths::classPath(className);

    // A due date given in the sheet is told to the other windows, not to the sheet itself.
    sheet->columnChoices->setDueDate(columnOf(sheet->model, S("Poster")), day(9, 1));
    QCOMPARE(listener->told, QStringList{classPath});
    QCOMPARE(shownTable(sheet).first().mid(1, 6),
             L({"Poster", "Quiz 2", "Lab", "Quiz 1", "Test 1", "Essay"}));

    // Dates changed by another window reach the sheet of their class, which asks nothing.
    WorkDates::store(classPath, S("Quiz 2"), {{}, day(10, 20)});
    WindowRegistry::instance().tellWorkDatesChanged(Paths::classPath(S("Other")), nullptr);
    QCOMPARE(shownTable(sheet).first().mid(1, 6),
             L({"Poster", "Quiz 2", "Lab", "Quiz 1", "Test 1", "Essay"}));
    WindowRegistry::instance().tellWorkDatesChanged(classPath, nullptr);
    QCOMPARE(shownTable(sheet).first().mid(1, 6),
             L({"Poster", "Lab", "Quiz 1", "Test 1", "Quiz 2", "Essay"}));
    QVERIFY(sheet->columnChoices->orderByDueDateItem->isChecked());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

QTEST_MAIN(GradingPeriodsTest)
#include "tst_grading_periods.moc"
