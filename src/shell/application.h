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
