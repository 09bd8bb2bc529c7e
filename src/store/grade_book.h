#pragma once

#include "numbers.h"
#include "store_error.h"
#include "value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The one place where grades, totals and percentages are worked out. The student grades window,
// the class report and the grade sheet all read a class through it, so that no two of them can
// disagree about a student's total or percentage.
namespace GradeBook {

// One record of the master grade file.
struct MasterGrade {
    QString description;
    Value points;
};

// The master grades of a class and the total of their points. A missing master file counts as
// empty.
struct MasterGrades {
    QList<MasterGrade> grades;
    // The running total of the points, in 16 bits (the class report) and in 32 bits (the student
    // grades window); empty when the points cannot be added up in that width.
    std::optional<qint16> total;
    std::optional<qint32> total32;
    // Why `total` is empty, ready to follow "could not be added up: ".
    QString problem;
};
MasterGrades readMasterGrades(const QString& classPath);
// The running total of points already read, each as a text (a window that lists the points
// adds them up without reading the file again); empty when it cannot be made in that width.
std::optional<qint32> totalOfPoints(const QStringList& points, RunningTotal::Width width);

// One record of a student's grade file.
struct GradeRecord {
    QString description;
    // The grade as the file holds it.
    Value grade;
    // The grade read as a number; empty when it does not read as one.
    std::optional<double> number;
};

// A student's grade file read whole, and the running total of its grades.
struct StudentGrades {
    QList<GradeRecord> records;
    // The 16-bit running total; empty when a grade is not a number, the sum leaves the range or
    // the file could not be read.
    std::optional<qint16> total;
    // What went wrong, in file order, each ready to follow "name: ".
    QStringList problems;
    // The first failure met when the records are read and added up in file order, and how many
    // records were read up to and including it: a window that stops there shows those rows.
    std::optional<StoreError> firstFailure;
    qsizetype rowsBeforeStop = 0;
};
// A missing grade file has no records and a total of 0.
StudentGrades readStudentGrades(const QString& gradeFile);
// The same reading for a caller that makes its own rows: each record is handed to `take` as it
// is read, and `records` stays empty. Given `fileText`, the texts handed on are not copies of
// their own but parts of the file's text, which is put there and must be kept while they are
// used: reading thousands of students, that is one string a file instead of two a record.
using GradeTaker =
    std::function<void(QString&& description, Value&& grade, std::optional<double> number)>;
StudentGrades readStudentGrades(const QString& gradeFile, const GradeTaker& take,
                                QString* fileText = nullptr);
// The running total of these grades in file order, or empty when it cannot be made.
std::optional<qint16> totalOf(const QList<GradeRecord>& records);
// A record of this description and grade, its number read.
GradeRecord makeRecord(const QString& description, const QString& grade);

// Why a typed grade cannot be stored ("" when it can): it is not a number, or the student's
// total with `after` (the grades as they would stand) leaves the 16-bit range. A student whose
// stored grades cannot be added up already is told so when the grades are shown, not here.
QString problemWithNewGrade(const QString& grade, const StudentGrades& before,
                            const QList<GradeRecord>& after);

// Shown where a total or a percentage cannot be worked out.
QString notKnownMark();

// Total against total possible; empty when either is missing or the total possible is 0.
std::optional<double> ratio(std::optional<qint32> total, std::optional<qint32> totalPossible);

} // namespace GradeBook
