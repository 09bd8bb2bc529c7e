#pragma once

#include "grade_sheet_part.h"

#include <QDate>
#include <QObject>

class GradeSheetModel;
class GradeSheetView;
class QAction;
class QActionGroup;
class QMenu;
class TvWindow;

// The View menu's choices of the columns the sheet shows: all the work, a grading period's or the
// final grades (View > Grading Period), the work in the order it is due, and a column of what each
// student needs for a letter (View > Needed For); with them the due date asked from a grade
// column's heading, and the note, told once, of work that has no date.
class GradeSheetColumnChoices : public QObject {
    Q_OBJECT
public:
    // Adds its items to the end of the window's View menu.
    GradeSheetColumnChoices(TvWindow* window, GradeSheetModel* model, GradeSheetView* view,
                            QMenu* viewMenu);

    // View > Grading Period: All Work, each period of the school year, Final; there only when
    // the data folder has a school year of periods.
    QMenu* gradingPeriodMenu;
    // View > Order by Due Date: the work in the order it is due; on only with a school year.
    QAction* orderByDueDateItem;
    // View > Needed For: Off, or a letter of the class's scale.
    QMenu* neededForMenu;
    // In a grade column heading's menu, with a school year.
    QAction* dueDateItem;

    // A class opens on all its work, and is told again of work without a date.
    void openClass();
    // The items made again for the school year and the class's scale as read.
    void update();
    void showPart(const GradeSheetPart& part);
    void orderByDueDate(bool byDueDate);
    void showNeededFor(const QString& letter);
    // Asks the due date of a grade column's work, and stores it.
    void askDueDate(int column);
    // Stores the due date of a grade column's work (invalid for none), its assigned date kept,
    // and shows the work in the period it now belongs to.
    void setDueDate(int column, const QDate& due);

signals:
    // A due date was stored: the sheet reads the class afresh.
    void reloadNeeded();
    // The menu of a column's heading is about to be shown: the sheet's other parts add their
    // items for the column to it.
    void headingMenuShown(QMenu* menu, int column);

private:
    void updateGradingPeriodMenu();
    void updateNeededForMenu();
    // Says once how many pieces of work have no date and count in the last period.
    void tellUndatedWorkOnce();

    TvWindow* m_window;
    GradeSheetModel* m_model;
    GradeSheetView* m_view;
    QActionGroup* m_gradingPeriodItems;
    QActionGroup* m_neededForItems;
    bool m_toldUndatedWork = false;
};
