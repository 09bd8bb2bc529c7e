/*
 * Keeps each student's ID, up to two home contacts and a note in one side file per class, keyed by
 * student name. readDetails turns the file's records into a hash and recordsOf turns a hash back
 * into records sorted by name. problemWith and problemWithEmail check details before anything is
 * written. store checks every changed student first, drops empty contacts, and only then reads the
 * file afresh and merges the changes into what it holds.
 */
#include "student_details.h"

#include "record_files.h"
#include "side_file.h"

#include <algorithm>

// The file's records after its first, one a student: "student", student, student ID, then the
// name, relation and e-mail of each of the two contacts (empty texts where there is none), and
// the note.
namespace {
// The kind text that opens every record; readDetails refuses a record that opens with any other
// text.
const QString kStudent = QStringLiteral("student");

const SideFile kFile(
    QStringLiteral("Tallivox student details"), {.current = 1, .closedFrom = 1},
    SideFile::Messages::fileOf(QStringLiteral("student details"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

// Reads records until the reader is done, each in a fixed order of ten texts: kind, student, ID,
// three texts for each of kMostContacts contact slots, and the note. A student named twice makes
// the file count as damaged.
StudentDetails::ByStudent readDetails(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    StudentDetails::ByStudent all;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind != kStudent)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString student = field.text();
        StudentDetails::Details details;
        details.studentId = field.text();
        // Both slots are always read, empty or not, so that the fields stay in step. An empty
        // first slot is skipped, so a contact found in the second slot becomes the first contact.
        for (int i = 0; i < StudentDetails::kMostContacts; ++i) {
            StudentDetails::Contact contact;
            contact.name = field.text();
            contact.relation = field.text();
            contact.email = field.text();
            if (!contact.empty())
                details.contacts.append(contact);
        }
        details.note = field.text();
        // Checked only after the whole record is read, so the error names the student.
        if (all.contains(student))
            throw kFile.damaged(QStringLiteral("%1 is given details twice").arg(student));
        all.insert(student, details);
    }
    return all;
}

// In order of the students, so that the same details always make the same bytes.
SideFile::Records recordsOf(const StudentDetails::ByStudent& all) {
    // QHash order changes from run to run, so the names are sorted to give a fixed record order.
    QStringList students = all.keys();
    std::sort(students.begin(), students.end());
    SideFile::Records records;
    for (const QString& student : students) {
        const StudentDetails::Details& details = all[student];
        QList<Value> record = {Value::text(kStudent), Value::text(student),
                               Value::text(details.studentId)};
        for (int i = 0; i < StudentDetails::kMostContacts; ++i) {
            // value(i) gives an empty Contact past the end of the list, so a student with one
            // contact still writes two slots and every record keeps its ten fields.
            const StudentDetails::Contact contact = details.contacts.value(i);
            record.append({Value::text(contact.name), Value::text(contact.relation),
                           Value::text(contact.email)});
        }
        record.append(Value::text(details.note));
        records.append(record);
    }
    return records;
}

// The characters allowed before the @: letters, digits and . _ - +.
bool isLocalPartCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') ||
           c == QLatin1Char('-') || c == QLatin1Char('+');
}

// A label between dots: "ex-ample" passes, while "-ex", "ex-" and "" fail. An empty label comes
// from two dots in a row, or from a dot at the start or end of the domain.
bool isDomainLabel(const QString& label) {
    return !label.isEmpty() && !label.startsWith(QLatin1Char('-')) &&
           !label.endsWith(QLatin1Char('-')) &&
           std::all_of(label.begin(), label.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-'); });
}

// What is wrong with the form of an address, as the end of a sentence; empty when nothing is.
QString emailFormProblem(const QString& email) {
    if (email.count(QLatin1Char('@')) != 1)
        return QStringLiteral("it must hold exactly one @");
    // With exactly one @, section 0 is the part before it and section 1 onward is the part after
    // it.
    const QString local = email.section(QLatin1Char('@'), 0, 0);
    const QString domain = email.section(QLatin1Char('@'), 1);
    if (local.isEmpty())
        return QStringLiteral("it needs a name before the @");
    if (!std::all_of(local.begin(), local.end(), isLocalPartCharacter))
        return QStringLiteral("before the @ it may hold only letters, digits and . _ + -");
    if (local.startsWith(QLatin1Char('.')) || local.startsWith(QLatin1Char('-')))
        return QStringLiteral("it cannot begin with a dot or a hyphen");
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return QStringLiteral("after the @ it needs a domain with a dot, as in example.org");
    if (!std::all_of(labels.begin(), labels.end(), isDomainLabel))
        return QStringLiteral("after the @ it needs a domain of letters, digits and hyphens "
                              "parted by single dots, as in example.org");
    return {};
}

// Only 0 and 1 reach here, because problemWith refuses more than kMostContacts contacts before it
// names any of them.
QString ordinal(int index) {
    return index == 0 ? QStringLiteral("first") : QStringLiteral("second");
}
} // namespace

namespace StudentDetails {

QString fileName() {
    return QStringLiteral("student.details");
}

QString path(const QString& classPath) {
    return classPath + fileName();
}

// An empty address means there is no address, not a wrong one, so it raises no problem.
QString problemWithEmail(const QString& email, const QString& field) {
    if (email.isEmpty())
        return {};
    const QString problem = emailFormProblem(email);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("%1 \"%2\" is not an e-mail address: %3.").arg(field, email, problem);
}

// Checks in order: the student's name, the ID, the number of contacts, then each contact's texts
// and e-mail, then the note. It returns at the first problem it finds.
QString problemWith(const QString& student, const Details& details) {
    if (!RecordFiles::isStorableText(student))
        return RecordFiles::unstorableTextMessage(QStringLiteral("The student's name"));
    // what holds a %1 that is filled with the student's name.
    const auto unstorable = [&](const QString& text, const QString& what) {
        return RecordFiles::isStorableText(text)
                   ? QString()
                   : RecordFiles::unstorableTextMessage(what.arg(student));
    };
    if (const QString problem =
            unstorable(details.studentId, QStringLiteral("The student ID of %1"));
        !problem.isEmpty())
        return problem;
    // Counted before the loop below, so ordinal() is never asked for a third contact.
    if (details.contacts.size() > kMostContacts)
        return QStringLiteral("%1 can have at most %2 contacts.").arg(student).arg(kMostContacts);
    for (int i = 0; i < details.contacts.size(); ++i) {
        const Contact& contact = details.contacts[i];
        const QString whose = QStringLiteral("%1's %2 contact").arg(student, ordinal(i));
        // Each text must be storable before the address form is checked, so an unstorable e-mail
        // is reported as unstorable.
        for (const auto& [text, what] :
             {std::pair{contact.name, QStringLiteral("The name of ")},
              std::pair{contact.relation, QStringLiteral("The relation of ")},
              std::pair{contact.email, QStringLiteral("The e-mail of ")}}) {
            if (!RecordFiles::isStorableText(text))
                return RecordFiles::unstorableTextMessage(what + whose);
        }
        if (const QString problem =
                problemWithEmail(contact.email, QStringLiteral("The e-mail of ") + whose);
            !problem.isEmpty())
            return problem;
    }
    return unstorable(details.note, QStringLiteral("The note on %1"));
}

// A missing file or a failed read gives an empty hash, and any failure is passed on beside it.
Loaded load(const QString& classPath) {
    auto loaded = kFile.load(path(classPath), readDetails);
    return {loaded.value.value_or(ByStudent()), loaded.failure};
}

ByStudent fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readDetails);
}

// No details gives no bytes at all, not a file holding nothing, and kFile is not called.
std::optional<QByteArray> encode(const ByStudent& details) {
    if (details.isEmpty())
        return std::nullopt;
    return kFile.encode(recordsOf(details));
}

// Every student is checked before the file is touched, so one bad entry stops the whole store.
void store(const QString& classPath, const ByStudent& changed) {
    ByStudent kept;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const QString problem = problemWith(it.key(), *it);
        if (!problem.isEmpty())
            throw StoreError(InvalidValue, problem + QStringLiteral(" Nothing was saved."));
        Details details = *it;
        // Empty contacts are dropped here, so stored lists hold only real contacts and compare
        // equal to lists read back by readDetails.
        details.contacts.removeIf([](const Contact& contact) { return contact.empty(); });
        kept.insert(it.key(), details);
    }
    kFile.update(path(classPath), readDetails,
                 [&](const std::optional<ByStudent>& before) -> std::optional<SideFile::Records> {
                     // Students not named in changed keep the details the file already held.
                     ByStudent all = before.value_or(ByStudent());
                     for (auto it = kept.begin(); it != kept.end(); ++it) {
                         if (it->empty())
                             all.remove(it.key());
                         else
                             all.insert(it.key(), *it);
                     }
                     // The callback gives no records when the merge leaves the details as they
                     // were, or when there was no file and nothing is left to put in one.
                     if (before && all == *before)
                         return std::nullopt;
                     if (!before && all.isEmpty())
                         return std::nullopt;
                     return recordsOf(all);
                 });
}

} // namespace StudentDetails
