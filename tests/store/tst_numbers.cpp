/*
 * Tests RunningTotal, Numbers::toWhole16 and Numbers::parseNumber. Failures are not returned:
 * failureNumberOf runs a lambda and yields the number of the failure it raised, with 0 standing
 * for none, and rows compare that against TypeMismatch or Overflow. RunningTotal keeps a
 * whole-number total of a chosen width and rounds after every addition, so the order of additions
 * decides where halves land. parseNumber is checked bit for bit against the C library's strtod.
 */
#include "drives.h"
#include "numbers.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>
#include <bit>
#include <clocale>
#include <cstdlib>

// Running totals round after every addition and check the width's range; typed texts become
// whole numbers the same way.
class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void runningTotal_data();
    void runningTotal();
    void failedAdditionKeepsTotal();
    void textToWholeNumber_data();
    void textToWholeNumber();
    void decimalsReadExactly_data();
    void decimalsReadExactly();
};

using Width = RunningTotal::Width;

// Each row gives the values added in order, the width, the expected total and the expected failure
// number, 0 meaning none.
void NumbersTest::runningTotal_data() {
    QTest::addColumn<QList<Value>>("values");
    QTest::addColumn<Width>("width");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("failure");
    const auto t = [](const char* text) { return Value::text(QString::fromLatin1(text)); };
    QTest::newRow("none") << QList<Value>{} << Width::Bits16 << 0 << 0;
    QTest::newRow("85.5 + 90.5") << QList<Value>{t("85.5"), t("90.5")} << Width::Bits16 << 176 << 0;
    // Rounding halves to even after each addition: 1.5 becomes 2, 2 + 1.5 = 3.5 becomes 4, and 4 +
    // 1.5 = 5.5 becomes 6.
    QTest::newRow("1.5 three times")
        << QList<Value>{t("1.5"), t("1.5"), t("1.5")} << Width::Bits16 << 6 << 0;
    // Each 0.5 rounds to 0, so three halves total 0 rather than 1.5 or 2.
    QTest::newRow("0.5 three times")
        << QList<Value>{t("0.5"), t("0.5"), t("0.5")} << Width::Bits16 << 0 << 0;
    // 1.5 rounds to 2, plus 2 is 4, plus 0.5 is 4.5 which rounds to 4, and minus 0.5 is 3.5 which
    // rounds back to 4.
    QTest::newRow("whole and halves")
        << QList<Value>{t("1.5"), t("2"), t("0.5"), t("-0.5")} << Width::Bits16 << 4 << 0;
    // Halves go to the even neighbour on both sides of zero: -2.5 to -2 and 84.5 to 84.
    QTest::newRow("-2.5") << QList<Value>{t("-2.5")} << Width::Bits16 << -2 << 0;
    QTest::newRow("84.5") << QList<Value>{t("84.5")} << Width::Bits16 << 84 << 0;
    QTest::newRow("blanks around") << QList<Value>{t(" 85"), t("85 ")} << Width::Bits16 << 170 << 0;
    QTest::newRow("bare numbers") << QList<Value>{Value::number(100), Value::number(-7)}
                                  << Width::Bits16 << 93 << 0;
    // The empty text fails with TypeMismatch and the total keeps the 5 added before it.
    QTest::newRow("empty text") << QList<Value>{t("5"), t("")} << Width::Bits16 << 5
                                << int(TypeMismatch);
    QTest::newRow("letters") << QList<Value>{t("A+")} << Width::Bits16 << 0 << int(TypeMismatch);
    QTest::newRow("date") << QList<Value>{Value::date(QDate(2005, 6, 24))} << Width::Bits16 << 0
                          << int(TypeMismatch);
    QTest::newRow("up to 32767") << QList<Value>{t("32000"), t("767")} << Width::Bits16 << 32767
                                 << 0;
    // On overflow the total keeps its last good value, 32767, and does not wrap.
    QTest::newRow("past 32767") << QList<Value>{t("32000"), t("767"), t("1")} << Width::Bits16
                                << 32767 << int(Overflow);
    // 32767.4 goes past the range before rounding but rounds back to 32767, so it is accepted.
    QTest::newRow("rounds back to 32767")
        << QList<Value>{t("32767"), t("0.4")} << Width::Bits16 << 32767 << 0;
    // 32766 + 1.5 = 32767.5 rounds to even, 32768, one past the 16-bit top, so it overflows and
    // the total stays 32766.
    QTest::newRow("half to even past 32767")
        << QList<Value>{t("32766"), t("1.5")} << Width::Bits16 << 32766 << int(Overflow);
    QTest::newRow("below -32768") << QList<Value>{t("-32768"), t("-1")} << Width::Bits16 << -32768
                                  << int(Overflow);
    QTest::newRow("32-bit passes 32767")
        << QList<Value>{t("30000"), t("30000"), t("0.5")} << Width::Bits32 << 60000 << 0;
    // The second value lies past 2^53, where a double stops holding every whole number, and is
    // refused as Overflow even at 32 bits, with the earlier 1 kept.
    QTest::newRow("whole past every range")
        << QList<Value>{t("1"), t("9007199254740993")} << Width::Bits32 << 1 << int(Overflow);
    // 2147483647 is the top of a signed 32-bit integer, so adding 1 overflows.
    QTest::newRow("32-bit past its range") << QList<Value>{Value::number(2147483647), t("1")}
                                           << Width::Bits32 << 2147483647 << int(Overflow);
}

void NumbersTest::runningTotal() {
    QFETCH(QList<Value>, values);
    QFETCH(Width, width);
    QFETCH(int, total);
    QFETCH(int, failure);
    RunningTotal running(width);
    // In every row at most one value fails and it comes last, so how later additions would behave
    // after a failure does not matter here.
    QCOMPARE(failureNumberOf([&] {
                 for (const Value& value : values)
                     running.add(value);
             }),
             failure);
    QCOMPARE(running.value(), total);
    // text() must give the same whole number that value() gives.
    QCOMPARE(running.text(), QString::number(total));
}

// A failed addition, whether of bad text or of a value that overflows, must leave the total alone:
// 40, two failures, then 2 gives 42.
void NumbersTest::failedAdditionKeepsTotal() {
    RunningTotal running;
    running.add(Value::text(QStringLiteral("40")));
    QCOMPARE(failureNumberOf([&] { running.add(Value::text(QStringLiteral("abc"))); }),
             int(TypeMismatch));
    QCOMPARE(failureNumberOf([&] { running.add(Value::number(40000)); }), int(Overflow));
    running.add(Value::text(QStringLiteral("2")));
    QCOMPARE(running.value(), 42);
}

// Rows give a typed text, the expected 16-bit result and the failure number.
void NumbersTest::textToWholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("failure");
    // Halves go to the even neighbour: 12.5 to 12 and 13.5 to 14.
    QTest::newRow("12.5") << QStringLiteral("12.5") << 12 << 0;
    QTest::newRow("13.5") << QStringLiteral("13.5") << 14 << 0;
    QTest::newRow("blanks and sign") << QStringLiteral("  -7 ") << -7 << 0;
    QTest::newRow("plus sign") << QStringLiteral("+3") << 3 << 0;
    // A point with no digits on one side is accepted, though a sign alone is not.
    QTest::newRow("point first") << QStringLiteral(".5") << 0 << 0;
    QTest::newRow("point last") << QStringLiteral("5.") << 5 << 0;
    QTest::newRow("lowest") << QStringLiteral("-32768") << -32768 << 0;
    QTest::newRow("rounds into range") << QStringLiteral("32767.4") << 32767 << 0;
    QTest::newRow("40000") << QStringLiteral("40000") << 0 << int(Overflow);
    // 32767.5 rounds to 32768, outside the 16-bit range, while 32767.4 rounds inside it.
    QTest::newRow("rounds out of range") << QStringLiteral("32767.5") << 0 << int(Overflow);
    // Four hundred nines must give Overflow, not a type mismatch.
    QTest::newRow("more digits than a double holds")
        << QString(400, QLatin1Char('9')) << 0 << int(Overflow);
    QTest::newRow("empty") << QString() << 0 << int(TypeMismatch);
    QTest::newRow("letters") << QStringLiteral("ten") << 0 << int(TypeMismatch);
    // Exponents, group separators, several points and inner blanks are type mismatches, while
    // blanks around the number and a leading sign pass.
    QTest::newRow("exponent") << QStringLiteral("1e3") << 0 << int(TypeMismatch);
    QTest::newRow("group separator") << QStringLiteral("1,000") << 0 << int(TypeMismatch);
    QTest::newRow("sign alone") << QStringLiteral("-") << 0 << int(TypeMismatch);
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 0 << int(TypeMismatch);
    QTest::newRow("inner blank") << QStringLiteral("1 2") << 0 << int(TypeMismatch);
}

void NumbersTest::textToWholeNumber() {
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(int, failure);
    // result starts at 0, so rows that fail expect 0: it is left unchanged when toWhole16 does not
    // return.
    qint16 result = 0;
    QCOMPARE(failureNumberOf([&] { result = Numbers::toWhole16(text); }), failure);
    QCOMPARE(int(result), whole);
}

void NumbersTest::decimalsReadExactly_data() {
    QTest::addColumn<QString>("text");
    // Short decimals take a quicker way than long ones; both must give the double that the
    // C library's correctly rounded conversion gives, to the last bit.
    for (const char* text : {"0.1",
                             "0.3",
                             "2.675",
                             "85.5",
                             "-0",
                             "-0.0",
                             "007",
                             "+4.35",
                             "123456789.123456",
                             "99999999999999.9",
                             "0.00000000000001",
                             "999999999999999",
                             "9999999999999999",
                             "9007199254740992",
                             "9007199254740993",
                             "0.0000000000000000000001",
                             "0.00000000000000000000001",
                             "1.7976931348623157",
                             "100.00000000000000000001",
                             "99999999999999999999999"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void NumbersTest::decimalsReadExactly() {
    QFETCH(QString, text);
    // strtod reads the decimal point according to LC_NUMERIC, so the C locale is set to make it
    // accept the point these texts use.
    std::setlocale(LC_NUMERIC, "C");
    const double expected = std::strtod(text.toLatin1().constData(), nullptr);
    // parseNumber is tried once on a QString and once on a Latin-1 view of the same bytes; a
    // refused text becomes NaN so that it fails the comparison.
    for (const double read : {[&] {
                                  bool ok = false;
                                  const double number = Numbers::parseNumber(text, &ok);
                                  return ok ? number : qQNaN();
                              }(),
                              [&] {
                                  bool ok = false;
                                  const QByteArray latin1 = text.toLatin1();
                                  const double number =
                                      Numbers::parseNumber(QLatin1StringView(latin1), &ok);
                                  return ok ? number : qQNaN();
                              }()})
        QCOMPARE(std::bit_cast<quint64>(read), std::bit_cast<quint64>(expected));
}

QTEST_MAIN(NumbersTest)
#include "tst_numbers.moc"
