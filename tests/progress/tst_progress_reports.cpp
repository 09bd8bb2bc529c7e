/*
 * Checks the Progress Reports window and the reports behind it against the grade sheet's own
 * figures. makeClass writes a five-student class with a weighted grading policy, marks, comments,
 * absences, a student without grades, a long name and a name too long for a file. Reports are
 * saved or printed to PDF, readPages splits each page into text lines and reads its "Page n of m"
 * footer, and pagesByStudent assigns every page to exactly one student by name. The tests compare
 * those lines with GradeSheetModel, ClassGrades, ProgressReport and the student grades window, and
 * use HostFiles fault injection and TestEnv's scripted dialogs and printer for the failure and
 * replace paths.
 */
#include "absence_file.h"
#include "cell_comments.h"
#include "closed_periods.h"
#include "drives.h"
#include "formats.h"
#include "grade_sheet_model.h"
#include "grading_policy.h"
#include "host_files.h"
#include "pdf_pages.h"
#include "probes.h"
#include "progress_report.h"
#include "progress_reports_window.h"
#include "report_output.h"
#include "roster_window.h"
#include "school_year.h"
#include "student_grades_window.h"
#include "test_env.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString className = QStringLiteral("Math 7");
const QString ann = QStringLiteral("Ann Lee");
const QString bob = QStringLiteral("Bob Ray");
const QString cy = QStringLiteral("Cy Noone");
// Long, but still a name whose files can be opened.
const QString longName =
    QStringLiteral("Maximiliana Alexandrina Konstantinopoulou-Vanderbilt Worthington-Smythe of "
                   "the Rolling Hills and the Quiet Valley Beyond the Northern River Crossing");
// Too long to be a file name: the report says why instead of showing figures.
const QString tooLong = QString(260, QLatin1Char('Z'));

QString classPath() {
    return Paths::classPath(className);
}

// The name is appended to classPath with no separator added.
QString classFile(const QString& name) {
    return classPath() + name;
}

// Removes all whitespace, so a name or sentence the PDF wraps across lines still matches: "Ann
// Lee" and "Ann\nLee" both become "AnnLee".
QString squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Four assignments (one extra credit), a weighted policy that drops a test, a student with two
// grades of one assignment and a grade of no master description, marks, comments and absences,
// a student without a grade file, a long name and a name too long to be a file.
void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test 1\",50"),
                        QStringLiteral("\"Homework 1\",20"), QStringLiteral("\"Bonus\",5")}));
    // tooLong also gets no grade file; its report is expected to show its name problem instead of
    // figures.
    const QStringList students = {ann, bob, cy, longName, tooLong};
    QStringList quoted;
    for (const QString& student : students)
        quoted.append(QLatin1Char('"') + student + QLatin1Char('"'));
    env.writeFile(Paths::studentsFile(classPath()), crlf(quoted));
    // Ann's quiz is " 8" with a leading space, and Homework 1 appears twice (10 and 7); both
    // count, as the later "Homework 40% 17 20" line shows.
    env.writeFile(
        Paths::gradeFile(classPath(), ann),
        crlf({QStringLiteral("\"Quiz 1\",\" 8\""), QStringLiteral("\"Test 1\",\"45\""),
              QStringLiteral("\"Homework 1\",\"10\""), QStringLiteral("\"Homework 1\",\"7\""),
              QStringLiteral("\"Bonus\",\"3\"")}));
    // "Project" has no master description, so it only reaches the report as an "Other grade" line.
    env.writeFile(Paths::gradeFile(classPath(), bob),
                  crlf({QStringLiteral("\"Quiz 1\",\"6\""), QStringLiteral("\"Test 1\",\"38.5\""),
                        QStringLiteral("\"Project\",\"4\"")}));
    env.writeFile(Paths::gradeFile(classPath(), longName),
                  crlf({QStringLiteral("\"Quiz 1\",\"9\""), QStringLiteral("\"Test 1\",\"40\"")}));
    // Ann's two absence dates, written between # signs; the report's "Days absent: 2" and its date
    // list come from these.
    env.writeFile(Paths::absenceFile(classPath(), ann),
                  crlf({QStringLiteral("#2005-06-01#"), QStringLiteral("#2005-06-13#")}));

    GradingPolicy::Policy policy;
    policy.mode = GradingPolicy::Mode::Weighted;
    policy.categories = {{QStringLiteral("Tests"), 60, 1}, {QStringLiteral("Homework"), 40, 0}};
    policy.rules.insert(QStringLiteral("Quiz 1"), {QStringLiteral("Tests"), false, false});
    policy.rules.insert(QStringLiteral("Test 1"), {QStringLiteral("Tests"), false, false});
    policy.rules.insert(QStringLiteral("Homework 1"), {QStringLiteral("Homework"), false, false});
    policy.rules.insert(QStringLiteral("Bonus"), {QString(), true, false});
    // Bob's Homework 1 is marked missing and carries a comment, so its report line must show both
    // "Missing" and the comment.
    policy.setMark(bob, QStringLiteral("Homework 1"), GradingPolicy::Mark::Missing);
    // The long-named student's Test 1 is excused, so that line must read "Excused" instead of a
    // score.
    policy.setMark(longName, QStringLiteral("Test 1"), GradingPolicy::Mark::Excused);
    const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Test 1"),
                                      QStringLiteral("Homework 1"), QStringLiteral("Bonus")};
    GradingPolicy::write(classPath(), policy, students, descriptions);
    CellComments::store(classPath(), ann, QStringLiteral("Test 1"),
                        QStringLiteral("Great improvement"));
    CellComments::store(classPath(), bob, QStringLiteral("Homework 1"),
                        QStringLiteral("Hand it in: office"));
}

// Returns nullptr when the roster cannot be shown or no Progress Reports window was registered
// after the menu item fired; callers check with QVERIFY.
ProgressReportsWindow* openFromRoster() {
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    roster->progressReportsItem->trigger();
    return WindowRegistry::instance().find<ProgressReportsWindow>(WindowIds::ProgressReports);
}

// The pages of a PDF as lines, and the student each page belongs to by its heading.
struct ReadPage {
    QStringList lines;
    int number = 0;
    int of = 0;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

QList<ReadPage> readPages(const QString& pdf) {
    QList<ReadPage> pages;
    // Anchored at the line's end, so the footer may carry other text before "Page"; the last
    // matching line on a page wins.
    static const QRegularExpression foot(QStringLiteral("Page (\\d+) of (\\d+)$"));
    for (const PdfPage& page : readPdfPages(pdf)) {
        ReadPage read;
        read.lines = page.lines();
        for (const QString& line : std::as_const(read.lines)) {
            const auto found = foot.match(line);
            if (found.hasMatch()) {
                read.number = found.captured(1).toInt();
                read.of = found.captured(2).toInt();
            }
        }
        pages.append(read);
    }
    return pages;
}

// Every student's pages, in order, each page with exactly one student's name on it.
QHash<QString, QList<ReadPage>> pagesByStudent(const QList<ReadPage>& pages,
                                               const QStringList& students) {
    QHash<QString, QList<ReadPage>> byStudent;
    for (const ReadPage& page : pages) {
        const QString text = squeezed(page.text());
        QStringList named;
        for (const QString& student : students) {
            if (text.contains(squeezed(student)))
                named.append(student);
        }
        // A page naming no student or two of them yields an empty hash and a warning, so the later
        // size and key checks fail visibly.
        if (named.size() != 1) {
            qWarning() << "a page names" << named;
            return {};
        }
        byStudent[named.constFirst()].append(page);
    }
    return byStudent;
}

// Returns the first line across the pages, in order, that begins with start, or an empty string
// when there is none; callers compare whole lines with it.
QString lineStartingWith(const QList<ReadPage>& pages, const QString& start) {
    for (const ReadPage& page : pages) {
        for (const QString& line : page.lines) {
            if (line.startsWith(start))
                return line;
        }
    }
    return {};
}

// Unlike lineStartingWith, this needs the whole line to match exactly, so "• Quiz 1" does not
// match "• Quiz 1 (marked missing)".
bool hasLine(const QList<ReadPage>& pages, const QString& line) {
    return std::any_of(pages.cbegin(), pages.cend(),
                       [&line](const ReadPage& page) { return page.lines.contains(line); });
}

QString allText(const QList<ReadPage>& pages) {
    QStringList texts;
    for (const ReadPage& page : pages)
        texts.append(page.text());
    return texts.join(QLatin1Char('\n'));
}
} // namespace

class ProgressReportsTest : public QObject {
    Q_OBJECT
private slots:
    void everyStudentsOwnFiguresOnTheirOwnPages();
    void studentsInTheRostersOrder();
    void reportCardGivesEachPeriodAndTheFinal();
    void saysWhatEachStudentNeedsForALetter();
    void onePdfPerStudentAndNoReplacingWithoutAsking();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void fileNames_data();
    void fileNames();
    void printsPreviewsAndTellsOfNothingChosen();
    void longTableRunsOverPagesWithItsHeadings();
};

// With a school year: each period's grade (a closed one as it was kept when it closed, though
// its grades changed since), then the final so far made of the grades the card gives, on the
// report and on the page.
// The line a teacher may add: what each student needs on the work still to come for a B, as the
// sheet's Needed For works it out, in a sentence on the student's own pages.
void ProgressReportsTest::saysWhatEachStudentNeedsForALetter() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    // The entry is picked by its data "B"; the check that follows shows the percentage it stands
    // for.
    form->neededForBox->setCurrentIndex(form->neededForBox->findData(QStringLiteral("B")));
    QCOMPARE(form->neededForBox->currentText(), QStringLiteral("B (80%)"));
    const QString pdf = env.root() + QStringLiteral("/reports.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    const QStringList students = form->chosenStudents();
    const QHash<QString, QList<ReadPage>> byStudent = pagesByStudent(readPages(pdf), students);

    // A separate ClassGrades computation with the same target of 80 and the test clock's date
    // gives each student's expected sentence.
    ClassGrades::Class gathered(classPath());
    gathered.setNeededTarget(80, env.clock.now().date());
    int told = 0;
    for (const QString& student : students) {
        const std::optional<NeededScore::Needed> needed = gathered.student(student).needed;
        // Students with no needed result, or with no work left, get no sentence and are not
        // counted.
        if (!needed || needed->outcome == NeededScore::Outcome::NoWorkLeft)
            continue;
        const QString toCome = QStringLiteral("the %1 points still to come")
                                   .arg(Formats::number(needed->remainingPoints));
        // One sentence for each outcome: Needed names the score required, Reached says the letter
        // is kept whatever comes, and any other outcome says it is out of reach.
        const QString said =
            needed->outcome == NeededScore::Outcome::Needed
                ? QStringLiteral("To finish with at least B (80%), %1 needs %2 on %3.")
                      .arg(student, NeededScore::shownText(*needed), toCome)
            : needed->outcome == NeededScore::Outcome::Reached
                ? QStringLiteral("%1 keeps at least B (80%) whatever %2 bring.")
                      .arg(student, toCome)
                : QStringLiteral("At least B (80%) is out of reach on %1.").arg(toCome);
        QVERIFY2(squeezed(allText(byStudent.value(student))).contains(squeezed(said)),
                 qPrintable(said));
        ++told;
    }
    // Makes sure at least one student was actually checked, so the loop cannot pass by skipping
    // everyone.
    QVERIFY(told > 0);
}

void ProgressReportsTest::reportCardGivesEachPeriodAndTheFinal() {
    TestEnv env;
    makeClass(env);
    // Two periods; Quiz 1 and Homework 1 are dated into S1 below, and the expected card puts Test
    // 1 and the bonus in S2.
    SchoolYear::save({{{QStringLiteral("S1"), QDate(2005, 1, 3), QDate(2005, 3, 31), {}, false},
                       {QStringLiteral("S2"), QDate(2005, 4, 1), QDate(2005, 6, 30), {}, false}},
                      {}});
    WorkDates::store(classPath(), QStringLiteral("Quiz 1"), {{}, QDate(2005, 2, 1)});
    WorkDates::store(classPath(), QStringLiteral("Homework 1"), {{}, QDate(2005, 2, 8)});
    // Ann's S1 at closing: Tests 8 of 10 at 60%, Homework 17 of 20 at 40%: 48 + 34 = 82.00% B.
    QVERIFY(ClosedPeriods::close(0, QDate(2005, 4, 1)).done);
    // Ann's quiz changed after S1 was closed (by another program): worked out now her S1 is
    // 6 + 34 = 40.00% F, but the card keeps what closed.
    env.writeFile(
        Paths::gradeFile(classPath(), ann),
        crlf({QStringLiteral("\"Quiz 1\",\"1\""), QStringLiteral("\"Test 1\",\"45\""),
              QStringLiteral("\"Homework 1\",\"10\""), QStringLiteral("\"Homework 1\",\"7\""),
              QStringLiteral("\"Bonus\",\"3\"")}));

    // Read with ProgressReport directly, before any window is opened.
    const ProgressReport::ClassReports reports(classPath());
    const ProgressReport::Student report = reports.student(ann);
    // S2: Test 1, 45 of 50, the bonus of no points possible: 90.00% A. The final is made of
    // the kept S1: (82 + 90) / 2 = 86.00% B, not (40 + 90) / 2.
    QStringList card;
    // Each row is joined with '|' so an empty note stays visible as a trailing '|', as in
    // "S2|90.00%|A|".
    for (const ProgressReport::ReportCardRow& row : report.reportCard)
        card.append(QStringList{row.period, row.grade, row.letter, row.note}.join(u'|'));
    QCOMPARE(card,
             QStringList({QStringLiteral("S1|82.00%|B|Closed"), QStringLiteral("S2|90.00%|A|"),
                          QStringLiteral("Final (so far)|86.00%|B|")}));
    // Worked out now, S1 gives 40.00% F; set against the card's 82.00% B, this shows the card
    // keeps the closed figures.
    const GradingPolicy::Result now = ClassGrades::Class(classPath()).student(ann).periods[0];
    QCOMPARE(ClassGrades::gradeText(now.grade) + QLatin1Char(' ') + now.letter,
             QStringLiteral("40.00% F"));

    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    const QString pdf = env.root() + QStringLiteral("/reports.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    QList<ReadPage> own;
    // Ann's pages are those with her name as a whole line.
    for (const ReadPage& page : readPages(pdf)) {
        if (page.lines.contains(ann))
            own.append(page);
    }
    QVERIFY(allText(own).contains(QStringLiteral("Report card")));
    // The PDF shows the same closed S1 row as the card.
    QCOMPARE(lineStartingWith(own, QStringLiteral("S1 ")), QStringLiteral("S1 82.00% B Closed"));
}

void ProgressReportsTest::everyStudentsOwnFiguresOnTheirOwnPages() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Progress Reports - Math 7"));
    const QStringList students = {ann, bob, cy, longName, tooLong};
    // By default every student is ticked, in roster order, the too-long name included.
    QCOMPARE(form->chosenStudents(), students);
    form->noteBox->setText(QStringLiteral("Term 1, 2026"));
    const QString pdf = env.root() + QStringLiteral("/reports.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    // Saving one PDF shows no dialog at all when it succeeds.
    QCOMPARE(env.dialogs.transcript().size(), 0);

    const QList<ReadPage> pages = readPages(pdf);
    QVERIFY(!pages.isEmpty());
    const QHash<QString, QList<ReadPage>> byStudent = pagesByStudent(pages, students);
    // Every one of the five students has pages of their own, and no page is shared.
    QCOMPARE(byStudent.size(), students.size());

    // The grade sheet is the reference every figure on the reports is checked against.
    GradeSheetModel sheet;
    sheet.load(classPath());
    QCOMPARE(sheet.rowCount(), students.size());
    // Maps each column kind to its column; if a kind occurs more than once, the last column wins.
    QHash<GradeSheetModel::ColumnKind, int> columnOf;
    for (int column = 0; column < sheet.columnCount(); ++column)
        columnOf.insert(sheet.kind(column), column);
    const QHash<QString, QHash<QString, QString>> comments =
        CellComments::read(classPath()).comments;

    for (int row = 0; row < sheet.rowCount(); ++row) {
        const QString student = sheet.studentName(row);
        const QList<ReadPage>& own = byStudent.value(student);
        QVERIFY2(!own.isEmpty(), qPrintable(student));
        // "Page n of m" counts the student's own pages.
        for (qsizetype i = 0; i < own.size(); ++i) {
            QCOMPARE(own[i].number, int(i + 1));
            QCOMPARE(own[i].of, int(own.size()));
        }
        const QString text = allText(own);
        QVERIFY(text.contains(QStringLiteral("Class: Math 7")));
        QVERIFY(text.contains(QStringLiteral("Term 1, 2026")));
        QVERIFY(text.contains(Formats::shortDate(env.clock.now().date())));
        // For a name that cannot be a file, the report gives the sheet's reason in place of
        // figures, so no Total points line is allowed.
        if (!sheet.nameProblem(row).isEmpty()) {
            QVERIFY(squeezed(text).contains(squeezed(sheet.nameProblem(row))));
            QVERIFY(!text.contains(QStringLiteral("Total points")));
            continue;
        }
        bool anyNotYetGraded = false;
        // Grade columns are searched from column 1 on; other column kinds are skipped.
        for (int column = 1; column < sheet.columnCount(); ++column) {
            if (sheet.kind(column) != GradeSheetModel::ColumnKind::Grade)
                continue;
            const QString description = sheet.description(column);
            // Each grade line starts with the description and the points possible, so one
            // student's line is found among the others.
            QString line =
                lineStartingWith(own, description + QLatin1Char(' ') + sheet.pointsText(column));
            QVERIFY2(!line.isEmpty(), qPrintable(student + QStringLiteral(": ") + description));
            const QString shown = sheet.text(row, column);
            QStringList expected = {description, sheet.pointsText(column)};
            // EX reads "Excused" and MI "Missing"; a score is followed by its percentage of points
            // possible, for Ann's Test 1 45 / 50 = 0.9; a blank grade adds nothing.
            if (shown == QStringLiteral("EX")) {
                expected.append(QStringLiteral("Excused"));
            } else if (shown == QStringLiteral("MI")) {
                expected.append(QStringLiteral("Missing"));
            } else if (!shown.isEmpty()) {
                expected.append(shown);
                expected.append(
                    Formats::percent(*sheet.number(row, column) / *sheet.points(column)));
            }
            if (sheet.dropped(row, column))
                expected.append(QStringLiteral("Dropped"));
            if (sheet.isExtraCredit(column))
                expected.append(QStringLiteral("Extra credit"));
            const QString comment = comments.value(student).value(description);
            if (!comment.isEmpty())
                expected.append(comment);
            // Commas are removed from the report line before comparing it with the space-joined
            // expected words.
            QCOMPARE(line.remove(QLatin1Char(',')), expected.join(QLatin1Char(' ')));

            // The policy leaves work without a grade out until it is graded: it is not missing.
            const QString bullet = QStringLiteral("\u2022 ") + description;
            const bool marked = shown == QStringLiteral("MI");
            // A blank grade that is not extra credit is "not yet graded"; a blank bonus is not, so
            // no bullet is expected for it.
            const bool notYetGraded = shown.isEmpty() && !sheet.isExtraCredit(column);
            // Only work marked MI gets the "(marked missing)" bullet, and no bullet may say "(no
            // grade)".
            QCOMPARE(text.contains(bullet + QStringLiteral(" (marked missing)")), marked);
            QVERIFY(!text.contains(bullet + QStringLiteral(" (no grade)")));
            // A bare bullet line, with nothing after the description, appears exactly for work not
            // yet graded.
            QCOMPARE(hasLine(own, bullet), notYetGraded);
            anyNotYetGraded = anyNotYetGraded || notYetGraded;
        }
        // The "Not yet graded" heading appears only when at least one bullet follows it.
        QCOMPARE(hasLine(own, QStringLiteral("Not yet graded")), anyNotYetGraded);
        QCOMPARE(lineStartingWith(own, QStringLiteral("Total points:")),
                 QStringLiteral("Total points: ") +
                     sheet.text(row, columnOf[GradeSheetModel::ColumnKind::Total]));
        QCOMPARE(lineStartingWith(own, QStringLiteral("Total points possible:")),
                 QStringLiteral("Total points possible: ") +
                     GradeBook::totalText(sheet.totalPossible()));
        // One figure is the grade, the policy's with its letter; the points percentage is named
        // Points, and no other figure is called a grade.
        QCOMPARE(lineStartingWith(own, QStringLiteral("Points:")),
                 (QStringLiteral("Points: ") +
                  sheet.text(row, columnOf[GradeSheetModel::ColumnKind::Percent]))
                     .trimmed());
        // Trimmed so that an empty policy grade or letter leaves no trailing space in the expected
        // line.
        QCOMPARE(lineStartingWith(own, QStringLiteral("Grade:")),
                 QStringList({QStringLiteral("Grade:"),
                              sheet.text(row, columnOf[GradeSheetModel::ColumnKind::PolicyGrade]),
                              sheet.text(row, columnOf[GradeSheetModel::ColumnKind::Letter])})
                     .join(u' ')
                     .trimmed());
        // None of the older labels may appear, so that only one figure is called a grade.
        QVERIFY(lineStartingWith(own, QStringLiteral("Percentage")).isEmpty());
        QVERIFY(lineStartingWith(own, QStringLiteral("Grade %")).isEmpty());
        QVERIFY(lineStartingWith(own, QStringLiteral("Letter")).isEmpty());
        // A student without an absence file is expected to show "Days absent: 0".
        const std::optional<QStringList> days = AbsenceFile::days(classPath(), student);
        QCOMPARE(lineStartingWith(own, QStringLiteral("Days absent:")),
                 QStringLiteral("Days absent: %1").arg(days ? days->size() : 0));
    }

    // The figures of the sheet are those of the student grades window.
    TestEnv::selectStudent(ann);
    // The student grades window for Ann is the second reference; its labels must match her report
    // word for word.
    auto* window = TestEnv::show<StudentGradesWindow>(WindowIds::StudentGrades);
    QVERIFY(window);
    const QList<ReadPage>& annPages = byStudent.value(ann);
    QCOMPARE(lineStartingWith(annPages, QStringLiteral("Total points:")),
             QStringLiteral("Total points: ") + window->studentTotalLabel->text());
    QCOMPARE(lineStartingWith(annPages, QStringLiteral("Total points possible:")),
             QStringLiteral("Total points possible: ") + window->totalPossibleLabel->text());
    QCOMPARE(lineStartingWith(annPages, QStringLiteral("Points:")),
             QStringLiteral("Points: ") + window->percentageLabel->text());
    // The days as the absences window lists them; the grade of no master description is
    // listed with the others, since it counts in the total.
    QVERIFY(allText(annPages).contains(Formats::shortDate(QDate(2005, 6, 1)) +
                                       QStringLiteral(", ") +
                                       Formats::shortDate(QDate(2005, 6, 13))));
    // Bob's grade with no master description is listed with its score and labelled as another
    // grade.
    QCOMPARE(lineStartingWith(byStudent.value(bob), QStringLiteral("Project")),
             QStringLiteral("Project 4 Other grade"));
    // Category subtotals with their weights.
    QCOMPARE(lineStartingWith(annPages, QStringLiteral("Tests ")),
             QStringLiteral("Tests 60% 45 50 90.00%"));
    // Ann's two Homework 1 grades add up: 10 + 7 = 17 of 20, 85.00%.
    QCOMPARE(lineStartingWith(annPages, QStringLiteral("Homework 40%")),
             QStringLiteral("Homework 40% 17 20 85.00%"));
}

// The list and the reports go in the order the roster lists the students and the sheet shows
// them, whatever the order they were added in.
void ProgressReportsTest::studentsInTheRostersOrder() {
    TestEnv env;
    makeClass(env);
    // Written in the order Zoe, Bob, "ann Bell", Ann; the roster's order must not follow this.
    env.writeFile(
        Paths::studentsFile(classPath()),
        crlf({QStringLiteral("\"Zoe Ames\""), QLatin1Char('"') + bob + QLatin1Char('"'),
              QStringLiteral("\"ann Bell\""), QLatin1Char('"') + ann + QLatin1Char('"')}));
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    // Case does not decide the order: a plain sort would put "ann Bell" last, after "Zoe Ames",
    // but here it comes first, before "Ann Lee".
    const QStringList inOrder = {QStringLiteral("ann Bell"), ann, bob, QStringLiteral("Zoe Ames")};
    QCOMPARE(rows(roster->studentList), inOrder);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    QCOMPARE(form->chosenStudents(), inOrder);
    const QString pdf = env.root() + QStringLiteral("/reports.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    // Each student is recorded at the first page naming them, so the list gives the order the
    // reports start in.
    QStringList reported;
    for (const ReadPage& page : readPages(pdf)) {
        for (const QString& student : inOrder) {
            if (page.lines.contains(student) && !reported.contains(student))
                reported.append(student);
        }
    }
    QCOMPARE(reported, inOrder);
}

void ProgressReportsTest::onePdfPerStudentAndNoReplacingWithoutAsking() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    form->selectNoneButton->click();
    QVERIFY(form->chosenStudents().isEmpty());
    // Items 0 and 3 are Ann and the long name in roster order, leaving a gap so that the selection
    // is known not to be the first two rows.
    form->studentList->item(0)->setCheckState(Qt::Checked);
    form->studentList->item(3)->setCheckState(Qt::Checked);
    const QStringList chosen = {ann, longName};
    QCOMPARE(form->chosenStudents(), chosen);

    const QString folder = env.root() + QStringLiteral("/out");
    QDir().mkpath(folder);
    form->pdfPerStudentButton->setChecked(true);
    // The folder dialog is replaced by a lambda returning the test's folder.
    form->pickFolder = [&folder](QWidget*, const QString&) { return folder; };
    form->savePdfButton->click();
    // Saving ends by telling where the PDFs went.
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral("The progress reports of 2 student(s) were saved in the "
                                        "folder \"%1\", one PDF for each student.")
                             .arg(QDir::toNativeSeparators(folder))});
    env.dialogs.clear();
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    const QStringList expected = {QStringLiteral("Math 7 - Ann Lee.pdf"),
                                  QStringLiteral("Math 7 - ") + longName + QStringLiteral(".pdf")};
    QCOMPARE(files, expected);
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const QList<ReadPage> pages = readPages(QDir(folder).filePath(expected[i]));
        // Each per-student file holds pages of its own student only.
        QCOMPARE(pagesByStudent(pages, {ann, bob, cy, longName}).keys(), QList{chosen[i]});
    }

    // Saving again asks first; No leaves every file as it was.
    const QString annFile = QDir(folder).filePath(expected[0]);
    // Shrinking Ann's file to 5 bytes marks it, so its size shows whether the later save replaced
    // it.
    QFile::resize(annFile, 5);
    env.dialogs.answerNo();
    // Answering No makes savePdfsInto return false after a single question that lists both
    // existing files.
    QVERIFY(!form->savePdfsInto(folder));
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().constLast(),
             msg(QStringLiteral("These files are already in the folder \"%1\":\n- %2\n- "
                                "%3\n\nReplace them?")
                     .arg(QDir::toNativeSeparators(folder), expected[0], expected[1]),
                 MsgIcon::Exclamation, QStringLiteral("Tallivox"), MsgButtons::YesNo));
    QCOMPARE(QFileInfo(annFile).size(), 5);
    env.dialogs.answerYes();
    QVERIFY(form->savePdfsInto(folder));
    // After Yes the file is rewritten, so it grows past the 5-byte mark.
    QVERIFY(QFileInfo(annFile).size() > 5);

    // One PDF over an existing file: asked the same way.
    form->onePdfButton->setChecked(true);
    // Returns Ann's file only when the suggested name is the single-PDF default, so the test also
    // checks the name the window suggests; any other suggestion gets an empty path.
    form->pickPdfFile = [&annFile](QWidget*, const QString& suggested) {
        return suggested.endsWith(QStringLiteral("Math 7 - Progress Reports.pdf")) ? annFile
                                                                                   : QString();
    };
    QFile::resize(annFile, 5);
    env.dialogs.clear();
    env.dialogs.answerNo();
    form->savePdfButton->click();
    QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("\"%1\" already exists. Replace it?")
                                                  .arg(QDir::toNativeSeparators(annFile))});
    QCOMPARE(QFileInfo(annFile).size(), 5);
    env.dialogs.answerYes();
    form->savePdfButton->click();
    // The single PDF holds both ticked students' pages.
    QCOMPARE(pagesByStudent(readPages(annFile), {ann, bob, cy, longName}).keys().size(), 2);
    QCOMPARE(env.dialogs.texts().constLast(),
             QStringLiteral("The progress reports were saved as \"%1\".")
                 .arg(QDir::toNativeSeparators(annFile)));
}

// Each row makes one file operation fail, either while writing a new file or while replacing an
// existing one.
void ProgressReportsTest::failedWriteLeavesNoFile_data() {
    QTest::addColumn<HostFiles::Operation>("operation");
    QTest::addColumn<bool>("existing");
    QTest::newRow("open, new file") << HostFiles::Operation::Open << false;
    QTest::newRow("write, new file") << HostFiles::Operation::Write << false;
    QTest::newRow("sync, new file") << HostFiles::Operation::Sync << false;
    QTest::newRow("rename, over a file") << HostFiles::Operation::Rename << true;
    QTest::newRow("write, over a file") << HostFiles::Operation::Write << true;
}

void ProgressReportsTest::failedWriteLeavesNoFile() {
    QFETCH(HostFiles::Operation, operation);
    QFETCH(bool, existing);
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    const QString folder = env.root() + QStringLiteral("/out");
    QDir().mkpath(folder);
    const QString pdf = folder + QStringLiteral("/reports.pdf");
    if (existing) {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        // The existing file triggers the replace question, which is answered Yes so that the write
        // goes ahead and can fail.
        env.dialogs.answerYes();
    }
    // The first operation of the chosen kind fails.
    HostFiles::Faults::failAt(1, operation);
    const bool saved = form->saveOnePdf(pdf);
    // Read before failAt(0) so that the fault setting is reset before any QVERIFY can end the test
    // early.
    const bool injected = HostFiles::Faults::injected();
    HostFiles::Faults::failAt(0);
    QVERIFY(injected);
    QVERIFY(!saved);
    const QString told = env.dialogs.transcript().constLast().text;
    QVERIFY2(told.startsWith(QStringLiteral("The progress reports could not be saved as \"%1\"; "
                                            "nothing was written there.")
                                 .arg(QDir::toNativeSeparators(pdf))),
             qPrintable(told));
    QCOMPARE(env.dialogs.transcript().constLast().icon, MsgIcon::Critical);
    // Nothing half-written beside it either.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             existing ? QStringList{QStringLiteral("reports.pdf")} : QStringList());
    // The file that was there keeps its three bytes, "old", untouched by the failed replace.
    if (existing) {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // One PDF a student: the file that failed is named, and the reports before it are whole.
    form->selectNoneButton->click();
    // Items 0 and 1 are Ann and Bob; Ann's rename is the first and Bob's the second.
    form->studentList->item(0)->setCheckState(Qt::Checked);
    form->studentList->item(1)->setCheckState(Qt::Checked);
    const QString each = env.root() + QStringLiteral("/each");
    QDir().mkpath(each);
    env.dialogs.clear();
    // The second report fails as it is put in place.
    HostFiles::Faults::failAt(2, HostFiles::Operation::Rename);
    QVERIFY(!form->savePdfsInto(each));
    HostFiles::Faults::failAt(0);
    // Ann's report, saved before the failure, stays whole; nothing of Bob's is left.
    QCOMPARE(QDir(each).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Math 7 - Ann Lee.pdf")});
    QVERIFY(env.dialogs.texts().constFirst().startsWith(
        QStringLiteral("The progress report of Bob Ray could not be saved as \"%1\"")
            .arg(QDir::toNativeSeparators(
                QDir(each).filePath(QStringLiteral("Math 7 - Bob Ray.pdf"))))));
}

void ProgressReportsTest::fileNames_data() {
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << QStringList{ann, bob}
                           << QStringList{QStringLiteral("Math 7 - Ann Lee.pdf"),
                                          QStringLiteral("Math 7 - Bob Ray.pdf")};
    // Each of / : " ? becomes an underscore while the space stays: A,/,B,:, ,",C,",? gives "A_B_
    // _C__".
    QTest::newRow("characters no file name holds")
        << QStringList{QStringLiteral("A/B: \"C\"?")}
        << QStringList{QStringLiteral("Math 7 - A_B_ _C__.pdf")};
    // Names equal apart from case collide: "ann lee" gets " (2)". "Ann/Lee" becomes "Ann_Lee", so
    // the literal "Ann_Lee" after it collides and gets " (2)" too.
    QTest::newRow("one name twice, case aside")
        << QStringList{QStringLiteral("Ann Lee"), QStringLiteral("ann lee"),
                       QStringLiteral("Ann/Lee"), QStringLiteral("Ann_Lee")}
        << QStringList{
               QStringLiteral("Math 7 - Ann Lee.pdf"), QStringLiteral("Math 7 - ann lee (2).pdf"),
               QStringLiteral("Math 7 - Ann_Lee.pdf"), QStringLiteral("Math 7 - Ann_Lee (2).pdf")};
    // Names are cut so that the whole file name is 255 characters: "Math 7 - " and ".pdf" take 13,
    // leaving 242 Z's. Both names cut to the same text, so the second takes " (2)", 4 more
    // characters, leaving 238.
    QTest::newRow("too long") << QStringList{tooLong, tooLong + QStringLiteral("Y")}
                              << QStringList{QStringLiteral("Math 7 - ") +
                                                 QString(255 - 13, QLatin1Char('Z')) +
                                                 QStringLiteral(".pdf"),
                                             QStringLiteral("Math 7 - ") +
                                                 QString(255 - 17, QLatin1Char('Z')) +
                                                 QStringLiteral(" (2).pdf")};
}

void ProgressReportsTest::fileNames() {
    QFETCH(QStringList, students);
    QFETCH(QStringList, expected);
    QCOMPARE(ReportOutput::fileNamesFor(className, students), expected);
}

void ProgressReportsTest::printsPreviewsAndTellsOfNothingChosen() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    form->selectNoneButton->click();
    // Item 1 is Bob, so the printed job must hold Bob's pages alone.
    form->studentList->item(1)->setCheckState(Qt::Checked);
    form->printButton->click();
    QCOMPARE(env.printer.jobs.size(), 1);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QFile file(printed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The job's bytes are written to a temporary file so that readPages can read them.
    file.write(env.printer.jobs.constFirst().pdf);
    file.close();
    const QList<ReadPage> pages = readPages(printed);
    QCOMPARE(pagesByStudent(pages, {ann, bob, cy, longName}).keys(), QList{bob});
    // The hole punch's margin: nothing within an inch of the left edge.
    for (const PdfPage& page : readPdfPages(printed))
        QVERIFY(page.textBox().left() >= 72.0 * 30 / 25.4 - 1);

    // With a failing printer the only message is "Printing cancelled", and the switch is turned
    // off again before the preview.
    env.printer.failing = true;
    form->printButton->click();
    QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("Printing cancelled")});
    env.printer.failing = false;

    int previewPages = 0;
    // The zero-delay timer fires inside the preview dialog's modal loop, reads its page count and
    // rejects it, so click() returns.
    QTimer::singleShot(0, form, [&previewPages] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            previewPages = view->pageCount();
        dialog->reject();
    });
    form->previewButton->click();
    // The preview shows as many pages as the printed PDF had for the same selection.
    QCOMPARE(previewPages, pages.size());

    env.dialogs.clear();
    form->selectNoneButton->click();
    form->savePdfButton->click();
    form->printButton->click();
    // Saving and printing with nobody ticked each give the same message, and no new print job is
    // added.
    QCOMPARE(env.dialogs.texts(),
             QStringList(2, QStringLiteral("Tick the students whose progress reports you want.")));
    QCOMPARE(env.printer.jobs.size(), 1);
}

void ProgressReportsTest::longTableRunsOverPagesWithItsHeadings() {
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    QStringList master;
    QStringList grades;
    // 70 assignments of 10 points with scores i % 11, so Assignment 70 scores 70 % 11 = 4, the
    // 40.00% of the last check.
    for (int i = 1; i <= 70; ++i) {
        master.append(QStringLiteral("\"Assignment %1\",10").arg(i));
        grades.append(QStringLiteral("\"Assignment %1\",\"%2\"").arg(i).arg(i % 11));
    }
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), crlf(master));
    env.writeFile(Paths::studentsFile(classPath()), crlf({QStringLiteral("\"Ann Lee\"")}));
    env.writeFile(Paths::gradeFile(classPath(), ann), crlf(grades));
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    const QString pdf = env.root() + QStringLiteral("/long.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    const QList<ReadPage> pages = readPages(pdf);
    QVERIFY(pages.size() >= 2);
    // Every page of the table begins with its heading row.
    static const QRegularExpression assignment(QStringLiteral("^Assignment \\d+ "));
    int rows = 0;
    for (const ReadPage& page : pages) {
        // One student, so every footer's total is the PDF's page count.
        QCOMPARE(page.of, int(pages.size()));
        QVERIFY(page.text().contains(ann));
        const int before = rows;
        for (const QString& line : page.lines)
            rows += assignment.match(line).hasMatch();
        // Every page that carries table rows must repeat the heading row.
        if (rows > before)
            QVERIFY(page.lines.contains(
                QStringLiteral("Assignment Possible Score Percent Mark Comment")));
    }
    QCOMPARE(rows, 70);
    QVERIFY(lineStartingWith(pages, QStringLiteral("Assignment 70 10 4 40.00%")).size() > 0);
}

QTEST_MAIN(ProgressReportsTest)
#include "tst_progress_reports.moc"
