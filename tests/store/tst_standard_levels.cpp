#include "standard_levels.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace StandardLevels;

// Each method of working out a student's level on a standard from the evidence, against worked
// examples, and the two with a formula of their own against it on random evidence.
class StandardLevelsTest : public QObject {
    Q_OBJECT
private slots:
    void methods_data();
    void methods();
    void decayingAverageIsItsClosedForm();
    void powerLawFindsAnExactPowerCurve();
    void levelText_data();
    void levelText();
};

void StandardLevelsTest::methods_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QList<double>>("evidence");
    QTest::addColumn<int>("highest");
    QTest::addColumn<double>("level"); // -1: none
    const auto row = [](const char* name, Method method, QList<double> evidence, double level,
                        int highest = 4) {
        QTest::newRow(name) << int(method) << evidence << highest << level;
    };
    row("no evidence", Method::Mean, {}, -1);
    row("highest", Method::Highest, {2, 4, 3}, 4);
    row("mean", Method::Mean, {2, 4, 3}, 3);
    row("most recent", Method::MostRecent, {4, 2}, 2);
    row("mode", Method::Mode, {2, 3, 3, 1}, 3);
    // 2 and 3 twice each: 2 was shown last.
    row("mode, a tie to the latest", Method::Mode, {3, 2, 3, 2}, 2);
    // 1, 1.65, 2.5275, 3.484625.
    row("decaying average", Method::DecayingAverage, {1, 2, 3, 4}, 3.484625);
    row("decaying average, one", Method::DecayingAverage, {2}, 2);
    // 0.65 x 4 + 0.35 x (1 + 2) / 2.
    row("weighted most recent", Method::WeightedMostRecent, {1, 2, 4}, 3.125);
    row("weighted most recent, one", Method::WeightedMostRecent, {3}, 3);
    row("power law, two: the mean", Method::PowerLaw, {1, 4}, 2.5);
    // A curve through 1, 2, 3 at attempts 1, 2, 3 is y = x: the third attempt's level is 3.
    row("power law", Method::PowerLaw, {1, 2, 3}, 3);
    // Rising fast, the curve would pass the scale's top: held at 4.
    row("power law, held on the scale", Method::PowerLaw, {1, 3, 4, 4}, 4);
    row("n times", Method::TimesAtMastery, {1, 4, 2, 3, 5, 3, 6}, 4.2, 6);
    // Mastery shown twice only: the mean of all.
    row("n times, not yet", Method::TimesAtMastery, {1, 4, 2, 3}, 2.5);
}

void StandardLevelsTest::methods() {
    QFETCH(int, method);
    QFETCH(QList<double>, evidence);
    QFETCH(int, highest);
    QFETCH(double, level);
    const Scale scale{1, highest, 3};
    const std::optional<double> worked = levelOf(evidence, {Method(method), 0.65, 3}, scale);
    if (level < 0) {
        QVERIFY(!worked);
        return;
    }
    QVERIFY(worked);
    QVERIFY2(std::abs(*worked - level) < 1e-9, qPrintable(QString::number(*worked, 'g', 12)));
}

// Dn = (1 - w)^(n-1) s1 + sum over k >= 2 of w (1 - w)^(n-k) sk.
void StandardLevelsTest::decayingAverageIsItsClosedForm() {
    QRandomGenerator random(38);
    for (int trial = 0; trial < 200; ++trial) {
        const double weight = 0.01 + 0.98 * random.generateDouble();
        QList<double> evidence;
        const int count = 1 + random.bounded(12);
        for (int i = 0; i < count; ++i)
            evidence.append(1 + random.bounded(4));
        double expected = std::pow(1 - weight, count - 1) * evidence.first();
        for (int k = 1; k < count; ++k)
            expected += weight * std::pow(1 - weight, count - 1 - k) * evidence[k];
        const double worked =
            *levelOf(evidence, {Method::DecayingAverage, weight, 3}, Scale{1, 4, 3});
        QVERIFY(std::abs(worked - expected) < 1e-9);
    }
}

// Evidence that lies on a power curve m x^b is fitted exactly: the level is the curve's at the
// last attempt.
void StandardLevelsTest::powerLawFindsAnExactPowerCurve() {
    QRandomGenerator random(35);
    for (int trial = 0; trial < 200; ++trial) {
        const double m = 1 + random.generateDouble();
        const double b = 0.5 * random.generateDouble();
        const int count = 3 + random.bounded(8);
        QList<double> evidence;
        for (int x = 1; x <= count; ++x)
            evidence.append(m * std::pow(x, b));
        const double expected = std::min(10.0, m * std::pow(count, b));
        const double worked = *levelOf(evidence, {Method::PowerLaw, 0.65, 3}, Scale{1, 10, 3});
        QVERIFY2(std::abs(worked - expected) < 1e-9, qPrintable(QString::number(worked)));
    }
}

void StandardLevelsTest::levelText_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << QStringLiteral("3.0");
    QTest::newRow("decaying average example") << 3.484625 << QStringLiteral("3.5");
    QTest::newRow("half to even, down") << 3.45 << QStringLiteral("3.4");
    QTest::newRow("half to even, up") << 3.35 << QStringLiteral("3.4");
    QTest::newRow("n times example") << 4.2 << QStringLiteral("4.2");
}

void StandardLevelsTest::levelText() {
    QFETCH(double, level);
    QFETCH(QString, text);
    QCOMPARE(StandardLevels::levelText(level), text);
}

QTEST_GUILESS_MAIN(StandardLevelsTest)
#include "tst_standard_levels.moc"
