/*
 * Copies one class's setup into a new class folder in three steps. read gathers the master grade
 * bytes and descriptions, and the roster if asked. It also gathers the policy and standards with
 * their per-student content cleared. plan turns that Source into a list of new-file changes, and
 * write applies the plan as one StepPlan step. A failure to read the policy or the standards is
 * kept in the Source and the copy goes on without that file, while a master grade read failure is
 * thrown.
 */
#include "class_setup_copy.h"

#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "grade_book.h"
#include "names.h"
#include "roster.h"
#include "student_sheet.h"

#include <QSet>

namespace ClassSetupCopy {

Source read(const QString& classPath, bool withRoster) {
    Source source;
    source.masterGrades = FileOps::readFileIfPresent(Paths::masterGradesFile(classPath));
    // The master grades are parsed only for their descriptions, which the policy encoding needs;
    // the raw bytes read above are what is copied.
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    if (master.readFailure)
        throw *master.readFailure;
    source.descriptions = StudentSheet::Columns(master).descriptions();
    if (withRoster) {
        source.students = FileOps::readFileIfPresent(Paths::studentsFile(classPath));
        source.studentNames = Roster::names(classPath);
    }
    GradingPolicy::Loaded loaded = GradingPolicy::read(classPath);
    source.policyFailure = std::move(loaded.failure);
    if (loaded.policy) {
        source.policy = std::move(loaded.policy);
        // Marks belong to the old class's students, so the copied policy carries none.
        source.policy->marks.clear();
    }
    Standards::Loaded standards = Standards::load(classPath);
    source.standardsFailure = std::move(standards.failure);
    if (standards.settings) {
        source.standards = std::move(standards.settings);
        // Evidence is of the students of this class's term, as grades are.
        source.standards->typed.clear();
    }
    return source;
}

Planned plan(const Source& source, const QString& newClassPath) {
    Planned planned;
    const auto add = [&](const QString& path, const QByteArray& bytes) {
        // Each change has no before bytes, so every path is planned as a file that does not exist
        // yet.
        planned.changes.append({path, std::nullopt, bytes});
    };
    if (source.masterGrades)
        add(Paths::masterGradesFile(newClassPath), *source.masterGrades);
    if (source.policy)
        add(GradingPolicy::path(newClassPath),
            GradingPolicy::encode(*source.policy, source.studentNames, source.descriptions));
    if (source.standards)
        add(Standards::path(newClassPath), Standards::encode(*source.standards));
    if (source.students) {
        add(Paths::studentsFile(newClassPath), *source.students);
        const Names::FileSharing roster(source.studentNames);
        QSet<QString> made;
        for (const QString& name : source.studentNames) {
            // A name that cannot give its own file is reported and skipped rather than failing the
            // whole copy.
            if (!GradeBook::studentFiles(name, roster).open()) {
                planned.studentsWithoutFile.append(name);
                continue;
            }
            // A name listed twice is one student's file.
            const QString file = Paths::gradeFile(newClassPath, name);
            if (!made.contains(file)) {
                made.insert(file);
                // An empty grade file, so each copied student starts with no grades.
                add(file, QByteArray());
            }
        }
    }
    return planned;
}

QStringList write(const Source& source, const QString& newClassPath) {
    const Planned planned = plan(source, newClassPath);
    const DataFolder::Scope held;
    StepPlan::write(QStringLiteral("Copy Class Setup"), planned.changes);
    return planned.studentsWithoutFile;
}

} // namespace ClassSetupCopy
