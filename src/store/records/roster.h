#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// students.txt: the names of a class's students, one text record each, in the order they were
// added.
namespace Roster {
bool exists(const QString& classPath);
// The names in file order; a missing file counts as empty. Throws StoreError when the file is
// there but cannot be read.
QStringList names(const QString& classPath);
// Hands each name to `take` in file order, for a window that shows the names it could read. A
// file that cannot be read to its end throws after the names before the failure were handed
// on; a missing file throws FileNotFound.
void readEach(const QString& classPath, const std::function<void(QString&&)>& take);
// The names in the order the class roster lists them, as the grade sheet does: by name, capitals
// aside, students of one name in the file's order.
QStringList inListOrder(QStringList names);
// Makes the file empty.
void createEmpty(const QString& classPath);
// Appends a student; makes the file when it is missing.
void add(const QString& classPath, const QString& name);
// Appends these students in one atomic rewrite of the file: all of them or none.
void addAll(const QString& classPath, const QStringList& names);
// Removes every record of the student; false when there is none.
bool remove(const QString& classPath, const QString& name);
} // namespace Roster
