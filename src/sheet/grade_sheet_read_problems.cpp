/*
 * Turns each failure to read one of a class's side files into a message for the teacher. The
 * message names the file and adds the failure's detail after a blank line. An empty string means
 * that file raised no failure. all gathers the non-empty messages in a fixed order: the policy,
 * the comments, then the kept grades.
 */
#include "grade_sheet_read_problems.h"

#include "class_grades.h"
#include "closed_periods.h"
#include "store_error.h"

namespace GradeSheetReadProblems {

QString ofPolicy(const ClassGrades::Class& gathered) {
    const std::optional<StoreError>& failure = gathered.policyFailure();
    // The detail follows a blank line, so it reads as its own paragraph beneath the explanation.
    return failure ? QStringLiteral("The grading policy of this class could not be read from its "
                                    "file \"%1\", so the sheet shows the points figures only. The "
                                    "file stays as it is until a new policy is saved.\n\n%2")
                         .arg(GradingPolicy::fileName(), failure->detail())
                   : QString();
}

QString ofComments(const ClassGrades::Class& gathered) {
    const std::optional<StoreError>& failure = gathered.commentsFailure();
    return failure ? QStringLiteral("The comments on the grades of this class could not be read "
                                    "from their file \"%1\", so the sheet shows none. The file "
                                    "stays as it is.\n\n%2")
                         .arg(CellComments::fileName(), failure->detail())
                   : QString();
}

QString ofKeptGrades(const ClassGrades::Class& gathered) {
    const std::optional<StoreError>& failure = gathered.keptFailure();
    return failure ? QStringLiteral("The grades kept for closed grading periods could not be read "
                                    "from their file \"%1\", so the sheet shows them as they "
                                    "are worked out now. The file stays as it is.\n\n%2")
                         .arg(ClosedPeriods::fileName(), failure->detail())
                   : QString();
}

QStringList all(const ClassGrades::Class& gathered) {
    QStringList problems;
    // The list's order sets the order in which the problems are shown.
    for (const QString& problem :
         {ofPolicy(gathered), ofComments(gathered), ofKeptGrades(gathered)}) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

} // namespace GradeSheetReadProblems
