#pragma once

#include "store_error.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

// When each piece of a class's work was assigned and is due: "work.dates" in the class folder,
// by master description. The master grades file stays as it is; a class whose work has no dates
// has no such file.
namespace WorkDates {

struct Dates {
    // Invalid where the teacher gave none.
    QDate assigned;
    QDate due;
    bool empty() const { return !assigned.isValid() && !due.isValid(); }
    bool operator==(const Dates& other) const = default;
};
// By master description.
using ByDescription = QHash<QString, Dates>;

QString fileName();
QString path(const QString& classPath);

struct Loaded {
    // Empty without a file; what could be read stays empty on a failure.
    ByDescription dates;
    std::optional<StoreError> failure;
};
Loaded load(const QString& classPath);
// Throws StoreError when the bytes are not a file of dates.
ByDescription fromBytes(const QByteArray& bytes);
// The bytes of the file of these dates; nothing for none, where the class keeps no file.
std::optional<QByteArray> encode(const ByDescription& dates);

// Gives one description its dates (empty dates take it out of the file), with the data folder
// held and the file read afresh. Throws StoreError when the file cannot be read (it is then
// left as it is) or written, InvalidValue for a description the record files cannot hold.
void store(const QString& classPath, const QString& description, const Dates& dates);
// Gives a description just added its assigned date, where it has none.
void assignIfUndated(const QString& classPath, const QString& description, const QDate& day);
// The same, only once the data folder keeps a school year: without one, nothing is written and
// a class keeps exactly the files it had.
void dateNewWork(const QString& classPath, const QString& description, const QDate& day);

} // namespace WorkDates
