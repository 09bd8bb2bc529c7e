#pragma once

#include "record_files.h"
#include "value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// print.txt, the class report: every student of a class with each grade, the student's total
// against the total possible, the percentage and the number of absences. It is read from the
// class's record files and written as it is built, one student at a time, through one atomic
// replace, so a failure never leaves half a report behind.
namespace ReportFile {

// The row that closes each student's records; the printer keeps a student's rows together by it.
QString ruleLine();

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

// Writes the report of these students of the class against this total possible. Each student's
// records go to the file as they are read, so that only one student's grades are held at a
// time; what the closing message needs is returned, without the grades. Throws StoreError when
// the report cannot be written; the old report then stays.
QList<StudentPart> write(const QString& classPath, const QStringList& students,
                         std::optional<qint16> totalPossible);

// The one message that tells the teacher what could not be worked out; "" when all is well.
QString problemsMessage(const QList<StudentPart>& students, std::optional<qint16> totalPossible);

// The rows of a report as the report window shows them: one text holding every row, each
// record's three values with a blank between them, in UTF-8, and where each row ends.
struct Rows {
    QByteArray text;
    QList<qsizetype> ends;
};
// Reads the class's report a piece at a time, never holding it whole beside its rows. A record
// cut short is no row. Throws StoreError when the report cannot be read to its end, with the
// rows before the failure in `rows`.
void readRows(const QString& classPath, Rows& rows);

} // namespace ReportFile

// Two strings move as their bytes do, so a growing list of grades is moved as one block.
Q_DECLARE_TYPEINFO(ReportFile::StudentPart::Grade, Q_RELOCATABLE_TYPE);
