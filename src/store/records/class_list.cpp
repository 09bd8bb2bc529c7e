/*
 * Keeps the class names, one text record each, in the data folder's classes file, and guards class
 * folder names against the files the program keeps beside them; incompleteReadMessage wraps a read
 * failure's detail for the windows.
 */
#include "class_list.h"

#include "drives.h"
#include "file_ops.h"
#include "one_roster_ids.h"
#include "record_files.h"
#include "record_reader.h"
#include "school_year.h"
#include "store_error.h"

namespace ClassList {
bool exists() {
    return FileOps::exists(Paths::classesFile());
}

void readEach(const std::function<void(QString&&)>& take) {
    RecordReader reader(Paths::classesFile());
    while (!reader.atEnd())
        take(reader.readText());
}

void add(const QString& name) {
    RecordFiles::append(Paths::classesFile(), {Value::text(name)});
}

bool remove(const QString& name) {
    // exists() is asked first, so with no file the answer is false and removeRecords is never
    // called.
    return exists() && RecordFiles::removeRecords(Paths::classesFile(), name, {ValueKind::Text});
}

QStringList dataFolderFiles() {
    // Each full path loses the data root's length from its front, leaving the part after it to
    // stand beside the two bare file names.
    const qsizetype folder = Paths::dataRoot().size();
    return {Paths::classesFile().mid(folder), Paths::calendarFile().mid(folder),
            SchoolYear::fileName(), OneRosterSettings::fileName()};
}

QString problemWithFolderName(const QString& className) {
    const QString name = className.trimmed();
    for (const QString& file : dataFolderFiles()) {
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return QStringLiteral("\"%1\" is the name of a file Tallivox keeps in the data "
                                  "folder. Please choose another name for the class.")
                .arg(file);
    }
    return {};
}

QString incompleteReadMessage(const StoreError& error) {
    return QStringLiteral("The class list could not be read completely. Tallivox shows the "
                          "classes it could read; the class list file was not changed.\n\n%1")
        .arg(error.detail());
}
} // namespace ClassList
