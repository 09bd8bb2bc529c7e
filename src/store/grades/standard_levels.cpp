#include "standard_levels.h"

#include "numbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace StandardLevels {

namespace {
double mean(const QList<double>& levels) {
    return std::accumulate(levels.cbegin(), levels.cend(), 0.0) / double(levels.size());
}

double mode(const QList<double>& levels) {
    double chosen = levels.first();
    qsizetype most = 0;
    // Later evidence wins a tie, as the student has shown it last.
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const qsizetype seen = levels.count(levels[i]);
        if (seen >= most) {
            most = seen;
            chosen = levels[i];
        }
    }
    return chosen;
}

double decayingAverage(const QList<double>& levels, double weight) {
    double level = levels.first();
    for (qsizetype i = 1; i < levels.size(); ++i)
        level = (1 - weight) * level + weight * levels[i];
    return level;
}

double weightedMostRecent(const QList<double>& levels, double weight) {
    if (levels.size() == 1)
        return levels.first();
    return weight * levels.last() + (1 - weight) * mean(levels.first(levels.size() - 1));
}

// Fits log y = b log x + log m over the attempts x = 1..n and gives m n^b.
double powerLaw(const QList<double>& levels, const Scale& scale) {
    const double n = double(levels.size());
    double sumX = 0;
    double sumY = 0;
    double sumXY = 0;
    double sumXX = 0;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const double x = std::log(double(i + 1));
        // No level is below the scale's lowest, which is at least 1, so the logarithm is
        // always of a level on it.
        const double y = std::log(std::max(levels[i], double(scale.lowest)));
        sumX += x;
        sumY += y;
        sumXY += x * y;
        sumXX += x * x;
    }
    const double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    const double logM = (sumY - slope * sumX) / n;
    return std::exp(logM + slope * std::log(n));
}

double timesAtMastery(const QList<double>& levels, const Scale& scale, int times) {
    QList<double> mastered;
    for (double level : levels) {
        if (level >= scale.mastery)
            mastered.append(level);
    }
    return mastered.size() >= times ? mean(mastered) : mean(levels);
}
} // namespace

std::optional<double> levelOf(const QList<double>& evidence, const Choice& choice,
                              const Scale& scale) {
    if (evidence.isEmpty())
        return std::nullopt;
    double level = 0;
    switch (choice.method) {
    case Method::Highest:
        level = *std::max_element(evidence.cbegin(), evidence.cend());
        break;
    case Method::Mean:
        level = mean(evidence);
        break;
    case Method::MostRecent:
        level = evidence.last();
        break;
    case Method::Mode:
        level = mode(evidence);
        break;
    case Method::DecayingAverage:
        level = decayingAverage(evidence, choice.weight);
        break;
    case Method::WeightedMostRecent:
        level = weightedMostRecent(evidence, choice.weight);
        break;
    case Method::PowerLaw:
        level = evidence.size() >= 3 ? powerLaw(evidence, scale) : mean(evidence);
        break;
    case Method::TimesAtMastery:
        level = timesAtMastery(evidence, scale, choice.times);
        break;
    }
    return std::clamp(level, double(scale.lowest), double(scale.highest));
}

double shownLevel(double level) {
    // Through a millionth first, so that a level that is a decimal half as the teacher reads it
    // (3.45, held as 3.4500000000000002) is a half to round to even.
    return Numbers::roundHalfEven(std::round(level * 1e6) / 1e5) / 10;
}

QString levelText(double level) {
    return QLocale::c().toString(shownLevel(level), 'f', 1);
}

} // namespace StandardLevels
