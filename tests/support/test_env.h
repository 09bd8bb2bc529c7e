#pragma once

#include "recording_printer.h"
#include "scripted_dialogs.h"
#include "store_env.h"

#include <QString>
#include <QStringList>

class TvWindow;

// A fresh drive root, as StoreEnv makes it, and scripted services for one test case of the
// windows. Make one at the start of each test function (or in init()); it resets the windows and
// shared values when it goes.
class TestEnv : public StoreEnv {
public:
    TestEnv();
    ~TestEnv();

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FixedClock clock;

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
};
