#pragma once

#include "standard_evidence.h"

#include <QList>
#include <QString>
#include <optional>

// The report card's mark of a class that grades by standards: the mean of a student's levels on
// the standards, as shown, through the class's mark bands to a percentage and a letter.
namespace StandardsMark {

struct Mark {
    // The mean of the levels, to two decimals as the bands are read.
    double mean = 0;
    double percent = 0;
    QString letter;
    // The class's rule held the student below the letter of the mean: a standard is below its
    // level.
    bool heldBelow = false;
};

// Empty when no standard has evidence: standards without any are left out of the mean. The
// percentage goes up in step with the mean through its band, from the band's percentage to the
// one above's (the highest to 100% at the top of the scale; the lowest from the lowest level).
// Where the rule holds the student below a letter, the mark is the top of the band below it: its
// letter, and one hundredth below the held letter's percentage.
std::optional<Mark> markOf(const QList<Standards::StudentLevel>& levels,
                           const Standards::Settings& settings);

} // namespace StandardsMark
