/*
 * Imports grades from a table read from a delimited file into a class. layoutOf() finds the
 * heading row and the row of points possible. suggested() proposes the name column and the master
 * grade each other column fills, and mappableColumns() narrows the columns offered. plan()
 * compares every row with the roster and each student's stored grades and marks, listing changes
 * and refusals without writing anything. apply() writes a plan: new master grades and their
 * categories first, then student grade files, then the EX and MI marks of students written.
 * filesOf() names the files apply() may write.
 */
#include "grade_import.h"

#include "closed_periods.h"
#include "data_folder.h"
#include "drives.h"
#include "formats.h"
#include "names.h"
#include "numbers.h"
#include "record_files.h"
#include "roster.h"
#include "store_error.h"
#include "student_sheet.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
QString fieldOf(const QStringList& row, int column) {
    // Columns out of range, including -1 for one not mapped, give an empty field, so short rows
    // read as blanks.
    return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
}

// How names and headings are matched: case and the blanks around them do not count.
QString key(const QString& text) {
    // Example: "  Points   Possible " and "POINTS POSSIBLE" both give "points possible".
    return text.simplified().toCaseFolded();
}

// The headings of columns that are worked out from the grades, never grades themselves.
bool isWorkedOut(const QString& heading) {
    static const QSet<QString> headings = {QStringLiteral("id"),
                                           QStringLiteral("sis user id"),
                                           QStringLiteral("sis login id"),
                                           QStringLiteral("section"),
                                           QStringLiteral("other grades"),
                                           QStringLiteral("total"),
                                           QStringLiteral("percent"),
                                           QStringLiteral("grade %"),
                                           QStringLiteral("letter"),
                                           QStringLiteral("current score"),
                                           QStringLiteral("final score"),
                                           QStringLiteral("current grade"),
                                           QStringLiteral("final grade"),
                                           QStringLiteral("unposted current score"),
                                           QStringLiteral("unposted final score")};
    // Headings go through key(), so "Final Score" and "FINAL  SCORE" both count as worked out.
    return headings.contains(key(heading));
}

QString studentName(const QStringList& row, const GradeImport::Mapping& mapping) {
    const QString name = fieldOf(row, mapping.nameColumn);
    // With a first-name column, the two fields are joined as "first last"; the trim drops the
    // space when either field is empty.
    if (mapping.firstNameColumn >= 0) {
        const QString first = fieldOf(row, mapping.firstNameColumn);
        return (first + QLatin1Char(' ') + name).trimmed();
    }
    if (mapping.form == GradeImport::NameForm::LastCommaFirst) {
        // Example: "Lee, Ann" gives "Ann Lee"; a name without a comma is kept as written.
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        if (comma >= 0)
            return (name.mid(comma + 1).trimmed() + QLatin1Char(' ') + name.left(comma).trimmed())
                .trimmed();
    }
    return name;
}

// "12,5" as "12.5" where the file writes a decimal comma.
QString gradeText(const QString& field, bool decimalComma) {
    // Only an optional sign, optional digits, one comma and digits match: "12,5" gives "12.5" and
    // ",5" gives ".5", while "1,234.5" is left as it is.
    static const QRegularExpression commaNumber(QStringLiteral("^[-+]?\\d*,\\d+$"));
    if (decimalComma && commaNumber.match(field).hasMatch())
        return QString(field).replace(QLatin1Char(','), QLatin1Char('.'));
    return field;
}

bool isGradeOrMark(const QString& field, bool decimalComma) {
    // EX and MI in any case count as marks; any other field must parse as a number, its decimal
    // comma turned into a point first only when the file uses one.
    if (field.compare(u"EX", Qt::CaseInsensitive) == 0 ||
        field.compare(u"MI", Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    if (!field.isEmpty())
        Numbers::parseNumber(field.contains(u',') ? gradeText(field, decimalComma) : field,
                             &isNumber);
    return isNumber;
}

QString markText(GradingPolicy::Mark mark) {
    // Mark::None gives an empty text, which plan() never shows; there the stored grade is used
    // instead.
    return mark == GradingPolicy::Mark::Excused   ? QStringLiteral("EX")
           : mark == GradingPolicy::Mark::Missing ? QStringLiteral("MI")
                                                  : QString();
}
} // namespace

namespace GradeImport {

Layout layoutOf(const QList<QStringList>& rows) {
    Layout layout;
    for (int row = 0; row < rows.size(); ++row) {
        int fields = 0;
        for (const QString& field : rows[row])
            fields += field.trimmed().isEmpty() ? 0 : 1;
        // The heading row is the first with two or more non-blank fields, so a one-field title row
        // above it is passed over. The points row is looked for only below it, and the search
        // stops at the first found. Example: ["Report"], ["Student","Quiz 1","Total"], ["Points
        // Possible","10",""] give headingRow 1 and pointsRow 2.
        if (layout.headingRow < 0 && fields >= 2) {
            layout.headingRow = row;
            for (const QString& heading : rows[row])
                layout.headings.append(heading.trimmed());
        } else if (layout.headingRow >= 0 &&
                   std::any_of(rows[row].cbegin(), rows[row].cend(), [](const QString& field) {
                       return key(field) == QStringLiteral("points possible");
                   })) {
            // Found in whichever column holds the names, as the mapping may choose any.
            layout.pointsRow = row;
            break;
        }
    }
    return layout;
}

Mapping suggested(const QList<QStringList>& rows, const Layout& layout,
                  const QStringList& masterDescriptions) {
    Mapping mapping;
    const int columns = int(layout.headings.size());
    // The first heading that is "student", "name" or "student name" in key form is the name
    // column; failing that, column 0.
    for (int column = 0; column < columns && mapping.nameColumn < 0; ++column) {
        const QString heading = key(layout.headings[column]);
        if (heading == QStringLiteral("student") || heading == QStringLiteral("name") ||
            heading == QStringLiteral("student name"))
            mapping.nameColumn = column;
    }
    if (mapping.nameColumn < 0 && columns > 0)
        mapping.nameColumn = 0;
    int names = 0;
    int withComma = 0;
    for (int row = layout.headingRow + 1; row < rows.size(); ++row) {
        const QString name = fieldOf(rows[row], mapping.nameColumn);
        if (row == layout.pointsRow || name.isEmpty())
            continue;
        ++names;
        withComma += name.contains(QLatin1Char(',')) ? 1 : 0;
    }
    // Surname-first is chosen when more than half the non-empty names hold a comma: 3 of 5 gives 6
    // > 5, while 2 of 4 gives 4, which is not more than 4.
    if (names > 0 && withComma * 2 > names)
        mapping.form = NameForm::LastCommaFirst;

    QHash<QString, QString> masters;
    for (const QString& description : masterDescriptions)
        masters.insert(key(description), description);
    // One target per heading, in order, so mapping.targets lines up with the columns.
    for (int column = 0; column < columns; ++column) {
        Target target;
        const QString& heading = layout.headings[column];
        const bool hasPoints =
            layout.pointsRow >= 0 && !fieldOf(rows[layout.pointsRow], column).isEmpty();
        // The name column, an empty heading and a worked-out heading keep the default target,
        // which Skip is for in mappableColumns().
        if (column == mapping.nameColumn || heading.isEmpty() || isWorkedOut(heading)) {
        } else if (masters.contains(key(heading))) {
            // A heading matching a master grade maps to the master's own spelling. Otherwise, a
            // column with a points value becomes a new master named by its heading.
            target = {Target::Kind::Master, masters.value(key(heading))};
        } else if (hasPoints) {
            target = {Target::Kind::NewMaster, heading};
        }
        mapping.targets.append(target);
    }
    return mapping;
}

QList<int> mappableColumns(const QList<QStringList>& rows, const Layout& layout,
                           const Mapping& suggested) {
    const int columns = int(layout.headings.size());
    // A column counts when it is the name column or has a suggested target. Any other column
    // counts once a data row holds a grade or mark in it, so a column of plain text is never
    // offered.
    QList<bool> mappable(columns, false);
    for (int column = 0; column < columns; ++column)
        mappable[column] = column == suggested.nameColumn ||
                           suggested.targets.value(column).kind != Target::Kind::Skip;
    // Each column is looked through until its first grade, once.
    QList<int> unknown;
    for (int column = 0; column < columns; ++column) {
        if (!mappable[column])
            unknown.append(column);
    }
    for (int row = layout.headingRow + 1; row < rows.size() && !unknown.isEmpty(); ++row) {
        if (row == layout.pointsRow)
            continue;
        // The lambda sets mappable and returns it, so removeIf drops each column from unknown at
        // its first grade; the row loop stops once none are left. The points row is skipped, since
        // its numbers are not grades.
        unknown.removeIf([&](int column) {
            return mappable[column] =
                       isGradeOrMark(fieldOf(rows[row], column), suggested.decimalComma);
        });
    }
    QList<int> found;
    for (int column = 0; column < columns; ++column) {
        if (mappable[column])
            found.append(column);
    }
    return found;
}

Plan plan(const QString& classPath, const QList<QStringList>& rows, const Layout& layout,
          const Mapping& mapping) {
    Plan plan;
    const QStringList roster = Roster::names(classPath);
    const Names::FileSharing sharing(roster);
    QHash<QString, QString> rosterNames;
    for (const QString& name : roster) {
        // Each key keeps the first roster name that gives it. The surname-first forms go in only
        // after every full name, and only where no name has their key yet.
        if (!rosterNames.contains(key(name)))
            rosterNames.insert(key(name), name);
    }
    // A learning platform's file (ours among them) names the students surname first; a name
    // spelt in full on the roster comes first.
    for (const QString& name : roster) {
        if (!rosterNames.contains(key(Names::lastNameFirst(name))))
            rosterNames.insert(key(Names::lastNameFirst(name)), name);
    }
    // The master grades, their sheet columns and the grading policy are read once for the whole
    // plan.
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    const StudentSheet::Columns columns(master);
    const GradingPolicy::Loaded policy = GradingPolicy::read(classPath);

    // The columns that fill a master grade, each description taken by its first column only.
    struct Filled {
        int column;
        QString description;
        std::optional<double> points;
    };
    QList<Filled> filled;
    QSet<QString> taken;
    const ClosedPeriods::ClosedWork closedWork(classPath);
    double newPoints = 0;
    for (int column = 0; column < mapping.targets.size(); ++column) {
        const Target& target = mapping.targets[column];
        if (target.kind == Target::Kind::Skip || column == mapping.nameColumn ||
            column == mapping.firstNameColumn)
            continue;
        const QString description = target.description.trimmed();
        const QString heading = layout.headings.value(column);
        // Example: two columns both mapped to "Quiz 1": the first fills it and the second is
        // refused.
        if (taken.contains(key(description))) {
            plan.refused.append(QStringLiteral("The column \"%1\": \"%2\" is filled by an earlier "
                                               "column, so this one was left out.")
                                    .arg(heading, description));
            continue;
        }
        // Work of a closed period, and new work when the last period is closed, takes nothing.
        if (const QString closed =
                description.isEmpty() ? QString() : closedWork.refusal(description);
            !closed.isEmpty()) {
            plan.refused.append(
                QStringLiteral("The column \"%1\" was left out: %2").arg(heading, closed));
            continue;
        }
        if (target.kind == Target::Kind::Master) {
            const int at = columns.columnOf(description);
            // columnOf() returns count() for a description that is not a master grade, and such a
            // Master target is dropped without a message.
            if (at == columns.count())
                continue;
            taken.insert(key(description));
            filled.append({column, description, columns.points().value(at)});
            continue;
        }
        // A new master grade: its points come from the row of points possible.
        const QString pointsField =
            layout.pointsRow >= 0 ? fieldOf(rows[layout.pointsRow], column) : QString();
        bool whole = false;
        // Only whole numbers pass: "10" gives 10, while "10.5" or an empty field fails toInt().
        const int points = gradeText(pointsField, mapping.decimalComma).toInt(&whole);
        QString problem;
        if (description.isEmpty())
            problem = QStringLiteral("a master grade needs a description");
        else if (!RecordFiles::isStorableText(description))
            problem = RecordFiles::unstorableTextMessage(QStringLiteral("The description"));
        else if (columns.columnOf(description) != columns.count())
            problem = QStringLiteral("\"%1\" is a master grade already").arg(description);
        else if (!whole || points < 0 || points > 32767)
            problem = QStringLiteral("a new master grade needs its points possible, a whole "
                                     "number, in the row \"Points Possible\"");
        else
            problem =
                GradeBook::problemWithNewPoints(classPath, QString::number(newPoints + points));
        if (!problem.isEmpty()) {
            plan.refused.append(
                QStringLiteral("The column \"%1\" was left out: %2.").arg(heading, problem));
            continue;
        }
        newPoints += points;
        taken.insert(key(description));
        plan.newMasters.append(
            {description, qint16(points),
             policy.policy ? suggestedCategory(description, *policy.policy, columns.descriptions())
                           : QString()});
        filled.append({column, description, double(points)});
    }

    QSet<QString> seen;
    // Names already listed as unknown: a file of many thousands of them is looked through once.
    QSet<QString> unknown;
    for (int row = layout.headingRow + 1; row < rows.size(); ++row) {
        if (row == layout.pointsRow)
            continue;
        const QString name = studentName(rows[row], mapping);
        if (name.isEmpty())
            continue;
        // Names match in key form against both the full and the surname-first roster forms.
        const QString student = rosterNames.value(key(name));
        if (student.isEmpty()) {
            // unknown holds names as written, so spellings that differ only in case are each
            // listed.
            if (!unknown.contains(name)) {
                unknown.insert(name);
                plan.unknownNames.append(name);
            }
            continue;
        }
        // seen holds roster names, so rows naming the same student in two spellings count as a
        // repeat.
        if (seen.contains(student)) {
            plan.refused.append(QStringLiteral("%1: named again in row %2; only the first row "
                                               "was taken.")
                                    .arg(student)
                                    .arg(row + 1));
            continue;
        }
        seen.insert(student);
        const GradeBook::StudentFiles files = GradeBook::studentFiles(student, sharing);
        if (!files.open()) {
            plan.refused.append(QStringLiteral("%1: %2").arg(student, files.problem));
            continue;
        }
        StudentPart part{student, Paths::gradeFile(classPath, student), {}, {}, {}};
        const GradeBook::StudentGrades before = GradeBook::readStudentGrades(part.gradeFile);
        // shown keeps the records as read, and apply() compares the file against it before
        // writing.
        part.shown = before.records;
        const QList<StudentSheet::Cell> cells = columns.cellsOf(before);
        QList<GradeBook::GradeRecord> after = before.records;
        for (const Filled& target : filled) {
            const QString value =
                gradeText(fieldOf(rows[row], target.column), mapping.decimalComma);
            // An empty cell or "-" changes nothing for that student and column.
            if (value.isEmpty() || value == QStringLiteral("-"))
                continue;
            const int at = columns.columnOf(target.description);
            // shownNow comes from the stored grades, not from changes made earlier in this row.
            const QString shownNow =
                at < columns.count() ? StudentSheet::shownText(before, cells[at]) : QString();
            const GradingPolicy::Mark markNow =
                policy.policy ? policy.policy->markOf(student, target.description)
                              : GradingPolicy::Mark::None;
            // The mark, when there is one, is what the change lists as the cell's value before the
            // import.
            const QString cellNow =
                markNow != GradingPolicy::Mark::None ? markText(markNow) : shownNow;
            const auto refuse = [&](const QString& why) {
                plan.refused.append(QStringLiteral("%1, %2: \"%3\": %4")
                                        .arg(student, target.description, value, why));
            };
            const QString code = value.toUpper();
            if (code == QStringLiteral("EX") || code == QStringLiteral("MI")) {
                const GradingPolicy::Mark mark = code == QStringLiteral("EX")
                                                     ? GradingPolicy::Mark::Excused
                                                     : GradingPolicy::Mark::Missing;
                if (policy.failure) {
                    refuse(QStringLiteral("the grading policy file could not be read"));
                    continue;
                }
                // Giving the same mark the cell already has is no change.
                if (mark == markNow)
                    continue;
                part.marks.append({student, target.description, mark});
                // EX over a cell that has records also adds a record with an empty grade for that
                // description, folded into after.
                if (mark == GradingPolicy::Mark::Excused && cells.value(at).records > 0) {
                    part.grades.append(GradeBook::makeRecord(target.description, QString()));
                    after = GradeBook::withGrade(after, part.grades.last());
                }
                plan.changes.append(
                    {Change::Kind::Marked, student, target.description, cellNow, markText(mark)});
                continue;
            }
            // The same grade as shown, with no mark, is no change; with a mark set, even an equal
            // grade goes on, because it clears the mark.
            if (value == shownNow && markNow == GradingPolicy::Mark::None)
                continue;
            const GradeBook::GradeRecord record = GradeBook::makeRecord(target.description, value);
            // The record is tried against after rather than before, so problemWithNewGrade() sees
            // the earlier changes from the same row.
            QList<GradeBook::GradeRecord> tried = GradeBook::withGrade(after, record);
            const QString problem = GradeBook::problemWithNewGrade(value, before, tried);
            if (!problem.isEmpty()) {
                refuse(problem);
                continue;
            }
            if (markNow != GradingPolicy::Mark::None) {
                if (policy.failure) {
                    refuse(QStringLiteral("the grading policy file could not be read"));
                    continue;
                }
                // A grade written over a marked cell also resets that mark to None.
                part.marks.append({student, target.description, GradingPolicy::Mark::None});
            }
            after = std::move(tried);
            part.grades.append(record);
            // The change is Added when the cell showed nothing and Replaced otherwise.
            plan.changes.append({cellNow.isEmpty() ? Change::Kind::Added : Change::Kind::Replaced,
                                 student, target.description, cellNow, value});
            const bool extraCredit =
                policy.policy && policy.policy->ruleOf(target.description).extraCredit;
            // Example: points 10 and value "12", not extra credit, give "Ann Lee, Quiz 1: 12 of
            // 10". This is only listed; the grade stays in the plan.
            if (!extraCredit && target.points && record.number && *record.number > *target.points)
                plan.abovePossible.append(
                    QStringLiteral("%1, %2: %3 of %4")
                        .arg(student, target.description, value, Formats::number(*target.points)));
        }
        // Students with nothing to write are left out of plan.students.
        if (!part.grades.isEmpty() || !part.marks.isEmpty())
            plan.students.append(std::move(part));
    }
    return plan;
}

QString suggestedCategory(const QString& description, const GradingPolicy::Policy& policy,
                          const QStringList& masterDescriptions) {
    const QString name = description.trimmed();
    // Categories are tried in policy order, and the first whose name, or a form with a plural
    // ending cut, begins the description wins.
    for (const GradingPolicy::Category& category : policy.categories) {
        const QString whole = category.name.trimmed();
        // A category is named for many ("Tests", "Quizzes"), a piece of work for one.
        QStringList forms{whole};
        for (const QString& plural :
             {QStringLiteral("zes"), QStringLiteral("es"), QStringLiteral("s")}) {
            // Example: "Quizzes" adds "Quiz", "Quizz" and "Quizze", so "Quiz 3" gets "Quizzes".
            // The size check keeps a category named only an ending from giving an empty form.
            if (whole.endsWith(plural, Qt::CaseInsensitive) && whole.size() > plural.size())
                forms.append(whole.chopped(plural.size()));
        }
        for (const QString& form : std::as_const(forms)) {
            if (!form.isEmpty() && name.startsWith(form, Qt::CaseInsensitive))
                return category.name;
        }
    }
    QSet<QString> names;
    for (const GradingPolicy::Category& category : policy.categories)
        names.insert(category.name);
    // Otherwise the walk goes from the last master description back and takes the first category
    // that is still in the policy.
    for (auto latest = masterDescriptions.crbegin(); latest != masterDescriptions.crend();
         ++latest) {
        const QString category = policy.ruleOf(*latest).category;
        if (names.contains(category))
            return category;
    }
    return {};
}

QStringList filesOf(const QString& classPath, const Plan& plan) {
    // The master grades file and the policy file are always listed, even for a plan with no new
    // master and no marks.
    QStringList files{Paths::masterGradesFile(classPath), GradingPolicy::path(classPath)};
    for (const StudentPart& part : plan.students)
        files.append(part.gradeFile);
    return files;
}

Applied apply(const QString& classPath, const Plan& plan) {
    const DataFolder::Scope heldWhileStoring;
    Applied applied;
    try {
        // Master grades and categories are stored before any student file, so a failure here
        // leaves every student unwritten.
        for (const NewMaster& master : plan.newMasters)
            GradeBook::addMasterGrade(classPath, master.description, master.points);
        QList<std::pair<QString, QString>> categories;
        for (const NewMaster& master : plan.newMasters) {
            if (!master.category.isEmpty())
                categories.append({master.description, master.category});
        }
        if (!categories.isEmpty())
            GradingPolicy::storeCategories(classPath, categories);
    } catch (const StoreError& error) {
        applied.failure = QStringLiteral("The new master grades could not be stored, so no grade "
                                         "was imported.\n\n%1")
                              .arg(error.detail());
        for (const StudentPart& part : plan.students)
            applied.notWritten.append(part.student);
        return applied;
    }
    QList<GradingPolicy::MarkChange> marks;
    for (const StudentPart& part : plan.students) {
        // A student with only marks skips storeGrades() and counts as written.
        if (!part.grades.isEmpty()) {
            try {
                const GradeBook::StoredGrade stored =
                    GradeBook::storeGrades(part.gradeFile, part.grades, part.shown);
                // A grade file changed since the preview is not written, and that student's marks
                // are dropped with it.
                if (stored.changedSinceShown) {
                    applied.notWritten.append(
                        QStringLiteral("%1 (the grades changed since the preview)")
                            .arg(part.student));
                    continue;
                }
                if (!stored.problem.isEmpty()) {
                    applied.notWritten.append(
                        QStringLiteral("%1 (%2)").arg(part.student, stored.problem));
                    continue;
                }
            } catch (const StoreError& error) {
                applied.notWritten.append(
                    QStringLiteral("%1 (%2)").arg(part.student, error.detail()));
                continue;
            }
        }
        applied.written.append(part.student);
        // Marks are gathered only from students counted as written.
        marks.append(part.marks);
    }
    if (!marks.isEmpty()) {
        try {
            // All marks go in one call after every grade file. If it fails, failure is set, while
            // written still lists the students whose grades were stored.
            applied.policyMade = GradingPolicy::storeMarks(classPath, marks).policyMade;
        } catch (const StoreError& error) {
            applied.failure = QStringLiteral("The marks EX and MI could not be stored: the "
                                             "grading policy file could not be read or "
                                             "written.\n\n%1")
                                  .arg(error.detail());
        }
    }
    return applied;
}

} // namespace GradeImport
