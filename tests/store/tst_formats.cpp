/*
 * Checks the Formats functions that turn dates, times and ratios into text and read typed short
 * dates back. readShortDate follows the default QLocale, so each row sets that locale for one call
 * and restores it before comparing; an invalid QDate stands for each refused input.
 */
#include "formats.h"
#include "store_env.h"

#include <QtTest>

// Dates, times and percentages in the teacher's locale (en_US here).
class FormatsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dates();
    void readShortDate_data();
    void readShortDate();
    void percent_data();
    void percent();

private:
    std::unique_ptr<StoreEnv> env;
};

void FormatsTest::initTestCase() {
    env = std::make_unique<StoreEnv>();
}

void FormatsTest::dates() {
    // Month and day carry no leading zero.
    QCOMPARE(Formats::shortDate(QDate(2005, 6, 24)), QStringLiteral("6/24/2005"));
    QCOMPARE(Formats::shortDate(QDate(1999, 12, 1)), QStringLiteral("12/1/1999"));
    // Hours use a 12-hour clock without padding, while minutes and seconds keep two digits;
    // generalDateTime joins the short date and the long time with one space, and midnight reads as
    // 12:00:00 AM.
    QCOMPARE(Formats::longTime(QTime(15, 4, 5)), QStringLiteral("3:04:05 PM"));
    QCOMPARE(Formats::generalDateTime(QDateTime(QDate(2005, 6, 24), QTime(15, 4, 5))),
             QStringLiteral("6/24/2005 3:04:05 PM"));
    QCOMPARE(Formats::generalDateTime(QDateTime(QDate(2005, 1, 2), QTime(0, 0, 0))),
             QStringLiteral("1/2/2005 12:00:00 AM"));
}

void FormatsTest::readShortDate_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const QString us = QStringLiteral("en_US");
    const QDate jan20(2005, 1, 20);
    // In en_US a typed date is month, day and a four-digit year, with at most two digits per part;
    // surrounding spaces and a hyphen separator are accepted, while impossible days, short years,
    // missing or doubled parts and month names are refused.
    QTest::newRow("whole date") << us << QStringLiteral("1/20/2005") << jan20;
    QTest::newRow("leading zeros") << us << QStringLiteral("01/20/2005") << jan20;
    QTest::newRow("spaces around") << us << QStringLiteral(" 1/20/2005 ") << jan20;
    QTest::newRow("other separator") << us << QStringLiteral("1-20-2005") << jan20;
    QTest::newRow("leap day") << us << QStringLiteral("2/29/2004") << QDate(2004, 2, 29);
    QTest::newRow("no such day") << us << QStringLiteral("2/30/2005") << QDate();
    QTest::newRow("not a leap year") << us << QStringLiteral("2/29/2005") << QDate();
    QTest::newRow("month 13") << us << QStringLiteral("13/1/2005") << QDate();
    QTest::newRow("day 0") << us << QStringLiteral("1/0/2005") << QDate();
    QTest::newRow("two-digit year") << us << QStringLiteral("1/20/05") << QDate();
    QTest::newRow("no year") << us << QStringLiteral("1/20") << QDate();
    QTest::newRow("unfinished") << us << QStringLiteral("1/20/") << QDate();
    QTest::newRow("two separators") << us << QStringLiteral("1//20/2005") << QDate();
    QTest::newRow("three digits") << us << QStringLiteral("001/20/2005") << QDate();
    QTest::newRow("letters") << us << QStringLiteral("Jan/20/2005") << QDate();
    QTest::newRow("empty") << us << QString() << QDate();
    // The order follows the locale: in de_DE 1.20.2005 asks for month 20 and is refused, and in
    // the C locale, which reads a named month, 3/4/2000 typed in numbers is still read day first.
    QTest::newRow("day first") << QStringLiteral("de_DE") << QStringLiteral("20.1.2005") << jan20;
    QTest::newRow("month named") << QStringLiteral("C") << QStringLiteral("3 Apr 2000")
                                 << QDate(2000, 4, 3);
    QTest::newRow("month named, typed as numbers")
        << QStringLiteral("C") << QStringLiteral("3/4/2000") << QDate(2000, 4, 3);
    QTest::newRow("day first, US order refused")
        << QStringLiteral("de_DE") << QStringLiteral("1.20.2005") << QDate();
}

void FormatsTest::readShortDate() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // The previous default is restored before QCOMPARE, since a failing comparison returns at once
    // and would leave the chosen locale in place for later rows.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QDate read = Formats::readShortDate(typed);
    QLocale::setDefault(before);
    QCOMPARE(read, date);
}

void FormatsTest::percent_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("text");
    // Two decimals and a percent sign: 2/3 rounds to 66.67%, values above 100% or below zero keep
    // their size and sign, and 0.005 shows as 0.50%.
    QTest::newRow("17 of 20") << 17.0 / 20 << QStringLiteral("85.00%");
    QTest::newRow("2 of 3") << 2.0 / 3 << QStringLiteral("66.67%");
    QTest::newRow("22 of 20") << 22.0 / 20 << QStringLiteral("110.00%");
    QTest::newRow("0 of 20") << 0.0 << QStringLiteral("0.00%");
    QTest::newRow("under one percent") << 0.005 << QStringLiteral("0.50%");
    QTest::newRow("negative") << -5.0 / 20 << QStringLiteral("-25.00%");
}

void FormatsTest::percent() {
    QFETCH(double, ratio);
    QFETCH(QString, text);
    QCOMPARE(Formats::percent(ratio), text);
}

QTEST_MAIN(FormatsTest)
#include "tst_formats.moc"
