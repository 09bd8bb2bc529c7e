#pragma once

#include "school_year.h"
#include "store_error.h"
#include "work_dates.h"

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
// The bytes of the file of these grades, by period and student in plain order.
QByteArray encode(const Grades& grades);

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

// Which of a class's work lies in a closed period, asked by every path that changes a grade, a
// mark or a comment: such work is refused, and nothing is written. Reads the school year and the
// class's dates once; a file that cannot be read closes nothing (it is told where it is shown).
class ClosedWork {
public:
    ClosedWork() = default;
    explicit ClosedWork(const QString& classPath);
    // Whether any period is closed at all.
    bool any() const { return !m_closed.isEmpty(); }
    // The closed period the description's work belongs to; "" when it is open.
    QString periodOf(const QString& description) const;
    // Why the work of the description cannot change ("" when it can): "Test 1 belongs to Q1,
    // which is closed, ..."
    QString refusal(const QString& description) const;
    // Why the description's work cannot be given these dates ("" when it can): it lies in a
    // closed period, or the dates would put it in one.
    QString refusalToRedate(const QString& description, const WorkDates::Dates& dates) const;
    // The first refusal of these descriptions' work, "" when all are open.
    QString refusalOfAny(const QStringList& descriptions) const;

private:
    SchoolYear::Year m_year;
    WorkDates::ByDescription m_dates;
    QList<bool> m_closed;
};

} // namespace ClosedPeriods
