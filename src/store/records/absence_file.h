#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// A student's absence file (the student's name and "ab.txt" in the class folder): one date
// record for each day the student was absent, in the order they were marked.
namespace AbsenceFile {
// The days as the file holds them, each as text; none when there is no file. Throws StoreError
// when the file cannot be read to its end.
std::optional<QStringList> days(const QString& classPath, const QString& student);
// How many days are recorded; a missing file records none. Throws as days() does.
int count(const QString& classPath, const QString& student);
void createEmpty(const QString& classPath, const QString& student);
// Appends the day; makes the file when it is missing.
void add(const QString& classPath, const QString& student, QDate day);
} // namespace AbsenceFile
