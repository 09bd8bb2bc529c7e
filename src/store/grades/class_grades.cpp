#include "class_grades.h"

#include "drives.h"
#include "roster.h"

namespace ClassGrades {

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
    if (!m_year || m_year->periods.isEmpty())
        return;
    WorkDates::Loaded dates = WorkDates::load(classPath);
    m_dates = std::move(dates.dates);
    m_datesFailure = std::move(dates.failure);
    m_assignment = GradingPeriods::assign(*m_year, m_dates, m_columns.descriptions());
    // A class without a policy has its periods' grades in points.
    const GradingPolicy::Policy counted = m_policy.value_or(GradingPolicy::Policy());
    m_periods.emplace(counted, m_columns.descriptions(), m_assignment,
                      GradingPeriods::finalParts(*m_year, counted, m_columns.descriptions()));
}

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

void Class::workOut(Student& student) const {
    student.result = {};
    student.marks.clear();
    student.periods.clear();
    student.components.clear();
    student.final = {};
    if ((!m_computation && !m_periods) || !student.open())
        return;
    const QHash<QString, GradingPolicy::Mark> marks =
        m_policy ? m_policy->marks.value(student.name) : QHash<QString, GradingPolicy::Mark>();
    const QList<GradingPolicy::Cell> counted = m_columns.countedCells(student.cells, marks);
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
        student.final = m_periods->finalOf(student.periods, student.components);
    }
}

void Class::setMark(const QString& student, int column, GradingPolicy::Mark mark) {
    if (m_policy)
        m_policy->setMark(student, m_columns.descriptions()[column], mark);
}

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
