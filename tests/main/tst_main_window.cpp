/*
 * Tests the grade book's main window from outside. Each case builds a fresh TestEnv, seeds host
 * folders and a classes.txt through Windows-style paths, shows the window registered as Form1,
 * then drives it with clicks, key presses, triggered actions or emitted activated signals. Answers
 * to prompts are queued with env.dialogs.type before the action that asks. Every message and
 * prompt shown is checked afterwards through env.dialogs.transcript. Results are read back from
 * the class file's bytes, from folders reached through env.host, from the combo box and from the
 * shared CurrentClass and ClassPath values.
 */
#include "drives.h"
#include "help.h"
#include "main_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// The class list as the program names it. env.readFile and env.writeFile take such paths, and
// env.host turns paths like this into folders under env.root(), for example c:\program
// files\tvdata into root + "/c/program files/tvdata".
const QString classesFile = QStringLiteral("c:\\program files\\tvdata\\classes.txt");

// The dialogs every first start shows, in this order: two messages and then the prompt for the
// first class name. Cases compare this against the first three transcript entries, so what follows
// may differ from case to case.
QList<DialogRecord> firstRunDialogs() {
    const QString title = QStringLiteral("Tallivox 3.0");
    return {
        msg(QStringLiteral("Thank you for using Tallivox 3.0!"), MsgIcon::None, title),
        msg(QStringLiteral("To start using Tallivox 3.0, We'll need the name of your first class "
                           "you teach.."),
            MsgIcon::None, title),
        prompt(QStringLiteral("Please enter the name of one of your classes you teach:"), title),
    };
}
// Stands in for the file manager: takes the addresses the program asks the desktop to open.
class FileManager : public QObject {
    Q_OBJECT
public:
    // Registering this object for the file scheme makes QDesktopServices::openUrl call open
    // instead of starting a real file manager. The handler is looked up by method name, so open
    // has to stay Q_INVOKABLE.
    FileManager() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unset here so that no later case reaches an object that no longer exists.
    ~FileManager() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    QList<QUrl> opened;
};
} // namespace

// Each private slot is one QtTest case. A slot with a _data twin runs once for each row added
// there, and QFETCH reads that row's columns.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunAsksThenEnds();
    void firstRunCancelledMakesNothing_data();
    void firstRunCancelledMakesNothing();
    void firstRunWithLeftoverBackupFolder();
    void listsClassesInFileOrder();
    void addClass();
    void addClassOfExistingClass_data();
    void addClassOfExistingClass();
    void addClassCancelledDoesNothing();
    void addClassRefusesBadNames_data();
    void addClassRefusesBadNames();
    void addClassRefusesNamesOfDataFolderFiles_data();
    void addClassRefusesNamesOfDataFolderFiles();
    void addClassMenuActsLikeButton();
    void addClassToEmptyListChoosesNothing();
    void altAAlwaysAddsClass();
    void choosingClassSetsSharedValues();
    void downOpensTheClassList();
    void choosingEmptyRowOpensNothing();
    void overlongClassNameIsCutShort();
    void classListedInAnotherCaseOpens();
    void typingAClassNameOpensNothing();
    void greetingAnswersOnlyExactName_data();
    void greetingAnswersOnlyExactName();
    void helpHint();
    void layoutAndNames();
    void toolsMenuShowsAndOpensTheDataFolder();
};

// No data folder yet: the first start asks for a class, writes it quoted with CR LF, makes its
// folder and the backup folder, asks for a restart and ends the program.
void MainWindowTest::firstRunAsksThenEnds() {
    TestEnv env;
    // Queued before the window is shown, because the first-run prompt is asked while Form1 loads.
    env.dialogs.type(QStringLiteral("Math 7"));
    env.showWindow(QStringLiteral("Form1"));
    auto expected = firstRunDialogs();
    expected.append(
        msg(QStringLiteral("You're ready to start Tallivox 3.0  Please Restart Tallivox"),
            MsgIcon::None, QStringLiteral("Tallivox 3.0")));
    QCOMPARE(env.dialogs.transcript(), expected);
    QVERIFY(WindowRegistry::instance().ended());
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n"));
    QVERIFY(QDir(env.host(QStringLiteral("c:\\program files\\tvdata\\Math 7"))).exists());
    QVERIFY(QDir(env.host(QStringLiteral("c:\\tvbackup"))).exists());

    // The next start lists exactly the class typed.
    WindowRegistry::instance().reset();
    // Cleared so the empty-transcript check below covers only the second start. That start must
    // find the class file and ask nothing.
    env.dialogs.clear();
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(form);
    QCOMPARE(form->classBox->count(), 1);
    QCOMPARE(form->classBox->itemText(0), QStringLiteral("Math 7"));
    // The box shows its placeholder instead of choosing the only class listed.
    QCOMPARE(form->classBox->currentText(), QStringLiteral("Select Class"));
    QVERIFY(env.dialogs.transcript().isEmpty());
}

// Two ways the first-run prompt can fail. A cancel (empty answer) adds no message. A name that
// cannot be a folder adds one refusal after the three first-run dialogs.
void MainWindowTest::firstRunCancelledMakesNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("extraMessages");
    QTest::newRow("cancel") << QString() << 0;
    QTest::newRow("unusable name") << QStringLiteral("..") << 1;
}

void MainWindowTest::firstRunCancelledMakesNothing() {
    QFETCH(QString, answer);
    QFETCH(int, extraMessages);
    TestEnv env;
    env.dialogs.type(answer);
    env.showWindow(QStringLiteral("Form1"));
    QCOMPARE(env.dialogs.transcript().mid(0, 3), firstRunDialogs());
    // For example, the ".." row expects 3 + 1 = 4 entries: the first-run dialogs and then the
    // refusal.
    QCOMPARE(env.dialogs.transcript().size(), 3 + extraMessages);
    QVERIFY(WindowRegistry::instance().ended());
    // Neither folder may be left behind. firstRunWithLeftoverBackupFolder shows that a backup
    // folder without data is reported as corruption rather than asking again.
    QVERIFY(!QDir(env.host(QStringLiteral("c:\\tvbackup"))).exists());
    QVERIFY(!QDir(env.host(QStringLiteral("c:\\program files\\tvdata"))).exists());

    // So the next start asks again.
    WindowRegistry::instance().reset();
    env.dialogs.clear();
    env.showWindow(QStringLiteral("Form1"));
    QCOMPARE(env.dialogs.transcript().mid(0, 3), firstRunDialogs());
}

// A backup folder with no data folder is reported as corrupted data with a critical icon. The
// window still opens with an empty list, and the program keeps running.
void MainWindowTest::firstRunWithLeftoverBackupFolder() {
    TestEnv env;
    env.makeFolder(QStringLiteral("c:\\tvbackup"));
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(form);
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{
                 msg(QStringLiteral("Data corrupted.  Please restore from restore disk."),
                     MsgIcon::Critical)});
    QVERIFY(form->isVisible());
    QCOMPARE(form->classBox->count(), 0);
    QVERIFY(!WindowRegistry::instance().ended());
}

void MainWindowTest::listsClassesInFileOrder() {
    TestEnv env;
    // Written on Windows: 8-bit text, CR LF, a final Ctrl-Z; and an empty class from long ago.
    env.makeFolder(QStringLiteral("c:\\program files\\tvdata"));
    // The Latin-1 byte after "Fran" must show as U+00E7. The empty quoted line still counts as a
    // row, and the final Ctrl-Z adds none, so there are three rows in all.
    const QByteArray windowsFile("\"Fran\xe7"
                                 "ais 2\"\r\n\"\"\r\n\"Art\"\r\n\x1a");
    env.writeFile(classesFile, windowsFile);
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(form);
    QCOMPARE(form->classBox->count(), 3);
    QCOMPARE(form->classBox->itemText(0), QStringLiteral("Fran\u00e7ais 2"));
    QCOMPARE(form->classBox->itemText(1), QString());
    QCOMPARE(form->classBox->itemText(2), QStringLiteral("Art"));
    // Only listing the classes must not rewrite the file, so its bytes stay exactly as written, CR
    // LF and Ctrl-Z included.
    QCOMPARE(env.readFile(classesFile), windowsFile);
}

void MainWindowTest::addClass() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    // The answer for the "Please Enter New Class:" prompt that the click raises.
    env.dialogs.type(QStringLiteral("Science 8"));
    QTest::mouseClick(form->addClassButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{
                 prompt(QStringLiteral("Please Enter New Class:"), QStringLiteral("Class Entry"))});
    // The new class is appended after the existing line in the same quoted CR LF form. It also
    // gets its own folder and the next row in the box.
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n\"Science 8\"\r\n"));
    QVERIFY(QDir(env.host(QStringLiteral("c:\\program files\\tvdata\\Science 8"))).exists());
    QCOMPARE(form->classBox->count(), 2);
    QCOMPARE(form->classBox->itemText(1), QStringLiteral("Science 8"));
}

void MainWindowTest::addClassOfExistingClass_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("same name") << QStringLiteral("Math 7");
    // The folder of the same name on a Windows drive or the backup disk.
    QTest::newRow("other case") << QStringLiteral("MATH 7");
}

// Either spelling is refused with the same exclamation, and neither the file nor the box changes.
void MainWindowTest::addClassOfExistingClass() {
    QFETCH(QString, name);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    env.dialogs.type(name);
    QTest::mouseClick(form->addClassButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().last(),
             msg(QStringLiteral("Class already exists!"), MsgIcon::Exclamation));
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n"));
    QCOMPARE(form->classBox->count(), 1);
    // Only the one class folder may exist afterwards, so a refused name leaves behind no folder,
    // not even one that differs only in case.
    QCOMPARE(QDir(env.host(Paths::dataRoot())).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Math 7")});
}

// An empty answer stands for Cancel: the prompt is the only transcript entry, and nothing is
// written.
void MainWindowTest::addClassCancelledDoesNothing() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    env.dialogs.type(QString());
    QTest::mouseClick(form->addClassButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n"));
    QCOMPARE(form->classBox->count(), 1);
}

// Names that cannot be Windows folder names: dot entries, separators, reserved characters, control
// characters, a trailing dot or space, and device names in any case or with an extension.
void MainWindowTest::addClassRefusesBadNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("slash") << QStringLiteral("../x");
    QTest::newRow("colon") << QStringLiteral("c:x");
    QTest::newRow("star") << QStringLiteral("Math*");
    QTest::newRow("question mark") << QStringLiteral("Math?");
    QTest::newRow("double quote") << QStringLiteral("The \"A\" class");
    QTest::newRow("angle brackets") << QStringLiteral("<Math>");
    QTest::newRow("bar") << QStringLiteral("Math|Art");
    QTest::newRow("control character") << QStringLiteral("Math\t7");
    QTest::newRow("trailing dot") << QStringLiteral("Math.");
    QTest::newRow("trailing space") << QStringLiteral("Math ");
    QTest::newRow("device") << QStringLiteral("LPT1");
    QTest::newRow("device any case") << QStringLiteral("con");
    QTest::newRow("device with extension") << QStringLiteral("NUL.txt");
}

void MainWindowTest::addClassRefusesBadNames() {
    QFETCH(QString, name);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(form);
    // A snapshot of the data folder, so the comparison after the click catches any file or folder
    // a refused name would have made.
    const QStringList before =
        QDir(env.host(Paths::dataRoot())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    env.dialogs.type(name);
    QTest::mouseClick(form->addClassButton, Qt::LeftButton);
    // Two entries: the prompt, then the refusal. Only the start of the refusal is checked, because
    // the stated reason differs from row to row.
    QCOMPARE(env.dialogs.transcript().size(), 2);
    const DialogRecord refusal = env.dialogs.transcript().at(1);
    QCOMPARE(refusal.icon, MsgIcon::Exclamation);
    QVERIFY2(refusal.text.startsWith(QStringLiteral("The class name")), qPrintable(refusal.text));
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n"));
    QCOMPARE(QDir(env.host(Paths::dataRoot())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             before);
    QCOMPARE(form->classBox->count(), 1);
}

// A name that matches a data-folder file only by ignoring case or a leading blank must still be
// refused. The second column is the lower-case file name that the message is expected to quote.
void MainWindowTest::addClassRefusesNamesOfDataFolderFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("school year") << QStringLiteral("school.year") << QStringLiteral("school.year");
    QTest::newRow("other case, blank before")
        << QStringLiteral(" School.YEAR") << QStringLiteral("school.year");
    QTest::newRow("OneRoster settings")
        << QStringLiteral("OneRoster.Settings") << QStringLiteral("oneroster.settings");
    QTest::newRow("class list") << QStringLiteral("CLASSES.TXT") << QStringLiteral("classes.txt");
    QTest::newRow("calendar") << QStringLiteral("calender.txt") << QStringLiteral("calender.txt");
}

// The class's folder would have the name of a file the data folder keeps.
void MainWindowTest::addClassRefusesNamesOfDataFolderFiles() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QVERIFY(form);
    const QStringList before =
        QDir(env.host(Paths::dataRoot())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    env.dialogs.type(name);
    // Reached through the menu item here, so these rows also show that the menu path applies the
    // same check as the button.
    form->addClassItem->trigger();
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1),
             msg(QStringLiteral("\"%1\" is the name of a file Tallivox keeps in the data folder. "
                                "Please choose another name for the class.")
                     .arg(file),
                 MsgIcon::Exclamation));
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n"));
    QCOMPARE(QDir(env.host(Paths::dataRoot())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             before);
    QCOMPARE(form->classBox->count(), 1);
}

// Triggering the menu action adds a class exactly as the button click does.
void MainWindowTest::addClassMenuActsLikeButton() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    env.dialogs.type(QStringLiteral("Art"));
    form->addClassItem->trigger();
    QCOMPARE(env.readFile(classesFile), QByteArray("\"Math 7\"\r\n\"Art\"\r\n"));
    QCOMPARE(form->classBox->itemText(1), QStringLiteral("Art"));
}

void MainWindowTest::addClassToEmptyListChoosesNothing() {
    // Every class deleted: the list is empty, and the first class added is not shown as chosen.
    TestEnv env;
    // An empty class list, as left when every class has been deleted.
    env.makeClasses({});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    env.dialogs.type(QStringLiteral("Art"));
    QTest::mouseClick(form->addClassButton, Qt::LeftButton);
    QCOMPARE(form->classBox->count(), 1);
    // Adding a class does not make it current, so the placeholder stays and CurrentClass stays
    // empty.
    QCOMPARE(form->classBox->currentText(), QStringLiteral("Select Class"));
    QCOMPARE(shared().CurrentClass, QString());
}

void MainWindowTest::altAAlwaysAddsClass() {
    // The button "&Add Class" and the menu bar's "&About" share their access key.
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // About is enabled so that the counter would rise if Alt+A ever reached it; it has to stay at
    // zero.
    form->aboutItem->setEnabled(true);
    int abouts = 0;
    connect(form->aboutItem, &QAction::triggered, form, [&abouts] { ++abouts; });
    const QStringList names = {QStringLiteral("Art"), QStringLiteral("Band"),
                               QStringLiteral("Chorus")};
    for (const QString& name : names) {
        env.dialogs.type(name);
        // Each press takes its own queued name. Three presses give three prompts and three lines
        // appended in order.
        QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    }
    QCOMPARE(env.dialogs.transcript().size(), 3);
    QCOMPARE(abouts, 0);
    QCOMPARE(env.readFile(classesFile),
             QByteArray("\"Math 7\"\r\n\"Art\"\r\n\"Band\"\r\n\"Chorus\"\r\n"));
}

void MainWindowTest::choosingClassSetsSharedValues() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7"), QStringLiteral("Art")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    form->classBox->setCurrentIndex(1);
    emit form->classBox->activated(1);
    QCOMPARE(shared().CurrentClass, QStringLiteral("Art"));
    // The class folder under the data root, with a trailing backslash.
    QCOMPARE(shared().ClassPath, QStringLiteral("c:\\program files\\tvdata\\Art\\"));
    // Form2 is expected to be loaded exactly when a window of that name is registered, so the
    // check holds either way.
    QCOMPARE(WindowRegistry::instance().isLoaded(QStringLiteral("Form2")),
             WindowRegistry::isRegistered(QStringLiteral("Form2")));

    // Typing into the box opens nothing.
    form->classBox->setEditText(QStringLiteral("Math 7"));
    // Editing the text emits no activated signal, so the chosen class is still Art.
    QCOMPARE(shared().CurrentClass, QStringLiteral("Art"));
}

// With the keyboard alone: Down opens the list, the arrows move in it and Enter opens the class.
void MainWindowTest::downOpensTheClassList() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7"), QStringLiteral("Art")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    // The window has to be active before key clicks reach the focused widget.
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->classBox->setFocus();
    // Sent to whichever widget holds focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QAbstractItemView* list = form->classBox->view();
    QTRY_VERIFY(list->isVisible());
    // Starting from row 0, one Down lands on row 1, which is Art.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Polled, because the choice can arrive only after the popup handles Return and closes.
    QTRY_COMPARE(shared().CurrentClass, QStringLiteral("Art"));
}

void MainWindowTest::choosingEmptyRowOpensNothing() {
    TestEnv env;
    env.makeFolder(Paths::dataRoot());
    // Row 0 is an empty name, and row 1 names a class that has no folder.
    env.writeFile(classesFile, "\"\"\r\n\"Gone\"\r\n");
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->classBox->setCurrentIndex(0);
    emit form->classBox->activated(0);
    // Activating the empty row is ignored without any message.
    QVERIFY(env.dialogs.transcript().isEmpty());
    // A class whose folder is gone is told, not opened.
    form->classBox->setCurrentIndex(1);
    emit form->classBox->activated(1);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().at(0).icon, MsgIcon::Exclamation);
    QCOMPARE(shared().CurrentClass, QString());
    // Only Form1 is loaded, so no class window was opened.
    QCOMPARE(WindowRegistry::instance().loadedNames(), QStringList{QStringLiteral("Form1")});
    // The missing folder is not created on activation.
    QVERIFY(!QDir(env.host(QStringLiteral("c:\\program files\\tvdata\\Gone"))).exists());

    // A name that cannot be a folder name is told as such.
    env.writeFile(classesFile, "\"Period 3/4\"\r\n");
    // A restart with a new file. The slash in "Period 3/4" cannot be part of a folder name, and
    // the message says so instead of saying the folder is gone.
    WindowRegistry::instance().reset();
    env.dialogs.clear();
    form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->classBox->setCurrentIndex(0);
    emit form->classBox->activated(0);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY2(env.dialogs.transcript().at(0).text.contains(QStringLiteral("cannot contain")),
             qPrintable(env.dialogs.transcript().at(0).text));
    QCOMPARE(shared().CurrentClass, QString());
}

void MainWindowTest::overlongClassNameIsCutShort() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Art")});
    // Twenty million characters written as Latin-1, far past any length the row may show.
    const QString huge(20'000'000, u'x');
    env.writeFile(classesFile, "\"" + huge.toLatin1() + "\"\r\n\"Art\"\r\n");
    // A class whose name is the row's text must not be what the row opens.
    const QString cut = huge.left(40) + QChar(0x2026);
    // A folder for the cut text. If the row opened a class by its displayed text, it would find
    // this folder and open a window, and the checks below would fail.
    env.makeFolder(Paths::classPath(cut));

    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QCOMPARE(form->classBox->count(), 2);
    // The row shows the first 40 characters plus an ellipsis, and one message at load says the
    // name was cut short.
    QCOMPARE(form->classBox->itemText(0), cut);
    QCOMPARE(form->classBox->itemText(1), QStringLiteral("Art"));
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().at(0).text.contains(QStringLiteral("cut short")));

    form->classBox->setCurrentIndex(0);
    // Activating the cut row gives an exclamation and opens nothing, because the full name has no
    // folder.
    emit form->classBox->activated(0);
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().at(1).icon, MsgIcon::Exclamation);
    QCOMPARE(shared().CurrentClass, QString());
    QCOMPARE(WindowRegistry::instance().loadedNames(), QStringList{QStringLiteral("Form1")});
}

void MainWindowTest::typingAClassNameOpensNothing() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7"), QStringLiteral("Art")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->classBox->setFocus();
    // Typing a class name and pressing Return only edits the text; neither that nor the focus
    // change below may open the class.
    form->classBox->lineEdit()->selectAll();
    QTest::keyClicks(form->classBox->lineEdit(), QStringLiteral("Art"));
    QTest::keyClick(form->classBox->lineEdit(), Qt::Key_Return);
    form->exitButton->setFocus();
    QCOMPARE(form->classBox->currentText(), QStringLiteral("Art"));
    QCOMPARE(shared().CurrentClass, QString());
    QCOMPARE(WindowRegistry::instance().loadedNames(), QStringList{QStringLiteral("Form1")});

    // Choosing a row with the arrow keys does open it.
    form->classBox->setFocus();
    // An arrow key on the box itself is a row choice, and that does open the class.
    QTest::keyClick(form->classBox, Qt::Key_Down);
    QCOMPARE(shared().CurrentClass, QStringLiteral("Art"));
}

void MainWindowTest::classListedInAnotherCaseOpens() {
    // Written on Windows, where the folder "Math 7" answers to the name "math 7".
    TestEnv env;
    env.makeFolder(QStringLiteral("c:\\program files\\tvdata\\Math 7"));
    // Listed in lower case, while the folder on disk is "Math 7".
    env.writeFile(classesFile, "\"math 7\"\r\n");
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\Math 7\\students.txt"),
                  "\"Ann Lee\"\r\n");
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->classBox->setCurrentIndex(0);
    emit form->classBox->activated(0);
    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(shared().CurrentClass, QStringLiteral("math 7"));
    QCOMPARE(WindowRegistry::instance().isLoaded(QStringLiteral("Form2")),
             WindowRegistry::isRegistered(QStringLiteral("Form2")));
    // The class opens from the existing folder, and no second folder with the listed spelling is
    // made.
    QVERIFY(!QDir(env.host(QStringLiteral("c:\\program files\\tvdata\\math 7"))).exists());
}

// Only the exact name, matching case and without a trailing blank, gets the answer. A cancel gets
// none.
void MainWindowTest::greetingAnswersOnlyExactName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answered");
    QTest::newRow("exact") << QStringLiteral("Veluna") << true;
    QTest::newRow("lower case") << QStringLiteral("veluna") << false;
    QTest::newRow("trailing blank") << QStringLiteral("Veluna ") << false;
    QTest::newRow("cancel") << QString() << false;
}

void MainWindowTest::greetingAnswersOnlyExactName() {
    QFETCH(QString, name);
    QFETCH(bool, answered);
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    env.dialogs.type(name);
    // A click on the logo raises the name prompt.
    QTest::mouseClick(form->logo, Qt::LeftButton);
    QList<DialogRecord> expected{
        prompt(QStringLiteral("What is your name?"), QStringLiteral("Tallivox 3.0"))};
    if (answered)
        expected.append(msg(QStringLiteral("I love you!")));
    QCOMPARE(env.dialogs.transcript(), expected);
}

void MainWindowTest::helpHint() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    form->helpHintItem->trigger();
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{msg(QStringLiteral(
                 "This program works best in 1024 x 768 Resolution.  Press F1 for help."))});
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // F1 in the window opens help at the page named after the window. showHelpFinder then moves to
    // the index page.
    QTest::keyClick(form->classBox, Qt::Key_F1);
    QCOMPARE(Help::currentPage(), QStringLiteral("Form1"));
    form->showHelpFinder();
    QCOMPARE(Help::currentPage(), QStringLiteral("index"));
}

void MainWindowTest::layoutAndNames() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Corvantis"));
    // Fixed pixel rectangles, so any change to the form's layout shows up here.
    QCOMPARE(form->classBox->geometry(), QRect(208, 104, 137, 21));
    QCOMPARE(form->addClassButton->geometry(), QRect(64, 48, 65, 41));
    QCOMPARE(form->addClassButton->accessibleName(), QStringLiteral("Add Class"));
    QCOMPARE(form->exitButton->accessibleName(), QStringLiteral("Exit"));
    QCOMPARE(form->classBox->accessibleName(), QStringLiteral("Select Class"));
    QVERIFY(!form->logo->accessibleName().isEmpty());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The keyboard starts in the class box.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QVERIFY(form->classBox->hasFocus());
}

void MainWindowTest::toolsMenuShowsAndOpensTheDataFolder() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    auto* form = env.show<MainWindow>(QStringLiteral("Form1"));
    // The host path of the data folder. The menu item shows it in full, and the file manager is
    // asked to open it.
    const QString folder = env.root() + QStringLiteral("/c/program files/tvdata");
    // After the items that were there before.
    const QList<QAction*> items = form->findChild<QMenu*>(QStringLiteral("tools"))->actions();
    // QList compares in order, so an item inserted anywhere else in the menu fails this check.
    QCOMPARE(items, (QList<QAction*>{form->restoreItem, form->backupDriveItem, form->dataFolderItem,
                                     form->schoolYearItem}));
    QCOMPARE(form->backupDriveItem->text(), QStringLiteral("&Backup Drive..."));
    QVERIFY(form->backupDriveItem->isEnabled());
    QCOMPARE(form->schoolYearItem->text(), QStringLiteral("School &Year..."));
    form->schoolYearItem->trigger();
    QVERIFY(WindowRegistry::instance().isLoaded(WindowIds::SchoolYear));
    QCOMPARE(form->dataFolderItem->text(), QStringLiteral("&Data Folder: ") + folder);

    // Installed only now, so it catches the opens from the triggers below and is removed when the
    // case ends.
    FileManager files;
    form->dataFolderItem->trigger();
    QCOMPARE(files.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    QVERIFY(env.dialogs.transcript().isEmpty());

    // With the folder removed, a second trigger opens nothing, so the count stays at one. Instead,
    // an exclamation names the missing folder.
    QVERIFY(QDir(folder).removeRecursively());
    form->dataFolderItem->trigger();
    QCOMPARE(files.opened.size(), 1);
    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{
                 msg(QStringLiteral("The data folder %1 does not exist yet.").arg(folder),
                     MsgIcon::Exclamation)});
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
