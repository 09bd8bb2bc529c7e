/*
 * Reads, checks and writes the data folder's school year, a SideFile whose records are periods and
 * days off, and answers which period a date belongs to. readYear turns records into a Year field
 * by field through SideFile::Fields, and recordsOf writes them back in the same field order, so
 * the two must change together. save() and replace() both pass through asKept(), which refuses a
 * year with problems and trims and sorts it first. save() goes through SideFile::update, so a file
 * that cannot be read stays untouched, while replace() writes over whatever is there.
 */
#include "school_year.h"

#include "drives.h"
#include "formats.h"
#include "record_files.h"
#include "side_file.h"

#include <QSet>
#include <algorithm>

// The file's records after its first:
//   "period", name, first day, last day, weight (or ""), "open" or "closed"
//   "off", first day, last day, name
namespace {
const QString kPeriod = QStringLiteral("period");
const QString kOff = QStringLiteral("off");
const QString kOpen = QStringLiteral("open");
const QString kClosed = QStringLiteral("closed");

// Version 2 is written; files of version 1 are read without a closing record, and files of version
// 2 must end in one. The second message also serves Fields::text() for any text field holding
// another kind.
const SideFile kFile(
    QStringLiteral("Tallivox school year"), {.current = 2, .closedFrom = 2},
    SideFile::Messages::fileOf(QStringLiteral("the school year"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

SchoolYear::Year readYear(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    SchoolYear::Year year;
    // The loop stops at the reader's end, which for a closing file is where recordsOf stopped it,
    // just before the closing record.
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind == kPeriod) {
            SchoolYear::Period period;
            period.name = field.text();
            period.first = field.date();
            period.last = field.date();
            // An empty text here reads as no weight, matching the Value::text({}) that recordsOf
            // writes.
            period.weight = field.optionalNumber();
            const QString state = field.text();
            // Only the two known states pass; any other text makes the file damaged instead of
            // being taken as open.
            if (state != kOpen && state != kClosed)
                throw kFile.damaged(
                    QStringLiteral("a period is neither open nor closed but \"%1\"").arg(state));
            period.closed = state == kClosed;
            year.periods.append(period);
        } else if (kind == kOff) {
            SchoolYear::DaysOff off;
            off.first = field.date();
            off.last = field.date();
            off.name = field.text();
            year.daysOff.append(off);
        } else {
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        }
    }
    return year;
}

SideFile::Records recordsOf(const SchoolYear::Year& year) {
    SideFile::Records records;
    for (const SchoolYear::Period& period : year.periods)
        records.append({Value::text(kPeriod), Value::text(period.name), Value::date(period.first),
                        Value::date(period.last),
                        period.weight ? Value::number(*period.weight) : Value::text({}),
                        Value::text(period.closed ? kClosed : kOpen)});
    for (const SchoolYear::DaysOff& off : year.daysOff)
        records.append({Value::text(kOff), Value::date(off.first), Value::date(off.last),
                        Value::text(off.name)});
    return records;
}

QString date(const QDate& day) {
    return Formats::shortDate(day).trimmed();
}

// "Period 2 (Q2)", "Days off 1 (Winter break)": as the teacher finds the row.
QString named(const QString& what, qsizetype index, const QString& name) {
    // The index is zero-based and shown from 1: index 0 of "Period" named " Q1 " gives "Period 1
    // (Q1)", and a blank name gives just "Period 1".
    const QString row = QStringLiteral("%1 %2").arg(what).arg(index + 1);
    return name.trimmed().isEmpty() ? row : QStringLiteral("%1 (%2)").arg(row, name.trimmed());
}

void checkDays(QStringList& problems, const QString& row, const QDate& first, const QDate& last) {
    if (!first.isValid())
        problems.append(QStringLiteral("%1: the first day is not a date.").arg(row));
    if (!last.isValid())
        problems.append(QStringLiteral("%1: the last day is not a date.").arg(row));
    // The order of the days is only checked when both are valid, so an invalid day yields one
    // problem, not two.
    if (first.isValid() && last.isValid() && last < first)
        problems.append(QStringLiteral("%1: the last day (%2) is before the first day (%3).")
                            .arg(row, date(last), date(first)));
}
} // namespace

namespace SchoolYear {

int Year::periodHolding(const QDate& date) const {
    // Returns the first period in list order whose range holds the date; both ends are inclusive.
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (periods[i].first <= date && date <= periods[i].last)
            return int(i);
    }
    return -1;
}

int Year::periodOf(const QDate& date) const {
    if (periods.isEmpty())
        return -1;
    const int holding = periodHolding(date);
    if (holding >= 0)
        return holding;
    // Starting at 0 maps a date before every period to the first. The loop keeps the last index
    // whose first day is not after the date. With periods in order of first days, that is the
    // period just before a gap, or the last one after the year ends. E.g. with periods starting
    // Sep 1 and Jan 10, a Jan 5 date held by neither gives 0.
    int before = 0;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (periods[i].first <= date)
            before = int(i);
    }
    return before;
}

bool Year::isSchoolDay(const QDate& date) const {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so above 5 is a weekend day; a day
    // outside every period is never a school day.
    if (date.dayOfWeek() > 5 || periodHolding(date) < 0)
        return false;
    return std::none_of(daysOff.cbegin(), daysOff.cend(), [&date](const DaysOff& off) {
        return off.first <= date && date <= off.last;
    });
}

QString fileName() {
    return QStringLiteral("school.year");
}

QString path() {
    return Paths::dataRoot() + fileName();
}

Loaded load() {
    // load() never throws; a failure comes back in Loaded beside an empty year.
    const auto loaded = kFile.load(path(), readYear);
    return {loaded.value, loaded.failure};
}

Year fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readYear);
}

QByteArray encode(const Year& year) {
    return kFile.encode(recordsOf(year));
}

QStringList problemsWith(const Year& year) {
    QStringList problems;
    QSet<QString> names;
    for (qsizetype i = 0; i < year.periods.size(); ++i) {
        const Period& period = year.periods[i];
        const QString row = named(QStringLiteral("Period"), i, period.name);
        const QString name = period.name.trimmed();
        // Only the first of these name checks that applies is reported for a period.
        if (name.isEmpty())
            problems.append(QStringLiteral("%1: type the period's name.").arg(row));
        else if (!RecordFiles::isStorableText(name))
            problems.append(RecordFiles::unstorableTextMessage(row + QStringLiteral(": the name")));
        else if (names.contains(name.toLower()))
            problems.append(QStringLiteral("%1: another period has this name.").arg(row));
        // Names are compared after toLower(), so "Q1" and "q1" count as the same name.
        names.insert(name.toLower());
        checkDays(problems, row, period.first, period.last);
        // Written negated so that a NaN weight is reported too, since every comparison with NaN is
        // false.
        if (period.weight && !(*period.weight >= 0))
            problems.append(QStringLiteral("%1: the weight cannot be below 0.").arg(row));
    }
    for (qsizetype i = 0; i < year.periods.size(); ++i) {
        for (qsizetype j = i + 1; j < year.periods.size(); ++j) {
            const Period& a = year.periods[i];
            const Period& b = year.periods[j];
            // Each pair is compared once, and periods with an invalid day are skipped because
            // their days were already reported. With inclusive ranges, two periods that share a
            // single day overlap.
            if (a.first.isValid() && a.last.isValid() && b.first.isValid() && b.last.isValid() &&
                a.first <= b.last && b.first <= a.last)
                problems.append(QStringLiteral("%1 and %2 overlap.")
                                    .arg(named(QStringLiteral("Period"), i, a.name),
                                         named(QStringLiteral("period"), j, b.name)));
        }
    }
    for (qsizetype i = 0; i < year.daysOff.size(); ++i) {
        const DaysOff& off = year.daysOff[i];
        const QString row = named(QStringLiteral("Days off"), i, off.name);
        // Unlike a period's name, a days-off name may be empty or repeated; only whether it can be
        // stored is checked.
        if (!RecordFiles::isStorableText(off.name.trimmed()))
            problems.append(RecordFiles::unstorableTextMessage(row + QStringLiteral(": the name")));
        checkDays(problems, row, off.first, off.last);
    }
    return problems;
}

QStringList warningsAbout(const Year& year) {
    // A sorted copy puts periods that follow each other in time next to each other in the list,
    // and the caller's year is left as it is.
    QList<Period> ordered = year.periods;
    std::sort(ordered.begin(), ordered.end(),
              [](const Period& a, const Period& b) { return a.first < b.first; });
    QStringList warnings;
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
        int schoolDays = 0;
        // Counts the weekdays strictly between one period's last day and the next one's first,
        // without taking days off into account. E.g. a period ending on a Friday and the next
        // starting the following Tuesday leaves Monday: one weekday. Overlapping or touching
        // periods count none.
        for (QDate day = ordered[i].last.addDays(1); day < ordered[i + 1].first;
             day = day.addDays(1))
            schoolDays += day.dayOfWeek() <= 5 ? 1 : 0;
        if (schoolDays > 0)
            warnings.append(
                QStringLiteral("%1 weekdays between %2 and %3 belong to no period; work "
                               "due then counts in %2.")
                    .arg(schoolDays)
                    .arg(ordered[i].name.trimmed(), ordered[i + 1].name.trimmed()));
    }
    return warnings;
}

namespace {
// The year as it is kept: checked, names trimmed, periods and days off in order of their first
// days.
Year asKept(const Year& typed) {
    const QStringList problems = problemsWith(typed);
    if (!problems.isEmpty())
        throw StoreError(InvalidValue, problems.join(QLatin1Char('\n')));
    Year year = typed;
    for (Period& period : year.periods)
        period.name = period.name.trimmed();
    for (DaysOff& off : year.daysOff)
        off.name = off.name.trimmed();
    // stable_sort keeps entries with the same first day in the order they were typed.
    std::stable_sort(year.periods.begin(), year.periods.end(),
                     [](const Period& a, const Period& b) { return a.first < b.first; });
    std::stable_sort(year.daysOff.begin(), year.daysOff.end(),
                     [](const DaysOff& a, const DaysOff& b) { return a.first < b.first; });
    return year;
}
} // namespace

void save(const Year& typed) {
    const Year year = asKept(typed);
    // Read first: a file that cannot be read is the teacher's to look at, never written over.
    kFile.update(path(), readYear, [&year](const std::optional<Year>&) { return recordsOf(year); });
}

void replace(const Year& typed) {
    const Year year = asKept(typed);
    // The named scope holds the data folder through the write, as update() does for save(), but
    // nothing is read first.
    const DataFolder::Scope heldWhileWriting;
    kFile.write(path(), recordsOf(year));
}

} // namespace SchoolYear
