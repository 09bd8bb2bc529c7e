/*
 * Keeps one window per name in m_loaded, builds it from a factory registered by name, and decides
 * when the program ends. show(), load() and reload() build windows through create(); unload(),
 * reload() and unloadClassWindows() remove them through discard(). Once m_loaded empties, the
 * event loop is stopped. The broadcast calls walk a copy of the loaded windows, so the walk stays
 * valid when a window is unloaded while it runs. endProgram() discards every window, marks the
 * registry ended and throws; reset() deletes the windows at once and clears that mark.
 */
#include "window_registry.h"

#include "guard.h"
#include "window.h"

#include <QApplication>
#include <QThread>

namespace {
// Stops the running event loops. Before the first loop starts (first-run setup ends the
// program from the main window's load step) main() sees ended() instead; calling exit() then
// would make every later event loop return at once.
void quitEventLoop() {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// A function-local static is built on first use, so TV_REGISTER_WINDOW's static initialisers find
// the map ready whatever order statics start in.
QHash<QString, WindowRegistry::Factory>& factories() {
    static QHash<QString, WindowRegistry::Factory> map;
    return map;
}
} // namespace

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    return registry;
}

bool WindowRegistry::registerWindow(const QString& name, Factory factory) {
    factories().insert(name, std::move(factory));
    return true;
}

bool WindowRegistry::isRegistered(const QString& name) {
    return factories().contains(name);
}

QStringList WindowRegistry::registeredNames() {
    return factories().keys();
}

TvWindow* WindowRegistry::create(const QString& name) {
    // An unregistered name gives an empty std::function, which tests false, so the result is
    // nullptr.
    const auto factory = factories().value(name);
    if (!factory)
        return nullptr;
    TvWindow* window = factory();
    // The window goes into m_loaded before its load step, so the step can find itself by name or
    // unload itself.
    m_loaded.insert(name, window);
    window->captureShared();
    window->loadStep();
    // The load step may have unloaded its own window.
    return m_loaded.value(name) == window ? window : nullptr;
}

TvWindow* WindowRegistry::load(const QString& name) {
    if (TvWindow* loaded = find(name))
        return loaded;
    return create(name);
}

TvWindow* WindowRegistry::show(const QString& name) {
    TvWindow* window = find(name);
    if (window && !window->showsCurrentSelection()) {
        unload(window);
        window = nullptr;
    }
    if (!window)
        window = create(name);
    if (!window)
        return nullptr;
    // For a window that was already loaded, these three calls are what bring it forward.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The entry is removed by name before hiding. deleteLater() keeps the object alive until control
// returns to the event loop, so a handler of the window itself that caused the discard can finish.
void WindowRegistry::discard(TvWindow* window) {
    m_loaded.remove(window->windowName());
    window->hide();
    window->deleteLater();
}

void WindowRegistry::unload(TvWindow* window) {
    // The pointer must be the one registered under its name, so a second unload of the same
    // window, or of one already replaced by a fresh instance, does nothing.
    if (!window || m_loaded.value(window->windowName()) != window)
        return;
    discard(window);
    finishIfNothingLoaded();
}

TvWindow* WindowRegistry::reload(TvWindow* window) {
    if (!window || m_loaded.value(window->windowName()) != window)
        return nullptr;
    const QString name = window->windowName();
    // discard() is used rather than unload() so that finishIfNothingLoaded() runs only after the
    // fresh window is shown. The program then ends only when the new load step unloaded the window
    // again.
    discard(window);
    TvWindow* fresh = show(name);
    finishIfNothingLoaded();
    return fresh;
}

void WindowRegistry::unload(const QString& name) {
    unload(find(name));
}

void WindowRegistry::tellGradeFileChanged(const QString& gradeFile, const TvWindow* writer) {
    const QList<TvWindow*> loaded = m_loaded.values();
    for (TvWindow* window : loaded) {
        if (window != writer)
            window->gradeFileChanged(gradeFile);
    }
}

void WindowRegistry::tellPolicyChanged(const QString& classPath, const TvWindow* writer) {
    const QList<TvWindow*> loaded = m_loaded.values();
    for (TvWindow* window : loaded) {
        if (window != writer)
            window->policyChanged(classPath);
    }
}

void WindowRegistry::tellSchoolYearChanged(const TvWindow* writer) {
    const QList<TvWindow*> loaded = m_loaded.values();
    for (TvWindow* window : loaded) {
        if (window != writer)
            runGuarded([window] { window->schoolYearChanged(); });
    }
}

void WindowRegistry::tellWorkDatesChanged(const QString& classPath, const TvWindow* writer) {
    const QList<TvWindow*> loaded = m_loaded.values();
    for (TvWindow* window : loaded) {
        if (window != writer)
            runGuarded([window, &classPath] { window->workDatesChanged(classPath); });
    }
}

void WindowRegistry::unloadClassWindows(const QString& classPath) {
    const auto windows = m_loaded.values();
    for (TvWindow* window : windows) {
        // Windows of Scope::None show no class, so they are never discarded here, whatever
        // loadedClassPath() returns.
        if (window->scope() != TvWindow::Scope::None && window->loadedClassPath() == classPath)
            discard(window);
    }
    finishIfNothingLoaded();
}

QWidget* WindowRegistry::dialogOwner() const {
    // m_loaded is a QHash, so when several shown windows keep in front, the one returned follows
    // hash order.
    for (TvWindow* window : m_loaded) {
        if (window->keepsInFront() && window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

TvWindow* WindowRegistry::find(const QString& name) const {
    return m_loaded.value(name);
}

QStringList WindowRegistry::loadedNames() const {
    return m_loaded.keys();
}

void WindowRegistry::finishIfNothingLoaded() {
    // m_ended makes this run once: a later unload or reload that empties the registry again does
    // not call exit() a second time.
    if (!m_loaded.isEmpty() || m_ended)
        return;
    m_ended = true;
    quitEventLoop();
}

void WindowRegistry::endProgram() {
    const auto windows = m_loaded.values();
    for (TvWindow* window : windows)
        discard(window);
    m_ended = true;
    quitEventLoop();
    // m_ended and the exit() are set before the throw, so main() sees ended() even when no event
    // loop was running.
    throw ProgramEnded{};
}

void WindowRegistry::reset() {
    const auto windows = m_loaded.values();
    // The map is cleared before any delete, so nothing in the registry still refers to a window
    // while it is being destroyed.
    m_loaded.clear();
    for (TvWindow* window : windows)
        delete window;
    m_ended = false;
}
