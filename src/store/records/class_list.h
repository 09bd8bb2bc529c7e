#pragma once

#include <QString>
#include <QStringList>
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
// The files the program keeps in the data folder beside the class folders.
QStringList dataFolderFiles();
// A class's folder of the same name as one of those files could not be made beside it: empty
// when the name is none of them (capitals and blanks around it aside), else the sentence that
// tells the teacher so.
QString problemWithFolderName(const QString& className);
// What the windows that list the classes say when the file could not be read to its end.
QString incompleteReadMessage(const StoreError& error);
} // namespace ClassList
