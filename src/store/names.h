#pragma once

#include <QString>
#include <QStringList>

// Class names become folder names and student names file names, also on the removable backup
// drive, whose file system is the strictest the program meets.
namespace Names {
// Empty when the name can be a file or folder name there; otherwise a sentence that says
// what is wrong with it, ready to show to the teacher.
QString problemWithName(const QString& name, const QString& what);
// Empty when a new student's grade and absence files would not be another file of the class;
// `existing` are the students already in the roster.
QString problemWithStudentName(const QString& name, const QStringList& existing);
} // namespace Names
