// The browser of the web page window, a program of its own: the grade book starts it when that
// window is first shown, so that the grade book itself never loads QtWebEngine, Chromium or
// OpenGL, and a browser that crashes cannot take the teacher's grades with it.
//
//   tallivox-web --title TITLE --size WIDTHxHEIGHT --view LEFT,TOP,WIDTH,HEIGHT URL
//
// It talks with the grade book in lines of JSON, one object a line.
// From the grade book, on standard input:
//   {"do":"show"}                      show the window, or bring it forward
//   {"do":"icon","png":BASE64}         the window's icon
//   {"do":"script","source":JS}        run JavaScript in the page; answered by "result"
//   {"do":"picture","file":PATH}       save the window's picture as PNG; answered by "pictured"
//   the end of the input               close the window and end
// To the grade book, on standard output:
//   {"event":"shown","title":..,"width":..,"height":..}
//   {"event":"started"}                the page began to load
//   {"event":"loaded","ok":..,"url":..,"title":..}
//   {"event":"result","value":..}
//   {"event":"pictured","file":..,"ok":..}
//   {"event":"help"}                   F1 was pressed
// Closing the window ends the program with status 0.
#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Chromium, built without the sanitizers, frees some of its own objects with a size other than
// the one they were made with, and leaves objects behind at its end on purpose. A sanitizer build
// of this program checks everything else.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:new_delete_type_mismatch=0";
}
#endif

namespace {
void say(const QJsonObject& message) {
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Chromium refuses to start its sandbox for the root user, and the page would then stay empty.
// Tallivox run as root (a classroom machine set up with one account) therefore runs the engine
// without its sandbox. That is acceptable here only because this browser shows nothing but the
// page built into it: it loads no remote content.
void allowRootWithoutSandbox() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

// "12,34,560,480" as a rectangle; an empty one when the text is not four numbers.
QRect rectangle(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

class BrowserWindow : public QWidget {
public:
    BrowserWindow(const QString& title, const QSize& size, const QRect& view)
        : m_view(new QWebEngineView(this)) {
        setWindowTitle(title);
        // As every window of the grade book: a fixed size, no maximize button.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(size);
        m_view->setObjectName(QStringLiteral("WebBrowser1"));
        m_view->setAccessibleName(title);
        m_view->setGeometry(view);
        connect(m_view, &QWebEngineView::loadStarted, this, [] {
            say({{QStringLiteral("event"), QStringLiteral("started")}});
        });
        connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            say({{QStringLiteral("event"), QStringLiteral("loaded")},
                 {QStringLiteral("ok"), ok},
                 {QStringLiteral("url"), m_view->url().toString()},
                 {QStringLiteral("title"), m_view->title()}});
        });
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
        connect(help, &QShortcut::activated, this, [] {
            say({{QStringLiteral("event"), QStringLiteral("help")}});
        });
    }

    void go(const QUrl& url) { m_view->setUrl(url); }

    void obey(const QJsonObject& message) {
        const QString what = message.value(QStringLiteral("do")).toString();
        if (what == QStringLiteral("show")) {
            const bool first = !isVisible();
            show();
            raise();
            activateWindow();
            if (first)
                say({{QStringLiteral("event"), QStringLiteral("shown")},
                     {QStringLiteral("title"), windowTitle()},
                     {QStringLiteral("width"), width()},
                     {QStringLiteral("height"), height()}});
        } else if (what == QStringLiteral("icon")) {
            QPixmap icon;
            if (icon.loadFromData(QByteArray::fromBase64(
                                      message.value(QStringLiteral("png")).toString().toLatin1()),
                                  "PNG"))
                setWindowIcon(icon);
        } else if (what == QStringLiteral("picture")) {
            const QString file = message.value(QStringLiteral("file")).toString();
            say({{QStringLiteral("event"), QStringLiteral("pictured")},
                 {QStringLiteral("file"), file},
                 {QStringLiteral("ok"), grab().save(file, "PNG")}});
        } else if (what == QStringLiteral("script")) {
            m_view->page()->runJavaScript(
                message.value(QStringLiteral("source")).toString(), [](const QVariant& value) {
                    say({{QStringLiteral("event"), QStringLiteral("result")},
                         {QStringLiteral("value"), QJsonValue::fromVariant(value)}});
                });
        }
    }

private:
    QWebEngineView* m_view;
};

// Reads the grade book's lines from standard input; its end (the grade book closed the window,
// ended or crashed) ends this program.
class Orders : public QObject {
public:
    explicit Orders(BrowserWindow* window)
        : m_window(window), m_notifier(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Orders::readSome);
    }

private:
    void readSome() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (got <= 0) {
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, got);
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (document.isObject())
                m_window->obey(document.object());
        }
    }

    BrowserWindow* m_window;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};
} // namespace

int main(int argc, char** argv) {
    allowRootWithoutSandbox();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QString());
    // The desktop shows this window as one of Tallivox's, under its menu entry.
    app.setDesktopFileName(QStringLiteral("com.corvantis.Tallivox"));

    QCommandLineParser arguments;
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("text"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    const QCommandLineOption view(QStringLiteral("view"), QString(), QStringLiteral("x,y,w,h"));
    arguments.addOptions({title, size, view});
    arguments.addPositionalArgument(QStringLiteral("url"), QString());
    arguments.process(app);
    const QStringList sides = arguments.value(size).split(QLatin1Char('x'));
    const QRect viewPlace = rectangle(arguments.value(view));
    if (arguments.positionalArguments().size() != 1 || sides.size() != 2 || viewPlace.isEmpty()) {
        std::fprintf(stderr, "usage: tallivox-web --title TITLE --size WxH --view X,Y,W,H URL\n");
        return 2;
    }

    BrowserWindow window(arguments.value(title), QSize(sides[0].toInt(), sides[1].toInt()),
                         viewPlace);
    Orders orders(&window);
    window.go(QUrl(arguments.positionalArguments().constFirst()));
    return app.exec();
}
