#pragma once

#include "store_error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The school year the whole data folder grades in: its grading periods (quarters, semesters),
// the days that are not school days, and which periods are closed. "school.year" in the data
// folder; a data folder without it grades one undated stretch of time, as ever.
namespace SchoolYear {

struct Period {
    QString name;
    QDate first;
    QDate last;
    // The period's part of the final grade where a class gives none; empty when not set.
    std::optional<double> weight;
    // Reported, so that its grades no longer change.
    bool closed = false;
};

// Days that are not school days (a holiday, a break), first to last.
struct DaysOff {
    QDate first;
    QDate last;
    QString name;
};

struct Year {
    // In order of their first days.
    QList<Period> periods;
    QList<DaysOff> daysOff;

    // The period holding the date; -1 when none does.
    int periodHolding(const QDate& date) const;
    // The period work dated so belongs to: the one holding the date; in a gap between periods
    // the one before it; before the first period the first, after the last the last. -1 for a
    // year without periods.
    int periodOf(const QDate& date) const;
    // A weekday of a period that is no day off.
    bool isSchoolDay(const QDate& date) const;
};

QString fileName();
QString path();

struct Loaded {
    // Empty when the data folder has no school year, or when its file cannot be read.
    std::optional<Year> year;
    std::optional<StoreError> failure;
};
Loaded load();
// Throws StoreError when the bytes are not a school year.
Year fromBytes(const QByteArray& bytes);
QByteArray encode(const Year& year);

// Why the year cannot be saved, one sentence each naming the period or days off and the field:
// a name left empty, repeated or that the record files cannot hold, a first or last day that is
// not a date, a last day before the first, periods that overlap, a weight below 0.
QStringList problemsWith(const Year& year);
// What the teacher should know before saving: school days between two periods that belong to
// neither.
QStringList warningsAbout(const Year& year);
// Saves the year with the data folder held, its periods in order of their first days. Throws
// StoreError(InvalidValue) for a year that has problems, and the failures of a file that cannot
// be read (it is then left as it is) or written.
void save(const Year& year);
// Saves the year in place of whatever the file holds, also a file that could not be read: for
// when the teacher has agreed to lose what it held. Throws as save() does, but for reading.
void replace(const Year& year);

} // namespace SchoolYear
