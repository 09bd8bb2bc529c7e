#pragma once

#include <QString>
#include <QStringList>

// students.txt: the names of a class's students, one text record each, in the order they were
// added.
namespace Roster {
// The names in file order; a missing file counts as empty. Throws StoreError when the file is
// there but cannot be read.
QStringList names(const QString& classPath);
} // namespace Roster
