#pragma once

#include <QString>
#include <QStringList>

namespace ClassGrades {
class Class;
}

// What of a class's side files the sheet could not read, in the words it tells the teacher: the
// sheet then shows what it can without them, and the files stay as they are.
namespace GradeSheetReadProblems {

// Why the class's grading policy could not be read ("" when it was, or there is none): the sheet
// then shows the points figures alone.
QString ofPolicy(const ClassGrades::Class& gathered);
// Why the comments on grades could not be read ("" when they were, or there are none).
QString ofComments(const ClassGrades::Class& gathered);
// Why the grades kept for closed periods could not be read ("" when they were, or none are
// closed): the sheet then shows those periods as they are worked out now.
QString ofKeptGrades(const ClassGrades::Class& gathered);
// Each of them that there is, in that order.
QStringList all(const ClassGrades::Class& gathered);

} // namespace GradeSheetReadProblems
