#pragma once

#include "window.h"

class QAction;
class QListView;
class ReportRows;

// The class report, one row per record of the class's report file, and its printing.
class ReportWindow : public TvWindow {
    Q_OBJECT
public:
    ReportWindow();
    void loadStep() override;

    // list1 shows the rows of rows.
    ReportRows* rows;
    QListView* list1;
    PictureButton* Command1;
    PictureButton* Command2;

    QAction* print;
    QAction* exit;

    void printReport();
    void exitWindow();
};
