#include "class_report.h"

#include "drives.h"
#include "file_ops.h"
#include "flows.h"
#include "formats.h"
#include "grade_book.h"
#include "names.h"
#include "numbers.h"
#include "record_files.h"
#include "record_reader.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"
#include "window.h"
#include "window_registry.h"

namespace {
const QString blank = QStringLiteral(" ");

// A name holding a path separator would make its files' paths leave the class folder.
bool staysInClassFolder(const QString& name) {
    return !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'));
}

QString shownName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("A student without a name") : name;
}

QString numberOrMark(std::optional<qint16> number) {
    return number ? QString::number(*number) : GradeBook::notKnownMark();
}

QList<Value> texts(const QString& first, const QString& second, const QString& third) {
    return {Value::text(first), Value::text(second), Value::text(third)};
}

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
MasterTotal readMasterTotal(const QString& classPath) {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    return {master.total, master.problem};
}

StudentPart readStudent(const QString& classPath, const QString& name, qsizetype expectedGrades) {
    StudentPart part;
    part.name = name;
    if (!staysInClassFolder(name)) {
        part.problems.append(QStringLiteral("the name holds \\ or /, so the student's grade and "
                                            "absence files were not read"));
        return part;
    }

    part.grades.reserve(expectedGrades);
    // A student whose grades window was never opened has no grade file: no grade rows.
    const GradeBook::StudentGrades grades = GradeBook::readStudentGrades(
        Paths::gradeFile(classPath, name),
        [&part](QString&& description, Value&& grade, std::optional<double>) {
            part.grades.append({std::move(description), std::move(grade).toText()});
        },
        &part.gradeFileText);
    part.total = grades.total;
    part.problems = grades.problems;

    // No absence file: no absences, and the file is not made.
    try {
        int count = 0;
        if (std::optional<RecordReader> reader =
                RecordReader::openIfPresent(Paths::absenceFile(classPath, name))) {
            while (!reader->atEnd()) {
                reader->skip();
                ++count;
            }
        }
        part.absences = count;
    } catch (const StoreError& error) {
        part.problems.append(
            QStringLiteral("the absence file could not be read (%1)").arg(error.detail()));
    }
    return part;
}

namespace {
// A name too long for a file name is not read; nor are two students whose files would be one
// file, or one student's absences would count another's grades.
StudentPart readStudentUnlessShared(const QString& classPath, const QString& name,
                                    const Names::FileSharing& sharing, qsizetype expectedGrades) {
    StudentPart part;
    if (Names::isTooLong(name)) {
        part.name = Names::cutShort(name);
        part.problems.append(QStringLiteral("the name is longer than a file name can be, so it "
                                            "is shown cut short and no file was read"));
        return part;
    }
    const QString other = sharing.studentSharingFiles(name);
    if (other.isEmpty())
        return readStudent(classPath, name, expectedGrades);
    part.name = name;
    part.problems.append(QStringLiteral("the files of this student would be one with those of "
                                        "\"%1\", so neither was read; rename one of them")
                             .arg(other));
    return part;
}
} // namespace

QString percentageText(std::optional<qint16> total, std::optional<qint16> totalPossible) {
    const std::optional<double> quotient = GradeBook::ratio(total, totalPossible);
    return quotient ? Formats::percent(*quotient) : GradeBook::notKnownMark();
}

void writeStudentRecords(RecordFiles::Writer& report, const StudentPart& student,
                         std::optional<qint16> totalPossible) {
    const QString twoSpaces = QStringLiteral("  ");
    const QString gradeLabel = QStringLiteral("Grade:  ");
    for (const StudentPart::Grade& grade : student.grades)
        report.writeTexts(
            {{student.name, twoSpaces}, {grade.description, twoSpaces}, {gradeLabel, grade.grade}});
    report.write(texts(blank, blank, blank));
    report.write(texts(QStringLiteral("Total Possible: ") + numberOrMark(totalPossible) + twoSpaces,
                       QStringLiteral("Total Student Grade: ") + numberOrMark(student.total),
                       twoSpaces + percentageText(student.total, totalPossible)));
    report.write(texts(blank, blank, blank));
    report.write({Value::text(QStringLiteral("Absences:")), Value::text(blank),
                  student.absences ? Value::number(*student.absences)
                                   : Value::text(GradeBook::notKnownMark())});
    report.write(texts(QString(69, QLatin1Char('_')), blank, blank));
    report.write(texts(blank, blank, blank));
}

QString problemsMessage(const QList<StudentPart>& students, std::optional<qint16> totalPossible) {
    QStringList items;
    bool totalPossibleMatters = false;
    for (const StudentPart& student : students) {
        if (!student.problems.isEmpty())
            items.append(
                QStringLiteral("- %1: %2.")
                    .arg(shownName(student.name), student.problems.join(QStringLiteral("; "))));
        totalPossibleMatters = totalPossibleMatters || student.total.has_value();
    }
    if (totalPossibleMatters && totalPossible == qint16(0))
        items.prepend(QStringLiteral("- The total possible is 0, so no percentage can be made."));
    if (items.isEmpty())
        return {};
    return QStringLiteral("Tallivox could not work out every result of this report:\n\n") +
           items.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nWhere a total or a percentage could not be made, the report shows "
                          "\"%1\".")
               .arg(GradeBook::notKnownMark());
}

bool build(const QString& classPath) {
    const MasterTotal master = readMasterTotal(classPath);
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
        numberOrMark(totalPossible);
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
    // Each student's records go to the report as they are read, so that only one student's
    // grades are held at a time; what the closing message needs is kept.
    QList<StudentPart> students;
    students.reserve(names.size());
    try {
        const Drives::ListingScope sameFolderListing;
        RecordFiles::Writer report(Paths::reportFile(classPath));
        const Names::FileSharing sharing(names);
        qsizetype gradesBefore = 0;
        for (const QString& name : names) {
            StudentPart student = readStudentUnlessShared(classPath, name, sharing, gradesBefore);
            gradesBefore = student.grades.size();
            writeStudentRecords(report, student, totalPossible);
            student.grades = {};
            student.gradeFileText.clear();
            students.append(std::move(student));
        }
        report.commit();
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The class report could not be saved, so it is not shown. The "
                              "report file was left as it was.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    const QString problems = problemsMessage(students, totalPossible);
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
