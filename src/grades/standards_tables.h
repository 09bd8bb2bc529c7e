#pragma once

#include "grading_policy_tables.h"
#include "standards.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The class's standards: code and description, in the teacher's order.
class StandardTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { CodeColumn, DescriptionColumn };
    explicit StandardTable(QWidget* parent);
    void setStandards(const QList<Standards::Standard>& standards);
    QList<Standards::Standard> standards() const;
    void addStandard();
    void removeCurrentStandard();
};

// Each master description and the codes of the standards its work gives evidence on, typed
// with commas between them ("RP.1, RP.2").
class AlignmentTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { DescriptionColumn, StandardsColumn };
    explicit AlignmentTable(QWidget* parent);
    void setAlignments(const QStringList& descriptions,
                       const QHash<QString, QStringList>& alignments);
    // Descriptions aligned to none are left out.
    QHash<QString, QStringList> alignments() const;
};

// The proficiency scale, highest level first, each with its word.
class ScaleTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { WordColumn, LevelColumn };
    explicit ScaleTable(QWidget* parent);
    void setLevels(const QList<Standards::Level>& levels);
    QList<Standards::Level> levels() const;
    // A level one above the highest, at the top.
    void addLevel();
    void removeCurrentLevel();
};

// The bands from a grade's percentage to a level, highest minimum first.
class BandTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { MinimumColumn, LevelColumn };
    explicit BandTable(QWidget* parent);
    void setBands(const QList<Standards::Band>& bands);
    QList<Standards::Band> bands() const;
    // A band below the current one.
    void addBand();
    void removeCurrentBand();
};

// The report card's mark: from a mean of levels up, a percentage and a letter, highest first.
class MarkBandTable : public PolicyTable {
    Q_OBJECT
public:
    enum Column { MinimumColumn, PercentColumn, LetterColumn };
    explicit MarkBandTable(QWidget* parent);
    void setBands(const QList<Standards::MarkBand>& bands);
    QList<Standards::MarkBand> bands() const;
    // A band below the current one.
    void addBand();
    void removeCurrentBand();
};
