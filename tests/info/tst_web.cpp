#include "test_env.h"
#include "web_window.h"
#include "window_registry.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {
// The browser engine starts its helper processes on the first page; on a busy machine that
// takes a while.
constexpr int loadTimeout = 120000;

const QString startFailure = QStringLiteral(
    "The web page cannot be shown: the browser part of Tallivox could not be started.");
const QString stopped = QStringLiteral(
    "The web page window closed: the browser part of Tallivox stopped unexpectedly.");

// Everything a window's browser said, from the moment the window was made.
class BrowserLog {
public:
    explicit BrowserLog(WebWindow* window) : m_window(window) {
        QObject::connect(window, &WebWindow::browserSaid,
                         [this](const QJsonObject& message) { messages.append(message); });
    }

    int count(const QString& event) const {
        return int(std::count_if(messages.begin(), messages.end(), [&](const QJsonObject& m) {
            return m.value(QStringLiteral("event")).toString() == event;
        }));
    }

    // The latest message of this kind, waiting for one more than were seen before.
    QJsonObject waitFor(const QString& event, int seenBefore = 0) {
        if (!QTest::qWaitFor([&] { return count(event) > seenBefore; }, loadTimeout))
            return {};
        for (auto it = messages.crbegin(); it != messages.crend(); ++it)
            if (it->value(QStringLiteral("event")).toString() == event)
                return *it;
        return {};
    }

    QJsonValue evaluate(const QString& script) {
        const int answers = count(QStringLiteral("result"));
        m_window->tellBrowser(
            {{QStringLiteral("do"), QStringLiteral("script")}, {QStringLiteral("source"), script}});
        return waitFor(QStringLiteral("result"), answers).value(QStringLiteral("value"));
    }

    QList<QJsonObject> messages;

private:
    WebWindow* m_window;
};

bool processIsGone(qint64 pid) {
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

// Puts the real browser program back when a test case that replaced it ends.
struct BrowserProgramReset {
    std::function<QString()> saved = WebWindow::browserProgram;
    ~BrowserProgramReset() { WebWindow::browserProgram = saved; }
};
} // namespace

class WebTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheMakersPage();
    void browserTroubleLeavesTheGradeBook_data();
    void browserTroubleLeavesTheGradeBook();
};

void WebTest::showsTheMakersPage() {
    TestEnv env;
    auto* page = env.show<WebWindow>(QStringLiteral("web"));
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Tallivox on the Web"));
    QVERIFY(page->browser());
    const qint64 pid = page->browser()->processId();
    BrowserLog log(page);

    // The browser's own window carries the caption.
    const QJsonObject shown = log.waitFor(QStringLiteral("shown"));
    QCOMPARE(shown.value(QStringLiteral("title")).toString(),
             QStringLiteral("Tallivox on the Web"));
    const QJsonObject loaded = log.waitFor(QStringLiteral("loaded"));
    QCOMPARE(loaded.value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(loaded.value(QStringLiteral("url")).toString(), WebWindow::makerPage().toString());
    QCOMPARE(loaded.value(QStringLiteral("title")).toString(),
             QStringLiteral("Corvantis - Tallivox 3.0"));

    // Its style sheet and every picture came with it.
    QCOMPARE(
        log.evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
        QStringLiteral("rgb(251, 250, 246)"));
    QCOMPARE(log.evaluate(QStringLiteral("Array.from(document.images).filter(i => i.complete && "
                                         "i.naturalWidth > 0).length + '/' + "
                                         "document.images.length"))
                 .toString(),
             QStringLiteral("3/3"));

    // Showing the open window again neither starts another browser nor navigates again.
    const int startedBefore = log.count(QStringLiteral("started"));
    QCOMPARE(env.show<WebWindow>(QStringLiteral("web")), page);
    QCOMPARE(page->browser()->processId(), pid);
    QTest::qWait(500);
    QCOMPARE(log.count(QStringLiteral("started")), startedBefore);

    // Unloading the window ends its browser; loaded afresh, a new one goes to the page again.
    page->close();
    env.flushUnloaded();
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("web")));
    QVERIFY(processIsGone(pid));
    page = env.show<WebWindow>(QStringLiteral("web"));
    QVERIFY(page && page->browser());
    QVERIFY(page->browser()->processId() != pid);
    BrowserLog again(page);
    QCOMPARE(again.waitFor(QStringLiteral("loaded")).value(QStringLiteral("ok")).toBool(), true);
    QVERIFY(env.dialogs.transcript().isEmpty());
}

void WebTest::browserTroubleLeavesTheGradeBook_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("killWhenLoaded");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/tallivox-web") << false
                             << startFailure;
    QTest::newRow("fails at once") << QStringLiteral("/bin/false") << false << stopped;
    QTest::newRow("crashes showing the page") << QString() << true << stopped;
    // The teacher closed the browser's window: it ends normally and nothing is told.
    QTest::newRow("ends normally") << QStringLiteral("/bin/true") << false << QString();
}

void WebTest::browserTroubleLeavesTheGradeBook() {
    QFETCH(QString, program);
    QFETCH(bool, killWhenLoaded);
    QFETCH(QString, told);
    TestEnv env;
    BrowserProgramReset reset;
    if (!program.isEmpty())
        WebWindow::browserProgram = [program] { return program; };
    // Another window of the grade book is open, as the web page is opened from the main window.
    QVERIFY(env.showWindow(QStringLiteral("frmAbout")));

    auto* page = env.show<WebWindow>(QStringLiteral("web"));
    QVERIFY(page);
    if (killWhenLoaded) {
        BrowserLog log(page);
        QVERIFY(!log.waitFor(QStringLiteral("loaded")).isEmpty());
        QVERIFY(::kill(pid_t(page->browser()->processId()), SIGKILL) == 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!WindowRegistry::instance().isLoaded(QStringLiteral("web")), 30000);
    env.flushUnloaded();

    const auto& transcript = env.dialogs.transcript();
    if (told.isEmpty()) {
        QVERIFY(transcript.isEmpty());
    } else {
        QCOMPARE(transcript.size(), 1);
        QCOMPARE(transcript.first().text.section(QLatin1Char('\n'), 0, 0), told);
        QCOMPARE(transcript.first().icon, MsgIcon::Exclamation);
    }
    // The grade book goes on.
    QVERIFY(!WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().isLoaded(QStringLiteral("frmAbout")));
}

QTEST_MAIN(WebTest)
#include "tst_web.moc"
