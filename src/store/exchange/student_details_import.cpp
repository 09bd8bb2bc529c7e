/*
 * Turns the rows of a chosen student list into each student's ID, contacts and note, and stores
 * them. suggested() maps column headings to fields through a table of normalized headings, and
 * detailsOf() reads one row through such a mapping. plan() folds the rows of each student together
 * in file order, checks them against the details already stored, and refuses the rows that fail.
 * summary() and refusalLines() report that plan. write() reads the files again, merges and checks
 * once more, and saves the roster additions and the details file together as one step.
 */
#include "student_details_import.h"

#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "record_files.h"
#include "step_plan.h"

#include <QHash>
#include <algorithm>

namespace {
using StudentDetails::Contact;
using StudentDetails::Details;
using StudentDetailsImport::Field;

// The order matters twice: it indexes the arrays in contactField(), and it matches the name,
// relation, e-mail order of slotOf().
enum class ContactPart { Name, Relation, Email };

// A heading suggests either a fixed field or a contact part; each entry of the table sets exactly
// one of the two. The contact for a part is chosen later, by suggested().
struct Suggestion {
    std::optional<Field> field;
    std::optional<ContactPart> part;
};

// The headings of a student list, as school systems and teachers head them, written as
// normalize() leaves them: lower case, hyphens out, underscores as blanks, the contact's number
// taken off.
const QHash<QString, Suggestion>& suggestions() {
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, Suggestion> table = [] {
        QHash<QString, Suggestion> all;
        for (const char* heading : {"student id", "id", "sis id", "sis user id", "student number",
                                    "student no", "school id"})
            all.insert(QString::fromLatin1(heading), {Field::StudentId, {}});
        for (const char* heading : {"guardian", "parent", "contact", "parent name", "guardian name",
                                    "contact name", "parent guardian"})
            all.insert(QString::fromLatin1(heading), {{}, ContactPart::Name});
        for (const char* heading :
             {"relation", "relationship", "contact relation", "contact relationship",
              "guardian relation", "guardian relationship", "parent relation"})
            all.insert(QString::fromLatin1(heading), {{}, ContactPart::Relation});
        for (const char* heading : {"email", "parent email", "guardian email", "contact email",
                                    "family email", "email address", "parent email address"})
            all.insert(QString::fromLatin1(heading), {{}, ContactPart::Email});
        for (const char* heading : {"note", "notes", "comment", "comments"})
            all.insert(QString::fromLatin1(heading), {Field::Note, {}});
        return all;
    }();
    return table;
}

// The heading as the table spells it, and the contact it numbers (0 for none): "Parent 2
// E-mail" and "parent2_email" are both "parent email" of contact 2.
std::pair<QString, int> normalize(const QString& heading) {
    // Hyphens are dropped and underscores become blanks, so "E-mail" and "e_mail" end up as
    // "email" and "e mail".
    QString text = heading.toLower();
    text.remove(QLatin1Char('-'));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    int number = 0;
    QStringList words;
    // Empty words are skipped, so word.back() below always has a character to read.
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar last = word.back();
        // Only a final 1 or 2 counts, standing alone or after a letter, and only in the first word
        // that has one. "id12" keeps its digits, since 2 follows a digit there.
        if (number == 0 && (last == QLatin1Char('1') || last == QLatin1Char('2')) &&
            (word.size() == 1 || word[word.size() - 2].isLetter())) {
            number = last.digitValue();
            word.chop(1);
        }
        if (!word.isEmpty())
            words.append(word);
    }
    return {words.join(QLatin1Char(' ')), number};
}

Field contactField(int contact, ContactPart part) {
    static const Field first[] = {Field::Contact1Name, Field::Contact1Relation,
                                  Field::Contact1Email};
    static const Field second[] = {Field::Contact2Name, Field::Contact2Relation,
                                   Field::Contact2Email};
    // Contact 0 takes the first set of fields and any other number takes the second, so only two
    // contacts can be named here.
    return (contact == 0 ? first : second)[int(part)];
}

// Where a field goes in a student's details, by contact and part.
QString* slotOf(Details& details, Field field) {
    switch (field) {
    case Field::LeaveOut:
        return nullptr;
    case Field::StudentId:
        return &details.studentId;
    case Field::Note:
        return &details.note;
    default:
        break;
    }
    // This relies on the contact fields following Contact1Name three to a contact, as name,
    // relation and e-mail. Contact2Email gives index 5, which is contact 1, part 2.
    const int index = int(field) - int(Field::Contact1Name);
    const int contact = index / 3;
    // Filling contact 2 first leaves an empty contact 1 in front of it; compacted() removes such
    // empties before the details are checked or stored.
    while (details.contacts.size() <= contact)
        details.contacts.append(Contact());
    Contact& chosen = details.contacts[contact];
    QString* parts[] = {&chosen.name, &chosen.relation, &chosen.email};
    return parts[index % 3];
}

QString mergedText(const QString& present, const QString& imported) {
    // An empty imported value never clears what is stored: it only fills a gap or replaces a
    // value.
    return imported.isEmpty() ? present : imported;
}

// As the side file keeps them: no empty contact.
Details compacted(Details details) {
    details.contacts.removeIf([](const Contact& contact) { return contact.empty(); });
    return details;
}

QString counted(qsizetype count, const char* one, const char* many) {
    // "1 student" but "3 students". The number is plain, without thousands grouping.
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}
} // namespace

namespace StudentDetailsImport {

QList<Field> fields() {
    return {Field::LeaveOut,         Field::StudentId,     Field::Contact1Name,
            Field::Contact1Relation, Field::Contact1Email, Field::Contact2Name,
            Field::Contact2Relation, Field::Contact2Email, Field::Note};
}

QString fieldName(Field field) {
    switch (field) {
    case Field::LeaveOut:
        return QStringLiteral("(leave out)");
    case Field::StudentId:
        return QStringLiteral("Student ID");
    case Field::Contact1Name:
        return QStringLiteral("Contact 1 name");
    case Field::Contact1Relation:
        return QStringLiteral("Contact 1 relation");
    case Field::Contact1Email:
        return QStringLiteral("Contact 1 e-mail");
    case Field::Contact2Name:
        return QStringLiteral("Contact 2 name");
    case Field::Contact2Relation:
        return QStringLiteral("Contact 2 relation");
    case Field::Contact2Email:
        return QStringLiteral("Contact 2 e-mail");
    case Field::Note:
        return QStringLiteral("Note");
    }
    // Reached only for a value outside the cases above.
    return {};
}

Mapping suggested(const QStringList& headings) {
    // Columns whose heading matches nothing stay LeaveOut. Each field goes to one column at most,
    // and the first matching column wins.
    Mapping mapping(headings.size(), Field::LeaveOut);
    QList<Field> taken;
    for (qsizetype column = 0; column < headings.size(); ++column) {
        const auto [heading, number] = normalize(headings[column].trimmed());
        const auto found = suggestions().constFind(heading);
        if (found == suggestions().cend())
            continue;
        std::optional<Field> field = found->field;
        if (found->part) {
            // A numbered contact goes where its number says; the others fill the contacts in
            // turn.
            for (int contact = 0; contact < StudentDetails::kMostContacts && !field; ++contact) {
                const Field candidate = contactField(contact, *found->part);
                // A numbered heading fits only its own contact; if that contact's part is already
                // taken, the column is left out. An unnumbered one takes the first free contact:
                // "Parent Email" followed by "Guardian Email" gives Contact1Email and then
                // Contact2Email.
                if ((number == 0 || number == contact + 1) && !taken.contains(candidate))
                    field = candidate;
            }
        }
        // The second check turns away a fixed field met twice, as when "id" comes after "student
        // id".
        if (field && !taken.contains(*field)) {
            mapping[column] = *field;
            taken.append(*field);
        }
    }
    return mapping;
}

bool mapsAny(const Mapping& mapping) {
    return std::any_of(mapping.begin(), mapping.end(),
                       [](Field field) { return field != Field::LeaveOut; });
}

Details detailsOf(const Row& row, const Mapping& mapping) {
    Details details;
    // A row shorter than the mapping stops early. Blank cells leave their slot untouched, so they
    // create no contact.
    for (qsizetype column = 0; column < mapping.size() && column < row.fields.size(); ++column) {
        const QString text = row.fields[column].trimmed();
        if (text.isEmpty())
            continue;
        if (QString* slot = slotOf(details, mapping[column]))
            *slot = text;
    }
    return details;
}

Details mergedOver(const Details& present, const Details& imported) {
    Details merged;
    merged.studentId = mergedText(present.studentId, imported.studentId);
    merged.note = mergedText(present.note, imported.note);
    // Contacts are merged by position; value(i) gives an empty Contact where one side has fewer.
    const qsizetype contacts = qMax(present.contacts.size(), imported.contacts.size());
    for (qsizetype i = 0; i < contacts; ++i) {
        const Contact was = present.contacts.value(i);
        const Contact given = imported.contacts.value(i);
        merged.contacts.append({mergedText(was.name, given.name),
                                mergedText(was.relation, given.relation),
                                mergedText(was.email, given.email)});
    }
    return merged;
}

// Rows of the same student build up in planned.imported in file order, and a later non-empty value
// replaces an earlier one. Rows that give no mapped text are skipped without a refusal. A refused
// row leaves that student's earlier accepted rows as they are.
Plan plan(const QList<Row>& rows, const Mapping& mapping,
          const StudentDetails::ByStudent& present) {
    Plan planned;
    for (const Row& row : rows) {
        const Details given = detailsOf(row, mapping);
        if (given.empty())
            continue;
        const Details imported = mergedOver(planned.imported.value(row.student), given);
        // The row is checked alone first, so that a fault of its own is reported as such. Then the
        // combined result is checked, merged over the stored details and compacted as the side
        // file keeps them.
        QString problem = StudentDetails::problemWith(row.student, given);
        if (problem.isEmpty())
            problem = StudentDetails::problemWith(
                row.student, compacted(mergedOver(present.value(row.student), imported)));
        if (!problem.isEmpty()) {
            planned.refused.append({row.number, row.student, problem});
            continue;
        }
        planned.imported.insert(row.student, imported);
    }
    return planned;
}

QString summary(const Plan& plan) {
    // With 12 students stored and one refusal, this gives "Details of 12 students will be stored;
    // 1 row is refused."
    QString text = QStringLiteral("Details of %1 will be stored")
                       .arg(counted(plan.imported.size(), "student", "students"));
    if (!plan.refused.isEmpty())
        text +=
            QStringLiteral("; %1 refused").arg(counted(plan.refused.size(), "row is", "rows are"));
    return text + QLatin1Char('.');
}

QStringList refusalLines(const Plan& plan) {
    QStringList lines;
    for (const Refusal& refusal : plan.refused)
        lines.append(QStringLiteral("Row %1, %2: %3")
                         .arg(refusal.row)
                         .arg(refusal.student, refusal.problem));
    return lines;
}

void write(const QString& classPath, const QStringList& added,
           const StudentDetails::ByStudent& imported) {
    // The scope stays held for the whole function, around the reads below as well as the step that
    // writes.
    const DataFolder::Scope held;
    const QString rosterPath = Paths::studentsFile(classPath);
    const QString detailsPath = StudentDetails::path(classPath);
    // Both files are read again rather than trusted from planning; their earlier bytes go into the
    // step as well.
    const std::optional<QByteArray> rosterBefore = FileOps::readFileIfPresent(rosterPath);
    const std::optional<QByteArray> detailsBefore = FileOps::readFileIfPresent(detailsPath);
    const StudentDetails::ByStudent present =
        detailsBefore ? StudentDetails::fromBytes(*detailsBefore) : StudentDetails::ByStudent();

    StudentDetails::ByStudent all = present;
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        // Merging and checking again over the current details means a problem throws before any
        // change is written.
        const Details merged = compacted(mergedOver(present.value(it.key()), *it));
        const QString problem = StudentDetails::problemWith(it.key(), merged);
        if (!problem.isEmpty())
            throw StoreError(InvalidValue, problem + QStringLiteral(" Nothing was saved."));
        // A merge never clears a value, so this result is empty only when nothing was stored for
        // that student either.
        if (!merged.empty())
            all.insert(it.key(), merged);
    }
    QList<QList<Value>> records;
    records.reserve(added.size());
    // Each added name becomes a record of one text field, appended to the roster's existing bytes.
    for (const QString& name : added)
        records.append({Value::text(name)});

    QList<StepPlan::Change> changes;
    if (!added.isEmpty())
        changes.append({rosterPath, rosterBefore,
                        RecordFiles::withAppended(rosterBefore.value_or(QByteArray()), records)});
    // Comparing with the details as read leaves the details file alone when the import changes
    // nothing in it.
    if (all != present)
        changes.append({detailsPath, detailsBefore, StudentDetails::encode(all)});
    if (!changes.isEmpty())
        StepPlan::write(QStringLiteral("Import Students"), changes);
}

} // namespace StudentDetailsImport
