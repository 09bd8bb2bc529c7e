/*
 * Keeps the assigned and due days of a class's work in a side file, keyed by description.
 * readDates and recordsOf convert between that file's records and a hash. Every change goes
 * through update, which checks the description, reads the file afresh and hands the hash to a
 * change function. That function reports whether anything changed, and only a change yields
 * records for kFile to write.
 */
#include "work_dates.h"

#include "file_ops.h"
#include "record_files.h"
#include "school_year.h"
#include "side_file.h"

#include <algorithm>

// The file's records after its first: "work", description, assigned day (or ""), due day (or "").
namespace {
const QString kWork = QStringLiteral("work");

const SideFile kFile(
    QStringLiteral("Tallivox work dates"), {.current = 2, .closedFrom = 2},
    SideFile::Messages::fileOf(QStringLiteral("the dates of work"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

WorkDates::ByDescription readDates(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    WorkDates::ByDescription dates;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind != kWork)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString description = field.text();
        WorkDates::Dates given;
        // A missing day reads as an invalid QDate, which Dates treats as "none given".
        given.assigned = field.optionalDate().value_or(QDate());
        given.due = field.optionalDate().value_or(QDate());
        if (dates.contains(description))
            throw kFile.damaged(QStringLiteral("\"%1\" is given dates twice").arg(description));
        dates.insert(description, given);
    }
    return dates;
}

// The empty text written here is what optionalDate() reads back as no date.
Value dateOrNone(const QDate& day) {
    return day.isValid() ? Value::date(day) : Value::text({});
}

// In order of the descriptions, so that the same dates always make the same bytes.
SideFile::Records recordsOf(const WorkDates::ByDescription& dates) {
    // Sorted because QHash order varies, so equal dates always give the same records.
    QStringList descriptions = dates.keys();
    std::sort(descriptions.begin(), descriptions.end());
    SideFile::Records records;
    for (const QString& description : descriptions) {
        const WorkDates::Dates& given = dates[description];
        records.append({Value::text(kWork), Value::text(description), dateOrNone(given.assigned),
                        dateOrNone(given.due)});
    }
    return records;
}

template <typename Change>
void update(const QString& classPath, const QString& description, Change change) {
    // Checked before the file is read, so an unusable description never touches the file.
    if (!RecordFiles::isStorableText(description))
        throw StoreError(InvalidValue,
                         RecordFiles::unstorableTextMessage(
                             QStringLiteral("The description \"%1\"").arg(description)));
    kFile.update(WorkDates::path(classPath), readDates,
                 [&](const std::optional<WorkDates::ByDescription>& before)
                     -> std::optional<SideFile::Records> {
                     WorkDates::ByDescription dates = before.value_or(WorkDates::ByDescription());
                     // A change that returns false yields no records.
                     if (!change(dates))
                         return std::nullopt;
                     return recordsOf(dates);
                 });
}
} // namespace

namespace WorkDates {

QString fileName() {
    return QStringLiteral("work.dates");
}

QString path(const QString& classPath) {
    return classPath + fileName();
}

Loaded load(const QString& classPath) {
    auto loaded = kFile.load(path(classPath), readDates);
    return {loaded.value.value_or(ByDescription()), loaded.failure};
}

ByDescription fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readDates);
}

std::optional<QByteArray> encode(const ByDescription& dates) {
    if (dates.isEmpty())
        return std::nullopt;
    return kFile.encode(recordsOf(dates));
}

void store(const QString& classPath, const QString& description, const Dates& dates) {
    update(classPath, description, [&](ByDescription& all) {
        // value() gives empty Dates for an absent description, so storing empty dates for work
        // that has none counts as no change.
        if (all.value(description) == dates)
            return false;
        if (dates.empty())
            all.remove(description);
        else
            all.insert(description, dates);
        return true;
    });
}

void assignIfUndated(const QString& classPath, const QString& description, const QDate& day) {
    update(classPath, description, [&](ByDescription& all) {
        // operator[] adds empty Dates for a new description, and a due date the description
        // already had is kept. On return false the hash is dropped, so that addition goes nowhere.
        Dates& given = all[description];
        if (given.assigned.isValid())
            return false;
        given.assigned = day;
        return true;
    });
}

void dateNewWork(const QString& classPath, const QString& description, const QDate& day) {
    // Only once the school year file exists; otherwise nothing is read or written.
    if (FileOps::exists(SchoolYear::path()))
        assignIfUndated(classPath, description, day);
}

} // namespace WorkDates
