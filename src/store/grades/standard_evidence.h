#pragma once

#include "standards.h"
#include "student_sheet.h"
#include "work_dates.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What a class's work shows of each student on each of its standards: the evidence, oldest
// first, and the level the class's method makes of it.
namespace Standards {

// One piece of a student's evidence on a standard.
struct Evidence {
    QString description;
    // Invalid where the work has no due date.
    QDate due;
    double level = 0;
    // Typed by the teacher, rather than made from a grade or a mark.
    bool typed = false;
};

// One student's evidence and level on one standard.
struct StudentLevel {
    QString code;
    // Empty without evidence.
    std::optional<double> level;
    // Oldest first.
    QList<Evidence> evidence;
};

// Each student's evidence and level on each standard, in one class.
class Levels {
public:
    // `dates` are the due dates of the class's work; without them, evidence goes in master order.
    Levels(Settings settings, const StudentSheet::Columns& columns,
           const WorkDates::ByDescription& dates);

    const Settings& settings() const { return m_settings; }
    // Takes a level the teacher has just typed (or none, to clear it), as the file now holds it.
    void setTyped(const EvidenceKey& key, std::optional<int> level);
    // The student's evidence on the standard, oldest first: by due date (work without one after
    // the dated), then in master order. A typed level stands; else a grade of an aligned
    // description gives the level of its percentage through the bands, Missing the lowest level
    // where the class says so, and excused or ungraded work none. `cells` and `marks` are the
    // student's as the class gathers them; `cells` empty for a student whose files are not read.
    QList<Evidence> evidenceOf(const QString& student, const QList<StudentSheet::Cell>& cells,
                               const QList<GradingPolicy::Mark>& marks, const QString& code) const;
    // One a standard, in the class's order; `periodColumns`, where given, the master columns
    // whose work alone counts (a grading period's).
    QList<StudentLevel> levelsOf(const QString& student, const QList<StudentSheet::Cell>& cells,
                                 const QList<GradingPolicy::Mark>& marks,
                                 const QList<int>* periodColumns = nullptr) const;

private:
    Settings m_settings;
    StudentSheet::Columns m_columns;
    // The due date of each master column's work; invalid where it has none.
    QList<QDate> m_dueOf;
    // The master columns aligned to each standard, in the order of the evidence they give: by
    // due date, the undated after the dated, then in master order. A whole class's levels look
    // at each student's aligned cells alone, already in order.
    QHash<QString, QList<int>> m_columnsOf;
};

} // namespace Standards
