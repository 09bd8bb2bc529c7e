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

    // reportList shows the rows of reportRows.
    ReportRows* reportRows;
    QListView* reportList;
    PictureButton* printButton;
    PictureButton* exitButton;

    QAction* printItem;
    QAction* exitItem;

    void printReport();
    void exitWindow();
};
