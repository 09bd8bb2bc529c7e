#pragma once

#include "standard_levels.h"
#include "store_error.h"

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

// The report card's mark of a mean of standard levels from `minimum` up (to the band above):
// `letter`, and a percentage from `percent` up, in step with the mean, to the band above's.
struct MarkBand {
    double minimum = 0;
    double percent = 0;
    QString letter;
    bool operator==(const MarkBand& other) const = default;
};

// No letter `letter` (nor one above it) for a student with a standard below `level`.
struct MarkRule {
    QString letter;
    int level = 0;
    bool operator==(const MarkRule& other) const = default;
};

// 4 Exceeds, 3 Meets, 2 Approaching, 1 Beginning.
QList<Level> defaultLevels();
// 90% and up 4, 75% 3, 60% 2, below 1.
QList<Band> defaultBands();
// 3.75 A (90%), 3.00 B (80%), 2.50 C (70%), 2.00 D (60%), below F (0%).
QList<MarkBand> defaultMarkBands();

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
    // Highest minimum first, the last one 0.
    QList<MarkBand> markBands = defaultMarkBands();
    std::optional<MarkRule> markRule;

    bool operator==(const Settings& other) const;
    // The scale as the methods take it; its levels as listed (problemsWith() checks them).
    StandardLevels::Scale scale() const;
    // The word of a level ("" for one not on the scale).
    QString wordOf(int level) const;
    // The word of a worked-out level: of the whole level it has reached as shown (3.5 has
    // reached 3, not yet 4).
    QString wordReached(double level) const;
    // The level a grade's percentage gives through the bands.
    int levelOfPercent(double percent) const;
};

// Why the settings cannot be saved, one sentence each naming the field (empty when they can):
// an empty or repeated code, an alignment to no standard, a scale not of whole levels one apart
// from 1 up or a level without a word, a mastery level or a band's or a typed level off the
// scale, a weight outside 1-99%, a number of times outside 1-5, bands that overlap or leave a
// gap, a text the record files cannot hold; mark bands out of order, without a letter, with a
// percentage outside 0-100% or not going down with them, or whose last does not start from 0; a
// rule of no band's letter or of a level off the scale.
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

// Types a student's level of one piece of work on a standard (none: clears it, the work's grade
// giving the evidence again), with the data folder held and the file read afresh, so that what
// the Standards window or another sheet saved meanwhile is kept. Throws StoreError naming the
// problem (InvalidValue) for a level off the scale or work not aligned to the standard, and
// when the file cannot be read (it is then not overwritten), is missing, or cannot be written.
void storeTyped(const QString& classPath, const EvidenceKey& key, std::optional<int> level);
// A level typed or cleared (none), one of several stored together.
struct TypedLevel {
    EvidenceKey key;
    std::optional<int> level;
};
// The same for several levels in one write: every one of them, or (one refused) none.
void storeTyped(const QString& classPath, const QList<TypedLevel>& levels);

// A student or a master description renamed: the typed levels and the alignments follow it.
void renameStudent(Settings& settings, const QString& from, const QString& to);
void renameDescription(Settings& settings, const QString& from, const QString& to);

} // namespace Standards
