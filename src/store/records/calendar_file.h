#pragma once

#include <QDate>
#include <QString>
#include <functional>

// calender.txt in the data folder: the teacher's reminders, each a record of a blank, the day
// as a short date and the reminder's text.
namespace CalendarFile {
bool exists();
// Hands each value of the file to `take` in file order (three a reminder). A file that cannot be
// read to its end throws after the values before the failure were handed on.
void readEach(const std::function<void(QString&&)>& take);
// Appends a reminder; makes the file when it is missing.
void add(QDate day, const QString& information);
} // namespace CalendarFile
