#pragma once

#include "qt_services.h"

#include <QApplication>

// The program's QApplication: windows end the program themselves (Qt's quit-on-last-window
// rule is off), and a failure that a handler did not catch is reported, never passed on to the
// event loop.
class TvApplication : public QApplication {
    Q_OBJECT
public:
    TvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Takes the data folder for this program, or tells the teacher that another Tallivox has it:
// two programs on one data folder would each overwrite what the other saved. After a crash it
// puts back what was written only half way. False when the program must end.
bool claimDataFolder();

// The program's message boxes, printer and clock, as a teacher's desktop runs it.
struct DesktopServices {
    QtDialogs dialogs;
    QtPrinter printer;
    SystemClock clock;
};
// Starts the program up to its main window shown: the services installed, the drives prepared
// and the data folder claimed. False when the program must end at once: another Tallivox has
// the data folder, or the first window ended the program.
bool startProgram(DesktopServices& services);
