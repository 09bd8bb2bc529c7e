/*
 * Gathers a class's shared data once in the constructor and works out every student's figures from
 * it. The constructor reads the roster, master grades, policy, comments, school year and
 * standards, and keeps any read failure beside an empty value. It reads the work dates, the period
 * computation and the kept grades only when a year with periods or the standards need them.
 * student() reads one grade file into cells, and workOut then runs the policy, period and final
 * grades, the standards levels (after the marks), the standards mark and the needed score.
 * takeGrades, reread and the setters refresh what is shown without reading the class again.
 */
#include "class_grades.h"

#include "drives.h"
#include "formats.h"
#include "roster.h"
#include "standards_mark.h"

#include <algorithm>

namespace ClassGrades {

// notKnown wins over any grade. Otherwise the grade is rounded by the policy and divided by 100,
// because Formats::percent takes a fraction; no grade gives "".
QString gradeText(std::optional<double> grade, bool notKnown) {
    if (notKnown)
        return GradeBook::notKnownMark();
    return grade ? Formats::percent(GradingPolicy::rounded(*grade) / 100.0) : QString();
}

// A kept grade comes before the live result, and it is never notKnown. A period outside both lists
// gives an empty, unkept PeriodGrade.
PeriodGrade Student::periodGrade(int period) const {
    if (period >= 0 && period < kept.size() && kept[period])
        return {kept[period]->grade, false, kept[period]->letter, true};
    if (period < 0 || period >= periods.size())
        return {};
    const GradingPolicy::Result& live = periods[period];
    return {live.grade, live.notKnown, live.letter, false};
}

// Both sides are compared as their shown text, so a live grade that differs from the kept one only
// beyond the shown decimals does not count as a change.
bool Student::keptDiffers(int period) const {
    if (period < 0 || period >= kept.size() || period >= periods.size() || !kept[period])
        return false;
    const GradingPolicy::Result& live = periods[period];
    // As shown: the grade was kept rounded to what the sheet shows.
    return gradeText(live.grade, live.notKnown) != gradeText(kept[period]->grade) ||
           live.letter != kept[period]->letter;
}

// The initializers depend on the order the members are declared in: m_sharing is built from
// m_roster and m_columns from m_master, and each of these comes after the member it uses.
Class::Class(const QString& classPath)
    : m_classPath(classPath), m_roster(Roster::names(classPath)), m_sharing(m_roster),
      m_master(GradeBook::readMasterGrades(classPath)), m_columns(m_master) {
    GradingPolicy::Loaded policy = GradingPolicy::read(classPath);
    m_policy = std::move(policy.policy);
    m_policyFailure = std::move(policy.failure);
    if (m_policy)
        m_computation.emplace(*m_policy, m_columns.descriptions());
    CellComments::Loaded comments = CellComments::read(classPath);
    m_comments = std::move(comments.comments);
    m_commentsFailure = std::move(comments.failure);
    SchoolYear::Loaded year = SchoolYear::load();
    m_year = std::move(year.year);
    m_yearFailure = std::move(year.failure);
    const bool periods = m_year && !m_year->periods.isEmpty();
    Standards::Loaded standards = Standards::load(classPath);
    m_standardsFailure = std::move(standards.failure);
    // With neither periods nor standards, the work dates are never read, and datesFailure stays
    // empty.
    if (!periods && !standards.settings)
        return;
    WorkDates::Loaded dates = WorkDates::load(classPath);
    m_datesFailure = std::move(dates.failure);
    // Evidence goes by due date with or without a school year; the rest of the class's figures
    // look at the dates only within one.
    if (standards.settings)
        m_standards.emplace(std::move(*standards.settings), m_columns, dates.dates);
    // The dates are kept only when the year has periods. With standards alone they are passed to
    // the levels but dates() stays empty.
    if (!periods)
        return;
    m_dates = std::move(dates.dates);
    m_assignment = GradingPeriods::assign(*m_year, m_dates, m_columns.descriptions());
    // A class without a policy has its periods' grades in points.
    const GradingPolicy::Policy counted = m_policy.value_or(GradingPolicy::Policy());
    m_periods.emplace(counted, m_columns.descriptions(), m_assignment,
                      GradingPeriods::finalParts(*m_year, counted, m_columns.descriptions()));
    // readKept dereferences m_year, so it may only run after the periods check above.
    readKept();
}

// Kept grades are loaded only when some period is closed. If they fail to load, m_kept stays empty
// and workOutGrades treats every period as live.
void Class::readKept() {
    const bool anyClosed =
        std::any_of(m_year->periods.cbegin(), m_year->periods.cend(),
                    [](const SchoolYear::Period& period) { return period.closed; });
    if (!anyClosed)
        return;
    ClosedPeriods::Loaded kept = ClosedPeriods::load(m_classPath);
    m_keptFailure = std::move(kept.failure);
    if (m_keptFailure)
        return;
    // There is one entry for each period, in the year's order, and an open period's entry stays an
    // empty hash.
    m_kept.resize(m_year->periods.size());
    for (qsizetype period = 0; period < m_year->periods.size(); ++period) {
        // Grades kept under the name of a period that is open again are not its grades.
        if (m_year->periods[period].closed)
            m_kept[period] = kept.grades.value(m_year->periods[period].name);
    }
}

// Only the master descriptions' cells are looked at, capped by the cell count, so the trailing
// cell of grades with no master description never counts.
bool Class::hasGradedWork(const Student& student) const {
    if (!student.open())
        return true;
    const int work = m_columns.count();
    return std::any_of(student.cells.cbegin(),
                       student.cells.cbegin() + qMin(work, int(student.cells.size())),
                       [](const StudentSheet::Cell& cell) { return cell.records > 0; });
}

// `column` must index a master description. The early return skips that lookup when the class has
// no comments at all.
QString Class::comment(const QString& student, int column) const {
    if (m_comments.isEmpty())
        return {};
    return m_comments.value(student).value(m_columns.descriptions()[column]);
}

QString Class::policySummary() const {
    return m_policy ? QStringLiteral("Grading policy: ") +
                          GradingPolicy::summary(*m_policy, m_columns.descriptions())
                    : QString();
}

// Expects a school year and a period index within student.periods, as it indexes both without
// checks.
QString Class::keptNote(const Student& student, int period) const {
    const auto both = [](std::optional<double> grade, bool notKnown, const QString& letter) {
        // Trimming drops the joining space when either part is empty: no grade with letter "B"
        // gives "B", and nothing on either side gives "no grade".
        const QString said = (gradeText(grade, notKnown) + QLatin1Char(' ') + letter).trimmed();
        return said.isEmpty() ? QStringLiteral("no grade") : said;
    };
    const PeriodGrade kept = student.periodGrade(period);
    const GradingPolicy::Result& now = student.periods[period];
    return QStringLiteral("Kept when %1 was closed: %2. Worked out now: %3.")
        .arg(m_year->periods[period].name, both(kept.grade, false, kept.letter),
             both(now.grade, now.notKnown, now.letter));
}

Student Class::student(const QString& name, Texts texts, qsizetype expectedRecords) const {
    Student student;
    student.name = name;
    // A student whose files cannot be opened (among them two students whose files would be one
    // file) is neither read nor written.
    student.problem = GradeBook::studentFiles(name, m_sharing).problem;
    if (student.open()) {
        const QString file = Paths::gradeFile(m_classPath, name);
        student.grades = texts == Texts::PartsOfFile
                             ? GradeBook::readSharedStudentGrades(file, expectedRecords)
                             : GradeBook::readStudentGrades(file);
    }
    student.cells = m_columns.cellsOf(student.grades);
    workOut(student);
    return student;
}

QList<Student> Class::students(Texts texts) const {
    QList<Student> students;
    students.reserve(m_roster.size());
    // Every grade file lies in the class folder, which is checked once for them all.
    const Drives::ListingScope oneFolder;
    // Each student's shared read is sized by the previous student's record count. The first
    // student starts from 0.
    qsizetype lastRecords = 0;
    for (const QString& name : m_roster) {
        students.append(student(name, texts, lastRecords));
        lastRecords = students.constLast().grades.records.size();
    }
    return students;
}

void Class::reread(Student& student, Texts texts) const {
    student = this->student(student.name, texts);
}

void Class::takeGrades(Student& student, GradeBook::StudentGrades&& grades) const {
    student.grades = std::move(grades);
    student.cells = m_columns.cellsOf(student.grades);
    workOut(student);
}

// Each step reads what the one before it left: levels use student.marks, markByStandards uses the
// levels, and needed is skipped when the class grades by standards.
void Class::workOut(Student& student) const {
    workOutGrades(student);
    // The marks the policy lays over the cells are worked out first: evidence follows them.
    student.standards.clear();
    if (m_standards)
        student.standards = m_standards->levelsOf(
            student.name, student.open() ? student.cells : QList<StudentSheet::Cell>(),
            student.marks);
    markByStandards(student);
    // Cleared first, so a student worked out after the target is removed, or one whose files are
    // closed, carries no leftover figure.
    student.needed.reset();
    if (m_neededTarget && student.open() && !gradesByStandards())
        student.needed = neededOf(student);
}

void Class::setNeededTarget(std::optional<double> target, const QDate& today) {
    m_neededTarget = target;
    m_today = today;
    // The points computation is built at most once, and only for a class without a policy
    // computation. This ensures neededOf always has one of the two when a target is set.
    if (target && !m_computation && !m_pointsComputation) {
        GradingPolicy::Policy points;
        points.ungradedCountsZero = true;
        m_pointsComputation.emplace(points, m_columns.descriptions());
    }
}

QList<GradingPolicy::LetterRow> Class::letters() const {
    return m_policy ? m_policy->letters : GradingPolicy::defaultLetterScale();
}

std::optional<GradingPolicy::LetterRow> Class::aimAtLetter(const QString& letter,
                                                           const QDate& today) {
    for (const GradingPolicy::LetterRow& row : letters()) {
        // The standards check sits inside the loop, so a class grading by standards, or an empty
        // letter, falls through to clearing the target.
        if (!letter.isEmpty() && row.letter == letter && !gradesByStandards()) {
            setNeededTarget(row.minimum, today);
            return row;
        }
    }
    setNeededTarget(std::nullopt, today);
    return std::nullopt;
}

NeededScore::Needed Class::neededOf(const Student& student) const {
    const QHash<QString, GradingPolicy::Mark> marks =
        m_policy ? m_policy->marks.value(student.name) : QHash<QString, GradingPolicy::Mark>();
    const QList<GradingPolicy::Cell> counted = m_columns.countedCells(student.cells, marks);
    QList<int> remaining = NeededScore::remainingWork(counted);
    if (m_periods) {
        const int current = m_year->periodOf(m_today);
        const QStringList& descriptions = m_columns.descriptions();
        // A column stays only if it belongs to today's period, is not counted on its own in the
        // final, and is not already past due. For example, with today in period 1, work of period
        // 1 due tomorrow or with no due date stays, while work due yesterday is removed.
        remaining.removeIf([&](int column) {
            const QDate due = m_dates.value(descriptions[column]).due;
            return m_assignment.periodOf.value(column) != current ||
                   m_periods->countsOnItsOwn(column) || (due.isValid() && due < m_today);
        });
    }
    return NeededScore::neededFor(m_computation ? *m_computation : *m_pointsComputation, counted,
                                  remaining, *m_neededTarget);
}

// Every figure is reset first, so a closed student, or a class with neither a policy nor periods,
// shows empty results instead of stale ones.
void Class::workOutGrades(Student& student) const {
    student.result = {};
    student.marks.clear();
    student.periods.clear();
    student.components.clear();
    student.final = {};
    student.kept.clear();
    if ((!m_computation && !m_periods) || !student.open())
        return;
    const QHash<QString, GradingPolicy::Mark> marks =
        m_policy ? m_policy->marks.value(student.name) : QHash<QString, GradingPolicy::Mark>();
    const QList<GradingPolicy::Cell> counted = m_columns.countedCells(student.cells, marks);
    // Marks are filled only when the policy has any for this student. This matches markIn, which
    // treats an empty list as no mark on every column.
    if (!marks.isEmpty()) {
        student.marks.reserve(m_columns.count());
        for (const GradingPolicy::Cell& cell : counted)
            student.marks.append(cell.mark);
    }
    if (m_computation)
        student.result = m_computation->of(counted);
    if (m_periods) {
        student.periods = m_periods->periodResults(counted);
        student.components = m_periods->componentResults(counted);
        if (m_kept.isEmpty()) {
            student.final = m_periods->finalOf(student.periods, student.components);
            return;
        }
        // A report card's final agrees with the period grades it shows: kept where kept.
        QList<GradingPolicy::Result> given = student.periods;
        student.kept.reserve(m_kept.size());
        for (qsizetype period = 0; period < m_kept.size(); ++period) {
            const auto found = m_kept[period].constFind(student.name);
            student.kept.append(found == m_kept[period].cend()
                                    ? std::nullopt
                                    : std::optional<ClosedPeriods::StoredGrade>(*found));
            // Guards against a kept list that is longer than the live period results.
            if (student.kept.last() && period < given.size()) {
                given[period] = {};
                given[period].grade = student.kept.last()->grade;
                given[period].letter = student.kept.last()->letter;
            }
        }
        student.final = m_periods->finalOf(given, student.components);
    }
}

// Overwrites the grades workOutGrades gave with marks made from the levels; a missing mark leaves
// no grade, not "n/a".
void Class::markByStandards(Student& student) const {
    if (!gradesByStandards() || !student.open())
        return;
    const Standards::Settings& settings = m_standards->settings();
    const auto take = [&](const QList<Standards::StudentLevel>& levels,
                          GradingPolicy::Result& result) {
        const std::optional<StandardsMark::Mark> mark = StandardsMark::markOf(levels, settings);
        result.notKnown = false;
        result.grade = mark ? std::optional<double>(mark->percent) : std::nullopt;
        result.letter = mark ? mark->letter : QString();
    };
    take(student.standards, student.result);
    if (!m_periods)
        return;
    // Each period's levels are worked out again from that period's columns alone, so a period's
    // mark reflects only its own evidence.
    for (qsizetype period = 0; period < student.periods.size(); ++period)
        take(m_standards->levelsOf(student.name, student.cells, student.marks,
                                   &m_periods->columnsOf(int(period))),
             student.periods[period]);
    // The year's mark is of all its evidence, as a standard's level is: no work counts apart.
    student.components.clear();
    student.final = {student.result.grade, false, student.result.letter};
}

// Does nothing without a policy and does not work students out again; the caller has to call
// workOut for the new mark to show.
void Class::setMark(const QString& student, int column, GradingPolicy::Mark mark) {
    if (m_policy)
        m_policy->setMark(student, m_columns.descriptions()[column], mark);
}

void Class::setTypedLevel(const Standards::EvidenceKey& key, std::optional<int> level) {
    if (m_standards)
        m_standards->setTyped(key, level);
}

// An empty comment removes the stored one, and an emptied student entry is left in the hash.
void Class::setComment(const QString& student, int column, const QString& comment) {
    const QString& description = m_columns.descriptions()[column];
    if (comment.isEmpty()) {
        auto of = m_comments.find(student);
        if (of != m_comments.end())
            of->remove(description);
    } else {
        m_comments[student].insert(description, comment);
    }
}

} // namespace ClassGrades
