#include "closed_periods.h"
#include "drives.h"
#include "grading_policy.h"
#include "learning_platform_export.h"
#include "school_year.h"
#include "store_env.h"
#include "store_error.h"
#include "student_details.h"
#include "work_dates.h"

#include <QtTest>

// A class's grades in the layout of a learning platform's gradebook import, byte for byte.
class LearningPlatformExportTest : public QObject {
    Q_OBJECT
private slots:
    void bytesOfAClassWithAPolicy();
    void withoutAPolicyNoGradeColumn();
    void closedPeriodGoesOutWithItsKeptGrades();
    void studentIdIsTheSisUserId();
};

namespace {
const QString className = QStringLiteral("Math 7");
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// Ann has a quiz of two records and her essay excused; Bo's name needs quotes, his quiz has
// decimals and his test is marked missing; Cy has only his quiz.
void makeClass(const StoreEnv& env) {
    env.makeClasses({className});
    env.writeFile(Paths::masterGradesFile(classPath),
                  "\"Quiz 1\",10\r\n\"Test, part 1\",50\r\n\"Essay\",40\r\n");
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Lee, Bo\"\r\n\"Cy Adams\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                  "\"Quiz 1\",\"4\"\r\n\"Test, part 1\",\"45\"\r\n\"Quiz 1\",\"3\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Lee, Bo")),
                  "\"Quiz 1\",\"7.25\"\r\n\"Essay\",\"30\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Cy Adams")), "\"Quiz 1\",\"10\"\r\n");
    env.writeFile(GradingPolicy::path(classPath),
                  "\"Tallivox grading policy\",1\r\n"
                  "\"mode\",\"points\"\r\n"
                  "\"mark\",\"Ann Lee\",\"Essay\",\"EX\"\r\n"
                  "\"mark\",\"Lee, Bo\",\"Test, part 1\",\"MI\"\r\n");
}
} // namespace

void LearningPlatformExportTest::bytesOfAClassWithAPolicy() {
    StoreEnv env;
    makeClass(env);
    // The totals as the sheet shows them: the points total and its percentage, and the
    // policy's grade, in which the excused essay does not count and the missing test counts 0.
    QCOMPARE(LearningPlatformExport::bytes(classPath, className),
             QByteArray("\xEF\xBB\xBF"
                        "Student,ID,SIS User ID,SIS Login ID,Section,Quiz 1,\"Test, part 1\","
                        "Essay,Total,Percent,Grade %\r\n"
                        "    Points Possible,,,,,10,50,40,(read only),(read only),(read only)\r\n"
                        "\"Lee, Ann\",,,,Math 7,7,45,EX,52,52.00%,86.67%\r\n"
                        "\"Adams, Cy\",,,,Math 7,10,,,10,10.00%,100.00%\r\n"
                        "\"Lee, Bo\",,,,Math 7,7.25,,30,37,37.00%,37.25%\r\n"));
    QCOMPARE(LearningPlatformExport::defaultFileName(className, QDate(2005, 6, 24)),
             QStringLiteral("Math 7 2005-06-24 platform.csv"));
}

void LearningPlatformExportTest::studentIdIsTheSisUserId() {
    StoreEnv env;
    makeClass(env);
    StudentDetails::ByStudent details;
    details.insert(QStringLiteral("Ann Lee"), {QStringLiteral("S-1001"), {}, QString()});
    // An ID a spreadsheet would take for a formula goes as text.
    details.insert(QStringLiteral("Lee, Bo"), {QStringLiteral("=2+2"), {}, QString()});
    StudentDetails::store(classPath, details);
    const QList<QByteArray> rows = LearningPlatformExport::bytes(classPath, className).split('\n');
    QVERIFY(rows[2].startsWith("\"Lee, Ann\",,S-1001,,Math 7,7,"));
    QVERIFY(rows[3].startsWith("\"Adams, Cy\",,,,Math 7,10,"));
    QVERIFY(rows[4].startsWith("\"Lee, Bo\",,'=2+2,,Math 7,7.25,"));

    // Details that cannot be read are told, not left out.
    env.writeFile(StudentDetails::path(classPath), "\"Tallivox student details\",1\r\n");
    QVERIFY_THROWS_EXCEPTION(StoreError, LearningPlatformExport::bytes(classPath, className));
}

void LearningPlatformExportTest::withoutAPolicyNoGradeColumn() {
    StoreEnv env;
    makeClass(env);
    // Without the policy there are no marks either: Ann's essay is merely ungraded.
    QVERIFY(QFile::remove(env.host(GradingPolicy::path(classPath))));
    // A student whose name can be no file name is listed, but without grades; the roster's
    // list puts her before Lee.
    env.writeFile(Paths::studentsFile(classPath),
                  "\"Ann Lee\"\r\n\"Lee, Bo\"\r\n\"Cy Adams\"\r\n\"di/Ray\"\r\n"
                  "\"Anna van der Berg\"\r\n");
    const QList<QByteArray> lines = LearningPlatformExport::bytes(classPath, className).split('\n');
    QCOMPARE(lines.mid(0, 3),
             (QList<QByteArray>{"\xEF\xBB\xBF"
                                "Student,ID,SIS User ID,SIS Login ID,Section,Quiz 1,"
                                "\"Test, part 1\",Essay,Total,Percent\r",
                                "    Points Possible,,,,,10,50,40,(read only),(read only)\r",
                                "\"Lee, Ann\",,,,Math 7,7,45,,52,52.00%\r"}));
    QCOMPARE(lines.value(5), QByteArray("di/Ray,,,,Math 7,,,,n/a,n/a\r"));
    // The surname's particles stay with it, as the sheet's Sort by Last Name keeps them. With
    // nothing graded she has no percentage yet, as in the sheet.
    QCOMPARE(lines.value(3), QByteArray("\"van der Berg, Anna\",,,,Math 7,,,,0,\r"));
}

// A period's file: its work, then its total, percentage and grade as the sheet's period shows
// them, the grade of a closed period as it was kept, though the policy changed since.
void LearningPlatformExportTest::closedPeriodGoesOutWithItsKeptGrades() {
    StoreEnv env;
    makeClass(env);
    SchoolYear::save({{{QStringLiteral("P1"), QDate(2005, 1, 3), QDate(2005, 3, 31), {}, false},
                       {QStringLiteral("P2"), QDate(2005, 4, 1), QDate(2005, 6, 30), {}, false}},
                      {}});
    WorkDates::store(classPath, QStringLiteral("Quiz 1"), {{}, QDate(2005, 2, 1)});
    WorkDates::store(classPath, QStringLiteral("Test, part 1"), {{}, QDate(2005, 3, 1)});
    const QByteArray allWork = LearningPlatformExport::bytes(classPath, className);
    // Kept: Ann 52 of 60, 86.67% B; Bo 7.25 of 60 with his test missing, 12.08% F; Cy 10 of
    // 10, 100.00% A.
    QVERIFY(ClosedPeriods::close(0, QDate(2005, 4, 1)).done);
    // Bo's test no longer marked missing: worked out now 7.25 of 10, 72.50% C.
    env.writeFile(GradingPolicy::path(classPath), "\"Tallivox grading policy\",1\r\n"
                                                  "\"mode\",\"points\"\r\n"
                                                  "\"mark\",\"Ann Lee\",\"Essay\",\"EX\"\r\n");
    QCOMPARE(LearningPlatformExport::bytes(classPath, className, 0),
             QByteArray("\xEF\xBB\xBF"
                        "Student,ID,SIS User ID,SIS Login ID,Section,Quiz 1,\"Test, part 1\","
                        "P1 Total,P1 Percent,P1 Grade %\r\n"
                        "    Points Possible,,,,,10,50,(read only),(read only),(read only)\r\n"
                        "\"Lee, Ann\",,,,Math 7,7,45,52,86.67%,86.67%\r\n"
                        "\"Adams, Cy\",,,,Math 7,10,,10,16.67%,100.00%\r\n"
                        "\"Lee, Bo\",,,,Math 7,7.25,,7.25,12.08%,12.08%\r\n"));
    // All the work goes out as before the period closed, but for Bo's mark.
    QCOMPARE(LearningPlatformExport::bytes(classPath, className).split('\n').mid(0, 4),
             allWork.split('\n').mid(0, 4));
    QVERIFY_THROWS_EXCEPTION(StoreError, LearningPlatformExport::bytes(classPath, className, 2));
}

QTEST_GUILESS_MAIN(LearningPlatformExportTest)
#include "tst_learning_platform_export.moc"
