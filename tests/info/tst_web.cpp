#include "test_env.h"
#include "web_window.h"
#include "window_registry.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {
// The browser engine starts its helper processes on the first page; on a busy machine that
// takes a while.
constexpr int loadTimeout = 120000;

QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("<no answer>");
    return result;
}
} // namespace

class WebTest : public QObject {
    Q_OBJECT
public:
    // As the program does: the browser module is loaded after the application is made.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void showsTheMakersPage();
};

void WebTest::showsTheMakersPage() {
    TestEnv env;
    auto* page = env.show<WebWindow>(QStringLiteral("web"));
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Tallivox on the Web"));
    auto* view = qobject_cast<QWebEngineView*>(page->browser);
    QVERIFY(view);
    QSignalSpy started(view, &QWebEngineView::loadStarted);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    QVERIFY(finished.wait(loadTimeout));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(view->url(), WebWindow::makerPage());
    QCOMPARE(view->title(), QStringLiteral("Corvantis - Tallivox 3.0"));

    // Its style sheet and every picture came with it.
    QCOMPARE(evaluate(view, QStringLiteral("getComputedStyle(document.body).backgroundColor"))
                 .toString(),
             QStringLiteral("rgb(251, 250, 246)"));
    QCOMPARE(
        evaluate(view, QStringLiteral("Array.from(document.images).filter(i => i.complete && "
                                      "i.naturalWidth > 0).length + '/' + document.images.length"))
            .toString(),
        QStringLiteral("3/3"));

    // Showing the open window again does not navigate again.
    const auto startedBefore = started.size();
    QCOMPARE(env.show<WebWindow>(QStringLiteral("web")), page);
    QTest::qWait(500);
    QCOMPARE(started.size(), startedBefore);

    // Loaded afresh, it goes to the page again.
    page->close();
    env.flushUnloaded();
    page = env.show<WebWindow>(QStringLiteral("web"));
    view = qobject_cast<QWebEngineView*>(page->browser);
    QVERIFY(view);
    QSignalSpy again(view, &QWebEngineView::loadFinished);
    QVERIFY(again.wait(loadTimeout));
    QCOMPARE(again.first().first().toBool(), true);
}

QTEST_MAIN(WebTest)
#include "tst_web.moc"
