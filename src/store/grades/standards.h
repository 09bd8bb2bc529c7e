#pragma once

#include "class_grades.h"
#include "standard_levels.h"
#include "store_error.h"
#include "work_dates.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A class's learning standards and how its work gives evidence on them: "class.standards" in the
// class folder. A class without the file grades by points and weights alone, as ever.
namespace Standards {

struct Standard {
    QString code;
    QString description;
    bool operator==(const Standard& other) const = default;
};

// One level of the proficiency scale and the word the teacher reads it by.
struct Level {
    int level = 0;
    QString word;
    bool operator==(const Level& other) const = default;
};

// A grade's percentage from `minimum` up (to the band above) gives `level`.
struct Band {
    double minimum = 0;
    int level = 0;
    bool operator==(const Band& other) const = default;
};

// Where a level was typed: a student's work of one master description, on one standard.
struct EvidenceKey {
    QString student;
    QString description;
    QString standard;
    bool operator==(const EvidenceKey& other) const = default;
};
inline size_t qHash(const EvidenceKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.student, key.description, key.standard);
}

// 4 Exceeds, 3 Meets, 2 Approaching, 1 Beginning.
QList<Level> defaultLevels();
// 90% and up 4, 75% 3, 60% 2, below 1.
QList<Band> defaultBands();

struct Settings {
    // In the teacher's order.
    QList<Standard> standards;
    // By master description: the codes of the standards its work gives evidence on, in order.
    QHash<QString, QStringList> alignments;
    // Highest first, one apart.
    QList<Level> levels = defaultLevels();
    int mastery = 3;
    StandardLevels::Choice choice;
    // Highest minimum first, the last one 0.
    QList<Band> bands = defaultBands();
    // Work marked Missing gives the lowest level; otherwise it gives none.
    bool missingGivesLowest = false;
    QHash<EvidenceKey, int> typed;

    bool operator==(const Settings& other) const;
    // The scale as the methods take it; its levels as listed (problemsWith() checks them).
    StandardLevels::Scale scale() const;
    // The word of a level ("" for one not on the scale).
    QString wordOf(int level) const;
    // The level a grade's percentage gives through the bands.
    int levelOfPercent(double percent) const;
};

// Why the settings cannot be saved, one sentence each naming the field (empty when they can):
// an empty or repeated code, an alignment to no standard, a scale not of whole levels one apart
// from 1 up or a level without a word, a mastery level or a band's or a typed level off the
// scale, a weight outside 1-99%, a number of times outside 1-5, bands that overlap or leave a
// gap, a text the record files cannot hold.
QStringList problemsWith(const Settings& settings);

QString fileName();
QString path(const QString& classPath);

struct Loaded {
    // Empty without a file, or when it cannot be read.
    std::optional<Settings> settings;
    std::optional<StoreError> failure;
};
Loaded load(const QString& classPath);
// Throws StoreError when the bytes are not a file of standards, or hold settings that could
// not have been saved.
Settings fromBytes(const QByteArray& bytes);
QByteArray encode(const Settings& settings);
// Writes the settings whole, atomically, with the data folder held. Throws StoreError with the
// first problem (InvalidValue) for settings problemsWith() refuses, or when the file cannot be
// written; it is then as it was.
void write(const QString& classPath, const Settings& settings);

// A student or a master description renamed: the typed levels and the alignments follow it.
void renameStudent(Settings& settings, const QString& from, const QString& to);
void renameDescription(Settings& settings, const QString& from, const QString& to);

// One piece of a student's evidence on a standard.
struct Evidence {
    QString description;
    // Invalid where the work has no due date.
    QDate due;
    double level = 0;
    // Typed by the teacher, rather than made from a grade or a mark.
    bool typed = false;
};

// Each student's evidence and level on each standard, in one class.
class Levels {
public:
    // Reads the dates of the class's work (the class gathers them only with a school year);
    // without them, evidence goes in master order.
    Levels(Settings settings, const ClassGrades::Class& gathered);

    const Settings& settings() const { return m_settings; }
    const std::optional<StoreError>& datesFailure() const { return m_datesFailure; }
    // The student's evidence on the standard, oldest first: by due date (work without one after
    // the dated), then in master order. A typed level stands; else a grade of an aligned
    // description gives the level of its percentage through the bands, Missing the lowest level
    // where the class says so, and excused or ungraded work none.
    QList<Evidence> evidenceOf(const ClassGrades::Student& student, const QString& code) const;
    // The student's level on the standard by the class's method; empty without evidence.
    std::optional<double> levelOf(const ClassGrades::Student& student, const QString& code) const;

private:
    Settings m_settings;
    const ClassGrades::Class& m_class;
    WorkDates::ByDescription m_dates;
    std::optional<StoreError> m_datesFailure;
    // The master columns aligned to each standard, in master order: a whole class's levels
    // look at each student's aligned cells alone.
    QHash<QString, QList<int>> m_columnsOf;
};

} // namespace Standards
