#include "drives.h"
#include "grade_book.h"
#include "test_env.h"

#include <QtTest>

// The one reading of grade files that every window's totals and percentages come from: what a
// window that stops at the first failure shows, what the report tells, and the check of a new
// grade.
class GradeBookTest : public QObject {
    Q_OBJECT
private slots:
    void studentGrades_data();
    void studentGrades();
    void masterTotalsInBothWidths_data();
    void masterTotalsInBothWidths();
    void newGradeChecks_data();
    void newGradeChecks();
};

namespace {
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
const QString gradeFile = classPath + QStringLiteral("Ann.txt");
} // namespace

void GradeBookTest::studentGrades_data() {
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("total"); // -99999 for none
    QTest::addColumn<int>("rowsBeforeStop");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("problems");
    const int none = -99999;
    QTest::newRow("no file") << QByteArray("-") << 0 << 0 << 0 << 0 << QStringList{};
    QTest::newRow("halves to even") << QByteArray("\"A\",\"85.5\"\r\n\"B\",\"84.5\"\r\n") << 2
                                    << 170 << 2 << 0 << QStringList{};
    QTest::newRow("bare number") << QByteArray("\"A\",85\r\n\"B\",\" 5 \"\r\n") << 2 << 90 << 2 << 0
                                 << QStringList{};
    QTest::newRow("not a number stops after its row")
        << QByteArray("\"A\",\"5\"\r\n\"B\",\"abc\"\r\n\"C\",\"\"\r\n") << 3 << none << 2
        << int(TypeMismatch)
        << QStringList{QStringLiteral("the grade \"abc\" for \"B\" is not a number"),
                       QStringLiteral("the grade for \"C\" is empty")};
    QTest::newRow("overflow, then not a number")
        << QByteArray("\"A\",\"32767\"\r\n\"B\",\"1\"\r\n\"C\",\"x\"\r\n") << 3 << none << 2
        << int(Overflow)
        << QStringList{QStringLiteral("the grades add up to more than 32767"),
                       QStringLiteral("the grade \"x\" for \"C\" is not a number")};
    QTest::newRow("missing last grade")
        << QByteArray("\"A\",\"5\"\r\n\"B\"\r\n") << 1 << 5 << 1 << int(InputPastEnd)
        << QStringList{QStringLiteral("the grade for \"B\" is missing at the end of the "
                                      "grade file")};
}

void GradeBookTest::studentGrades() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(int, total);
    QFETCH(int, rowsBeforeStop);
    QFETCH(int, failure);
    QFETCH(QStringList, problems);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    if (bytes != "-")
        env.writeFile(gradeFile, bytes);

    const GradeBook::StudentGrades grades = GradeBook::readStudentGrades(gradeFile);
    QCOMPARE(grades.records.size(), records);
    QCOMPARE(grades.total.has_value(), total != -99999);
    if (grades.total)
        QCOMPARE(int(*grades.total), total);
    QCOMPARE(int(grades.rowsBeforeStop), rowsBeforeStop);
    QCOMPARE(grades.firstFailure ? grades.firstFailure->number() : 0, failure);
    QCOMPARE(grades.problems, problems);
    QVERIFY(GradeBook::totalOf(grades.records) == grades.total);
}

void GradeBookTest::masterTotalsInBothWidths_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("total16"); // -99999 for none
    QTest::addColumn<int>("total32");
    QTest::addColumn<QString>("problem");
    QTest::newRow("plain") << QByteArray("\"A\",10\r\n\"B\",10\r\n") << 20 << 20 << QString();
    QTest::newRow("past 16 bits") << QByteArray("\"A\",30000\r\n\"B\",3000\r\n") << -99999 << 33000
                                  << QStringLiteral("the points possible add up to more than "
                                                    "32767");
    QTest::newRow("points not a number")
        << QByteArray("\"A\",10\r\n\"B\",\"ten\"\r\n") << -99999 << -99999
        << QStringLiteral("the points \"ten\" for \"B\" are not a number");
    QTest::newRow("no points at the end")
        << QByteArray("\"A\",10\r\n\"B\"\r\n") << -99999 << -99999
        << QStringLiteral("the master grade \"B\" has no points possible");
}

void GradeBookTest::masterTotalsInBothWidths() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, total16);
    QFETCH(int, total32);
    QFETCH(QString, problem);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::masterGradesFile(classPath), bytes);
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    QCOMPARE(master.total ? int(*master.total) : -99999, total16);
    QCOMPARE(master.total32 ? int(*master.total32) : -99999, total32);
    QCOMPARE(master.problem, problem);
}

void GradeBookTest::newGradeChecks_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("accepted");
    const QByteArray nearTop = "\"A\",\"32760\"\r\n";
    QTest::newRow("number") << nearTop << QStringLiteral(" 7") << true;
    QTest::newRow("letters") << nearTop << QStringLiteral("A+") << false;
    QTest::newRow("double quote") << QByteArray() << QStringLiteral("9\"") << false;
    QTest::newRow("past the top") << nearTop << QStringLiteral("8") << false;
    // Stored grades that cannot be added up are told when they are shown.
    QTest::newRow("already broken")
        << QByteArray("\"A\",\"x\"\r\n") << QStringLiteral("99999") << true;
}

void GradeBookTest::newGradeChecks() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, grade);
    QFETCH(bool, accepted);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(gradeFile, stored);
    const GradeBook::StudentGrades before = GradeBook::readStudentGrades(gradeFile);
    QList<GradeBook::GradeRecord> after = before.records;
    after.append(GradeBook::makeRecord(QStringLiteral("B"), grade));
    QCOMPARE(GradeBook::problemWithNewGrade(grade, before, after).isEmpty(), accepted);
}

QTEST_MAIN(GradeBookTest)
#include "tst_grade_book.moc"
