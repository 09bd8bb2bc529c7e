#pragma once

#include "recording_printer.h"
#include "scripted_dialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TvWindow;

// A fresh drive root (drive c: with "program files", no drive a:) and scripted services for
// one test case. Make one at the start of each test function (or in init()); it resets the
// windows and shared values when it goes.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FixedClock clock;

    QString root() const { return m_dir->path(); }
    // Host path of a logical path ("c:\program files\tvdata\classes.txt").
    QString host(const QString& logicalPath) const;

    // Writes or reads a file's bytes exactly; making the folders on the way.
    void writeFile(const QString& logicalPath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& logicalPath) const;
    bool fileExists(const QString& logicalPath) const;
    void makeFolder(const QString& logicalPath) const;
    // Makes the data folder, classes.txt listing these classes, and their folders.
    void makeClasses(const QStringList& classes) const;
    // Makes drive a: (a removable drive that is inserted).
    void insertFloppy() const;

    // Math 7 with Ann Lee, one master grade, her grade and a report, chosen as class and
    // student: enough for every window to show something.
    void makeSmallClassChosen() const;
    // Every window of the program by name but the web page's (it starts a browser engine).
    static QStringList everyWindowName();

    // Sets the shared values as choosing this class (and student) does.
    static void selectClass(const QString& className);
    static void selectStudent(const QString& student);

    // Shows a window by name and returns it as its class.
    template <class W> static W* show(const QString& name) {
        return dynamic_cast<W*>(showWindow(name));
    }
    static TvWindow* showWindow(const QString& name);
    // Deletes windows that were unloaded (they go at the next turn of the event loop).
    static void flushUnloaded();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// "1\r\n" style shorthand: records joined with CR LF, each ending in one.
QByteArray crlf(const QStringList& lines);
