#include "class_grades.h"
#include "drives.h"
#include "standards_mark.h"
#include "store_env.h"

#include <QtTest>

using Standards::Settings;
Q_DECLARE_METATYPE(Standards::Settings)

// The report card's mark of a class that grades by standards, and the class's grade, letter and
// final grade made of it once its policy says so.
class StandardsMarkTest : public QObject {
    Q_OBJECT
private slots:
    void meanOfLevelsThroughTheBands_data();
    void meanOfLevelsThroughTheBands();
    void standardsPolicyGivesTheSheetsGrade();
    void otherPoliciesKeepTheirBytes();
};

namespace {
QList<Standards::StudentLevel> levelsOf(const QList<double>& levels) {
    QList<Standards::StudentLevel> of;
    for (const double level : levels) {
        Standards::StudentLevel each;
        // A negative level stands for a standard without evidence.
        if (level >= 0)
            each.level = level;
        of.append(each);
    }
    return of;
}

const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
} // namespace

void StandardsMarkTest::meanOfLevelsThroughTheBands_data() {
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QList<double>>("levels");
    // "" for no mark; else the mean, the percentage and the letter, and "held" where the rule
    // held the student below the letter of the mean.
    QTest::addColumn<QString>("mark");
    const Settings plain;
    Settings noAWithoutThrees;
    noAWithoutThrees.markRule = {QStringLiteral("A"), 3};
    Settings noBWithoutTwos;
    noBWithoutTwos.markRule = {QStringLiteral("B"), 2};
    Settings sixLevels;
    sixLevels.levels = {{6, QStringLiteral("Mastered")},  {5, QStringLiteral("Exceeds")},
                        {4, QStringLiteral("Meets")},     {3, QStringLiteral("Nearly")},
                        {2, QStringLiteral("Beginning")}, {1, QStringLiteral("Not yet")}};

    // The default bands: 3.75 A 90%, 3.00 B 80%, 2.50 C 70%, 2.00 D 60%, below F 0%; the
    // percentage climbs with the mean from the band's own to the next band's (100% at 4).
    QTest::newRow("top of the scale") << plain << QList<double>{4, 4, 4} << "4.00 100.00 A";
    QTest::newRow("foot of A") << plain << QList<double>{4, 3.5} << "3.75 90.00 A";
    // 3.7333 is 3.73; 80 + 0.73 / 0.75 x 10.
    QTest::newRow("top of B") << plain << QList<double>{3.7, 3.8, 3.7} << "3.73 89.73 B";
    QTest::newRow("foot of C") << plain << QList<double>{3, 2} << "2.50 70.00 C";
    // 60 + 0.2 / 0.5 x 10.
    QTest::newRow("within D") << plain << QList<double>{2.4, 2} << "2.20 64.00 D";
    // F reaches down to the lowest level, 1: 0 + 0.5 / 1 x 60.
    QTest::newRow("within F") << plain << QList<double>{1.5} << "1.50 30.00 F";
    QTest::newRow("lowest level") << plain << QList<double>{1, 1} << "1.00 0.00 F";
    // Levels as shown, half to even: 3.45 is 3.4 and 3.85 is 3.8; 80 + 0.6 / 0.75 x 10.
    QTest::newRow("levels as shown") << plain << QList<double>{3.45, 3.85} << "3.60 88.00 B";
    QTest::newRow("a standard without evidence left out")
        << plain << QList<double>{-1, 4} << "4.00 100.00 A";
    QTest::newRow("no evidence at all") << plain << QList<double>{-1, -1} << "";
    // 30.9 / 8 = 3.8625 is an A, but a standard is below 3: the top of B.
    QTest::newRow("rule holds below A")
        << noAWithoutThrees << QList<double>{4, 4, 4, 4, 4, 4, 4, 2.9} << "3.86 89.99 B held";
    // 3.5 is a B in any case.
    QTest::newRow("rule of a letter not reached")
        << noAWithoutThrees << QList<double>{4, 4, 3, 4, 2.5, 3.5} << "3.50 86.67 B";
    QTest::newRow("rule met") << noAWithoutThrees << QList<double>{4, 3} << "3.50 86.67 B";
    QTest::newRow("rule met at A") << noAWithoutThrees << QList<double>{4, 3.5} << "3.75 90.00 A";
    // 45 / 12 = 3.75, an A; a standard below 2 keeps the student below B, and so below A.
    QTest::newRow("rule holds the letters above its own")
        << noBWithoutTwos << QList<double>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1}
        << "3.75 79.99 C held";
    // The top band reaches to the scale's top, 6: 90 + 1.1 / 2.25 x 10.
    QTest::newRow("six levels") << sixLevels << QList<double>{6, 3.7} << "4.85 94.89 A";
}

void StandardsMarkTest::meanOfLevelsThroughTheBands() {
    QFETCH(Settings, settings);
    QFETCH(QList<double>, levels);
    QFETCH(QString, mark);
    QVERIFY(Standards::problemsWith(settings).isEmpty());
    const std::optional<StandardsMark::Mark> found =
        StandardsMark::markOf(levelsOf(levels), settings);
    QString shown;
    if (found)
        shown = QStringLiteral("%1 %2 %3%4")
                    .arg(QString::number(found->mean, 'f', 2),
                         QString::number(GradingPolicy::rounded(found->percent), 'f', 2),
                         found->letter, found->heldBelow ? QStringLiteral(" held") : QString());
    QCOMPARE(shown, mark);
}

void StandardsMarkTest::standardsPolicyGivesTheSheetsGrade() {
    const StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz\",10\r\n\"Test\",50\r\n");
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n");
    // Quiz 9/10 = 90% (4), Test 40/50 = 80% (3).
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                  "\"Quiz\",\"9\"\r\n\"Test\",\"40\"\r\n");
    Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")},
                          {QStringLiteral("RP.2"), QStringLiteral("Proportions")}};
    settings.alignments = {
        {QStringLiteral("Quiz"), {QStringLiteral("RP.1")}},
        {QStringLiteral("Test"), {QStringLiteral("RP.1"), QStringLiteral("RP.2")}}};
    Standards::write(classPath, settings);
    GradingPolicy::Policy policy;
    const QStringList students = {QStringLiteral("Ann Lee")};
    const QStringList work = {QStringLiteral("Quiz"), QStringLiteral("Test")};

    // Points: 49/60 = 81.67%, a B; the standards are worked out beside it.
    GradingPolicy::write(classPath, policy, students, work);
    ClassGrades::Class points(classPath);
    ClassGrades::Student ann = points.student(QStringLiteral("Ann Lee"));
    QCOMPARE(ann.result.grade ? GradingPolicy::rounded(*ann.result.grade) : -1, 81.67);
    QCOMPARE(ann.standards.size(), 2);

    // Standards: RP.1 is the mean of 4 and 3, 3.5; RP.2 is 3; their mean 3.25 is a B,
    // 80 + 0.25 / 0.75 x 10 = 83.33%.
    policy.mode = GradingPolicy::Mode::Standards;
    GradingPolicy::write(classPath, policy, students, work);
    QVERIFY(env.readFile(GradingPolicy::path(classPath))
                .startsWith(QByteArrayLiteral("\"Tallivox grading policy\",4\r\n")));
    QCOMPARE(GradingPolicy::read(classPath).policy->mode, GradingPolicy::Mode::Standards);
    ClassGrades::Class byStandards(classPath);
    ann = byStandards.student(QStringLiteral("Ann Lee"));
    QVERIFY(ann.result.grade);
    QCOMPARE(GradingPolicy::rounded(*ann.result.grade), 83.33);
    QCOMPARE(ann.result.letter, QStringLiteral("B"));

    // A level typed on the Test's RP.2 (4) makes RP.2 4 and the mean 3.75: an A.
    byStandards.setTypedLevel(
        {QStringLiteral("Ann Lee"), QStringLiteral("Test"), QStringLiteral("RP.2")}, 4);
    byStandards.workOut(ann);
    QCOMPARE(ann.result.letter, QStringLiteral("A"));
    QCOMPARE(GradingPolicy::rounded(*ann.result.grade), 90.0);
}

void StandardsMarkTest::otherPoliciesKeepTheirBytes() {
    const StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    for (const GradingPolicy::Mode mode :
         {GradingPolicy::Mode::Points, GradingPolicy::Mode::Weighted}) {
        GradingPolicy::Policy policy;
        policy.mode = mode;
        GradingPolicy::write(classPath, policy, {}, {});
        QVERIFY(env.readFile(GradingPolicy::path(classPath))
                    .startsWith(QByteArrayLiteral("\"Tallivox grading policy\",2\r\n")));
    }
}

QTEST_GUILESS_MAIN(StandardsMarkTest)
#include "tst_standards_mark.moc"
