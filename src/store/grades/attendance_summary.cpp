#include "attendance_summary.h"

namespace AttendanceSummary {

QList<QDate> schoolDays(const QDate& first, const QDate& last,
                        const std::optional<SchoolYear::Year>& year) {
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (year ? year->isSchoolDay(day) : day.dayOfWeek() <= 5)
            days.append(day);
    }
    return days;
}

Summary of(const Attendance::Days& days, const QList<QDate>& schoolDays, const QDate& today,
           double chronicShare) {
    using Attendance::Code;
    Summary summary;
    for (const QDate& day : schoolDays) {
        if (day > today)
            continue;
        ++summary.schoolDaysSoFar;
        switch (days.value(day).code) {
        case Code::Excused:
            ++summary.excused;
            [[fallthrough]];
        case Code::Absent:
            ++summary.daysAbsent;
            break;
        case Code::Tardy:
            ++summary.tardies;
            break;
        case Code::LeftEarly:
            ++summary.leftEarly;
            break;
        case Code::Present:
            break;
        }
    }
    if (summary.schoolDaysSoFar > 0) {
        const double schoolDaysSoFar = summary.schoolDaysSoFar;
        summary.rate = (schoolDaysSoFar - summary.daysAbsent) / schoolDaysSoFar;
        // With room for the rounding of the share: 0.1 * 30 is a hair above 3, yet 3 days of 30
        // are 10%.
        summary.chronic =
            summary.daysAbsent > 0 && summary.daysAbsent >= chronicShare * schoolDaysSoFar - 1e-9;
    }
    return summary;
}

} // namespace AttendanceSummary
