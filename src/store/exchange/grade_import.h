#pragma once

#include "grade_book.h"
#include "grading_policy.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Grades brought into a class from a table of a spreadsheet's cells: the teacher says which
// column names the student and which master grade each other column fills, sees what would
// change, and applies it, each student's file written once.
namespace GradeImport {

// Where the table's headings and the points possible stand.
struct Layout {
    // The first row of two or more fields; -1 when there is none.
    int headingRow = -1;
    // The first row below the headings with a field "Points Possible" (any case, spaces around
    // it), in the names' column wherever that is; -1 without.
    int pointsRow = -1;
    QStringList headings;
};
Layout layoutOf(const QList<QStringList>& rows);

// How the file names a student.
enum class NameForm {
    // As the roster has it: "Ann Lee".
    AsOnRoster,
    // "Lee, Ann".
    LastCommaFirst,
};

struct Target {
    enum class Kind { Skip, Master, NewMaster };
    Kind kind = Kind::Skip;
    // The master description for Master; the heading for NewMaster.
    QString description;
};

struct Mapping {
    int nameColumn = -1;
    NameForm form = NameForm::AsOnRoster;
    // When the first names are in a column of their own, the name column holds the last
    // names and the two are joined "First Last".
    int firstNameColumn = -1;
    // One per column of the headings; the name columns are skipped whatever they say.
    QList<Target> targets;
    // The file's numbers may be written with a decimal comma ("12,5").
    bool decimalComma = false;
};

// What the headings suggest: the column headed "Student" or "Name" (or the first) names the
// student, written "Last, First" when most of its names hold a comma; a column whose heading is
// a master description (any case, spaces around it) fills it; a column with points possible and
// a heading that is not one of the totals becomes a new master grade; the others are skipped.
Mapping suggested(const QList<QStringList>& rows, const Layout& layout,
                  const QStringList& masterDescriptions);

// The columns a teacher may send to a master grade, in the file's order: the suggested name
// column, the columns the suggestion fills, and those holding a grade or a mark (EX, MI) below
// the headings (a number with the suggestion's decimal comma). The others (an e-mail, a section)
// could only be skipped.
QList<int> mappableColumns(const QList<QStringList>& rows, const Layout& layout,
                           const Mapping& suggested);

struct Change {
    enum class Kind { Added, Replaced, Marked };
    Kind kind = Kind::Added;
    QString student;
    QString description;
    // What the sheet shows now ("" for an empty cell) and what it will show.
    QString before;
    QString after;
};

struct NewMaster {
    QString description;
    qint16 points = 0;
    // The grading policy's category the new work goes in ("" for none, and in a class without
    // categories): as suggestedCategory() has it, until the teacher chooses another.
    QString category;
};

// The category new work of this name most likely belongs to: the one whose name the work's name
// begins with (any case, "Quizzes" as "Quiz"), else the category of the latest master description
// that has one, else none.
QString suggestedCategory(const QString& description, const GradingPolicy::Policy& policy,
                          const QStringList& masterDescriptions);

// One student's part of the import.
struct StudentPart {
    QString student;
    QString gradeFile;
    // The records as they were read, for the file to be written only if it still holds them.
    QList<GradeBook::GradeRecord> shown;
    // Grades to put in place of their descriptions' records (an empty grade for an excused
    // cell removes them).
    QList<GradeBook::GradeRecord> grades;
    QList<GradingPolicy::MarkChange> marks;
};

struct Plan {
    QList<NewMaster> newMasters;
    QList<Change> changes;
    // Names of the file that are not on the roster, in file order, each once.
    QStringList unknownNames;
    // "Ann Lee, Quiz 1: "abc": Scores must only be a number"
    QStringList refused;
    // Grades above the points possible of their master grade; they are stored, as the teacher
    // may give extra points.
    QStringList abovePossible;
    QList<StudentPart> students;
    bool empty() const { return newMasters.isEmpty() && changes.isEmpty(); }
};

// What the mapping would change in the class, checked as typing checks a grade. Throws
// StoreError when the roster or the master grades cannot be read.
Plan plan(const QString& classPath, const QList<QStringList>& rows, const Layout& layout,
          const Mapping& mapping);

// The record files the plan would write, for the step that undoes it.
QStringList filesOf(const QString& classPath, const Plan& plan);

struct Applied {
    QStringList written;
    // The students whose files were not written, each with why.
    QStringList notWritten;
    // Why the new master grades or the marks could not be stored ("" when they were).
    QString failure;
    bool policyMade = false;
};
// Writes the plan: the new master grades first (and their categories in the policy file), then
// each student's file once, atomically, then the marks in one write of the policy file. A student
// whose file changed since the plan was made is left as it is.
Applied apply(const QString& classPath, const Plan& plan);

} // namespace GradeImport
