/*
 * Builds the class report and reads it back. write goes through the names in their order and
 * handles one student at a time. For each student, readStudentWhoseFilesOpen decides whether that
 * student's files may be opened, using one FileSharing made from every name. readStudent then
 * reads the grades and absences, and writeStudentRecords puts that student's records into the
 * single Writer. The grades are dropped before the part is kept for problemsMessage. The Writer
 * replaces the report only at commit, after the last student. readRows later reads the report
 * piece by piece into one UTF-8 text, recording where each row ends.
 */
#include "report_file.h"

#include "absence_file.h"
#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "large_pages.h"
#include "names.h"
#include "record_reader.h"
#include "store_error.h"

namespace {
// The filler for an empty column: every record of the report has three values, and a single space
// stands where a column has nothing to show.
const QString blank = QStringLiteral(" ");

// Used only in the problems message, so that a student with an empty name still gets a readable
// item.
QString shownName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("A student without a name") : name;
}

// A three-column record of texts, the shape of every summary row that writeStudentRecords writes.
QList<Value> texts(const QString& first, const QString& second, const QString& third) {
    return {Value::text(first), Value::text(second), Value::text(third)};
}
} // namespace

namespace ReportFile {
// Always 69 underscores. writeStudentRecords writes it as the first value of the last-but-one
// record of each student.
QString ruleLine() {
    return QString(69, QLatin1Char('_'));
}

// The whole master grades are read, but only their total and the reason it could not be made are
// kept.
MasterTotal readMasterTotal(const QString& classPath) {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    return {master.total, master.problem};
}

// The grade texts come one at a time through the callback, which ignores its third argument. The
// file's text is handed back through gradeFileText, which the grade texts are parts of. The total
// and problems are taken as readStudentGrades gives them, and an absence problem is added to them.
StudentPart readStudent(const QString& classPath, const QString& name, qsizetype expectedGrades) {
    StudentPart part;
    part.name = name;
    part.grades.reserve(expectedGrades);
    // A student whose grades window was never opened has no grade file: no grade rows.
    const GradeBook::StudentGrades grades = GradeBook::readStudentGrades(
        Paths::gradeFile(classPath, name),
        [&part](QString&& description, Value&& grade, std::optional<double>) {
            // The grade is moved into its text rather than copied, since the Value is not used
            // again.
            part.grades.append({std::move(description), std::move(grade).toText()});
        },
        &part.gradeFileText);
    part.total = grades.total;
    part.problems = grades.problems;

    // No absence file: no absences, and the file is not made.
    try {
        // A failing absence file does not stop the report: absences stays empty and the reason
        // joins the student's problems.
        part.absences = AbsenceFile::count(classPath, name);
    } catch (const StoreError& error) {
        part.problems.append(
            QStringLiteral("the absence file could not be read (%1)").arg(error.detail()));
    }
    return part;
}

namespace {
// A student whose files cannot be opened is listed with the reason, and nothing is read for
// them: a name too long for a file name, a name that cannot be a file name, or two students
// whose files would be one file (one student's absences would count another's grades).
StudentPart readStudentWhoseFilesOpen(const QString& classPath, const QString& name,
                                      const Names::FileSharing& sharing, qsizetype expectedGrades) {
    // The verdict depends on every name of the class through `sharing`, so two names that would
    // map to one file are both refused, not just the second.
    const GradeBook::StudentFiles files = GradeBook::studentFiles(name, sharing);
    if (files.open())
        return readStudent(classPath, name, expectedGrades);
    StudentPart part;
    part.name = name;
    // Only a name too long for a file is shown changed; every other verdict keeps the name as
    // given and adds one problem.
    switch (files.verdict) {
    case GradeBook::StudentFiles::Verdict::TooLong:
        part.name = Names::cutShort(name);
        part.problems.append(QStringLiteral("the name is longer than a file name can be, so it "
                                            "is shown cut short and no file was read"));
        break;
    case GradeBook::StudentFiles::Verdict::SharedWithAnother:
        part.problems.append(QStringLiteral("the files of this student would be one with those "
                                            "of \"%1\", so neither was read; rename one of them")
                                 .arg(files.otherStudent));
        break;
    default:
        // A name with a slash or backslash gets its own message; every other name that cannot be a
        // file name shares the general one.
        part.problems.append(name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
                                 ? QStringLiteral("the name holds \\ or /, so the student's "
                                                  "grade and absence files were not read")
                                 : QStringLiteral("the name cannot be a file name, so the "
                                                  "student's grade and absence files were not "
                                                  "read"));
        break;
    }
    return part;
}
} // namespace

// Whenever ratio gives no quotient, the not-known mark is shown instead of a percentage.
QString percentageText(std::optional<qint16> total, std::optional<qint16> totalPossible) {
    const std::optional<double> quotient = GradeBook::ratio(total, totalPossible);
    return quotient ? Formats::percent(*quotient) : GradeBook::notKnownMark();
}

// A record per grade with a label on the grade column, then six records: a blank row, the totals
// and percentage, a blank row, the absences, the rule line and a blank row. Unknown absences show
// the not-known mark instead of a number.
void writeStudentRecords(RecordFiles::Writer& report, const StudentPart& student,
                         std::optional<qint16> totalPossible) {
    const QString twoSpaces = QStringLiteral("  ");
    const QString gradeLabel = QStringLiteral("Grade:  ");
    for (const StudentPart::Grade& grade : student.grades)
        report.writeTexts(
            {{student.name, twoSpaces}, {grade.description, twoSpaces}, {gradeLabel, grade.grade}});
    report.write(texts(blank, blank, blank));
    report.write(
        texts(QStringLiteral("Total Possible: ") + GradeBook::totalText(totalPossible) + twoSpaces,
              QStringLiteral("Total Student Grade: ") + GradeBook::totalText(student.total),
              twoSpaces + percentageText(student.total, totalPossible)));
    report.write(texts(blank, blank, blank));
    report.write({Value::text(QStringLiteral("Absences:")), Value::text(blank),
                  student.absences ? Value::number(*student.absences)
                                   : Value::text(GradeBook::notKnownMark())});
    report.write(texts(ruleLine(), blank, blank));
    report.write(texts(blank, blank, blank));
}

// Each student with problems gives one item, joined with "; " and ending in a full stop. For
// example, the problems "a" and "b" for Ann give "- Ann: a; b.". Students without problems give no
// item, and an empty text means nothing went wrong.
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
    // The zero total possible is put first, and only when some student has a total, since
    // otherwise no percentage was attempted. An empty totalPossible never equals 0 here.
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

// The FileSharing is made once from all names. gradesBefore starts at 0, then carries the previous
// student's grade count as the room to reserve.
QList<StudentPart> write(const QString& classPath, const QStringList& names,
                         std::optional<qint16> totalPossible) {
    QList<StudentPart> students;
    students.reserve(names.size());
    const Drives::ListingScope sameFolderListing;
    RecordFiles::Writer report(Paths::reportFile(classPath));
    const Names::FileSharing sharing(names);
    qsizetype gradesBefore = 0;
    for (const QString& name : names) {
        StudentPart student = readStudentWhoseFilesOpen(classPath, name, sharing, gradesBefore);
        gradesBefore = student.grades.size();
        writeStudentRecords(report, student, totalPossible);
        // The grades and the file text are dropped once written, so the returned list holds only
        // what problemsMessage and the caller need.
        student.grades = {};
        student.gradeFileText.clear();
        students.append(std::move(student));
    }
    // Nothing replaces the old report until every student is written. A StoreError thrown earlier
    // leaves the commit unreached.
    report.commit();
    return students;
}

// Rows follow one another in the text with no separator, and ends tells them apart. For example,
// the records (a, b, c) and (d, e, f) give the text "a b cd e f" and the ends [5, 10].
void readRows(const QString& classPath, Rows& rows) {
    RecordReader reader = RecordReader::inPieces(Paths::reportFile(classPath));
    // The rows hold the values of the file with a blank between them, about as much as the
    // file without its quotes and separators: room made once, not as the text grows.
    rows.text.reserve(reader.textSize());
    // The hint is given after the reserve, so it covers the buffer at its full size.
    LargePages::prefer(rows.text.data(), rows.text.capacity());
    while (!reader.atEnd()) {
        const qsizetype rowStart = rows.text.size();
        try {
            reader.appendUtf8(rows.text);
            rows.text += ' ';
            reader.appendUtf8(rows.text);
            rows.text += ' ';
            reader.appendUtf8(rows.text);
        } catch (const StoreError&) {
            // A row the reader fails within is cut back to where it began and no end is recorded
            // for it, so `rows` keeps only whole rows when the error goes on to the caller.
            rows.text.truncate(rowStart);
            throw;
        }
        rows.ends.append(rows.text.size());
    }
}
} // namespace ReportFile
