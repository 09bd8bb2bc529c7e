#pragma once

#include "window_ids.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TvWindow;

// Thrown by WindowRegistry::endProgram() so that no further step of the running handler runs;
// the handler guard and main() catch it.
struct ProgramEnded {};

// Keeps each window a single instance, known by its name, and decides when the program ends.
class WindowRegistry {
public:
    using Factory = std::function<TvWindow*()>;

    static WindowRegistry& instance();
    // Windows register themselves by name (see TV_REGISTER_WINDOW).
    static bool registerWindow(const QString& name, Factory factory);
    static bool isRegistered(const QString& name);
    static QStringList registeredNames();

    // Creates the window when it is not loaded, runs its load step and makes it visible; when
    // it is loaded, only makes it visible and brings it forward. A window that shows a class or
    // student other than the current one is loaded afresh. Returns nullptr when the window is
    // not part of the program or its load step unloaded it.
    TvWindow* show(const QString& name);
    // Creates the window and runs its load step without making it visible.
    TvWindow* load(const QString& name);
    // Closes and discards the window; the next show builds it afresh. When no window is left
    // loaded, the program ends.
    void unload(TvWindow* window);
    void unload(const QString& name);
    // Unloads the window and shows it afresh at once, running its load step; the program does
    // not end in between, also when it was the only window loaded. The old window must not be
    // used afterwards. Returns the new window (nullptr as show() does).
    TvWindow* reload(TvWindow* window);
    // Tells every loaded window but the writer that a student's grade file was written.
    void tellGradeFileChanged(const QString& gradeFile, const TvWindow* writer);
    // Tells every loaded window but the writer that the grading policy of a class was saved.
    void tellPolicyChanged(const QString& classPath, const TvWindow* writer);
    // Tells every loaded window but the writer that the school year was saved, or a period
    // closed or reopened. A window that fails to take it in says so; the others are still told.
    void tellSchoolYearChanged(const TvWindow* writer);
    // Tells every loaded window but the writer that the dates of a class's work were changed,
    // as tellSchoolYearChanged() does.
    void tellWorkDatesChanged(const QString& classPath, const TvWindow* writer);
    // Unloads every loaded window that shows the class with this folder.
    void unloadClassWindows(const QString& classPath);

    // The window that message boxes and prompts belong to: a shown window that keeps in front
    // (TvWindow::keepInFront), else the active window; nullptr when no window is active.
    QWidget* dialogOwner() const;

    TvWindow* find(const QString& name) const;
    template <class W> W* find(const QString& name) const { return dynamic_cast<W*>(find(name)); }
    bool isLoaded(const QString& name) const { return find(name) != nullptr; }
    QStringList loadedNames() const;

    // Ends the program at once: every window goes and the event loop stops. Throws
    // ProgramEnded so that the calling handler stops too.
    [[noreturn]] void endProgram();
    bool ended() const { return m_ended; }
    // Discards every window and clears the ended state (tests start each case afresh).
    void reset();

private:
    TvWindow* create(const QString& name);
    void discard(TvWindow* window);
    void finishIfNothingLoaded();

    QHash<QString, TvWindow*> m_loaded;
    bool m_ended = false;
};

// Registers a window class under its identity (one of WindowIds).
#define TV_REGISTER_WINDOW(Class, identity)                                                        \
    static const bool Class##_registered =                                                         \
        WindowRegistry::registerWindow(identity, [] { return new Class; })
