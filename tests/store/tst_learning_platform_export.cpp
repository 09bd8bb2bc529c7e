#include "drives.h"
#include "grading_policy.h"
#include "learning_platform_export.h"
#include "store_env.h"

#include <QtTest>

// A class's grades in the layout of a learning platform's gradebook import, byte for byte.
class LearningPlatformExportTest : public QObject {
    Q_OBJECT
private slots:
    void bytesOfAClassWithAPolicy();
    void withoutAPolicyNoGradeColumn();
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
                        "Ann Lee,,,,Math 7,7,45,EX,52,52.00%,86.67%\r\n"
                        "Cy Adams,,,,Math 7,10,,,10,10.00%,100.00%\r\n"
                        "\"Lee, Bo\",,,,Math 7,7.25,,30,37,37.00%,37.25%\r\n"));
    QCOMPARE(LearningPlatformExport::defaultFileName(className, QDate(2005, 6, 24)),
             QStringLiteral("Math 7 2005-06-24 platform.csv"));
}

void LearningPlatformExportTest::withoutAPolicyNoGradeColumn() {
    StoreEnv env;
    makeClass(env);
    // Without the policy there are no marks either: Ann's essay is merely ungraded.
    QVERIFY(QFile::remove(env.host(GradingPolicy::path(classPath))));
    // A student whose name can be no file name is listed, but without grades; the roster's
    // list puts her before Lee.
    env.writeFile(Paths::studentsFile(classPath),
                  "\"Ann Lee\"\r\n\"Lee, Bo\"\r\n\"Cy Adams\"\r\n\"di/Ray\"\r\n");
    const QList<QByteArray> lines = LearningPlatformExport::bytes(classPath, className).split('\n');
    QCOMPARE(lines.mid(0, 3),
             (QList<QByteArray>{"\xEF\xBB\xBF"
                                "Student,ID,SIS User ID,SIS Login ID,Section,Quiz 1,"
                                "\"Test, part 1\",Essay,Total,Percent\r",
                                "    Points Possible,,,,,10,50,40,(read only),(read only)\r",
                                "Ann Lee,,,,Math 7,7,45,,52,52.00%\r"}));
    QCOMPARE(lines.value(4), QByteArray("di/Ray,,,,Math 7,,,,n/a,n/a\r"));
}

QTEST_GUILESS_MAIN(LearningPlatformExportTest)
#include "tst_learning_platform_export.moc"
