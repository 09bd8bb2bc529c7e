#pragma once

#include "grading_policy.h"
#include "standards.h"
#include "step_plan.h"
#include "store_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A class carried into a new term: what one class's setup gives a new class. The master
// descriptions and their points, the grading policy without its marks, the standards without
// the levels typed for students and, when the teacher
// wants it, the roster with an empty grade file for each student. Grades, marks, comments,
// absences, dates, OneRoster ids, period grades and the printout stay with the class they
// belong to.
namespace ClassSetupCopy {

struct Source {
    // The master grade file's bytes; none where the class has none.
    std::optional<QByteArray> masterGrades;
    QStringList descriptions;
    // The student list's bytes and its names; none when the roster is not copied or the class
    // has no list.
    std::optional<QByteArray> students;
    QStringList studentNames;
    // The policy with its marks cleared; none where the class has none or it cannot be read.
    std::optional<GradingPolicy::Policy> policy;
    // Why the policy file could not be read: the copy goes on without it.
    std::optional<StoreError> policyFailure;
    // The standards, alignments, scale, method and bands, with no typed levels; none where the
    // class has none or they cannot be read.
    std::optional<Standards::Settings> standards;
    std::optional<StoreError> standardsFailure;
};

// Reads the setup of a class. Throws StoreError when its master grade file or its student list
// cannot be read whole: a setup copied halfway would look whole to the teacher.
Source read(const QString& classPath, bool withRoster);

struct Planned {
    QList<StepPlan::Change> changes;
    // The students given no grade file: their names cannot name a file of their own.
    QStringList studentsWithoutFile;
};
// The files of the new class, each new.
Planned plan(const Source& source, const QString& newClassPath);

// Writes the new class's files as one step, all of them or none; throws StoreError when they
// cannot be written. Returns the students given no grade file.
QStringList write(const Source& source, const QString& newClassPath);

} // namespace ClassSetupCopy
