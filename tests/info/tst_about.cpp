/*
 * Checks the About window: its captions, logo, default button and tab order, that Enter and Escape
 * unload it without a message, and how the System Info button finds and starts a tool. Each test
 * shows "frmAbout" through its own TestEnv. The System Info cases install a FakeRegistry through
 * SystemInfo::install for as long as the test runs. A start counts only when the marking program
 * creates its file, and a failed start must leave exactly the unavailable message. Every System
 * Info case also checks that no registry handle stays open and that the window stays loaded.
 */
#include "about_window.h"
#include "drives.h"
#include "fake_registry.h"
#include "system_info.h"
#include "test_env.h"
#include "window_registry.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The test stores a PATH value under the first key and an MSINFO value, naming a folder, under the
// second.
const QByteArray msinfoKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray locationKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// The exact text of the one message a failed System Info start must leave in the dialog
// transcript.
const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");

// A program that leaves a mark when it runs, so that a test sees it really started.
void writeMarkingProgram(const QString& path, const QString& mark) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The mark path is put in single quotes, so a space in the temporary folder's path does not
    // split it.
    file.write("#!/bin/sh\ntouch '" + mark.toLocal8Bit() + "'\n");
    file.close();
    // Owner execute permission is what lets the script be started at all; without it every row
    // expecting a start would fail.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Installs a registry (and the real program starter) for one test.
struct InstalledRegistry {
    explicit InstalledRegistry(Registry* registry) { SystemInfo::install(registry, nullptr); }
    // Installing null again on scope exit keeps later tests from reaching this registry, which
    // lives on the test's stack and is gone afterwards.
    ~InstalledRegistry() { SystemInfo::install(nullptr, nullptr); }
};
} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleAndVersion();
    void enterAndEscapeClose_data();
    void enterAndEscapeClose();
    void enterOnSystemInfoPressesIt();
    void systemInfo_data();
    void systemInfo();
};

void AboutTest::showsTitleAndVersion() {
    TestEnv env;
    auto* about = env.show<AboutWindow>(QStringLiteral("frmAbout"));
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About Tallivox"));
    QCOMPARE(about->titleLabel->text(), QStringLiteral("Tallivox"));
    QCOMPARE(about->versionLabel->text(), QStringLiteral("Version 3.0.3"));
    QCOMPARE(about->okButton->text(), QStringLiteral("OK"));
    QVERIFY(about->okButton->isDefault());
    QCOMPARE(about->systemInfoButton->text(), QStringLiteral("&System Info..."));
    QVERIFY(!about->disclaimerCaption->text().isEmpty());
    QVERIFY(!about->logo->pixmap().isNull());

    // The buttons are the only stops of the tab order, OK first.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), about->okButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about->systemInfoButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about->okButton);
}

void AboutTest::enterAndEscapeClose_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void AboutTest::enterAndEscapeClose() {
    QFETCH(int, key);
    TestEnv env;
    auto* about = env.show<AboutWindow>(QStringLiteral("frmAbout"));
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("frmAbout")));
    // Closing must not raise any message.
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void AboutTest::enterOnSystemInfoPressesIt() {
    TestEnv env;
    FakeRegistry registry;
    InstalledRegistry installed(&registry);
    auto* about = env.show<AboutWindow>(QStringLiteral("frmAbout"));
    QVERIFY(QTest::qWaitForWindowActive(about));
    // One Tab moves focus from OK to System Info, so Return presses that button rather than the
    // default OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // This registry has no keys, so the lookup fails and exactly one unavailable message appears.
    QCOMPARE(env.dialogs.transcript(), QList<DialogRecord>({msg(unavailable)}));
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("frmAbout")));
}

void AboutTest::systemInfo_data() {
    // Where the registry values point: "<tool>" is a program that marks when it runs, "<c>" the
    // host folder of drive c:.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<quint32>("pathType");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("toolInLocation");
    QTest::addColumn<bool>("starts");

    QTest::newRow("first value names a program")
        << QByteArray("<tool>") << Reg::REG_SZ << QByteArray() << false << true;
    // The drive path reaches the script that TestEnv writes for c:\tools\MSINFO32.EXE.
    QTest::newRow("first value names a drive path")
        << QByteArray("c:\\tools\\MSINFO32.EXE") << Reg::REG_SZ << QByteArray() << true << true;
    QTest::newRow("first value names a missing program")
        << QByteArray("/nonexistent/hardinfo") << Reg::REG_SZ << QByteArray() << false << false;
    // A bare name is not searched for, so even "sh" does not start.
    QTest::newRow("first value is a bare name")
        << QByteArray("sh") << Reg::REG_SZ << QByteArray() << false << false;
    // The same working tool stored as REG_EXPAND_SZ is not used.
    QTest::newRow("first value of another type")
        << QByteArray("<tool>") << Reg::REG_EXPAND_SZ << QByteArray() << false << false;
    // With no first value, the folder from the second value is used and the tool is expected there
    // as MSINFO32.EXE.
    QTest::newRow("second value and the tool")
        << QByteArray() << Reg::REG_SZ << QByteArray("c:\\tools") << true << true;
    QTest::newRow("second value without the tool")
        << QByteArray() << Reg::REG_SZ << QByteArray("c:\\tools") << false << false;
    QTest::newRow("second value on a drive not ready")
        << QByteArray() << Reg::REG_SZ << QByteArray("a:\\tools") << false << false;
    QTest::newRow("neither value") << QByteArray() << Reg::REG_SZ << QByteArray() << false << false;
}

void AboutTest::systemInfo() {
    QFETCH(QByteArray, path);
    QFETCH(quint32, pathType);
    QFETCH(QByteArray, location);
    QFETCH(bool, toolInLocation);
    QFETCH(bool, starts);

    TestEnv env;
    // The temporary folder holds the tool and the mark and is removed after each row, so no row
    // sees another's mark.
    QTemporaryDir marks;
    const QString mark = marks.path() + QStringLiteral("/started");
    const QString tool = marks.path() + QStringLiteral("/sysinfo");
    writeMarkingProgram(tool, mark);
    if (toolInLocation) {
        env.makeFolder(QStringLiteral("c:\\tools"));
        writeMarkingProgram(env.host(QStringLiteral("c:\\tools\\MSINFO32.EXE")), mark);
    }
    FakeRegistry registry;
    registry.addKey(msinfoKey);
    if (!path.isEmpty())
        registry.setValue(msinfoKey, "PATH", pathType,
                          QByteArray(path).replace("<tool>", tool.toLocal8Bit()) + '\0');
    if (!location.isEmpty())
        registry.setString(locationKey, "MSINFO", location);
    InstalledRegistry installed(&registry);

    auto* about = env.show<AboutWindow>(QStringLiteral("frmAbout"));
    QTest::mouseClick(about->systemInfoButton, Qt::LeftButton);
    if (starts) {
        QVERIFY(env.dialogs.transcript().isEmpty());
        // The tool runs in another process, so the mark is polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    } else {
        QCOMPARE(env.dialogs.transcript(), QList<DialogRecord>({msg(unavailable)}));
        // Waiting 200 ms gives a wrongly started tool time to leave its mark before its absence is
        // checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(mark));
    }
    // Every handle the lookup opened, on success or failure, must be closed again.
    QCOMPARE(registry.openHandles(), 0);
    // The About window stays open either way.
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("frmAbout")));
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
