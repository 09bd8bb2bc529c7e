/*
 * Tests the Standards block of the progress reports on a one-student class that makeClass writes
 * to disk. The first test reads the block from ProgressReport::ClassReports. It then opens the
 * progress reports window through the roster's menu item, saves a PDF and searches the page text.
 * The second test checks that the "to finish with" sentence and the window's needed-for box both
 * give way once the grading policy is in Standards mode. Each test makes its own TestEnv and must
 * call makeClass before it builds any report.
 */
#include "drives.h"
#include "formats.h"
#include "grading_policy.h"
#include "pdf_pages.h"
#include "progress_report.h"
#include "progress_reports_window.h"
#include "roster_window.h"
#include "standards.h"
#include "test_env.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QAction>
#include <QComboBox>
#include <QRegularExpression>
#include <QtTest>

// The progress reports' Standards block: each of the class's standards with the student's
// level, its word and the evidence behind it, on the report and on the page.
namespace {
const QString className = QStringLiteral("Math 7");
const QString ann = QStringLiteral("Ann Lee");

QString classPath() {
    return Paths::classPath(className);
}

// Removes every whitespace character, so the PDF text matches however the page broke or spaced the
// words; "RP.1 Ratios" becomes "RP.1Ratios".
QString squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Ann's Quiz 1, 8 of 10, is 80% (level 3) and due on 1 February; her Test 1 has no date, and a
// level of 2 is typed for it. RP.2 has no work aligned to it.
void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(Paths::masterGradesFile(classPath()),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test 1\",50")}));
    env.writeFile(Paths::studentsFile(classPath()),
                  crlf({QLatin1Char('"') + ann + QLatin1Char('"')}));
    env.writeFile(Paths::gradeFile(classPath(), ann),
                  crlf({QStringLiteral("\"Quiz 1\",\"8\""), QStringLiteral("\"Test 1\",\"45\"")}));
    Standards::Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")},
                          {QStringLiteral("RP.2"), QStringLiteral("Proportions")}};
    settings.alignments = {{QStringLiteral("Quiz 1"), {QStringLiteral("RP.1")}},
                           {QStringLiteral("Test 1"), {QStringLiteral("RP.1")}}};
    // The typed level is keyed by student, work and standard, and it applies only to Ann's Test 1
    // under RP.1.
    settings.typed.insert({ann, QStringLiteral("Test 1"), QStringLiteral("RP.1")}, 2);
    Standards::write(classPath(), settings);
    // Only the Quiz gets a due date; the first member of the pair is left default-constructed.
    WorkDates::store(classPath(), QStringLiteral("Quiz 1"), {{}, QDate(2005, 2, 1)});
}
} // namespace

class ProgressStandardsTest : public QObject {
    Q_OBJECT
private slots:
    void standardsBlockGivesEachLevelAndItsEvidence();
    void noScoreIsNeededWhereTheStandardsGiveTheLetter();
};

void ProgressStandardsTest::standardsBlockGivesEachLevelAndItsEvidence() {
    TestEnv env;
    makeClass(env);
    // Built with Formats::shortDate so the expected strings follow whatever form that function
    // gives the date.
    const QString due = Formats::shortDate(QDate(2005, 2, 1));

    // The mean of 3 and 2, 2.5, has reached Approaching; the dated Quiz comes first.
    const ProgressReport::Student report = ProgressReport::ClassReports(classPath()).student(ann);
    QStringList block;
    // Each row is flattened to code|description|level|word|evidence, with evidence pieces split by
    // ';' and their fields by ','; the last field is empty unless the level was typed.
    for (const ProgressReport::StandardRow& row : report.standards) {
        QStringList evidence;
        for (const ProgressReport::StandardEvidence& piece : row.evidence)
            evidence.append(QStringList{piece.description, piece.due, piece.level,
                                        piece.typed ? QStringLiteral("typed") : QString()}
                                .join(u','));
        block.append(
            QStringList{row.code, row.description, row.level, row.word, evidence.join(u';')}.join(
                u'|'));
    }
    // RP.2 keeps all four trailing fields empty because no work is aligned to it.
    QCOMPARE(
        block,
        QStringList(
            {QStringLiteral("RP.1|Ratios|2.5|Approaching|Quiz 1,%1,3,;Test 1,,2,typed").arg(due),
             QStringLiteral("RP.2|Proportions|||")}));

    // The window is reached through the roster's menu action, the same way a user would open it.
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    roster->progressReportsItem->trigger();
    auto* form = WindowRegistry::instance().find<ProgressReportsWindow>(WindowIds::ProgressReports);
    QVERIFY(form);
    const QString pdf = env.root() + QStringLiteral("/reports.pdf");
    QVERIFY(form->saveOnePdf(pdf));
    QStringList lines;
    for (const PdfPage& page : readPdfPages(pdf))
        lines += page.lines();
    // The page lines are joined with nothing between them and then squeezed, so a row that runs
    // over two lines still matches.
    const QString text = squeezed(lines.join(QString()));
    // If the check fails, the message prints the page lines one per line.
    QVERIFY2(text.contains(squeezed(QStringLiteral("RP.1 Ratios 2.5 Approaching Quiz 1 (%1): 3; "
                                                   "Test 1: 2, typed")
                                        .arg(due))),
             qPrintable(lines.join(u'\n')));
    // Where the report row left RP.2's fields empty, the page prints "No evidence yet".
    QVERIFY(text.contains(squeezed(QStringLiteral("RP.2 Proportions No evidence yet"))));
}

void ProgressStandardsTest::noScoreIsNeededWhereTheStandardsGiveTheLetter() {
    TestEnv env;
    makeClass(env);
    // An essay is still to come.
    env.writeFile(Paths::masterGradesFile(classPath()),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test 1\",50"),
                        QStringLiteral("\"Essay\",40")}));
    // A fixed today keeps any date-dependent wording repeatable between runs.
    const QDate today(2005, 3, 1);
    GradingPolicy::Policy policy;
    // The policy is written again on each call so that the current mode reaches a freshly built
    // ClassReports.
    const auto toFinishB = [&] {
        GradingPolicy::write(classPath(), policy, {}, {});
        ProgressReport::ClassReports reports(classPath());
        reports.aimAt(QStringLiteral("B"), today);
        return reports.student(ann).toFinish;
    };
    // Under the default policy the 40-point Essay is still open, so a letter sentence is made for
    // a B.
    QVERIFY(toFinishB().startsWith(QStringLiteral("To finish with at least B (80%), Ann Lee")));
    policy.mode = GradingPolicy::Mode::Standards;
    // In Standards mode no score can reach the letter, so toFinish comes back empty.
    QCOMPARE(toFinishB(), QString());

    // The window says so rather than offering the letters.
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    QVERIFY(roster);
    roster->progressReportsItem->trigger();
    auto* form = WindowRegistry::instance().find<ProgressReportsWindow>(WindowIds::ProgressReports);
    QVERIFY(form);
    QVERIFY(!form->neededForBox->isEnabled());
    QVERIFY(form->neededForBox->toolTip().contains(QStringLiteral("levels on its standards")));
}

QTEST_MAIN(ProgressStandardsTest)
#include "tst_progress_standards.moc"
