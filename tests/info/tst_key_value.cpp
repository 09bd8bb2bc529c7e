/*
 * Checks GetKeyValue, which reads one registry value into a QString and returns whether it was
 * found. Against a FakeRegistry it covers string data with and without its NUL, 8-bit text, the
 * 1024-byte limit, numbers, other types, and a missing or refused key or value. Each case also
 * checks that the key is opened once, with the same options and rights, and closed again. Against
 * HostRegistry it checks that the MSINFO PATH value names a program found executable on PATH.
 */
#include "fake_registry.h"
#include "host_registry.h"
#include "key_value.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray key = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");

// Four bytes, low byte first, the way REG_DWORD data is stored.
QByteArray dword(quint32 number) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(number, bytes.data());
    return bytes;
}
} // namespace

class KeyValueTest : public QObject {
    Q_OBJECT
private slots:
    void readsValues_data();
    void readsValues();
    void hostRegistryNamesFirstProgramOnPath();
};

void KeyValueTest::readsValues_data() {
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<bool>("denied");
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    // Rows expecting "kept" report success but leave the caller's string as it came in, since the
    // type is neither a string nor a number.
    const QString kept = QStringLiteral("as passed");
    const auto sz = Reg::REG_SZ;
    // The length 18 keeps the trailing NUL in the data; the expected text drops it.
    QTest::newRow("string ending in NUL")
        << true << false << true << sz << QByteArray("/usr/bin/hardinfo\0", 18) << true
        << QStringLiteral("/usr/bin/hardinfo");
    QTest::newRow("string without NUL") << true << false << true << sz << QByteArray("C:\\MSINFO")
                                        << true << QStringLiteral("C:\\MSINFO");
    // A lone NUL and empty data both give success with an empty string.
    QTest::newRow("only the NUL") << true << false << true << sz << QByteArray(1, '\0') << true
                                  << QString();
    QTest::newRow("no data") << true << false << true << sz << QByteArray() << true << QString();
    // The bytes are read as UTF-8, so c3 a9 becomes é.
    QTest::newRow("8-bit text") << true << false << true << sz
                                << QByteArray("/opt/Caf\xc3\xa9/info\0", 16) << true
                                << QStringLiteral("/opt/Caf\u00e9/info");
    // 1024 bytes is the most that is read: the fake answers ERROR_MORE_DATA for 1025, and
    // GetKeyValue then returns false and empties the string.
    QTest::newRow("fills the buffer") << true << false << true << sz << QByteArray(1024, 'x')
                                      << true << QString(1024, QLatin1Char('x'));
    QTest::newRow("longer than the buffer")
        << true << false << true << sz << QByteArray(1025, 'x') << false << QString();
    // A number becomes "&h" plus uppercase hex with no leading zeros.
    QTest::newRow("number") << true << false << true << Reg::REG_DWORD << dword(0x1E240) << true
                            << QStringLiteral("&h1E240");
    QTest::newRow("number zero") << true << false << true << Reg::REG_DWORD << dword(0) << true
                                 << QStringLiteral("&h0");
    QTest::newRow("other type") << true << false << true << Reg::REG_BINARY << QByteArray("ab")
                                << true << kept;
    QTest::newRow("expandable string") << true << false << true << Reg::REG_EXPAND_SZ
                                       << QByteArray("%SystemRoot%\0", 13) << true << kept;
    // For a missing value, a missing key or a refused key the result is false and the string is
    // emptied.
    QTest::newRow("missing value")
        << true << false << false << sz << QByteArray() << false << QString();
    QTest::newRow("missing key") << false << false << false << sz << QByteArray() << false
                                 << QString();
    QTest::newRow("key refused") << true << true << true << sz << QByteArray("x\0", 2) << false
                                 << QString();
}

void KeyValueTest::readsValues() {
    QFETCH(bool, keyExists);
    QFETCH(bool, denied);
    QFETCH(bool, valueExists);
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, found);
    QFETCH(QString, text);

    FakeRegistry registry;
    if (keyExists)
        registry.addKey(key);
    if (denied)
        registry.denyAccess(key);
    if (valueExists)
        registry.setValue(key, QByteArrayLiteral("PATH"), type, data);

    // Starting from a non-empty string shows which cases overwrite the caller's value and which
    // leave it.
    QString value = QStringLiteral("as passed");
    QCOMPARE(GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE, QString::fromLatin1(key),
                         QStringLiteral("PATH"), value),
             found);
    QCOMPARE(value, text);
    QCOMPARE(registry.openHandles(), 0);
    // The fake records every open, including failed ones, so this shows one open per call with
    // options 0 and rights 0x2003F.
    QCOMPARE(registry.opens.size(), 1);
    QCOMPARE(registry.opens.at(0).options, 0u);
    QCOMPARE(registry.opens.at(0).access, 0x2003Fu);
}

void KeyValueTest::hostRegistryNamesFirstProgramOnPath() {
    QTemporaryDir early;
    QTemporaryDir late;
    const auto makeProgram = [](const QString& folder, const QString& name, bool executable) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    };
    const QByteArray savedPath = qgetenv("PATH");
    // PATH lists early before late.
    qputenv("PATH", (early.path() + QLatin1Char(':') + late.path()).toLocal8Bit());

    HostRegistry registry;
    QString value;
    const QString keyName = QString::fromLatin1(key);
    // With both folders still empty, no program is found.
    QVERIFY(
        !GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE, keyName, QStringLiteral("PATH"), value));

    // Not executable, so not a program.
    makeProgram(early.path(), QStringLiteral("hardinfo"), false);
    makeProgram(early.path(), QStringLiteral("gnome-system-monitor"), true);
    makeProgram(late.path(), QStringLiteral("kinfocenter"), true);
    QString program;
    const bool found =
        GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE, keyName, QStringLiteral("PATH"), program);
    const bool otherKey = GetKeyValue(registry, Reg::HKEY_LOCAL_MACHINE,
                                      QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                      QStringLiteral("MSINFO"), value);
    // PATH is restored before any check, so a failing QVERIFY cannot leave the altered PATH for
    // later tests.
    qputenv("PATH", savedPath);
    // The list order decides, not the order of the folders on the PATH.
    QVERIFY(found);
    // kinfocenter wins over gnome-system-monitor, although the latter sits in the earlier folder.
    QCOMPARE(program, late.path() + QStringLiteral("/kinfocenter"));
    // The Shared Tools Location value is not found, even with programs present.
    QVERIFY(!otherKey);
}

QTEST_MAIN(KeyValueTest)
#include "tst_key_value.moc"
