#pragma once

#include "step_plan.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class EditJournal;

// A student or a master description renamed everywhere the class names it, so that nothing is
// stranded under the old name: a student's grade and absence files and record in the student
// list, a description's records in the master grades and in every student's grade file, and the
// marks, rules and final-grade parts of the grading policy, the comments, the OneRoster
// identifiers, the dates of work, the kept grades of closed periods and the student details. All
// of it is one step (StepPlan): it lands whole or not at all, also across a kill.
namespace Renames {

struct Planned {
    // Why the rename cannot be made, ready to show to the teacher; empty when it can.
    QString refusal;
    // Every file the rename changes, as it is now and as the rename leaves it; empty for a
    // refusal, and for a rename that changes nothing (the same name, the same points).
    QList<StepPlan::Change> changes;
};

// The step of renaming the student `from` to `to`, as the class's files stand now. Refused
// where `from` is no longer on the list, where `to` is another student's name in any
// capitals, cannot name a student's files or would share a file with another student, and
// where files of a former student of that name are still in the class folder. A student whose
// files are shared with another's (their names differ only in capitals) keeps the files where
// they are: they cannot be told apart. Throws StoreError when a file cannot be read.
Planned planStudent(const QString& classPath, const QString& from, const QString& to);

// The step of renaming the master description `from` to `to` with `points` possible (put in
// one record where the points change; the description's records are renamed as they stand
// where they do not). Refused where `from` is gone, where `to` is empty, another description in
// any capitals or a text the record files cannot hold, where a student has grades of `to`
// already, where the class's points would leave the range they are counted in, and where the
// work lies in a closed grading period (its grades were reported). Throws StoreError when a file
// cannot be read.
Planned planDescription(const QString& classPath, const QString& from, const QString& to,
                        qint16 points);

// The renames themselves: planned afresh and written with the data folder held, as one step
// named "Rename". Given a journal, the step is kept there for undo. Throws StoreError when a file
// cannot be read or written; nothing is changed then.
Planned renameStudent(const QString& classPath, const QString& from, const QString& to,
                      EditJournal* journal = nullptr);
Planned renameDescription(const QString& classPath, const QString& from, const QString& to,
                          qint16 points, EditJournal* journal = nullptr);

} // namespace Renames
