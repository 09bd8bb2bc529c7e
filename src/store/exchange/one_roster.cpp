/*
 * Builds a class's OneRoster CSV set and zips it. build() first refuses a set that would be wrong:
 * missing school or term settings, or any failure reading the class, its policy, comments, year,
 * dates or student details. It then fills a Tables object one file at a time, each row added by
 * column name. Orgs, sessions, course, class and categories come first, then line items, then each
 * student's user, enrollment and results. Tables::files() turns the rows into CSV bytes in
 * tables() order, and zipOf() packs those bytes into the zip.
 */
#include "one_roster.h"

#include "class_grades.h"
#include "formats.h"
#include "names.h"
#include "period_points.h"
#include "store_error.h"
#include "student_details.h"
#include "zip_archive.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <initializer_list>

namespace OneRoster {

namespace {
// Splits on commas alone, with no trimming, so the column lists below must carry no spaces.
QStringList columns(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(','));
}

// The rows of the set's files, each field put under its column by name, so that no field can
// land in another's place.
class Tables {
public:
    // The row has one empty field per column of the file, and only the named columns are filled.
    // Every name given must be one of that file's columns, which the assert checks in debug
    // builds. A column named twice keeps the later value.
    void add(const QString& file, std::initializer_list<std::pair<const char*, QString>> fields) {
        const QStringList& heads = headsOf(file);
        QStringList row(heads.size());
        for (const auto& [column, value] : fields) {
            const qsizetype at = heads.indexOf(QString::fromLatin1(column));
            Q_ASSERT(at >= 0);
            row[at] = value;
        }
        m_rows[file].append(row);
    }
    // Goes by tables() rather than the stored rows, so every file of the binding is written in
    // that order. A file that got no rows still has its header line.
    QList<std::pair<QString, QByteArray>> files() const {
        QList<std::pair<QString, QByteArray>> files;
        for (const auto& [file, heads] : tables()) {
            QByteArray bytes = line(heads, heads);
            for (const QStringList& row : m_rows.value(file))
                bytes += line(row, heads);
            files.append({file, bytes});
        }
        return files;
    }

private:
    // A linear search over the fixed list; add() is only ever called with file names that tables()
    // holds.
    static const QStringList& headsOf(const QString& file) {
        for (const auto& table : tables()) {
            if (table.first == file)
                return table.second;
        }
        Q_UNREACHABLE();
    }
    // A record in UTF-8 with its CR LF, each field quoted where it must be. The texts the
    // teacher typed (names, titles, comments, the school's student IDs) are guarded as every CSV
    // of the program guards them, since these files are opened in spreadsheets too; the
    // program's identifiers, dates and numbers, which a program reads, are left as they are.
    static QByteArray line(const QStringList& fields, const QStringList& heads) {
        // The column names whose fields get the spreadsheet guard of Formats::csvField. Any other
        // column is written with that guard off.
        static const QStringList typed = {
            QStringLiteral("name"),       QStringLiteral("title"),      QStringLiteral("givenName"),
            QStringLiteral("familyName"), QStringLiteral("identifier"), QStringLiteral("comment")};
        QStringList quoted;
        quoted.reserve(fields.size());
        // fields and heads have the same length, because add() sizes each row from heads. The
        // header line passes heads as both, so its typed column names go through the same guard.
        for (qsizetype i = 0; i < fields.size(); ++i)
            quoted.append(Formats::csvField(fields[i], typed.contains(heads[i])));
        return quoted.join(QLatin1Char(',')).toUtf8() + QByteArrayLiteral("\r\n");
    }

    // The rows of each file, keyed by file name, in the order add() was called.
    QHash<QString, QList<QStringList>> m_rows;
};

// The ISO form the binding uses for every date column.
QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// An identifier made from two kept ones, so that it is the same at every export without being
// kept itself: a student's enrollment in the class, a student's result of a line item.
QString derivedId(const QString& from, const QString& of) {
    // A name-based (version 5) UUID, with `from` as the namespace and `of` as the name, so the
    // same pair always gives the same id. For example, derivedId(classId, userId) is a student's
    // enrollment, unchanged on every export while both kept ids stay the same.
    return QUuid::createUuidV5(QUuid::fromString(from), of).toString(QUuid::WithoutBraces);
}

// ZipArchive::pack is given a callback that turns a failing step and its error code into the
// StoreError for a failed zip.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& files, const QDateTime& now) {
    return ZipArchive::pack(files, now, [](const QString& step, int code) {
        return StoreError(PathFileAccess,
                          QStringLiteral("The OneRoster files could not be put into a zip (%1, "
                                         "error %2).")
                              .arg(step)
                              .arg(code));
    });
}
} // namespace

// Built once on first use. The column order of each list is the header and the field order of that
// file's CSV.
const QList<std::pair<QString, QStringList>>& tables() {
    static const QList<std::pair<QString, QStringList>> all = {
        {QStringLiteral("manifest.csv"), columns("propertyName,value")},
        {QStringLiteral("orgs.csv"),
         columns("sourcedId,status,dateLastModified,name,type,identifier,parentSourcedId")},
        {QStringLiteral("academicSessions.csv"),
         columns("sourcedId,status,dateLastModified,title,type,startDate,endDate,"
                 "parentSourcedId,schoolYear")},
        {QStringLiteral("courses.csv"),
         columns("sourcedId,status,dateLastModified,schoolYearSourcedId,title,courseCode,grades,"
                 "orgSourcedId,subjects,subjectCodes")},
        {QStringLiteral("classes.csv"),
         columns("sourcedId,status,dateLastModified,title,grades,courseSourcedId,classCode,"
                 "classType,location,schoolSourcedId,termSourcedIds,subjects,subjectCodes,"
                 "periods")},
        {QStringLiteral("users.csv"),
         columns("sourcedId,status,dateLastModified,enabledUser,orgSourcedIds,role,username,"
                 "userIds,givenName,familyName,middleName,identifier,email,sms,phone,"
                 "agentSourcedIds,grades,password")},
        {QStringLiteral("enrollments.csv"),
         columns("sourcedId,status,dateLastModified,classSourcedId,schoolSourcedId,"
                 "userSourcedId,role,primary,beginDate,endDate")},
        {QStringLiteral("categories.csv"), columns("sourcedId,status,dateLastModified,title")},
        {QStringLiteral("lineItems.csv"),
         columns("sourcedId,status,dateLastModified,title,description,assignDate,dueDate,"
                 "classSourcedId,categorySourcedId,gradingPeriodSourcedId,resultValueMin,"
                 "resultValueMax")},
        {QStringLiteral("results.csv"),
         columns("sourcedId,status,dateLastModified,lineItemSourcedId,studentSourcedId,"
                 "scoreStatus,score,scoreDate,comment")},
    };
    return all;
}

// The order matters: checks, then reading, then extending the ids, then the rows, then the bytes
// and the zip.
Exported build(const QString& classPath, const QString& className,
               const OneRosterSettings::Settings& settings, const QDateTime& now,
               std::optional<int> period) {
    // Checked before the class is read, so an unsaved setting costs no file access.
    if (settings.schoolId.isEmpty() || settings.termId.isEmpty())
        throw StoreError(InvalidValue,
                         QStringLiteral("The school and the term must be saved before the "
                                        "OneRoster export."));
    Exported exported;
    const ClassGrades::Class gathered(classPath);
    // A policy or comments that cannot be read would send the grades without their marks, or
    // drop the comments a system has from an earlier export.
    if (gathered.policyFailure())
        throw *gathered.policyFailure();
    if (gathered.commentsFailure())
        throw *gathered.commentsFailure();
    // Nor are work and grading periods sent out of place.
    if (gathered.yearFailure())
        throw *gathered.yearFailure();
    if (gathered.datesFailure())
        throw *gathered.datesFailure();
    // Nor students without the IDs the system knows them by.
    const StudentDetails::Loaded details = StudentDetails::load(classPath);
    if (details.failure)
        throw *details.failure;
    // The sheet column indices whose work this set carries, for the chosen period or for all, as
    // PeriodPoints decides. Every per-column loop below runs over these alone.
    const QList<int> work = PeriodPoints::workOf(gathered, period);
    QStringList roster = gathered.roster();
    // A name listed twice would otherwise give two users and enrollments with the same ids.
    roster.removeDuplicates();
    const StudentSheet::Columns& sheetColumns = gathered.columns();
    const std::optional<GradingPolicy::Policy>& policy = gathered.policy();

    // The category of each description: one the policy names, else Other.
    const QString other = GradingPolicy::otherCategoryName();
    QStringList categories;
    if (policy) {
        for (const GradingPolicy::Category& category : policy->categories)
            categories.append(category.name);
    }
    // categoryOf runs parallel to the sheet's descriptions: index i is the category of column i.
    QStringList categoryOf;
    for (const QString& description : sheetColumns.descriptions()) {
        const QString category = policy ? policy->ruleOf(description).category : QString();
        categoryOf.append(categories.contains(category) ? category : other);
    }
    // For example, a policy with Tests and Homework, and a description whose rule names Quizzes,
    // gives the categories Tests, Homework and Other. With no policy the list is Other alone.
    if (categoryOf.contains(other) || categories.isEmpty())
        categories.append(other);

    // Extending gives ids to any student, description or category not yet kept, so ids from
    // earlier exports are reused.
    OneRosterIds::Ids ids =
        OneRosterIds::extend(classPath, roster, sheetColumns.descriptions(), categories);
    const QString classId = ids.idOf(OneRosterIds::Kind::Class);
    const QString courseId = ids.idOf(OneRosterIds::Kind::Course);
    const QString& schoolId = settings.schoolId;
    const QString& termId = settings.termId;

    Tables tables;
    const auto manifest = [&tables](const char* property, const QString& value) {
        tables.add(QStringLiteral("manifest.csv"),
                   {{"propertyName", QString::fromLatin1(property)}, {"value", value}});
    };
    const QString bulk = QStringLiteral("bulk");
    const QString absent = QStringLiteral("absent");
    // Files marked bulk are written in full. Files marked absent are not part of the set.
    manifest("manifest.version", QStringLiteral("1.0"));
    manifest("oneroster.version", QStringLiteral("1.1"));
    manifest("file.academicSessions", bulk);
    manifest("file.categories", bulk);
    manifest("file.classes", bulk);
    manifest("file.classResources", absent);
    manifest("file.courses", bulk);
    manifest("file.courseResources", absent);
    manifest("file.demographics", absent);
    manifest("file.enrollments", bulk);
    manifest("file.lineItems", bulk);
    manifest("file.orgs", bulk);
    manifest("file.resources", absent);
    manifest("file.results", bulk);
    manifest("file.users", bulk);
    manifest("source.systemName", QStringLiteral("Tallivox"));
    manifest("source.systemCode", QStringLiteral("tallivox"));

    tables.add(QStringLiteral("orgs.csv"), {{"sourcedId", schoolId},
                                            {"name", settings.schoolName},
                                            {"type", QStringLiteral("school")}});
    tables.add(QStringLiteral("academicSessions.csv"),
               {{"sourcedId", termId},
                {"title", settings.termName},
                {"type", QStringLiteral("term")},
                {"startDate", dateText(settings.termStart)},
                {"endDate", dateText(settings.termEnd)},
                // A school year is named by the calendar year it ends in.
                {"schoolYear", QString::number(settings.termEnd.year())}});
    // With a school year: the year, and its grading periods within it, named as the school
    // names them; a period keeps its identifier while it keeps its name.
    QStringList periodIds;
    // The year runs from the earliest first day to the latest last day of its periods. Its title
    // is "first year-last year", and it is named by its last year.
    if (const std::optional<SchoolYear::Year>& year = gathered.year();
        year && !year->periods.isEmpty()) {
        QDate first = year->periods.first().first;
        QDate last = year->periods.first().last;
        for (const SchoolYear::Period& period : year->periods) {
            first = qMin(first, period.first);
            last = qMax(last, period.last);
        }
        const QString schoolYear = QString::number(last.year());
        // Derived from the school's id and the year, so the same school year gets the same id on
        // every export without being kept.
        const QString yearId = derivedId(schoolId, QStringLiteral("school year ") + schoolYear);
        tables.add(QStringLiteral("academicSessions.csv"),
                   {{"sourcedId", yearId},
                    {"title", QStringLiteral("%1-%2").arg(first.year()).arg(last.year())},
                    {"type", QStringLiteral("schoolYear")},
                    {"startDate", dateText(first)},
                    {"endDate", dateText(last)},
                    {"schoolYear", schoolYear}});
        for (const SchoolYear::Period& period : year->periods) {
            // periodIds runs parallel to year->periods, so the indices periodOf[i] and *period
            // pick out a period's id directly.
            periodIds.append(derivedId(yearId, QStringLiteral("grading period ") + period.name));
            tables.add(QStringLiteral("academicSessions.csv"),
                       {{"sourcedId", periodIds.last()},
                        {"title", period.name},
                        {"type", QStringLiteral("gradingPeriod")},
                        {"startDate", dateText(period.first)},
                        {"endDate", dateText(period.last)},
                        {"parentSourcedId", yearId},
                        {"schoolYear", schoolYear}});
        }
    }
    tables.add(QStringLiteral("courses.csv"),
               {{"sourcedId", courseId}, {"title", className}, {"orgSourcedId", schoolId}});
    tables.add(QStringLiteral("classes.csv"), {{"sourcedId", classId},
                                               {"title", className},
                                               {"courseSourcedId", courseId},
                                               {"classType", QStringLiteral("scheduled")},
                                               {"schoolSourcedId", schoolId},
                                               {"termSourcedIds", termId}});
    for (const QString& category : std::as_const(categories))
        tables.add(
            QStringLiteral("categories.csv"),
            {{"sourcedId", ids.idOf(OneRosterIds::Kind::Category, category)}, {"title", category}});

    // A line item needs its highest score; a description whose points are no number has none.
    QList<QString> lineItemOf(sheetColumns.count());
    for (int i : work) {
        const QString& description = sheetColumns.descriptions()[i];
        const std::optional<double> points = sheetColumns.points()[i];
        if (!points) {
            exported.leftOut.append(
                QStringLiteral("\"%1\" and its grades: its points possible are no number.")
                    .arg(description));
            continue;
        }
        lineItemOf[i] = ids.idOf(OneRosterIds::Kind::Description, description);
        // Work without dates has the term's span, which the binding requires.
        const WorkDates::Dates dates = gathered.dates().value(description);
        // Fills a missing date so that the assign date never comes after the due date. With only a
        // due date, the item is assigned on the earlier of the due date and the term's start. With
        // only an assign date, it is due on the later of that date and the term's end. With
        // neither, the item spans the term.
        const QDate assigned = dates.assigned.isValid() ? dates.assigned
                               : dates.due.isValid()    ? qMin(dates.due, settings.termStart)
                                                        : settings.termStart;
        const QDate due = dates.due.isValid()        ? dates.due
                          : dates.assigned.isValid() ? qMax(dates.assigned, settings.termEnd)
                                                     : settings.termEnd;
        tables.add(QStringLiteral("lineItems.csv"),
                   {{"sourcedId", lineItemOf[i]},
                    {"title", description},
                    {"assignDate", dateText(assigned)},
                    {"dueDate", dateText(due)},
                    {"classSourcedId", classId},
                    {"categorySourcedId", ids.idOf(OneRosterIds::Kind::Category, categoryOf[i])},
                    {"gradingPeriodSourcedId",
                     periodIds.isEmpty() ? termId : periodIds[gathered.assignment().periodOf[i]]},
                    {"resultValueMin", QStringLiteral("0")},
                    {"resultValueMax", Formats::plainNumber(*points)}});
    }

    // A period's set carries the period's grade too, in percent, as a line item of its own in
    // the period: for a closed period the grade kept when it closed, as the report card gives it.
    QString periodGradeItem;
    // Reads gathered.year() and periodIds at *period, so a chosen period needs a year whose
    // periods list holds that index.
    if (period) {
        const SchoolYear::Period& chosen = gathered.year()->periods[*period];
        // Derived from the class's id, so the class has one such category, and it stays the same
        // on every export.
        const QString category = derivedId(classId, QStringLiteral("grading period grades"));
        periodGradeItem = derivedId(periodIds[*period], QStringLiteral("grade in ") + classId);
        tables.add(QStringLiteral("categories.csv"),
                   {{"sourcedId", category}, {"title", QStringLiteral("Grading period grade")}});
        tables.add(QStringLiteral("lineItems.csv"),
                   {{"sourcedId", periodGradeItem},
                    {"title", chosen.name + QStringLiteral(" Grade")},
                    {"assignDate", dateText(chosen.first)},
                    {"dueDate", dateText(chosen.last)},
                    {"classSourcedId", classId},
                    {"categorySourcedId", category},
                    {"gradingPeriodSourcedId", periodIds[*period]},
                    {"resultValueMin", QStringLiteral("0")},
                    {"resultValueMax", QStringLiteral("100")}});
    }

    // Every result of this export carries today's date as its score date.
    const QString scoreDate = dateText(now.date());
    for (const QString& name : std::as_const(roster)) {
        const QString userId = ids.idOf(OneRosterIds::Kind::Student, name);
        // For a one-word name, given is empty and family holds the word, so both name columns
        // carry it.
        const Names::PersonName split = Names::splitName(name);
        tables.add(QStringLiteral("users.csv"),
                   {{"sourcedId", userId},
                    {"enabledUser", QStringLiteral("true")},
                    {"orgSourcedIds", schoolId},
                    {"role", QStringLiteral("student")},
                    {"username", userId},
                    // A name of one word is given as both names, which the binding requires.
                    {"givenName", split.given.isEmpty() ? split.family : split.given},
                    {"familyName", split.family},
                    // The school's own ID of the student, which the system matches on.
                    {"identifier", details.details.value(name).studentId}});
        // Derived from the class and the user, so a student's enrollment keeps its id from one
        // export to the next.
        tables.add(QStringLiteral("enrollments.csv"), {{"sourcedId", derivedId(classId, userId)},
                                                       {"classSourcedId", classId},
                                                       {"schoolSourcedId", schoolId},
                                                       {"userSourcedId", userId},
                                                       {"role", QStringLiteral("student")}});

        // A student whose grades cannot be opened still gets a user and an enrollment. Only the
        // results are left out, with the reason.
        const ClassGrades::Student student = gathered.student(name);
        if (!student.open()) {
            exported.leftOut.append(
                QStringLiteral("The grades of %1: %2").arg(name, student.problem));
            continue;
        }
        for (int i : work) {
            if (lineItemOf[i].isEmpty())
                continue;
            const QString& description = sheetColumns.descriptions()[i];
            const StudentSheet::Cell& cell = student.cells[i];
            QString status;
            // The binding requires a score also where there is none to give.
            QString score = QStringLiteral("0");
            switch (student.stateIn(i)) {
            case ClassGrades::CellState::Excused:
                status = QStringLiteral("exempt");
                break;
            // An empty cell writes no result row. This continue moves on to the next column of
            // work, not out of the switch.
            case ClassGrades::CellState::Empty:
                continue;
            case ClassGrades::CellState::Missing:
                status = QStringLiteral("not submitted");
                break;
            case ClassGrades::CellState::Graded:
                status = QStringLiteral("fully graded");
                score = Formats::plainNumber(*cell.value);
                break;
            case ClassGrades::CellState::Unreadable:
                exported.leftOut.append(
                    QStringLiteral("The grade \"%1\" of %2 for \"%3\": it is "
                                   "no number.")
                        .arg(StudentSheet::shownText(student.grades, cell), name, description));
                continue;
            }
            // Derived from the line item and the user, so each student has one result per item and
            // it keeps its id.
            tables.add(QStringLiteral("results.csv"),
                       {{"sourcedId", derivedId(lineItemOf[i], userId)},
                        {"lineItemSourcedId", lineItemOf[i]},
                        {"studentSourcedId", userId},
                        {"scoreStatus", status},
                        {"score", score},
                        {"scoreDate", scoreDate},
                        {"comment", gathered.comment(name, i)}});
        }
        // Only a set for one period carries the period-grade line item.
        if (periodGradeItem.isEmpty())
            continue;
        // A grade that cannot be worked out is reported to the teacher. A student with no grade
        // and nothing unknown gets no row.
        const ClassGrades::PeriodGrade grade = student.periodGrade(*period);
        if (grade.notKnown)
            exported.leftOut.append(QStringLiteral("The %1 grade of %2: it cannot be worked out.")
                                        .arg(gathered.year()->periods[*period].name, name));
        else if (grade.grade)
            tables.add(QStringLiteral("results.csv"),
                       {{"sourcedId", derivedId(periodGradeItem, userId)},
                        {"lineItemSourcedId", periodGradeItem},
                        {"studentSourcedId", userId},
                        {"scoreStatus", QStringLiteral("fully graded")},
                        {"score", Formats::plainNumber(GradingPolicy::rounded(*grade.grade))},
                        {"scoreDate", scoreDate}});
    }
    // Serialized only once every row is in, since files() reads each file's rows at that moment.
    exported.files = tables.files();
    exported.zip = zipOf(exported.files, now);
    return exported;
}

// The date in ISO form, after the class's name.
QString defaultFileName(const QString& className, const QDate& date) {
    return className + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" OneRoster.zip");
}

} // namespace OneRoster
