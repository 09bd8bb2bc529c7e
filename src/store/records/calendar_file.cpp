/*
 * Reads and appends the calendar file's reminders, records of three text values each, through
 * RecordReader and RecordFiles.
 */
#include "calendar_file.h"

#include "drives.h"
#include "file_ops.h"
#include "formats.h"
#include "record_files.h"
#include "record_reader.h"

namespace CalendarFile {
bool exists() {
    return FileOps::exists(Paths::calendarFile());
}

void readEach(const std::function<void(QString&&)>& take) {
    RecordReader reader(Paths::calendarFile());
    while (!reader.atEnd())
        take(reader.readText());
}

void add(QDate day, const QString& information) {
    // The blank comes first, then the trimmed short date, so readEach hands back each reminder's
    // values in that order.
    RecordFiles::append(Paths::calendarFile(),
                        {Value::text(QStringLiteral(" ")),
                         Value::text(Formats::shortDate(day).trimmed()), Value::text(information)});
}
} // namespace CalendarFile
