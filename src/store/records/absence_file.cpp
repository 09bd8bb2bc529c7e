/*
 * Reads, counts and appends the records of a student's absence file through RecordReader and
 * RecordFiles, one date to a record; a missing file reads as no list for days() and as zero for
 * count().
 */
#include "absence_file.h"

#include "drives.h"
#include "record_files.h"
#include "record_reader.h"

namespace AbsenceFile {
std::optional<QStringList> days(const QString& classPath, const QString& student) {
    std::optional<RecordReader> reader =
        RecordReader::openIfPresent(Paths::absenceFile(classPath, student));
    if (!reader)
        return std::nullopt;
    QStringList days;
    while (!reader->atEnd())
        days.append(reader->readText());
    return days;
}

int count(const QString& classPath, const QString& student) {
    // Counted without reading the dates: a class's report counts every student's file.
    std::optional<RecordReader> reader =
        RecordReader::openIfPresent(Paths::absenceFile(classPath, student));
    int count = 0;
    if (reader) {
        while (!reader->atEnd()) {
            reader->skip();
            ++count;
        }
    }
    return count;
}

void createEmpty(const QString& classPath, const QString& student) {
    RecordFiles::createEmpty(Paths::absenceFile(classPath, student));
}

void add(const QString& classPath, const QString& student, QDate day) {
    RecordFiles::append(Paths::absenceFile(classPath, student), {Value::date(day)});
}
} // namespace AbsenceFile
