#pragma once

#include "one_roster_ids.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// A class's grades for a student information system: a OneRoster 1.1 CSV set in bulk mode, in
// one zip. The school (an org), the term (an academic session), the class and its course, a
// user and an enrollment for each student, a category for each of the grading policy's
// categories (or one, "Other", without a policy), a line item for each master description with
// its points possible as the highest score, and a result for each student's grade or mark: a
// grade is "fully graded", an excused cell "exempt" and work marked missing "not submitted",
// each with the teacher's comment. Every identifier stays the same from one export to the next
// (OneRosterIds); a student's username is the student's identifier, which no renaming or typing
// can make collide with another's; the user's identifier is the school's student ID where the
// class keeps one (StudentDetails).
namespace OneRoster {

// The binding's files and their columns in order, manifest.csv first.
const QList<std::pair<QString, QStringList>>& tables();

struct Exported {
    // The files of the set, as tables() names them and in its order.
    QList<std::pair<QString, QByteArray>> files;
    // The zip of the files.
    QByteArray zip;
    // What could not go out, one sentence each for the teacher: a student whose files cannot be
    // opened, a description whose points are no number, a grade that is no number.
    QStringList leftOut;
};

// Reads the class and makes its set for the saved settings (OneRosterSettings::save()); the
// class's identifiers are extended first. `now` dates the results and the files in the zip.
// With a grading period (counted from 0) the set carries the line items and results of that
// period's work alone, and the period's grade as a line item of its own (a closed period's as
// kept when it closed), the rest as without. Throws StoreError when the class, its identifiers
// or its student details cannot be read, the identifiers cannot be written, the zip cannot be
// made, or the school year has no such period.
Exported build(const QString& classPath, const QString& className,
               const OneRosterSettings::Settings& settings, const QDateTime& now,
               std::optional<int> period = std::nullopt);
// "Math 7 2005-06-24 OneRoster.zip"
QString defaultFileName(const QString& className, const QDate& date);

} // namespace OneRoster
