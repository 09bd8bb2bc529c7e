// Reads arbitrary bytes as the spreadsheet of Import Grades and plans the import into a small
// class of its own: the layout and the suggested mapping, then the plan of that mapping and of
// one made from the input's bytes (any column to any master grade, new ones, the name columns
// anywhere). A crash, a sanitizer report or a plan that breaks what the import promises is a
// finding. Nothing is applied: the class stays as it was made.
#include "drive_root.h"
#include "grade_import.h"
#include "grading_policy.h"
#include "record_files.h"
#include "spreadsheet_file.h"
#include "store_error.h"
#include "student_sheet.h"

#include <QByteArray>
#include <QDir>
#include <QSet>
#include <cstddef>
#include <cstdint>

namespace {
// The class the import is planned into: a name written "Last, First" and one of accents, a grade
// that is no number and a mark of one cell, an excused cell, an extra-credit master grade.
struct FuzzClass {
    QString path;
    QStringList roster;
    QStringList masters;
};

void write(const QString& logicalPath, const QList<QList<Value>>& records) {
    RecordFiles::writeAll(logicalPath, records);
}

QList<QList<Value>> grades(const QList<std::pair<const char*, const char*>>& cells) {
    QList<QList<Value>> records;
    for (const auto& [description, grade] : cells)
        records.append(
            {Value::text(QString::fromUtf8(description)), Value::text(QString::fromUtf8(grade))});
    return records;
}

const FuzzClass& fuzzClass() {
    static const FuzzClass made = [] {
        FuzzClass fresh;
        fresh.path = fuzzDataRoot() + QStringLiteral("Math 7\\");
        if (!QDir().mkpath(Drives::hostPath(fresh.path)))
            __builtin_trap();
        fresh.roster = {QStringLiteral("Ann Lee"), QStringLiteral("Bo"), QStringLiteral("Lee, Cy"),
                        QStringLiteral("Zo\u00eb \u00d8rsted")};
        QList<QList<Value>> names;
        for (const QString& name : fresh.roster)
            names.append({Value::text(name)});
        write(Paths::studentsFile(fresh.path), names);
        QList<QList<Value>> masters;
        const QList<std::pair<const char*, int>> points = {
            {"Quiz 1", 10}, {"Test 1", 50}, {"Essay", 40}, {"Bonus", 5}};
        for (const auto& [description, possible] : points)
            masters.append({Value::text(QString::fromUtf8(description)), Value::number(possible)});
        write(Paths::masterGradesFile(fresh.path), masters);
        write(Paths::gradeFile(fresh.path, fresh.roster[0]),
              grades({{"Quiz 1", "7"}, {"Quiz 1", "1.5"}, {"Test 1", "45"}}));
        write(Paths::gradeFile(fresh.path, fresh.roster[1]), grades({{"Test 1", "abc"}}));
        write(Paths::gradeFile(fresh.path, fresh.roster[3]), grades({{"Essay", "31.5"}}));
        fresh.masters =
            StudentSheet::Columns(GradeBook::readMasterGrades(fresh.path)).descriptions();
        GradingPolicy::Policy policy;
        policy.mode = GradingPolicy::Mode::Weighted;
        policy.categories = {{QStringLiteral("Tests"), 60, 0}};
        policy.rules.insert(QStringLiteral("Bonus"), {QString(), true, false});
        policy.setMark(fresh.roster[0], QStringLiteral("Essay"), GradingPolicy::Mark::Excused);
        policy.setMark(fresh.roster[1], QStringLiteral("Test 1"), GradingPolicy::Mark::Missing);
        GradingPolicy::write(fresh.path, policy, fresh.roster, fresh.masters);
        return fresh;
    }();
    return made;
}

QString key(const QString& text) {
    return text.simplified().toCaseFolded();
}

// What every plan promises: changes only to students of the roster and to master grades that
// are there or made by it, each student once, unknown names each once and none of the roster,
// new master grades each once, of a storable description and points a master grade holds.
void checkPlan(const GradeImport::Plan& plan) {
    const FuzzClass& made = fuzzClass();
    QSet<QString> rosterKeys;
    for (const QString& name : made.roster)
        rosterKeys.insert(key(name));
    QSet<QString> descriptions(made.masters.cbegin(), made.masters.cend());
    QSet<QString> newKeys;
    for (const GradeImport::NewMaster& master : plan.newMasters) {
        if (master.description.isEmpty() || !RecordFiles::isStorableText(master.description) ||
            descriptions.contains(master.description) ||
            newKeys.contains(key(master.description)) || master.points < 0)
            __builtin_trap();
        newKeys.insert(key(master.description));
        descriptions.insert(master.description);
    }
    for (const GradeImport::Change& change : plan.changes) {
        if (!made.roster.contains(change.student) || !descriptions.contains(change.description))
            __builtin_trap();
        if (change.kind == GradeImport::Change::Kind::Marked && change.after != u"EX" &&
            change.after != u"MI")
            __builtin_trap();
    }
    QSet<QString> unknown;
    for (const QString& name : plan.unknownNames) {
        if (name.isEmpty() || unknown.contains(name) || rosterKeys.contains(key(name)))
            __builtin_trap();
        unknown.insert(name);
    }
    QSet<QString> students;
    qsizetype steps = 0;
    for (const GradeImport::StudentPart& part : plan.students) {
        if (!made.roster.contains(part.student) || students.contains(part.student) ||
            (part.grades.isEmpty() && part.marks.isEmpty()))
            __builtin_trap();
        students.insert(part.student);
        for (const GradeBook::GradeRecord& grade : part.grades)
            if (!descriptions.contains(grade.description))
                __builtin_trap();
        for (const GradingPolicy::MarkChange& mark : part.marks)
            if (mark.student != part.student || !descriptions.contains(mark.description))
                __builtin_trap();
        steps += part.grades.size() + part.marks.size();
    }
    // Every change shown is stored by a grade or a mark of its student.
    if (plan.changes.size() > steps)
        __builtin_trap();
    if (GradeImport::filesOf(made.path, plan).size() != 2 + plan.students.size())
        __builtin_trap();
}

// A mapping of any column to anything, its choices taken from the input's bytes in turn.
GradeImport::Mapping mappingFrom(const QByteArray& bytes, const GradeImport::Layout& layout) {
    const FuzzClass& made = fuzzClass();
    qsizetype at = 0;
    const auto next = [&]() -> int {
        return bytes.isEmpty() ? 0 : std::uint8_t(bytes[at++ % bytes.size()]);
    };
    const int columns = int(layout.headings.size());
    GradeImport::Mapping mapping;
    mapping.nameColumn = columns > 0 ? next() % columns : -1;
    mapping.form =
        next() % 2 ? GradeImport::NameForm::LastCommaFirst : GradeImport::NameForm::AsOnRoster;
    mapping.firstNameColumn = columns > 0 && next() % 3 == 0 ? next() % columns : -1;
    mapping.decimalComma = next() % 2;
    for (int column = 0; column < columns; ++column) {
        GradeImport::Target target;
        switch (next() % 3) {
        case 1:
            target = {GradeImport::Target::Kind::Master,
                      made.masters[next() % made.masters.size()]};
            break;
        case 2:
            target = {GradeImport::Target::Kind::NewMaster, layout.headings[column]};
            break;
        default:
            break;
        }
        mapping.targets.append(target);
    }
    return mapping;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzClass& made = fuzzClass();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QStringList> rows;
    try {
        rows = SpreadsheetFile::fromBytes(bytes).rows;
    } catch (const StoreError&) {
        return 0;
    }
    const GradeImport::Layout layout = GradeImport::layoutOf(rows);
    if (layout.headingRow >= rows.size() ||
        (layout.headingRow >= 0 && layout.headings.size() != rows[layout.headingRow].size()) ||
        (layout.headingRow < 0 && (!layout.headings.isEmpty() || layout.pointsRow >= 0)) ||
        (layout.pointsRow >= 0 && layout.pointsRow <= layout.headingRow))
        __builtin_trap();
    const GradeImport::Mapping suggested = GradeImport::suggested(rows, layout, made.masters);
    if (suggested.targets.size() != layout.headings.size() ||
        suggested.nameColumn >= int(layout.headings.size()) ||
        (suggested.nameColumn < 0) != layout.headings.isEmpty())
        __builtin_trap();
    for (const GradeImport::Mapping& mapping : {suggested, mappingFrom(bytes, layout)}) {
        try {
            checkPlan(GradeImport::plan(made.path, rows, layout, mapping));
        } catch (const StoreError&) {
            // The class's files are whole: reading them never fails.
            __builtin_trap();
        }
    }
    return 0;
}
