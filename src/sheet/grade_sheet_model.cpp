/*
 * Presents one class's grades as a Qt table model. load gathers the class through ClassGrades and
 * takes its students, period points and standards cells; each role is then worked out from these
 * on demand. The columns are the name, one per master description, an Other grades column when
 * needed, the overall figures, four per grading period, the exam and final figures, and the
 * standards levels; kind() tells which kind a column number is. setData stores nothing and only
 * emits gradeTyped. The code that stores a grade then calls reloadStudent, setMark, setComment or
 * setNeededFor, which refresh the changed cells or reset the model.
 */
#include "grade_sheet_model.h"

#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "numbers.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>

namespace {
// The records' texts are parts of the text of the file they were read from, which the next
// reading of the student lets go, while a text given out is kept (by the views, or by a reload
// comparing before and after): it is a string of its own.
QString ownCopy(QString text) {
    // detach() gives the string a buffer of its own when it shares one, so the text returned no
    // longer refers to the file's text.
    text.detach();
    return text;
}

} // namespace

// The group separator is left out, so that 1234.5 is written as "1234.5" and not, in an English
// locale, as "1,234.5".
QLocale sheetLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

GradeSheetModel::GradeSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The class is gathered before the reset begins. If gathering throws, beginResetModel has not been
// called and the model keeps showing what it had.
void GradeSheetModel::load(const QString& classPath) {
    ClassGrades::Class gathered(classPath);
    beginResetModel();
    m_class = std::move(gathered);
    // The aim is set on the class before its students are taken from it, as setNeededFor sets it
    // before working each student out again.
    aimAtNeededLetter();
    m_students = m_class.students(ClassGrades::Texts::PartsOfFile);
    m_hasOther = false;
    // The Other grades column exists when any student's last cell holds a record; cellTip lists as
    // other the records whose column is gradeColumns(), the index of that last cell.
    for (const Student& student : std::as_const(m_students))
        m_hasOther = m_hasOther || student.cells.last().records > 0;
    m_periodPoints.load(m_class);
    m_standardCells.load(m_class);
    endResetModel();
}

// Maps a grade column to the level columns of its work. A grade column is description index column
// - 1, and each index found is offset by firstStandardColumn(). For example, indexes {0, 2} with
// standards starting at column 20 give {20, 22}; any other kind of column gives none.
QList<int> GradeSheetModel::standardColumnsOf(int column) const {
    QList<int> columns;
    if (kind(column) != ColumnKind::Grade)
        return columns;
    for (int index : m_standardCells.columnsOf(column - 1))
        columns.append(firstStandardColumn() + index);
    return columns;
}

int GradeSheetModel::workColumnOf(int standardColumn) const {
    // The reverse mapping: a level column gives 1 + the description index of its work, and any
    // other column gives -1.
    return kind(standardColumn) == ColumnKind::StandardLevel
               ? 1 + m_standardCells.column(standardColumn - firstStandardColumn()).work
               : -1;
}

// Does no kind check. standardColumn must be a StandardLevel column and row a model row, or the
// lookups go out of range.
Standards::EvidenceKey GradeSheetModel::evidenceKey(int row, int standardColumn) const {
    const GradeSheetStandardCells::Column& column =
        m_standardCells.column(standardColumn - firstStandardColumn());
    return {m_students[row].name, column.description, column.code};
}

std::optional<int> GradeSheetModel::typedLevel(int row, int standardColumn) const {
    return kind(standardColumn) == ColumnKind::StandardLevel
               ? m_standardCells.typed(m_students[row], standardColumn - firstStandardColumn())
               : std::nullopt;
}

QStringList GradeSheetModel::scaleLetters() const {
    QStringList letters;
    for (const GradingPolicy::LetterRow& row : m_class.letters())
        letters.append(row.letter);
    return letters;
}

// Called whenever the class or the letter changes, so the class's aim and m_neededLetter stay in
// step.
void GradeSheetModel::aimAtNeededLetter() {
    // The clock is asked only once a letter is chosen.
    const QDate today = m_neededLetter.isEmpty() ? QDate() : Services::clock().now().date();
    // Off, or a letter the class's scale no longer has, aims at nothing.
    if (!m_class.aimAtLetter(m_neededLetter, today))
        m_neededLetter.clear();
}

// The whole model is reset because the Needed for column appears, disappears or changes caption
// when the letter changes.
void GradeSheetModel::setNeededFor(const QString& letter) {
    beginResetModel();
    m_neededLetter = letter;
    aimAtNeededLetter();
    // Each student is worked out again under the new aim, so their needed scores follow it.
    for (Student& student : m_students)
        m_class.workOut(student);
    endResetModel();
}

// Dereferences the class's policy, so it may only be asked for a dropped cell, which a policy
// makes. When several categories share the name, the last one's dropLowest counts; when none
// matches, the tip says 0.
QString GradeSheetModel::droppedTip(int column) const {
    const GradingPolicy::Policy& policy = *m_class.policy();
    const QString category = policy.ruleOf(description(column)).category;
    int drops = 0;
    for (const GradingPolicy::Category& each : policy.categories) {
        if (each.name == category)
            drops = each.dropLowest;
    }
    return QStringLiteral("Dropped: the category \"%1\" drops up to %2 of a student's grades, "
                          "those whose removal leaves the highest grade.")
        .arg(category)
        .arg(drops);
}

// Does nothing without a policy or outside the grade columns. Otherwise the mark is stored and the
// student is read again, so the cell and every figure it feeds are refreshed.
void GradeSheetModel::setMark(int row, int column, GradingPolicy::Mark mark) {
    if (!hasPolicy() || kind(column) != ColumnKind::Grade)
        return;
    m_class.setMark(m_students[row].name, column - 1, mark);
    reloadStudent(row);
}

QString GradeSheetModel::comment(int row, int column) const {
    if (kind(column) != ColumnKind::Grade)
        return {};
    return m_class.comment(m_students[row].name, column - 1);
}

// Only the comment and tooltip roles are announced, because a comment changes neither the shown
// text nor any figure.
void GradeSheetModel::setComment(int row, int column, const QString& comment) {
    if (kind(column) != ColumnKind::Grade)
        return;
    m_class.setComment(m_students[row].name, column - 1, comment);
    emit dataChanged(index(row, column), index(row, column), {CommentRole, Qt::ToolTipRole});
}

QString GradeSheetModel::policySummary() const {
    return m_class.policySummary();
}

GradingPolicy::Mark GradeSheetModel::mark(int row, int column) const {
    return kind(column) == ColumnKind::Grade ? m_students[row].markIn(column - 1)
                                             : GradingPolicy::Mark::None;
}

bool GradeSheetModel::dropped(int row, int column) const {
    const QList<bool>& dropped = m_students[row].result.dropped;
    // The dropped list can be shorter than the grade columns, so a cell beyond it counts as not
    // dropped.
    return kind(column) == ColumnKind::Grade && column - 1 < dropped.size() && dropped[column - 1];
}

// Grade columns are one place to the right of their description, so column 3 reads points()[2].
std::optional<double> GradeSheetModel::points(int column) const {
    return kind(column) == ColumnKind::Grade ? m_class.columns().points()[column - 1]
                                             : std::nullopt;
}

bool GradeSheetModel::isExtraCredit(int column) const {
    return hasPolicy() && kind(column) == ColumnKind::Grade &&
           m_class.policy()->ruleOf(description(column)).extraCredit;
}

std::optional<double> GradeSheetModel::policyGrade(int row) const {
    return m_students[row].result.grade;
}

// Without `written` the student's grade file is read again; with it, the grades already written
// are taken as they are, with no second reading. A row out of range is ignored.
void GradeSheetModel::reloadStudent(int row, std::optional<GradeBook::StudentGrades> written) {
    if (row < 0 || row >= m_students.size())
        return;
    // Every cell's text is kept from before, so that only the cells whose text changed are
    // announced afterwards.
    const int columns = columnCount();
    QStringList before;
    before.reserve(columns);
    for (int column = 0; column < columns; ++column)
        before.append(text(row, column));
    if (written)
        m_class.takeGrades(m_students[row], std::move(*written));
    else
        m_class.reread(m_students[row], ClassGrades::Texts::PartsOfFile);
    // Every student is checked, because the Other grades column depends on all of them, not only
    // on the row that changed.
    bool hasOther = false;
    for (const Student& each : m_students)
        hasOther = hasOther || each.cells.last().records > 0;
    // When the Other column appears or disappears, every later column number shifts, so the whole
    // model is reset instead of announcing cells.
    if (hasOther != m_hasOther) {
        beginResetModel();
        m_hasOther = hasOther;
        endResetModel();
        return;
    }
    // Only the cells that changed, each run of them once: the statistics under a column are
    // worked out again only when one of its cells changed.
    for (int column = 0; column < columns;) {
        // For example, with changes in columns 1, 2 and 4 of six, dataChanged is emitted for 1 to
        // 2 and then for 4 to 4.
        if (text(row, column) == before[column]) {
            ++column;
            continue;
        }
        const int first = column;
        while (column < columns && text(row, column) != before[column])
            ++column;
        emit dataChanged(index(row, first), index(row, column - 1));
    }
}

int GradeSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_students.size());
}

int GradeSheetModel::columnCount(const QModelIndex& parent) const {
    // The standards columns come last, so the column count is where they begin plus their number.
    return parent.isValid() ? 0 : firstStandardColumn() + m_standardCells.count();
}

// The order of the tests matters. Grade columns are 1 to gradeColumns(), then the Other column,
// then anything from firstStandardColumn() on; only the rest are split into the overall, exam and
// period columns.
GradeSheetModel::ColumnKind GradeSheetModel::kind(int column) const {
    if (column == 0)
        return ColumnKind::Name;
    if (column <= gradeColumns())
        return ColumnKind::Grade;
    if (m_hasOther && column == firstOtherColumn())
        return ColumnKind::Other;
    if (column >= firstStandardColumn())
        return ColumnKind::StandardLevel;
    if (column < firstPeriodColumn()) {
        // Needed for takes the column just before the first period column, and only while a letter
        // is aimed at.
        if (!m_neededLetter.isEmpty() && column == firstPeriodColumn() - 1)
            return ColumnKind::NeededFor;
        static constexpr ColumnKind after[] = {ColumnKind::Total, ColumnKind::Percent,
                                               ColumnKind::PolicyGrade, ColumnKind::Letter};
        // The overall columns are counted from totalColumn(); the index is clamped to 0 to 3, so a
        // column past them reads as Letter.
        return after[qBound(0, column - totalColumn(), 3)];
    }
    const int exam = column - firstExamColumn();
    // After the exams come one FinalGrade column, and every column beyond it is FinalLetter.
    if (exam >= 0)
        return exam < examCount()    ? ColumnKind::ExamGrade
               : exam == examCount() ? ColumnKind::FinalGrade
                                     : ColumnKind::FinalLetter;
    const int offset = column - firstPeriodColumn();
    static constexpr ColumnKind period[] = {ColumnKind::PeriodTotal, ColumnKind::PeriodPercent,
                                            ColumnKind::PeriodGrade, ColumnKind::PeriodLetter};
    // Period columns come in fours. For example, offset 6 is the third column of the second group:
    // PeriodGrade of period 1.
    return period[offset % 4];
}

bool GradeSheetModel::isLetter(int column) const {
    const ColumnKind columnKind = kind(column);
    return columnKind == ColumnKind::Letter || columnKind == ColumnKind::PeriodLetter ||
           columnKind == ColumnKind::FinalLetter;
}

bool GradeSheetModel::isPercent(int column) const {
    switch (kind(column)) {
    case ColumnKind::Percent:
    case ColumnKind::PolicyGrade:
    case ColumnKind::PeriodPercent:
    case ColumnKind::PeriodGrade:
    case ColumnKind::ExamGrade:
    case ColumnKind::FinalGrade:
        return true;
    default:
        return false;
    }
}

int GradeSheetModel::periodOf(int column) const {
    switch (kind(column)) {
    case ColumnKind::Grade: {
        // An exam counted on its own belongs to no period's work.
        const QList<int>& periodOf = m_class.assignment().periodOf;
        // A grade column beyond the assignment list, or an exam counted on its own, belongs to no
        // period and gives -1.
        const bool own = m_class.periods() && m_class.periods()->countsOnItsOwn(column - 1);
        return column - 1 < periodOf.size() && !own ? periodOf[column - 1] : -1;
    }
    case ColumnKind::PeriodTotal:
    case ColumnKind::PeriodPercent:
    case ColumnKind::PeriodGrade:
    case ColumnKind::PeriodLetter:
        // Uses the same groups of four as kind(); offset 6 gives period 1.
        return (column - firstPeriodColumn()) / 4;
    default:
        return -1;
    }
}

const GradingPolicy::Result& GradeSheetModel::examOf(const Student& student, int column) const {
    // A student whose files are not read has no results at all.
    static const GradingPolicy::Result none;
    const int exam = column - firstExamColumn();
    // A student with fewer components than exam columns gets the static empty result, so the
    // exam's cells read as no grade.
    return exam < student.components.size() ? student.components[exam] : none;
}

bool GradeSheetModel::keptDiffers(int row, int column) const {
    const ColumnKind columnKind = kind(column);
    // Only a period grade or period letter can differ from what was kept; every other column
    // answers false.
    return (columnKind == ColumnKind::PeriodGrade || columnKind == ColumnKind::PeriodLetter) &&
           m_students[row].keptDiffers(periodOf(column));
}

QString GradeSheetModel::description(int column) const {
    return kind(column) == ColumnKind::Grade ? m_class.columns().descriptions()[column - 1]
                                             : QString();
}

QString GradeSheetModel::studentName(int row) const {
    return m_students[row].name;
}

QString GradeSheetModel::gradeFile(int row) const {
    return Paths::gradeFile(classPath(), m_students[row].name);
}

QString GradeSheetModel::nameProblem(int row) const {
    return m_students[row].problem;
}

const GradeBook::StudentGrades& GradeSheetModel::grades(int row) const {
    return m_students[row].grades;
}

bool GradeSheetModel::hasGradedWork(int row) const {
    return m_class.hasGradedWork(m_students[row]);
}

// A student with no graded work has no percent at all, not 0. Otherwise the class's ratio is
// scaled, so 0.85 gives 85.
std::optional<double> GradeSheetModel::percent(int row) const {
    if (!hasGradedWork(row))
        return std::nullopt;
    const auto quotient = m_class.ratio(m_students[row]);
    return quotient ? std::optional<double>(*quotient * 100.0) : std::nullopt;
}

std::optional<double> GradeSheetModel::number(int row, int column) const {
    const Student& student = m_students[row];
    switch (kind(column)) {
    case ColumnKind::Name:
        return std::nullopt;
    case ColumnKind::Grade:
        // Only a graded cell gives a number; EX, MI and an empty cell give none, so they stay out
        // of the figures that read numbers.
        return student.stateIn(column - 1) == ClassGrades::CellState::Graded
                   ? student.cells[column - 1].value
                   : std::nullopt;
    case ColumnKind::Other:
        return student.cells.last().value;
    case ColumnKind::PolicyGrade:
        return student.result.grade;
    case ColumnKind::Letter:
        return std::nullopt;
    case ColumnKind::NeededFor:
        return student.needed && student.needed->outcome == NeededScore::Outcome::Needed
                   ? std::optional<double>(student.needed->percent)
                   : std::nullopt;
    case ColumnKind::Total: {
        // The total is a qint32, widened to double like every other figure.
        const std::optional<qint32> total = student.total();
        return total ? std::optional<double>(*total) : std::nullopt;
    }
    case ColumnKind::Percent:
        return percent(row);
    case ColumnKind::PeriodTotal:
        return m_periodPoints.total(student, periodOf(column));
    case ColumnKind::PeriodPercent:
        return m_periodPoints.percent(student, periodOf(column));
    case ColumnKind::PeriodGrade:
        return student.periodGrade(periodOf(column)).grade;
    case ColumnKind::ExamGrade:
        return examOf(student, column).grade;
    case ColumnKind::FinalGrade:
        return student.final.grade;
    case ColumnKind::PeriodLetter:
    case ColumnKind::FinalLetter:
    // A level is no figure of the sheet's: its statistics are the Standards view's.
    case ColumnKind::StandardLevel:
        return std::nullopt;
    }
    return std::nullopt;
}

QString GradeSheetModel::text(int row, int column) const {
    const Student& student = m_students[row];
    switch (kind(column)) {
    case ColumnKind::Name:
        return student.name;
    case ColumnKind::Grade:
        switch (student.stateIn(column - 1)) {
        case ClassGrades::CellState::Excused:
            return QStringLiteral("EX");
        case ClassGrades::CellState::Missing:
            return QStringLiteral("MI");
        default:
            return ownCopy(StudentSheet::shownText(student.grades, student.cells[column - 1]));
        }
    case ColumnKind::Other:
        return ownCopy(StudentSheet::shownText(student.grades, student.cells.last()));
    case ColumnKind::PolicyGrade:
        return ClassGrades::gradeText(student.result.grade, student.result.notKnown);
    case ColumnKind::Letter:
        return student.result.letter;
    case ColumnKind::NeededFor:
        return student.needed ? NeededScore::shownText(*student.needed) : QString();
    case ColumnKind::Total:
    case ColumnKind::PeriodTotal: {
        // Total and PeriodTotal share a formatting path: a total that cannot be worked out shows
        // GradeBook's not-known mark and not an empty cell.
        const auto total = number(row, column);
        return total ? Formats::number(*total) : GradeBook::notKnownMark();
    }
    case ColumnKind::Percent:
        // A student with no graded work shows an empty Percent cell, while a PeriodPercent cell
        // with no value shows the not-known mark.
        if (!hasGradedWork(row))
            return {};
        [[fallthrough]];
    case ColumnKind::PeriodPercent: {
        const auto quotient = number(row, column);
        // The value is stored as 85 for 85%, and Formats::percent is given the fraction, here
        // 0.85.
        return quotient ? Formats::percent(*quotient / 100.0) : GradeBook::notKnownMark();
    }
    case ColumnKind::PeriodGrade: {
        const ClassGrades::PeriodGrade given = student.periodGrade(periodOf(column));
        return ClassGrades::gradeText(given.grade, given.notKnown);
    }
    case ColumnKind::PeriodLetter:
        return student.periodGrade(periodOf(column)).letter;
    case ColumnKind::ExamGrade: {
        const GradingPolicy::Result& exam = examOf(student, column);
        return ClassGrades::gradeText(exam.grade, exam.notKnown);
    }
    case ColumnKind::FinalGrade:
        return ClassGrades::gradeText(student.final.grade, student.final.notKnown);
    case ColumnKind::FinalLetter:
        return student.final.letter;
    case ColumnKind::StandardLevel:
        return m_standardCells.text(student, column - firstStandardColumn());
    }
    return {};
}

bool GradeSheetModel::hasStatistics(int column) const {
    const ColumnKind columnKind = kind(column);
    return columnKind != ColumnKind::Name && columnKind != ColumnKind::NeededFor &&
           columnKind != ColumnKind::StandardLevel && !isLetter(column);
}

QString GradeSheetModel::caption(int column) const {
    switch (kind(column)) {
    case ColumnKind::Name:
        return QStringLiteral("Name");
    case ColumnKind::Grade:
        return description(column);
    case ColumnKind::Other:
        return QStringLiteral("Other grades");
    case ColumnKind::Total:
        return QStringLiteral("Total");
    case ColumnKind::Percent:
        return QStringLiteral("Percent");
    case ColumnKind::PolicyGrade:
        return QStringLiteral("Grade %");
    case ColumnKind::Letter:
        return QStringLiteral("Letter");
    case ColumnKind::NeededFor:
        return QStringLiteral("Needed for ") + m_neededLetter;
    case ColumnKind::PeriodTotal:
        return periodName(periodOf(column)) + QStringLiteral(" Total");
    case ColumnKind::PeriodPercent:
        return periodName(periodOf(column)) + QStringLiteral(" Percent");
    case ColumnKind::PeriodGrade:
        return periodName(periodOf(column)) + QStringLiteral(" Grade %");
    case ColumnKind::PeriodLetter:
        return periodName(periodOf(column)) + QStringLiteral(" Letter");
    case ColumnKind::ExamGrade:
        return m_class.columns()
                   .descriptions()[m_class.periods()->componentColumn(column - firstExamColumn())] +
               QStringLiteral(" Grade %");
    case ColumnKind::FinalGrade:
        return QStringLiteral("Final Grade %");
    case ColumnKind::FinalLetter:
        return QStringLiteral("Final Letter");
    case ColumnKind::StandardLevel:
        return m_standardCells.column(column - firstStandardColumn()).code;
    }
    return {};
}

QString GradeSheetModel::pointsText(int column) const {
    switch (kind(column)) {
    case ColumnKind::Grade: {
        const auto points = m_class.columns().points()[column - 1];
        return points ? Formats::number(*points) : GradeBook::notKnownMark();
    }
    case ColumnKind::Total:
        return GradeBook::totalText(totalPossible());
    case ColumnKind::PeriodTotal: {
        const std::optional<double>& possible = m_periodPoints.possible(periodOf(column));
        return possible ? Formats::number(*possible) : GradeBook::notKnownMark();
    }
    default:
        return {};
    }
}

QVariant GradeSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    const ColumnKind columnKind = kind(column);
    // Level columns hand every role to the standards cells, so none of the roles below apply to
    // them.
    if (columnKind == ColumnKind::StandardLevel)
        return m_standardCells.data(m_students[row], column - firstStandardColumn(), role);
    const auto number = this->number(row, column);
    const QString shown = text(row, column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return shown;
    // Names sort as text and cells with a number sort by the number. Other text sorts as text, and
    // an empty cell gives a null variant.
    case SortRole:
        if (columnKind == ColumnKind::Name)
            return shown;
        if (number)
            return *number;
        return shown.isEmpty() ? QVariant() : QVariant(shown);
    case IsTextRole:
        // True for names and for cells that show text but have no number, such as letters or an
        // unreadable grade.
        return columnKind == ColumnKind::Name || (!number && !shown.isEmpty());
    case Qt::FontRole:
        if (dropped(row, column)) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return columnKind == ColumnKind::Name ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                              : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Unreadable red is tested first, so it wins over the amber of a period grade that differs
        // from what was kept.
        if (isUnreadable(row, column))
            return QBrush(QColor(255, 220, 220));
        // Amber, apart from the unreadable red; its text is black whatever the palette.
        if (keptDiffers(row, column))
            return QBrush(QColor(255, 236, 179));
        return {};
    case Qt::ForegroundRole:
        return keptDiffers(row, column) ? QVariant(QBrush(Qt::black)) : QVariant();
    case Qt::AccessibleDescriptionRole:
        return keptDiffers(row, column) ? QVariant(cellTip(row, column)) : QVariant();
    case CommentRole:
        return comment(row, column);
    case Qt::ToolTipRole: {
        const QString tip = cellTip(row, column);
        const QString said = comment(row, column);
        // The comment is added after the tip on a line of its own; for example, a missed cell
        // commented "late" shows "Missing: counts as 0 until a grade is typed." and then "Comment:
        // late".
        if (said.isEmpty())
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        return (tip.isEmpty() ? QString() : tip + QLatin1Char('\n')) + QStringLiteral("Comment: ") +
               said;
    }
    default:
        return {};
    }
}

// A cell counts as unreadable when it shows text but gives no number and holds no mark. Names,
// Needed for, letters and levels never count.
bool GradeSheetModel::isUnreadable(int row, int column) const {
    // A mark is the teacher's word, not a grade that could not be read; "Reached" is no figure.
    const ColumnKind columnKind = kind(column);
    return columnKind != ColumnKind::Name && columnKind != ColumnKind::NeededFor &&
           columnKind != ColumnKind::StandardLevel && !isLetter(column) && !number(row, column) &&
           !text(row, column).isEmpty() && mark(row, column) == GradingPolicy::Mark::None;
}

// The tips are tried in a fixed order and the first that applies is returned. A student whose
// files are not read always shows that problem, in any column.
QString GradeSheetModel::cellTip(int row, int column) const {
    const Student& student = m_students[row];
    const QString shown = text(row, column);
    if (!student.problem.isEmpty())
        return student.problem;
    const ClassGrades::CellState state = kind(column) == ColumnKind::Grade
                                             ? student.stateIn(column - 1)
                                             : ClassGrades::CellState::Empty;
    if (state == ClassGrades::CellState::Excused)
        return QStringLiteral("Excused: this assignment does not count for %1.").arg(student.name);
    if (state == ClassGrades::CellState::Missing)
        return QStringLiteral("Missing: counts as 0 until a grade is typed.");
    if (dropped(row, column))
        return droppedTip(column);
    if (keptDiffers(row, column))
        return m_class.keptNote(student, periodOf(column));
    if (kind(column) == ColumnKind::NeededFor && student.needed &&
        student.needed->outcome != NeededScore::Outcome::NoWorkLeft)
        return QStringLiteral("Scored on each of the %1 points still to come.")
            .arg(Formats::number(student.needed->remainingPoints));
    if (isUnreadable(row, column))
        return student.grades.problems.join(QStringLiteral("; "));
    if (kind(column) == ColumnKind::Other && !shown.isEmpty()) {
        QStringList others;
        for (const GradeBook::GradeRecord& record : student.grades.records) {
            // Records that fall into the last cell, index gradeColumns(), are listed one per line
            // as "description: grade".
            if (m_class.columns().columnOf(record.description) == gradeColumns())
                others.append(record.description + QStringLiteral(": ") +
                              record.grade.toText().trimmed());
        }
        return others.join(QLatin1Char('\n'));
    }
    return {};
}

QVariant GradeSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The rows are headed by the students, so that a screen reader moving through the grades
    // says whose they are; the header itself is not shown, the name column is.
    if (orientation == Qt::Vertical) {
        // The vertical header gives each row's student name for the display role only, and nothing
        // for rows out of range.
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return text(section, 0);
        return {};
    }
    // The standards columns give their header roles from the standards cells, not from caption or
    // pointsText.
    if (section >= firstStandardColumn() && section < columnCount())
        return m_standardCells.headerData(section - firstStandardColumn(), role);
    if (role == Qt::DisplayRole) {
        const QString points = pointsText(section);
        // Each display header has two lines: for example "Quiz 1" over "(10)", or the caption with
        // an empty second line when the column has no points.
        return points.isEmpty()
                   ? caption(section) + QLatin1Char('\n')
                   : caption(section) + QStringLiteral("\n(") + points + QLatin1Char(')');
    }
    if (role == Qt::ToolTipRole && kind(section) == ColumnKind::Grade) {
        const QDate due = datesOf(section).due;
        return due.isValid() ? QVariant(QStringLiteral("Due ") + Formats::shortDate(due))
                             : QVariant();
    }
    if (role == Qt::ToolTipRole && kind(section) == ColumnKind::Total &&
        !m_class.master().problem.isEmpty())
        return QStringLiteral("The points possible could not be added up: %1.")
            .arg(m_class.master().problem);
    return {};
}

// An invalid index is treated as the name column, so it is never editable and no student is looked
// up for it.
Qt::ItemFlags GradeSheetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const ColumnKind columnKind = index.isValid() ? kind(index.column()) : ColumnKind::Name;
    // The student is looked up only for grade and level columns; a student whose files are not
    // read cannot be edited at all.
    if ((columnKind == ColumnKind::Grade || columnKind == ColumnKind::StandardLevel) &&
        m_students[index.row()].problem.isEmpty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GradeSheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString typed = value.toString();
    // Putting back the text the cell already shows does nothing, so leaving a cell unchanged
    // stores nothing.
    if (typed == data(index, Qt::EditRole).toString())
        return false;
    // Returns false even after emitting: the model itself has not changed. The cell changes only
    // when whatever stores the grade in answer to gradeTyped reloads the student.
    emit gradeTyped(index.row(), index.column(), typed);
    return false;
}
