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

// The student's ID in the school's systems, for the export's column of them. The class keeps no
// student IDs yet, so none is known: the column stays empty until a file of them is read here.
QString studentIdOf(const QString& classPath, const QString& student);

// "Excused Absence", "Unexcused Absence", "Tardy", "Early departure"; "" for Present.
QString categoryOf(Attendance::Code code);

// The heading row, then for each student in the order given and each of the student's days in
// date order: class, student name, student ID, the date (ISO 8601), the category's words and the
// reason.
QByteArray csv(const QString& className, const QList<Student>& students);

// "Math 7 attendance 2026-12-16.csv"
QString defaultFileName(const QString& className, const QDate& date);

} // namespace AttendanceExport
