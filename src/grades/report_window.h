#pragma once

#include "window.h"

class QAction;
class QListWidget;

// The class report, one row per record of the class's report file, and its printing.
class report : public TvWindow {
    Q_OBJECT
public:
    report();
    void loadStep() override;

    QListWidget* list1;
    PictureButton* Command1;
    PictureButton* Command2;

    QAction* print;
    QAction* exit;

    void printReport();
    void exitWindow();
};
