#pragma once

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
