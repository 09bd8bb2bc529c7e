#pragma once

#include "record_files.h"
#include "value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The class report: every student of a class with each grade, the student's total against the
// total possible, the percentage and the number of absences. It is read from the class's record
// files and written to print.txt as it is built, one student at a time, through one atomic
// replace, so a failure never leaves half a report behind.
namespace ClassReport {

// The total possible: the running total of the points of the master grades. A missing master
// file counts as empty; when the points cannot be added up, value is empty and problem says why.
struct MasterTotal {
    std::optional<qint16> value;
    QString problem;
};
MasterTotal readMasterTotal(const QString& classPath);

// One student's share of the report, read from the student's grade and absence files.
struct StudentPart {
    struct Grade {
        QString description;
        QString grade;
    };
    QString name;
    // The text of the student's grade file, which the texts of the grades are parts of: kept
    // as long as they are.
    QString gradeFileText;
    QList<Grade> grades;
    // Empty when a grade is not a number or the grades leave the 16-bit range.
    std::optional<qint16> total;
    // Empty when the absence file cannot be read.
    std::optional<int> absences;
    // What went wrong, each ready to follow "name: ".
    QStringList problems;
};
// Room for `expectedGrades` grades is made at once: students of a class have about as many
// grades each, so the number of the student read before is a good guess.
StudentPart readStudent(const QString& classPath, const QString& name, qsizetype expectedGrades);

// The percentage text of total against total possible; the not-known mark when either is
// missing or the total possible is 0.
QString percentageText(std::optional<qint16> total, std::optional<qint16> totalPossible);

// Writes one student's records of print.txt: a record per grade, then the six summary records.
void writeStudentRecords(RecordFiles::Writer& report, const StudentPart& student,
                         std::optional<qint16> totalPossible);

// The one message that tells the teacher what could not be worked out; "" when all is well.
QString problemsMessage(const QList<StudentPart>& students, std::optional<qint16> totalPossible);

// The whole building with the teacher: the total possible, the question and prompt for a new
// total, the report file. Returns whether print.txt was written.
bool build(const QString& classPath);

} // namespace ClassReport

// Two strings move as their bytes do, so a growing list of grades is moved as one block.
Q_DECLARE_TYPEINFO(ClassReport::StudentPart::Grade, Q_RELOCATABLE_TYPE);
