/*
 * Reads a class's students file as text records, one name each, in file order; a missing file
 * gives an empty list.
 */
#include "roster.h"

#include "drives.h"
#include "file_ops.h"
#include "record_reader.h"

namespace Roster {
QStringList names(const QString& classPath) {
    const QString file = Paths::studentsFile(classPath);
    QStringList names;
    if (!FileOps::exists(file))
        return names;
    RecordReader reader(file);
    while (!reader.atEnd())
        names.append(reader.readText());
    return names;
}
} // namespace Roster
