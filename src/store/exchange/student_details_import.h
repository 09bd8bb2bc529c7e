#pragma once

#include "student_details.h"

#include <QList>
#include <QString>
#include <QStringList>

// The student details that an imported list of students brings along: which column of the file
// fills which detail, the details of each student as the file gives them, and the one step that
// adds the students and stores their details together.
namespace StudentDetailsImport {

enum class Field {
    LeaveOut,
    StudentId,
    Contact1Name,
    Contact1Relation,
    Contact1Email,
    Contact2Name,
    Contact2Relation,
    Contact2Email,
    Note,
};
// Every field in the order the teacher is offered them, LeaveOut first.
QList<Field> fields();
// "Student ID", "Contact 1 e-mail", "(leave out)".
QString fieldName(Field field);

// The field each column of the file fills, by column.
using Mapping = QList<Field>;
// What the headings suggest, as a table of the headings school systems use ("SIS ID",
// "Parent email", "Guardian 2"), capitals and blanks aside. Each field is suggested for one
// column at most: a second contact column goes to the second contact.
Mapping suggested(const QStringList& headings);
bool mapsAny(const Mapping& mapping);

// A row of the file that names a student.
struct Row {
    // As the teacher counts them in the file, the heading row being row 1.
    int number = 0;
    QString student;
    QStringList fields;
};
// The details the file gives a student, blanks around each field removed.
StudentDetails::Details detailsOf(const Row& row, const Mapping& mapping);
// `present` with each field the file gives put over it: an empty field keeps what is there.
StudentDetails::Details mergedOver(const StudentDetails::Details& present,
                                   const StudentDetails::Details& imported);

struct Refusal {
    int row = 0;
    QString student;
    QString problem;
};
struct Plan {
    // The details each student is given, as the file gives them (merged over the details the
    // class keeps only when stored); students whose rows fill no detail are left out.
    StudentDetails::ByStudent imported;
    // Rows whose details cannot be kept, by StudentDetails::problemWith(); their students keep
    // the details they have.
    QList<Refusal> refused;
};
// `present` are the details the class keeps, against which each row is checked as it would be
// stored. A student of two rows takes the fields of both, the later over the earlier.
Plan plan(const QList<Row>& rows, const Mapping& mapping, const StudentDetails::ByStudent& present);
// "Details of 3 students will be stored; 1 row is refused."
QString summary(const Plan& plan);
// "Row 4, Bo Park: The e-mail of ...", one a refusal.
QStringList refusalLines(const Plan& plan);

// Adds `added` to the end of the class's student list and merges `imported` over the details the
// class keeps, with the data folder held, in one step of files: both or neither, also when the
// program is killed part way. Throws StoreError, and writes nothing, when either file cannot be
// read or written, or when details merged over the file as it now stands cannot be kept
// (InvalidValue).
void write(const QString& classPath, const QStringList& added,
           const StudentDetails::ByStudent& imported);

} // namespace StudentDetailsImport
