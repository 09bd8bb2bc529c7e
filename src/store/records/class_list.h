#pragma once

#include <QString>
#include <functional>

class StoreError;

// classes.txt: the teacher's classes, one text record each, in the order they were added.
namespace ClassList {
bool exists();
// Hands each name to `take` in file order. A file that cannot be read to its end throws after
// the names before the failure were handed on; a missing file throws FileNotFound.
void readEach(const std::function<void(QString&&)>& take);
// Appends a class; makes the file when it is missing.
void add(const QString& name);
// Removes every record of the class; false when there is none or no file.
bool remove(const QString& name);
// What the windows that list the classes say when the file could not be read to its end.
QString incompleteReadMessage(const StoreError& error);
} // namespace ClassList
