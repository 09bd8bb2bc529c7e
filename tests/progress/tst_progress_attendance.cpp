#include "attendance_codes.h"
#include "drives.h"
#include "formats.h"
#include "pdf_pages.h"
#include "progress_reports_window.h"
#include "roster_window.h"
#include "school_year.h"
#include "test_env.h"
#include "window_registry.h"

#include <QtTest>

// The progress reports' attendance block: each code's days and the rate over the grading period
// of the report's date, for a class that keeps codes; without codes, the days absent alone, as
// ever.
namespace {
const QString kClass = QStringLiteral("Math 7");
const QString kAnn = QStringLiteral("Ann Lee");

QString classPath() {
    return Paths::classPath(kClass);
}

QDate day(int month, int dayOfMonth) {
    return QDate(2026, month, dayOfMonth);
}

// Every line of Ann's report, printed to a PDF through the Progress Reports window.
QStringList annsReportLines(const TestEnv& env, const QString& fileName) {
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return {};
    roster->progressReportsItem->trigger();
    auto* form = WindowRegistry::instance().find<ProgressReportsWindow>(WindowIds::ProgressReports);
    const QString pdf = env.root() + QLatin1Char('/') + fileName;
    if (!form || !form->saveOnePdf(pdf))
        return {};
    QStringList lines;
    for (const PdfPage& page : readPdfPages(pdf)) {
        if (page.lines().contains(kAnn))
            lines += page.lines();
    }
    form->unload();
    return lines;
}

QStringList linesFrom(const QStringList& lines, const QString& start, int count) {
    const qsizetype at = lines.indexOf(start);
    return at < 0 ? QStringList() : lines.mid(at, count);
}
} // namespace

class ProgressAttendanceTest : public QObject {
    Q_OBJECT
private slots:
    void blockGivesEachCodeAndTheRate();
};

void ProgressAttendanceTest::blockGivesEachCodeAndTheRate() {
    TestEnv env;
    env.makeClasses({kClass});
    TestEnv::selectClass(kClass);
    env.writeFile(Paths::studentsFile(classPath()), "\"Ann Lee\"\r\n\"Bo Li\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath()), "\"Test 1\",10\r\n");
    env.clock.time = QDateTime(day(12, 16), QTime(8, 0));
    SchoolYear::save({{{QStringLiteral("Q2"), day(10, 26), day(12, 23), {}, false}}, {}});
    // Absences marked in the absences window's way only: no codes file, the lines as ever.
    Attendance::set(classPath(), kAnn, day(10, 1), {Attendance::Code::Absent, {}});
    Attendance::set(classPath(), kAnn, day(11, 30), {Attendance::Code::Absent, {}});
    QStringList lines = annsReportLines(env, QStringLiteral("without codes.pdf"));
    const QString daysAbsent = QStringLiteral("Days absent: 2");
    QVERIFY2(lines.contains(daysAbsent), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.value(lines.indexOf(daysAbsent) + 1), Formats::shortDate(day(10, 1)) +
                                                             QStringLiteral(", ") +
                                                             Formats::shortDate(day(11, 30)));
    QVERIFY(linesFrom(lines, QStringLiteral("Code Days Dates"), 1).isEmpty());

    // With codes, the block counts Q2 up to today: 38 school days, 3 of them absent. The
    // absence of October 1 is before Q2; the code of December 17 is after today.
    Attendance::set(classPath(), kAnn, day(12, 1), {Attendance::Code::Absent, {}});
    Attendance::set(classPath(), kAnn, day(12, 2),
                    {Attendance::Code::Excused, QStringLiteral("Ill")});
    Attendance::set(classPath(), kAnn, day(12, 3), {Attendance::Code::Tardy, {}});
    Attendance::set(classPath(), kAnn, day(12, 10), {Attendance::Code::Tardy, {}});
    Attendance::set(classPath(), kAnn, day(12, 17), {Attendance::Code::LeftEarly, {}});
    lines = annsReportLines(env, QStringLiteral("with codes.pdf"));
    QVERIFY2(lines.contains(QStringLiteral("Days absent: 4")), qPrintable(lines.join(u'\n')));
    const QString heading =
        QStringLiteral("Attendance, Q2 (%1 to %2)")
            .arg(Formats::shortDate(day(10, 26)), Formats::shortDate(day(12, 23)));
    QCOMPARE(linesFrom(lines, heading, 7),
             (QStringList{heading, QStringLiteral("Code Days Dates"),
                          QStringLiteral("Unexcused absence 2 %1, %2")
                              .arg(Formats::shortDate(day(11, 30)), Formats::shortDate(day(12, 1))),
                          QStringLiteral("Excused absence 1 ") + Formats::shortDate(day(12, 2)),
                          QStringLiteral("Tardy 2 %1, %2")
                              .arg(Formats::shortDate(day(12, 3)), Formats::shortDate(day(12, 10))),
                          QStringLiteral("Left early 0"),
                          QStringLiteral("Attendance rate: 92.1% (35 of 38 school days)")}));
    QCOMPARE(env.dialogs.unscripted(), 0);
}

QTEST_MAIN(ProgressAttendanceTest)
#include "tst_progress_attendance.moc"
