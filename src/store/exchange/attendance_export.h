#pragma once

#include "attendance_codes.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// A class's attendance as the school systems take it: one event a row, for each student and day
// with a code, in comma-separated values (RFC 4180, UTF-8) whose texts a spreadsheet shows
// rather than runs.
namespace AttendanceExport {

struct Student {
    QString name;
    // "" where none is known.
    QString studentId;
    Attendance::Days days;
};

// "Excused Absence", "Unexcused Absence", "Tardy", "Early departure"; "" for Present.
QString categoryOf(Attendance::Code code);

// The heading row, then for each student in the order given and each of the student's days in
// date order: class, student name, student ID, the date (ISO 8601), the category's words and the
// reason.
QByteArray csv(const QString& className, const QList<Student>& students);

// "Math 7 attendance 2026-12-16.csv"
QString defaultFileName(const QString& className, const QDate& date);

} // namespace AttendanceExport
