/*
 * Checks the first window's first run and its Add Class button through TestEnv, which records
 * every message box and prompt and answers prompts with text queued by dialogs.type. With no
 * classes set up, showing Form1 must give three messages around one prompt, write the typed name
 * as one quoted CRLF record and end the program. Adding a class whose name cannot be a folder must
 * be refused with an exclamation box, leaving both the classes file and the combo box as they
 * were.
 */
#include "main_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QComboBox>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunAsksThenEnds();
    void addClassRefusesBadNames_data();
    void addClassRefusesBadNames();
};

void MainWindowTest::firstRunAsksThenEnds() {
    TestEnv env;
    // Queued before the window shows, so the first-run prompt takes this text as its answer.
    env.dialogs.type(QStringLiteral("Math 7"));
    env.showWindow(QStringLiteral("Form1"));
    const QList<DialogRecord> expected = {
        msg(QStringLiteral("Thank you for using Tallivox 3.0!"), MsgIcon::None,
            QStringLiteral("Tallivox 3.0")),
        msg(QStringLiteral("To start using Tallivox 3.0, We'll need the name of your first class "
                           "you teach.."),
            MsgIcon::None, QStringLiteral("Tallivox 3.0")),
        prompt(QStringLiteral("Please enter the name of one of your classes you teach:"),
               QStringLiteral("Tallivox 3.0")),
        msg(QStringLiteral("You're ready to start Tallivox 3.0  Please Restart Tallivox"),
            MsgIcon::None, QStringLiteral("Tallivox 3.0")),
    };
    // Whole records are compared, so the text, icon and title of every box and their order all
    // count.
    QCOMPARE(env.dialogs.transcript(), expected);
    // After the last message the program ends itself rather than going on to the main screen.
    QVERIFY(WindowRegistry::instance().ended());
    // The name is stored quoted and ended with CRLF, the same bytes makeClasses writes for one
    // class.
    QCOMPARE(env.readFile(QStringLiteral("c:\\program files\\tvdata\\classes.txt")),
             QByteArray("\"Math 7\"\r\n"));
}

void MainWindowTest::addClassRefusesBadNames_data() {
    // Each row is a name that is unusable as a folder name or as one quoted record: dot names, a
    // path separator, a quote, a reserved device name, a trailing space.
    QTest::addColumn<QString>("name");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dotdot") << QStringLiteral("..");
    QTest::newRow("separator") << QStringLiteral("a\\b");
    QTest::newRow("quote") << QStringLiteral("a\"b");
    QTest::newRow("device") << QStringLiteral("LPT1");
    QTest::newRow("trailing space") << QStringLiteral("Math ");
}

void MainWindowTest::addClassRefusesBadNames() {
    QFETCH(QString, name);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<Form1>(QStringLiteral("Form1"));
    QVERIFY(form);
    // The name answers the prompt that the button opens.
    env.dialogs.type(name);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Exactly two records: the prompt, then the refusal box at index 1, and nothing after it.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1).icon, MsgIcon::Exclamation);
    // Byte for byte what makeClasses wrote, so the refused name touched no file.
    QCOMPARE(env.readFile(QStringLiteral("c:\\program files\\tvdata\\classes.txt")),
             QByteArray("\"Math 7\"\r\n"));
    QCOMPARE(form->Combo1->count(), 1);
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
