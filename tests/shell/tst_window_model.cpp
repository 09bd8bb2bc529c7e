/*
 * Checks the window model shared by every window: windows registered by name and looked up by
 * WindowRegistry, loaded once and shown again without reloading, unloaded by their close box, and
 * the program ending once no window is loaded. The test's own ModelWindow family counts its load
 * steps and school-year notices so each rule can be seen. Further cases cover runGuarded turning
 * failures into critical boxes, the school-year broadcast, printed images, an accessible clickable
 * label, fixed window sizes and the real QtDialogs boxes. Boxes opened by QtDialogs block in their
 * own event loop, so whenBoxShows polls for them and closes them.
 */
#include "artwork.h"
#include "guard.h"
#include "pdf_pages.h"
#include "qt_services.h"
#include "store_error.h"
#include "test_env.h"
#include "window.h"
#include "window_registry.h"

#include <QAccessible>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Windows of the test's own, to watch the model at work.
class ModelWindow : public TvWindow {
    Q_OBJECT
public:
    // The list and label are placed through the base's makers, and the outer size is set in twips,
    // so the window has controls whose state a reload would reset.
    explicit ModelWindow(const QString& name = QStringLiteral("ModelWindow"),
                         Scope scope = Scope::None)
        : TvWindow(name, scope) {
        loadedClassList = makeList("List1", 120, 120, 2000, 2000);
        noteLabel = makeLabel("Label1", QStringLiteral("Label1"), 120, 2200, 2000, 255);
        setOuterSizeTwips(3000, 3000);
    }
    // Each run adds one item, so the list's count tells how many times the load step ran on the
    // same controls.
    void loadStep() override {
        ++loads;
        loadedClassList->addItem(loadedClass());
    }
    // Counts every notice, and can be made to throw a StoreError so that one window refuses the
    // change while the others take it.
    void schoolYearChanged() override {
        ++yearsTold;
        if (failsToReload)
            throw StoreError(FileNotFound, QStringLiteral("File not found: students.txt"));
    }
    QListWidget* loadedClassList;
    QLabel* noteLabel;
    // Counters that the tests read after showing, reloading or telling the window of a year
    // change.
    int loads = 0;
    int yearsTold = 0;
    // Set by a test to make schoolYearChanged throw.
    bool failsToReload = false;
};

// Scope::Class ties the window to the selected class, so selecting another class makes the next
// show load a new window.
class ClassWindow : public ModelWindow {
    Q_OBJECT
public:
    ClassWindow() : ModelWindow(QStringLiteral("ClassWindow"), Scope::Class) {}
};

// A second name, so two windows of the same kind can be loaded side by side.
class SecondWindow : public ModelWindow {
    Q_OBJECT
public:
    SecondWindow() : ModelWindow(QStringLiteral("SecondWindow")) {}
};

// A window that stays in front while it shows, as the copy progress does.
class FrontWindow : public ModelWindow {
    Q_OBJECT
public:
    // Marked to stay in front, which decides which window owns a box in
    // boxesBelongToTheWindowInFront.
    FrontWindow() : ModelWindow(QStringLiteral("FrontWindow")) { keepInFront(); }
};

// Registration makes each name known to WindowRegistry and env.show, which create windows by name.
TV_REGISTER_WINDOW(ModelWindow, QStringLiteral("ModelWindow"));
TV_REGISTER_WINDOW(ClassWindow, QStringLiteral("ClassWindow"));
TV_REGISTER_WINDOW(SecondWindow, QStringLiteral("SecondWindow"));
TV_REGISTER_WINDOW(FrontWindow, QStringLiteral("FrontWindow"));

namespace {
// Runs inspect on the next modal box or prompt once it is on screen, then closes it.
void whenBoxShows(const std::function<void(QDialog*)>& inspect) {
    // A polling timer, because a modal box or prompt blocks the calling code; the caller must
    // start it before the blocking call.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Nothing modal is on screen yet, so the timer keeps polling every 5 ms.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped and released before inspect runs, so each call handles one box; deleteLater is
        // used because the timer's own slot is running.
        timer->stop();
        timer->deleteLater();
        inspect(dialog);
        // A box with a Yes button is answered Yes, which messageBoxTitles expects; any other
        // dialog is accepted.
        if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
        else
            dialog->done(QDialog::Accepted);
    });
    timer->start();
}
} // namespace

class WindowModelTest : public QObject {
    Q_OBJECT
private slots:
    void showOfLoadedWindowOnlyBringsItForward();
    void closeBoxUnloadsAndNextShowStartsAfresh();
    void loadedHiddenWindowKeepsProgramRunning();
    void endProgramStopsTheHandler();
    void windowOfAnotherClassLoadsAfresh();
    void unloadClassWindows();
    void failuresNeverEscape();
    void yearChangeReachesEveryWindowButTheWriter();
    void printImageShowsOnlyVisibleControls();
    void printedImageKeepsTheMargins();
    void clickableLabelIsAButtonToScreenReaders();
    void windowsKeepTheirSize();
    void messageBoxTitles_data();
    void messageBoxTitles();
    void boxesBelongToTheWindowInFront();
    void inputPromptCancelGivesEmptyText();
};

// A second show of a loaded window returns the same object without a second load step, so what the
// user typed stays: one loaded item plus the typed one makes 2.
void WindowModelTest::showOfLoadedWindowOnlyBringsItForward() {
    TestEnv env;
    auto* window = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    QVERIFY(window && window->isVisible());
    window->loadedClassList->addItem(QStringLiteral("typed"));
    QCOMPARE(env.show<ModelWindow>(QStringLiteral("ModelWindow")), window);
    QCOMPARE(window->loads, 1);
    QCOMPARE(window->loadedClassList->count(), 2);
    // Running the load step again keeps what the controls hold.
    window->runLoadStepAgain();
    QCOMPARE(window->loadedClassList->count(), 3);
}

// Closing by the close box unloads the window; the program keeps running only because SecondWindow
// is still loaded.
void WindowModelTest::closeBoxUnloadsAndNextShowStartsAfresh() {
    TestEnv env;
    auto* first = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    env.show<SecondWindow>(QStringLiteral("SecondWindow"));
    first->loadedClassList->addItem(QStringLiteral("typed"));
    first->noteLabel->setText(QStringLiteral("changed"));
    first->close();
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("ModelWindow")));
    QVERIFY(!WindowRegistry::instance().ended());
    env.flushUnloaded();
    // A fresh window: one load step, one list item, and the label back to its first text.
    auto* second = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    QCOMPARE(second->loads, 1);
    QCOMPARE(second->loadedClassList->count(), 1);
    QCOMPARE(second->noteLabel->text(), QStringLiteral("Label1"));
}

// A window loaded but never shown still counts as loaded, so closing the shown one does not end
// the program; unloading the last one does.
void WindowModelTest::loadedHiddenWindowKeepsProgramRunning() {
    TestEnv env;
    auto* shown = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    TvWindow* hidden = WindowRegistry::instance().load(QStringLiteral("SecondWindow"));
    QVERIFY(hidden && !hidden->isVisible());
    shown->close();
    QVERIFY(!WindowRegistry::instance().ended());
    hidden->unload();
    QVERIFY(WindowRegistry::instance().ended());
}

void WindowModelTest::endProgramStopsTheHandler() {
    TestEnv env;
    env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    env.show<SecondWindow>(QStringLiteral("SecondWindow"));
    bool stepAfterEnd = false;
    // endProgram leaves the guarded step at once: runGuarded reports it unfinished, the line after
    // never runs, every window is unloaded and no box shows.
    const bool finished = runGuarded([&] {
        WindowRegistry::instance().endProgram();
        stepAfterEnd = true;
    });
    QVERIFY(!finished);
    QVERIFY(!stepAfterEnd);
    QVERIFY(WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
    QVERIFY(env.dialogs.transcript().isEmpty());
}

// A class window loads for the selected class; its class path ends with a backslash.
void WindowModelTest::windowOfAnotherClassLoadsAfresh() {
    TestEnv env;
    env.selectClass(QStringLiteral("Math 7"));
    auto* math = env.show<ClassWindow>(QStringLiteral("ClassWindow"));
    QCOMPARE(math->loadedClassPath(), QStringLiteral("c:\\program files\\tvdata\\Math 7\\"));
    QCOMPARE(env.show<ClassWindow>(QStringLiteral("ClassWindow")), math);

    env.selectClass(QStringLiteral("Art"));
    // Until it is shown again the window keeps what it loaded.
    QCOMPARE(math->loadedClass(), QStringLiteral("Math 7"));
    // After the class changes, the next show gives a window loaded afresh for the new class, with
    // one load step.
    auto* art = env.show<ClassWindow>(QStringLiteral("ClassWindow"));
    QCOMPARE(art->loadedClass(), QStringLiteral("Art"));
    QCOMPARE(art->loadedClassList->item(0)->text(), QStringLiteral("Art"));
    QCOMPARE(art->loads, 1);
}

void WindowModelTest::unloadClassWindows() {
    TestEnv env;
    env.selectClass(QStringLiteral("Math 7"));
    env.show<ClassWindow>(QStringLiteral("ClassWindow"));
    env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    // A path of another class leaves the loaded class window in place.
    WindowRegistry::instance().unloadClassWindows(
        QStringLiteral("c:\\program files\\tvdata\\Art\\"));
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("ClassWindow")));
    // The current class's path unloads only class-scoped windows; ModelWindow, of no scope, stays.
    WindowRegistry::instance().unloadClassWindows(shared().ClassPath);
    QCOMPARE(WindowRegistry::instance().loadedNames(), QStringList{QStringLiteral("ModelWindow")});
}

void WindowModelTest::failuresNeverEscape() {
    TestEnv env;
    auto* window = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    // runGuarded catches both StoreError and std::runtime_error, reports false and shows one
    // critical box per failure, with the StoreError's detail in its text.
    QVERIFY(
        !runGuarded([] { throw StoreError(PathNotFound, QStringLiteral("Path not found: x")); }));
    QVERIFY(!runGuarded([] { throw std::runtime_error("broken"); }));
    QCOMPARE(env.dialogs.transcript().size(), 2);
    for (const auto& record : env.dialogs.transcript())
        QCOMPARE(record.icon, MsgIcon::Critical);
    QVERIFY(env.dialogs.transcript().at(0).text.contains(QStringLiteral("Path not found: x")));
    QVERIFY(window->isVisible());
    QVERIFY(!WindowRegistry::instance().ended());
}

void WindowModelTest::yearChangeReachesEveryWindowButTheWriter() {
    TestEnv env;
    auto* failing = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    auto* second = env.show<SecondWindow>(QStringLiteral("SecondWindow"));
    QVERIFY(failing && second);
    failing->failsToReload = true;
    // A window that cannot take the change in says so; the others are told all the same.
    WindowRegistry::instance().tellSchoolYearChanged(nullptr);
    QCOMPARE(failing->yearsTold, 1);
    QCOMPARE(second->yearsTold, 1);
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("students.txt")));
    QVERIFY(!WindowRegistry::instance().ended());
    // The window that changed the year is not told of its own change.
    failing->failsToReload = false;
    // The window passed in is skipped: only the failing window's count rises.
    WindowRegistry::instance().tellSchoolYearChanged(second);
    QCOMPARE(failing->yearsTold, 2);
    QCOMPARE(second->yearsTold, 1);
}

void WindowModelTest::printImageShowsOnlyVisibleControls() {
    TestEnv env;
    auto* window = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    // A long text gives the label's area visible ink, so hiding it changes the printed pixels.
    window->noteLabel->setText(QStringLiteral("XXXXXXXXXXXXXXXXXXXX"));
    window->printImage();
    window->noteLabel->hide();
    window->printImage();
    // env.printer keeps each job's image, so the two prints can be compared area by area.
    QCOMPARE(env.printer.jobs.size(), 2);
    const QImage shown = env.printer.jobs[0].image;
    const QImage hidden = env.printer.jobs[1].image;
    QCOMPARE(shown.size(), hidden.size());
    const QRect label = window->noteLabel->geometry();
    // Only the hidden label's area differs; the list's area is identical, so hidden controls are
    // left out and nothing else moves.
    QVERIFY(shown.copy(label) != hidden.copy(label));
    const QRect list = window->loadedClassList->geometry();
    QCOMPARE(shown.copy(list), hidden.copy(list));

    // A failing printer makes printImage throw a StoreError numbered PrinterFailure rather than
    // return.
    env.printer.failing = true;
    try {
        window->printImage();
        QFAIL("a failing printer must throw");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), int(PrinterFailure));
    }
}

void WindowModelTest::printedImageKeepsTheMargins() {
    TestEnv env;
    QTemporaryDir printDir;
    // The print-directory environment variable sends the real QtPrinter's output to a temporary
    // folder as numbered PDF files, the first being 001.pdf.
    qputenv("TALLIVOX_PRINT_DIR", printDir.path().toLocal8Bit());
    QtPrinter qtPrinter;
    Services::install(&env.dialogs, &qtPrinter, &env.clock);
    auto* window = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    // Dark all over, so that the picture's edges show on the page.
    window->setStyleSheet(QStringLiteral("background: black;"));
    window->printImage();
    qunsetenv("TALLIVOX_PRINT_DIR");
    // The fake printer goes back in so the rest of the test process does not print for real.
    Services::install(&env.dialogs, &env.printer, &env.clock);

    const QString pdf = printDir.filePath(QStringLiteral("001.pdf"));
    const QList<PdfPage> pages = readPdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QRectF ink = inkBox(pdf);
    // The ink box must be larger than 100 points each way and lie at least leastMarginPoints
    // inside the page's left, top and right edges; the message shows its place and size.
    QVERIFY(ink.width() > 100 && ink.height() > 100);
    QVERIFY2(ink.left() >= leastMarginPoints && ink.top() >= leastMarginPoints &&
                 ink.right() <= pages[0].size.width() - leastMarginPoints,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())));
}

void WindowModelTest::clickableLabelIsAButtonToScreenReaders() {
    QWidget window;
    // A bare parent widget is enough; no TestEnv is needed for the accessibility interface.
    auto* key = new ClickableLabel(QStringLiteral("7"), &window);
    int clicks = 0;
    connect(key, &ClickableLabel::clicked, [&] { ++clicks; });
    window.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(key);
    QVERIFY(accessible);
    // Screen readers see a button named by the label's text, and the press action emits clicked
    // exactly once.
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("7"));
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks, 1);
    // The logo has no text: its accessible name speaks for it.
    key->setAccessibleName(QStringLiteral("Tallivox"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Tallivox"));
}

void WindowModelTest::windowsKeepTheirSize() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.selectClass(QStringLiteral("Math 7"));
    env.selectStudent(QStringLiteral("Ann"));
    // The web page window loads a browser engine; it is made by the same base as every other.
    const QStringList names = WindowRegistry::registeredNames();
    QVERIFY(names.contains(QStringLiteral("Form1")) && names.contains(QStringLiteral("frmAbout")));
    for (const QString& name : names) {
        if (name == QStringLiteral("web"))
            continue;
        TvWindow* window = WindowRegistry::instance().show(name);
        QVERIFY2(window, qPrintable(name));
        // A window whose controls are laid out (the grade sheet, the grading policy) grows with
        // its window; its own test shows that.
        if (window->centralWidget()->layout())
            continue;
        const QSize size = window->size();
        // A fixed window has no maximize button but keeps its close button, and its minimum and
        // maximum sizes equal its size, so neither resize nor showMaximized can change it.
        QVERIFY2(!(window->windowFlags() & Qt::WindowMaximizeButtonHint), qPrintable(name));
        QVERIFY2(window->windowFlags() & Qt::WindowCloseButtonHint, qPrintable(name));
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        window->resize(size * 2);
        QCOMPARE(window->size(), size);
        window->showMaximized();
        QCOMPARE(window->size(), size);
    }
}

void WindowModelTest::messageBoxTitles_data() {
    // given chooses between passing no title and passing title; shown is the title the box must
    // carry.
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // With no title given the box shows the program's name; an empty title given stays empty; a
    // title of its own is kept.
    QTest::newRow("none given") << false << QString() << QStringLiteral("Tallivox");
    QTest::newRow("empty") << true << QString() << QString();
    QTest::newRow("own title") << true << QStringLiteral("Delete Class")
                               << QStringLiteral("Delete Class");
}

void WindowModelTest::messageBoxTitles() {
    QFETCH(bool, given);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TestEnv env;
    QtDialogs dialogs;
    // A value no box has, so a box that never showed fails the compare.
    QString seenTitle = QStringLiteral("<none>");
    int width = 0;
    QImage icon;
    whenBoxShows([&](QDialog* box) {
        seenTitle = box->windowTitle();
        width = box->width();
        icon = box->windowIcon().pixmap(32).toImage();
    });
    // A short text: the box must still be wide enough for its whole title.
    const auto answer = dialogs.message(QStringLiteral("OK?"), MsgButtons::YesNo, MsgIcon::None,
                                        given ? std::optional<QString>(title) : std::nullopt);
    QCOMPARE(seenTitle, shown);
    QCOMPARE(answer, MsgAnswer::Yes);
    // The title bar holds the window system's icon and buttons beside the title.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    QVERIFY2(width >= QFontMetrics(titleFont).horizontalAdvance(shown) + 120,
             qPrintable(QString::number(width)));
    // No window owns the box, and it still shows the program's icon.
    QCOMPARE(icon, Artwork::windowIcon().pixmap(32).toImage());

    int promptWidth = 0;
    // The prompt gets the same rule: its title is longer than its field, and the prompt must be at
    // least as wide as the title needs.
    whenBoxShows([&](QDialog* prompt) { promptWidth = prompt->width(); });
    dialogs.input(QStringLiteral("Name?"),
                  QStringLiteral("A title longer than the prompt's field"));
    QVERIFY2(promptWidth >= QFontMetrics(titleFont).horizontalAdvance(
                                QStringLiteral("A title longer than the prompt's field")) +
                                120,
             qPrintable(QString::number(promptWidth)));
}

void WindowModelTest::boxesBelongToTheWindowInFront() {
    TestEnv env;
    QtDialogs dialogs;
    auto* main = env.show<ModelWindow>(QStringLiteral("ModelWindow"));
    auto* front = env.show<FrontWindow>(QStringLiteral("FrontWindow"));
    // The window system may still count the earlier window as active when a box opens.
    QApplication::setActiveWindow(main);
    QWidget* owner = nullptr;
    whenBoxShows([&](QDialog* box) { owner = box->parentWidget(); });
    dialogs.message(QStringLiteral("Would you like to make a backup?"), MsgButtons::YesNo,
                    MsgIcon::None, std::nullopt);
    QCOMPARE(owner, front);

    // With the front window unloaded, the prompt falls back to the active window.
    front->unload();
    QApplication::setActiveWindow(main);
    whenBoxShows([&](QDialog* prompt) { owner = prompt->parentWidget(); });
    dialogs.input(QStringLiteral("Please Enter New Class:"), QStringLiteral("Class Entry"));
    QCOMPARE(owner, main);
}

void WindowModelTest::inputPromptCancelGivesEmptyText() {
    TestEnv env;
    QtDialogs dialogs;
    // A zero-delay shot runs once the prompt's modal loop is turning, and cancels it after typing
    // text.
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Class Entry"));
        prompt->setTextValue(QStringLiteral("typed but cancelled"));
        prompt->reject();
    });
    // Cancel gives an empty string even though text was typed into the field.
    QCOMPARE(
        dialogs.input(QStringLiteral("Please Enter New Class:"), QStringLiteral("Class Entry")),
        QString());
}

QTEST_MAIN(WindowModelTest)
#include "tst_window_model.moc"
