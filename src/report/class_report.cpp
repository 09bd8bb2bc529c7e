#include "class_report.h"

#include "flows.h"
#include "grade_book.h"
#include "numbers.h"
#include "report_file.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"
#include "window.h"
#include "window_registry.h"

namespace {
// The teacher's own total possible for this report; empty when the prompt is cancelled.
std::optional<qint16> askNewTotal() {
    for (;;) {
        const QString typed = inputBox(QStringLiteral("Please enter new master grade total:"));
        // Cancel gives "" like an empty entry: both keep the total of the master grades.
        if (typed.isEmpty())
            return std::nullopt;
        try {
            const qint16 total = Numbers::toWhole16(typed);
            if (total >= 1)
                return total;
        } catch (const StoreError&) {
        }
        msgBox(QStringLiteral("\"%1\" cannot be the total possible. Please enter a whole number "
                              "from 1 to 32767, or press Cancel to keep the total of the master "
                              "grades.")
                   .arg(typed),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
}
} // namespace

namespace ClassReport {
bool build(const QString& classPath) {
    const ReportFile::MasterTotal master = ReportFile::readMasterTotal(classPath);
    if (!master.problem.isEmpty())
        msgBox(QStringLiteral("The points possible of the master grades could not be added up: "
                              "%1.\n\nTo make the report with percentages anyway, answer Yes to "
                              "the next question and enter the total possible.")
                   .arg(master.problem),
               MsgButtons::Ok, MsgIcon::Exclamation);
    std::optional<qint16> totalPossible = master.value;
    const QString question =
        QStringLiteral("Would you like to modify master grade total scores? (This feature could "
                       "be handy if you're dropping the lowest test score of a class).  Currently "
                       "the total master grades equal up to: ") +
        GradeBook::totalText(totalPossible);
    if (msgBox(question, MsgButtons::YesNo) == MsgAnswer::Yes) {
        if (const auto entered = askNewTotal())
            totalPossible = entered;
    }

    QStringList names;
    try {
        names = Roster::names(classPath);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so no report "
                              "was made.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    QList<ReportFile::StudentPart> students;
    try {
        students = ReportFile::write(classPath, names, totalPossible);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The class report could not be saved, so it is not shown. The "
                              "report file was left as it was.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    const QString problems = ReportFile::problemsMessage(students, totalPossible);
    if (!problems.isEmpty())
        msgBox(problems, MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}
} // namespace ClassReport

namespace {
// Run by the roster's Print All Grades button and menu item: builds the report of the class the
// roster shows, then shows it in a report window loaded afresh, so that an open report window
// never shows an earlier report.
void classReportFlow() {
    WindowRegistry& windows = WindowRegistry::instance();
    QString classPath = shared().ClassPath;
    if (const TvWindow* roster = windows.find(WindowIds::Roster))
        classPath = roster->loadedClassPath();
    if (!ClassReport::build(classPath))
        return;
    windows.unload(WindowIds::ClassReport);
    windows.show(WindowIds::ClassReport);
}
} // namespace

TV_REGISTER_FLOW(classReport, FlowIds::ClassReport, classReportFlow);
