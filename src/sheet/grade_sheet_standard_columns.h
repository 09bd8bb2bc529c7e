#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class GradeSheetModel;
class GradeSheetView;
class GradeSheetWindow;
class QAction;
class QMenu;

// The standard columns of the grades: a piece of work aligned to the class's standards opens
// (Shift+Alt+Right) a column a standard beside its own, where the student's evidence of it is
// seen and typed, and closes them again (Shift+Alt+Left). A level typed there or deleted is a
// step of the sheet's undo, as a grade is.
class GradeSheetStandardColumns : public QObject {
    Q_OBJECT
public:
    // Adds its items to the end of the window's View menu, and to the cells' and the headings'
    // menus.
    GradeSheetStandardColumns(GradeSheetWindow* sheet, QMenu* viewMenu);

    QAction* openItem;
    QAction* closeItem;

    // A class opens with every piece of work's standard columns closed.
    void openClass();
    // The items follow the current cell: on a piece of work aligned to standards, or on one of
    // its standard columns, while the grades are shown.
    void update();
    // Opens or closes the standard columns of the current cell's work.
    void openAtCurrentCell();
    void closeAtCurrentCell();
    // Opens or closes the standard columns of a grade column's work; the current cell stays,
    // or goes to the work's own column when its standard column closes.
    void showColumns(int column, bool shown);
    // Stores what was typed into a standard column's cell (a model row and column): a whole
    // level on the class's scale, or nothing to clear the typed level; anything else is refused,
    // naming the levels there are.
    void typeLevel(int row, int column, const QString& typed);
    // Clears the typed levels among these cells (model rows and columns), as one step; the
    // other cells are left as they are.
    void clearLevels(const QList<QPair<int, int>>& cells);

private:
    // The grade column whose work a column is or belongs to; -1 for another column.
    int workOf(int column) const;
    void addHeadingItems(QMenu* menu, int column);

    GradeSheetWindow* m_sheet;
    GradeSheetModel* m_model;
    GradeSheetView* m_view;
};
