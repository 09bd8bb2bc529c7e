/*
 * Keeps a class's student names as one-text records in the file that Paths::studentsFile gives,
 * reading through RecordReader and writing through RecordFiles. names() checks exists() before
 * calling readEach(), so a missing file gives an empty list; readEach() opens the file without
 * that check.
 */
#include "roster.h"

#include "drives.h"
#include "file_ops.h"
#include "record_files.h"
#include "record_reader.h"

#include <QCollator>
#include <algorithm>

namespace Roster {
bool exists(const QString& classPath) {
    return FileOps::exists(Paths::studentsFile(classPath));
}

QStringList names(const QString& classPath) {
    QStringList names;
    if (exists(classPath))
        readEach(classPath, [&names](QString&& name) { names.append(std::move(name)); });
    return names;
}

void readEach(const QString& classPath, const std::function<void(QString&&)>& take) {
    RecordReader reader(Paths::studentsFile(classPath));
    while (!reader.atEnd())
        take(reader.readText());
}

QStringList inListOrder(QStringList names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps names that the case-insensitive collator treats as equal, such as "ana"
    // and "Ana", in the order they came in.
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

void createEmpty(const QString& classPath) {
    RecordFiles::createEmpty(Paths::studentsFile(classPath));
}

void add(const QString& classPath, const QString& name) {
    // Each student is one record holding a single text value.
    RecordFiles::append(Paths::studentsFile(classPath), {Value::text(name)});
}

void addAll(const QString& classPath, const QStringList& names) {
    QList<QList<Value>> records;
    records.reserve(names.size());
    for (const QString& name : names)
        records.append({Value::text(name)});
    RecordFiles::appendAll(Paths::studentsFile(classPath), records);
}

bool remove(const QString& classPath, const QString& name) {
    // The name is matched as a record of one text value; the returned bool comes from RecordFiles.
    return RecordFiles::removeRecords(Paths::studentsFile(classPath), name, {ValueKind::Text});
}
} // namespace Roster
