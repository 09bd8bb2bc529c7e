#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// A class's grades as the gradebook import of the common learning platforms reads them (Canvas's
// layout): the columns Student (the name surname first, "Lee, Ann", split as the sheet's Sort by
// Last Name splits it), ID, SIS User ID, SIS Login ID and Section, one column per master
// description, then the totals the grade sheet shows; a row of the points possible, under which
// the totals are marked "(read only)" so that an import leaves them alone; one row per student in
// the order the class roster lists them. The SIS User ID is the school's student ID where the
// class keeps one (StudentDetails); the other IDs stay empty, and without an ID the importers
// match a row by the student's name.
//
// A score is the grade, or the sum of a cell of several records, with at most two decimals; an
// excused cell is "EX"; a cell without a grade is empty, and so is a cell marked missing: a
// platform counts empty work as missing once it is due, whereas a 0 would be a score.
namespace LearningPlatformExport {

// The file's bytes: UTF-8 with a byte order mark and CR LF line ends, as the sheet's CSV export.
// With a grading period (counted from 0), the period's work alone, then its total, percentage
// and grade headed by its name ("Q1 Total"), as the sheet shows the period: for a closed period
// the grade kept when it was closed. Throws StoreError when the student list or the student
// details cannot be read, or the school year has no such period.
QByteArray bytes(const QString& classPath, const QString& className,
                 std::optional<int> period = std::nullopt);
// "Math 7 2005-06-24 platform.csv"
QString defaultFileName(const QString& className, const QDate& date);

} // namespace LearningPlatformExport
