#pragma once

#include "standard_evidence.h"

#include <QDialog>
#include <QList>
#include <QWidget>
#include <optional>

class QTableView;
class QTableWidget;
class StandardsSheetModel;
class StandardsStatisticsModel;

// The sheet's Standards view: the students' levels, one column a standard, and under them the
// statistics of each standard. Enter or a double click on a level asks for its evidence.
class StandardsSheetView : public QWidget {
    Q_OBJECT
public:
    StandardsSheetView(StandardsSheetModel* model, StandardsStatisticsModel* statistics,
                       QWidget* parent);

    QTableView* levelTable;
    QTableView* statisticsTable;

signals:
    // The model's row, and the standard counted from 0.
    void evidenceAsked(int row, int standard);

private:
    void askEvidence(const QModelIndex& index);
};

// A student's evidence on one standard, oldest first, then the aligned work without evidence:
// the work, its due date, the level and where it comes from. A level can be typed for any of
// them, or cleared (the work's grade then gives the evidence again).
class StandardEvidenceDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { WorkColumn, DueColumn, LevelColumn, FromColumn };

    // `aligned`: the work aligned to the standard, in master order.
    StandardEvidenceDialog(const QString& student, const Standards::Standard& standard,
                           const QList<Standards::Evidence>& evidence, const QStringList& aligned,
                           const Standards::Settings& settings, QWidget* parent);

    QTableWidget* evidenceTable;

    struct Typed {
        QString description;
        // None: cleared.
        std::optional<int> level;
    };
    // The levels typed or cleared, each once; accept() refuses, with a message naming the work,
    // a level that is no whole number on the scale, and stays open.
    QList<Typed> typed() const { return m_typed; }

    void accept() override;

private:
    struct Shown {
        QString description;
        QString level;
        bool typed = false;
    };
    QList<Shown> m_shown;
    StandardLevels::Scale m_scale;
    QList<Typed> m_typed;
};
