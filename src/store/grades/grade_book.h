#pragma once

#include "names.h"
#include "numbers.h"
#include "store_error.h"
#include "value.h"

#include <QByteArray>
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

// The widths in which the points possible are counted, a choice each window makes by name: the
// class report, the master grades window and the student window's Add Grade button count in 16
// bits, the student window as it loads and the grade sheet in 32.
namespace TotalWidth {
inline constexpr RunningTotal::Width Report = RunningTotal::Width::Bits16;
inline constexpr RunningTotal::Width MasterWindow = RunningTotal::Width::Bits16;
inline constexpr RunningTotal::Width AddGradeButton = RunningTotal::Width::Bits16;
inline constexpr RunningTotal::Width StudentWindow = RunningTotal::Width::Bits32;
inline constexpr RunningTotal::Width Sheet = RunningTotal::Width::Bits32;
} // namespace TotalWidth

// The master grades of a class and the total of their points. A missing master file counts as
// empty.
struct MasterGrades {
    // The records read, up to the first that could not be read.
    QList<MasterGrade> grades;
    // The running total of the points, in 16 bits and in 32 bits; empty when the points cannot
    // be added up in that width.
    std::optional<qint16> total;
    std::optional<qint32> total32;
    // Why `total` is empty, ready to follow "could not be added up: ".
    QString problem;
    // Why the file could not be read to its end.
    std::optional<StoreError> readFailure;
    // What kept the total of each width from being made.
    std::optional<StoreError> failure16;
    std::optional<StoreError> failure32;

    std::optional<qint32> totalIn(RunningTotal::Width width) const;
    const std::optional<StoreError>& failureIn(RunningTotal::Width width) const {
        return width == RunningTotal::Width::Bits16 ? failure16 : failure32;
    }
    // The total in that width; throws the failure that kept it from being made (the read's,
    // TypeMismatch for points that are no number, Overflow for a sum out of range).
    qint32 totalOrThrow(RunningTotal::Width width) const;
};
MasterGrades readMasterGrades(const QString& classPath);

// The master descriptions in file order, each once, with the points of its records added up;
// empty points where one of them is no number.
struct DescriptionPoints {
    QString description;
    std::optional<double> points;
};
QList<DescriptionPoints> pointsByDescription(const MasterGrades& master);

// The master grade file: made empty when missing (true when it was made), a record appended,
// every record of a description removed (false when there was none).
bool createMasterFileIfMissing(const QString& classPath);
void addMasterGrade(const QString& classPath, const QString& description, qint16 points);
bool removeMasterGrade(const QString& classPath, const QString& description);
// Why points typed for a new master grade cannot be stored ("" when they can): with them the
// total points of the class would leave the 16-bit range. Points that are no number, and a file
// whose total cannot be made already, are told where they are met, as ever.
QString problemWithNewPoints(const QString& classPath, const QString& points);
// Why a grade cannot be added with the Add Grade button ("" when it can): the button counts the
// points possible in its width, and a total it cannot make would stop it only after the grade
// was stored.
QString problemWithMasterTotal(const MasterGrades& master, RunningTotal::Width width);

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
    // Read by readSharedStudentGrades: the file's text, which the records' descriptions and
    // texts are parts of. Records taken out of this whole must not outlive it.
    QString fileText;
};
// Makes a student's grade file empty when it is missing; true when it was made.
bool createStudentFileIfMissing(const QString& gradeFile);
// A missing grade file has no records and a total of 0.
StudentGrades readStudentGrades(const QString& gradeFile);
// The same for a window that reads a whole class and keeps it: the records' texts are parts of
// the file's text (kept in `fileText`) rather than strings of their own, and room is made for
// `expectedRecords` at once, which is one allocation a file instead of several a record.
StudentGrades readSharedStudentGrades(const QString& gradeFile, qsizetype expectedRecords);
// The same reading of a grade file's bytes already in hand (those storeGrade() wrote), with the
// texts shared as readSharedStudentGrades() shares them.
StudentGrades sharedStudentGradesOf(const QByteArray& bytes);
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

// The grades of several records of one description added up as the totals add them (halves to
// even after every addition), in 32 bits; empty when one is no number or the sum leaves the
// range.
std::optional<double> sumOfGrades(const QList<const GradeRecord*>& records);

// Why a typed grade cannot be stored ("" when it can): it is not a number, or the student's
// total with `after` (the grades as they would stand) leaves the 16-bit range. A student whose
// stored grades cannot be added up already is told so when the grades are shown, not here.
QString problemWithNewGrade(const QString& grade, const StudentGrades& before,
                            const QList<GradeRecord>& after);

// How a grade is stored: added after the student's other records (the grades window), put in
// place of the records of its description (the sheet; an empty grade removes them), or every
// record of the description removed.
enum class GradeChange { Append, Replace, Remove };
struct StoredGrade {
    // Why nothing was stored ("" when it was, or when there was nothing to store), ready to
    // show to the teacher.
    QString problem;
    // Whether the file was written; false also for a removal that found no record.
    bool written = false;
    // Nothing was stored because the file no longer holds what the caller showed.
    bool changedSinceShown = false;
    // A grade added or put in place (not removed) reads the file once: its bytes as read for
    // the check (none where no file stood) and, when it was written, as written. A caller that
    // keeps them (an undo journal) or shows the grades need not read the file again.
    std::optional<QByteArray> before;
    std::optional<QByteArray> after;
};
// Stores one grade of a student with the data folder held: the file is read afresh, the grade
// checked against what it holds now and the file written at once, so that nothing else comes in
// between. Given `shown`, the records a window showed the teacher, nothing is stored when the
// file holds other records now: the teacher would replace a grade never seen. Throws StoreError
// when the file cannot be read or written; it is then unchanged.
StoredGrade storeGrade(const QString& gradeFile, const QString& description, const QString& grade,
                       GradeChange change, const QList<GradeRecord>* shown = nullptr);

// Several grades of a student put in place of the records of their descriptions, in one
// rewrite of the file, with the data folder held: each in the place of the first record of its
// description, or after the others when there is none; an empty grade removes the description's
// records. A file that only gains records is appended to. Nothing is stored when the file holds
// other records than `shown` now (changedSinceShown), or when a grade is refused (problem, with
// the description it was met at). Throws StoreError as storeGrade() does.
StoredGrade storeGrades(const QString& gradeFile, const QList<GradeRecord>& grades,
                        const QList<GradeRecord>& shown);
// The records after a grade is put in place of its description's records, as storeGrades()
// puts it.
QList<GradeRecord> withGrade(const QList<GradeRecord>& records, const GradeRecord& grade);

// Whether a student's grade and absence files may be read and written: a name too long to be a
// file name, a name that cannot be a file name (or names one of the class's own files), or files
// that would be one with another student's of the roster keep them closed.
struct StudentFiles {
    enum class Verdict { Open, TooLong, NotAFileName, SharedWithAnother };
    Verdict verdict = Verdict::Open;
    // For SharedWithAnother: the other student.
    QString otherStudent;
    // What to tell the teacher ("" when open).
    QString problem;
    bool open() const { return verdict == Verdict::Open; }
};
StudentFiles studentFiles(const QString& name, const Names::FileSharing& roster);

// Shown where a total or a percentage cannot be worked out.
QString notKnownMark();

// A total as text, or the not-known mark when it cannot be worked out.
QString totalText(std::optional<qint32> total);

// Total against total possible; empty when either is missing or the total possible is 0.
std::optional<double> ratio(std::optional<qint32> total, std::optional<qint32> totalPossible);

} // namespace GradeBook
