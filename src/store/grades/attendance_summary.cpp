/*
 * Lists the school days between two dates, then counts a student's attendance on those up to today
 * into a rate and a chronic flag.
 */
#include "attendance_summary.h"

namespace AttendanceSummary {

QList<QDate> schoolDays(const QDate& first, const QDate& last,
                        const std::optional<SchoolYear::Year>& year) {
    QList<QDate> days;
    // An invalid date gives no days, and so does a first date after the last.
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // With a school year its calendar decides; without one, Monday to Friday count.
        if (year ? year->isSchoolDay(day) : day.dayOfWeek() <= 5)
            days.append(day);
    }
    return days;
}

Summary of(const Attendance::Days& days, const QList<QDate>& schoolDays, const QDate& today,
           int chronicPercent) {
    using Attendance::Code;
    Summary summary;
    for (const QDate& day : schoolDays) {
        if (day > today)
            continue;
        ++summary.schoolDaysSoFar;
        switch (days.value(day).code) {
        case Code::Excused:
            ++summary.excused;
            // An excused day falls through, so it counts as both excused and absent.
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
    // With no school days so far, the rate and the chronic flag keep their defaults; no absence is
    // ever chronic.
    if (summary.schoolDaysSoFar > 0) {
        const double schoolDaysSoFar = summary.schoolDaysSoFar;
        summary.rate = (schoolDaysSoFar - summary.daysAbsent) / schoolDaysSoFar;
        // In whole numbers, so that 3 days of 30 are 10% exactly.
        summary.chronic = summary.daysAbsent > 0 &&
                          summary.daysAbsent * 100 >= chronicPercent * summary.schoolDaysSoFar;
    }
    return summary;
}

} // namespace AttendanceSummary
