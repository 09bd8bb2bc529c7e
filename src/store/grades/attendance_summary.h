#pragma once

#include "attendance_codes.h"
#include "school_year.h"

#include <QDate>
#include <QList>
#include <optional>

// What a register's summary columns say of one student over a stretch of school days.
namespace AttendanceSummary {

// The school days from `first` to `last`: those of the year where the data folder keeps one,
// otherwise the weekdays.
QList<QDate> schoolDays(const QDate& first, const QDate& last,
                        const std::optional<SchoolYear::Year>& year);

struct Summary {
    // A and E on the school days so far.
    int daysAbsent = 0;
    // Of them E.
    int excused = 0;
    int tardies = 0;
    int leftEarly = 0;
    int schoolDaysSoFar = 0;
    // Days present (also late or leaving early) over the school days so far; nothing before the
    // first school day.
    std::optional<double> rate;
    bool chronic = false;
    bool operator==(const Summary& other) const = default;
};

// Counted over the given school days up to and including `today`; a code on a day that is no
// school day is not counted.
// A student is chronically absent from `chronicPercent` of the school days so far on.
Summary of(const Attendance::Days& days, const QList<QDate>& schoolDays, const QDate& today,
           int chronicPercent = Attendance::kDefaultChronicPercent);

} // namespace AttendanceSummary
