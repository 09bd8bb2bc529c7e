/*
 * Lays out the sheet's standard-level columns and answers for their cells. load flattens the
 * gathered class's alignments into a list of columns, one per aligned standard code the settings
 * know, and records which columns belong to each work. It must run before any other call, since
 * every index points into that list. Each cell finds the student's evidence under the column's
 * standard whose description matches the column's work. data renders that evidence for each role,
 * setting a level the grade gives in italics and the placeholder colour.
 */
#include "grade_sheet_standard_cells.h"

#include "formats.h"
#include "grade_sheet_model.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

// Everything is cleared first, so a class without standards keeps no columns from the one loaded
// before.
void GradeSheetStandardCells::load(const ClassGrades::Class& gathered) {
    m_columns.clear();
    m_ofWork.clear();
    m_levels.clear();
    if (!gathered.standards())
        return;
    const Standards::Settings& settings = gathered.standards()->settings();
    m_levels = settings.levels;
    QHash<QString, int> standardOf;
    // The map turns a code into its place among the standards. An aligned code that is not among
    // them gets no column. Of two standards with one code, the later one's place wins.
    for (int standard = 0; standard < settings.standards.size(); ++standard)
        standardOf.insert(settings.standards[standard].code, standard);
    const QStringList& descriptions = gathered.columns().descriptions();
    for (int work = 0; work < descriptions.size(); ++work) {
        for (const QString& code : settings.alignments.value(descriptions[work])) {
            const auto standard = standardOf.constFind(code);
            if (standard == standardOf.cend())
                continue;
            // The column's index is its position before the append.
            m_ofWork[work].append(int(m_columns.size()));
            m_columns.append({work, descriptions[work], code, *standard,
                              settings.standards[*standard].description});
        }
    }
}

const Standards::Evidence* GradeSheetStandardCells::evidenceOf(const ClassGrades::Student& student,
                                                               int index) const {
    const Column& column = m_columns[index];
    // A student whose standards list is shorter than this standard's place has no evidence for it.
    // Of several pieces with the same description, the first is used.
    if (column.standard >= student.standards.size())
        return nullptr;
    for (const Standards::Evidence& piece : student.standards[column.standard].evidence) {
        if (piece.description == column.description)
            return &piece;
    }
    return nullptr;
}

std::optional<int> GradeSheetStandardCells::typed(const ClassGrades::Student& student,
                                                  int index) const {
    const Standards::Evidence* piece = evidenceOf(student, index);
    // Evidence the grade gives yields no typed level, even though its cell shows a level.
    return piece && piece->typed ? std::optional<int>(int(piece->level)) : std::nullopt;
}

QString GradeSheetStandardCells::text(const ClassGrades::Student& student, int index) const {
    const Standards::Evidence* piece = evidenceOf(student, index);
    return piece ? Formats::number(piece->level) : QString();
}

QString GradeSheetStandardCells::origin(const ClassGrades::Student& student, int index,
                                        const Standards::Evidence& piece) const {
    if (piece.typed)
        return QStringLiteral("typed");
    const int work = m_columns[index].work;
    // The MI origin needs the work's cell to exist for the student and to be marked Missing; any
    // other untyped piece comes from the grade.
    if (work < student.cells.size() && student.stateIn(work) == ClassGrades::CellState::Missing)
        return QStringLiteral("from the mark MI (missing)");
    return QStringLiteral("from the grade");
}

QString GradeSheetStandardCells::heading(int index) const {
    return QStringLiteral("%1: %2").arg(m_columns[index].description, m_columns[index].code);
}

QVariant GradeSheetStandardCells::data(const ClassGrades::Student& student, int index,
                                       int role) const {
    const Standards::Evidence* piece = evidenceOf(student, index);
    QString said;
    if (piece) {
        QString word;
        // The word comes from the last level equal to the piece's whole level, and stays empty
        // when no level matches.
        for (const Standards::Level& level : m_levels) {
            if (level.level == int(piece->level))
                word = level.word;
        }
        said = QStringLiteral("%1 %2, %3")
                   .arg(Formats::number(piece->level), word, origin(student, index, *piece));
    }
    switch (role) {
    case Qt::DisplayRole:
        return text(student, index);
    case Qt::EditRole: {
        // Only a typed level is the teacher's to change; one the grade gives is typed afresh.
        const std::optional<int> level = typed(student, index);
        return level ? QString::number(*level) : QString();
    }
    case GradeSheetModel::SortRole:
        return piece ? QVariant(piece->level) : QVariant();
    case GradeSheetModel::IsTextRole:
        return false;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A level the grade gives is told apart from a typed one at a glance: grey and slanted.
    case Qt::FontRole:
        if (piece && !piece->typed) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        return piece && !piece->typed
                   ? QVariant(QBrush(QPalette().color(QPalette::PlaceholderText)))
                   : QVariant();
    case Qt::ToolTipRole:
        // A student's problem takes the tooltip ahead of the level's description.
        if (!student.problem.isEmpty())
            return student.problem;
        return piece ? QVariant(said) : QVariant();
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2, %3: %4")
            .arg(student.name, m_columns[index].description, m_columns[index].code,
                 piece ? said : QStringLiteral("no level"));
    default:
        return {};
    }
}

QVariant GradeSheetStandardCells::headerData(int index, int role) const {
    const Column& column = m_columns[index];
    switch (role) {
    case Qt::DisplayRole:
        // The trailing newline gives the heading a second, empty line.
        return column.code + QLatin1Char('\n');
    case Qt::ToolTipRole:
        return QStringLiteral("%1, %2").arg(heading(index), column.title);
    case Qt::AccessibleTextRole:
        return heading(index);
    default:
        return {};
    }
}
