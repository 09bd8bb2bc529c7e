#pragma once

#include "store_error.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A grading period that has been reported is closed: each class keeps every student's grade and
// letter of it as they stood then ("period.grades" in the class folder), and its work no longer
// changes. Reopening lets the period's grades be worked out live again.
namespace ClosedPeriods {

struct StoredGrade {
    // Empty where the student had no grade in the period.
    std::optional<double> grade;
    QString letter;
};
// By period name, then student.
using Grades = QHash<QString, QHash<QString, StoredGrade>>;

QString fileName();
QString path(const QString& classPath);

struct Loaded {
    Grades grades;
    std::optional<StoreError> failure;
};
Loaded load(const QString& classPath);
// Throws StoreError when the bytes are not a file of period grades.
Grades fromBytes(const QByteArray& bytes);

struct Outcome {
    // The classes whose grades could not be stored, each with why; nothing was changed then.
    QStringList failures;
    bool done = false;
};
// Stores every class's grades of the period and marks it closed, as one step (StepPlan): all of
// it or, on a failure or a kill, none. Throws StoreError(InvalidValue) for a period that has
// not ended by `today` or is closed already, and the school year's failures.
Outcome close(int period, const QDate& today);
// Marks the period open and lets go of its stored grades, as one step.
Outcome reopen(int period);

} // namespace ClosedPeriods
