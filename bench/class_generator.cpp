#include "class_generator.h"

#include "drives.h"
#include "file_ops.h"
#include "record_files.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <functional>

namespace {
// Makes the file empty first, so that writing it finds it by its exact name: a name the folder
// does not hold yet is looked for in its listing, and listing a folder of thousands of files
// once per file would make the generator, not the program, the slow part of a run.
void makeEmpty(const QString& hostFolder, const QString& classPath, const QString& file) {
    QFile(hostFolder + file.mid(classPath.size())).open(QIODevice::WriteOnly);
}

QList<QList<Value>> rows(int count, const std::function<QList<Value>(int)>& row) {
    QList<QList<Value>> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(row(i));
    return records;
}
} // namespace

GeneratedClass generateClass(const QString& className, const ClassShape& shape) {
    GeneratedClass made;
    made.className = className;
    made.classPath = Paths::classPath(className);
    if (!FileOps::folderExists(Paths::dataRoot()))
        FileOps::makeFolder(Paths::dataRoot());
    FileOps::makeFolder(made.classPath);
    RecordFiles::append(Paths::classesFile(), {Value::text(className)});

    for (int i = 0; i < shape.masterGrades; ++i)
        made.descriptions << QStringLiteral("Assignment %1").arg(i + 1);
    RecordFiles::writeAll(Paths::masterGradesFile(made.classPath),
                          rows(shape.masterGrades, [&](int i) {
                              return QList<Value>{Value::text(made.descriptions[i]),
                                                  Value::number(10 + (i * 7) % 41)};
                          }));

    for (int s = 0; s < shape.students; ++s)
        made.students << QStringLiteral("Student %1 Lastname").arg(s + 1);
    RecordFiles::writeAll(Paths::studentsFile(made.classPath), rows(shape.students, [&](int s) {
                              return QList<Value>{Value::text(made.students[s])};
                          }));

    const QDate firstDay(2005, 9, 1);
    const QString hostFolder = Drives::hostPath(made.classPath);
    for (int s = 0; s < shape.students; ++s) {
        const QString& student = made.students[s];
        makeEmpty(hostFolder, made.classPath, Paths::gradeFile(made.classPath, student));
        RecordFiles::writeAll(
            Paths::gradeFile(made.classPath, student), rows(shape.gradesPerStudent, [&](int g) {
                // Grades with halves now and then, as teachers type them.
                const double grade = 5 + (s * 13 + g * 29) % 90 + ((s + g) % 4 == 0 ? 0.5 : 0);
                return QList<Value>{Value::text(made.descriptions[g % shape.masterGrades]),
                                    Value::text(QString::number(grade))};
            }));
        if (shape.absencesPerStudent == 0)
            continue;
        makeEmpty(hostFolder, made.classPath, Paths::absenceFile(made.classPath, student));
        RecordFiles::writeAll(
            Paths::absenceFile(made.classPath, student), rows(shape.absencesPerStudent, [&](int a) {
                return QList<Value>{Value::date(firstDay.addDays((s * 5 + a * 11) % 180))};
            }));
    }
    return made;
}
