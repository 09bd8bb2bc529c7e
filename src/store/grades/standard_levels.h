#pragma once

#include <QList>
#include <QString>
#include <optional>

// A student's level on a learning standard, worked out from the evidence of it (levels on the
// class's proficiency scale, oldest first: by due date, then in master order) by the method the
// class chose.
namespace StandardLevels {

enum class Method {
    Highest,
    Mean,
    MostRecent,
    // The level seen most often; of levels seen as often, the one seen last.
    Mode,
    // D1 = s1, then Dk = (1 - w) Dk-1 + w sk: recent evidence counts more.
    DecayingAverage,
    // w x the latest + (1 - w) x the mean of the ones before.
    WeightedMostRecent,
    // The level a least-squares fit of log level against log attempt gives the last attempt
    // (the mean below three pieces of evidence).
    PowerLaw,
    // The mean of the levels at mastery or above, once mastery was shown n times; else the mean.
    TimesAtMastery,
};

struct Scale {
    // The lowest and highest levels, whole numbers, the lowest at least 1.
    int lowest = 1;
    int highest = 4;
    int mastery = 3;
};

struct Choice {
    Method method = Method::Mean;
    // The weight of the recent evidence for the decaying average and the weighted most recent,
    // from 0.01 to 0.99.
    double weight = 0.65;
    // How many times mastery must be shown, from 1 to 5.
    int times = 3;
};

// The level, never off the scale; empty without evidence.
std::optional<double> levelOf(const QList<double>& evidence, const Choice& choice,
                              const Scale& scale);

// A level as the teacher reads it: one decimal, rounded half to even ("3.5", "2.0").
QString levelText(double level);
// The same as a number, for figures the teacher works out again from the levels shown.
double shownLevel(double level);

} // namespace StandardLevels
