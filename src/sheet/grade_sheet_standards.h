#pragma once

#include <QObject>
#include <QString>
#include <optional>

class GradeSheetEdits;
class GradeSheetModel;
class QAction;
class QMenu;
class QStackedWidget;
class StandardsSheetModel;
class StandardsSheetView;
class StandardsStatisticsModel;
class TvWindow;

// View > Standards: in place of the grades, every student's level on each of the class's
// standards with their statistics; Enter on a level opens the evidence behind it, where a level
// can be typed, as a step of the sheet's undo. The levels are the sheet's gathered class's, so
// that the two views never differ.
class GradeSheetStandards : public QObject {
    Q_OBJECT
public:
    // Adds its item to the end of the window's View menu and its view to `place`, beside the
    // grades.
    GradeSheetStandards(TvWindow* window, GradeSheetModel* model, GradeSheetEdits* edits,
                        QMenu* viewMenu, QStackedWidget* place);

    QAction* standardsItem;
    StandardsSheetModel* levels;
    StandardsStatisticsModel* statistics;
    StandardsSheetView* view;

    // The item follows whether the class has standards; a file that cannot be read is told once.
    void update();
    // Shows the levels, or the grades again.
    void show(bool levelsShown);
    // Opens the student's evidence on a standard (counted from 0), and stores what is typed, all
    // of it one step.
    void askEvidence(int row, int standard);
    // Stores a level typed for a student's work on a standard (none: cleared) as a step, or
    // tells why not.
    void typeLevel(int row, int standard, const QString& description, std::optional<int> level);

private:
    TvWindow* m_window;
    GradeSheetModel* m_model;
    GradeSheetEdits* m_edits;
    QStackedWidget* m_place;
    QString m_toldProblem;
};
