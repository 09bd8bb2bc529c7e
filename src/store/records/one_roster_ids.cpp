/*
 * Keeps what a OneRoster export must carry from one export to the next: identifiers for each class
 * in the class folder, and the school and term settings in the data folder. Ids holds its entries
 * in the order they were made, plus a hash from a "kind, newline, key" string to each entry's
 * position. fromRecords fills that index through take(), idOf() adds to it, and records() writes
 * the entries back in the same order. extend() and save() do their work inside SideFile::update:
 * the callback gets the file's current contents and returns the records to store.
 */
#include "one_roster_ids.h"

#include "drives.h"
#include "record_files.h"
#include "record_reader.h"
#include "side_file.h"
#include "store_error.h"

#include <QSet>
#include <QUuid>

namespace {
// Both side files use this message when a field that should be text holds a number or a date.
const QString kNotText = QStringLiteral("it holds a number or a date where a text belongs");

// An identifier as this program makes them, and nothing around it: the other system is given it
// as it stands.
QString idField(SideFile::Fields& field, const SideFile& file) {
    // Only the exact braceless form is accepted, because the text must round-trip through
    // QUuid::toString. A braced or uppercase form parses but differs from its own re-rendering, so
    // it is refused.
    const QString text = field.text();
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() || id.toString(QUuid::WithoutBraces) != text)
        throw file.damaged(QStringLiteral("\"%1\" is no identifier").arg(text));
    return text;
}

// Qt renders the UUID braceless and in lowercase, which is the form idField() accepts when the
// file is read back.
QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The `what` text carries a %1, which is filled in with the refused text itself.
void refuseUnstorable(const QString& text, const QString& what) {
    if (!RecordFiles::isStorableText(text))
        throw StoreError(InvalidValue, RecordFiles::unstorableTextMessage(what.arg(text)) +
                                           QStringLiteral(" It cannot be kept for the export."));
}
} // namespace

namespace OneRosterIds {

namespace {
const QString kClass = QStringLiteral("class");
const QString kCourse = QStringLiteral("course");
const QString kStudent = QStringLiteral("student");
const QString kDescription = QStringLiteral("description");
const QString kCategory = QStringLiteral("category");

const SideFile kFile(QStringLiteral("Tallivox OneRoster ids"), {.current = 2, .closedFrom = 2},
                     SideFile::Messages::fileOf(QStringLiteral("OneRoster identifiers"), kNotText));

// The empty return is reached only when the enum holds a value outside its five members.
QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Class:
        return kClass;
    case Kind::Course:
        return kCourse;
    case Kind::Student:
        return kStudent;
    case Kind::Description:
        return kDescription;
    case Kind::Category:
        return kCategory;
    }
    return {};
}

// No kind name contains a newline, so the first newline always ends the kind. This keeps a student
// and a category with the same key on separate entries.
QString indexKey(Kind kind, const QString& key) {
    return kindName(kind) + QLatin1Char('\n') + key;
}

} // namespace

// The class and the course are asked for with an empty key, so each has at most one identifier.
QString Ids::idOf(Kind kind, const QString& key) {
    const auto found = m_index.constFind(indexKey(kind, key));
    if (found != m_index.cend())
        return m_entries[*found].id;
    const QString id = newId();
    take(kind, key, id);
    m_extended = true;
    return id;
}

// The new entry's position equals the list size before it is appended, which is why the index is
// written before the append.
void Ids::take(Kind kind, const QString& key, const QString& id) {
    const QString at = indexKey(kind, key);
    if (m_index.contains(at))
        throw kFile.damaged(QStringLiteral("\"%1\" has two identifiers").arg(key));
    m_index.insert(at, m_entries.size());
    m_entries.append({kind, key, id});
}

// Gives true without changing anything when `from` equals `to`. Renaming does not set m_extended,
// so extend() will not write the file for a rename alone.
bool Ids::rename(Kind kind, const QString& from, const QString& to) {
    const auto found = m_index.constFind(indexKey(kind, from));
    if (found == m_index.cend())
        return false;
    const qsizetype at = *found;
    if (from == to)
        return true;
    const auto held = m_index.constFind(indexKey(kind, to));
    // Removing an entry shifts every later position down by one, so the whole index is rebuilt.
    // `at` is stale at this point, so the call repeats itself, and the second pass finds `to`
    // free. Example: entries A, B, C; renaming A to C drops C at position 2, rebuilds the index as
    // A→0, B→1, then renames A.
    if (held != m_index.cend()) {
        const qsizetype dropped = *held;
        m_entries.removeAt(dropped);
        m_index.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(indexKey(m_entries[i].kind, m_entries[i].key), i);
        return rename(kind, from, to);
    }
    m_index.remove(indexKey(kind, from));
    m_entries[at].key = to;
    m_index.insert(indexKey(kind, to), at);
    return true;
}

QList<QList<Value>> Ids::records() const {
    QList<QList<Value>> records;
    records.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        records.append(
            {Value::text(kindName(entry.kind)), Value::text(entry.key), Value::text(entry.id)});
    return records;
}

Ids Ids::fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, fromRecords);
}

// Each record is three fields: kind, key and identifier. The seen set refuses an identifier
// repeated across any kinds, while take() refuses a key repeated within one kind.
Ids Ids::fromRecords(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    static const QHash<QString, Kind> kinds = {{kClass, Kind::Class},
                                               {kCourse, Kind::Course},
                                               {kStudent, Kind::Student},
                                               {kDescription, Kind::Description},
                                               {kCategory, Kind::Category}};
    Ids ids;
    QSet<QString> seen;
    while (!reader.atEnd()) {
        const QString kind = field.text();
        const auto known = kinds.constFind(kind);
        if (known == kinds.cend())
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString key = field.text();
        const QString id = idField(field, kFile);
        // Two things of one identifier would be one thing to the other system.
        if (seen.contains(id))
            throw kFile.damaged(QStringLiteral("the identifier %1 is given twice").arg(id));
        seen.insert(id);
        ids.take(*known, key, id);
    }
    return ids;
}

QString fileName() {
    return QStringLiteral("oneroster.ids");
}

QString path(const QString& classPath) {
    return classPath + fileName();
}

QByteArray encode(const Ids& ids) {
    return kFile.encode(ids.records());
}

// When the file is missing, the result is an empty Ids, which makes identifiers as they are asked
// for.
Ids read(const QString& classPath) {
    return kFile.read(path(classPath), Ids::fromRecords).value_or(Ids());
}

Ids extend(const QString& classPath, const QStringList& students, const QStringList& descriptions,
           const QStringList& categories) {
    Ids ids;
    kFile.update(
        path(classPath), Ids::fromRecords,
        [&](std::optional<Ids>& held) -> std::optional<SideFile::Records> {
            // The class and course identifiers are asked for first, so a new file lists them
            // before any student.
            ids = std::move(held).value_or(Ids());
            ids.idOf(Kind::Class);
            ids.idOf(Kind::Course);
            const auto extendBy = [&ids](Kind kind, const QStringList& keys, const QString& what) {
                for (const QString& key : keys) {
                    // The name is checked before any identifier is made for it. A refused name
                    // throws out of the update, so the callback returns no records for the file.
                    refuseUnstorable(key, what);
                    ids.idOf(kind, key);
                }
            };
            extendBy(Kind::Student, students, QStringLiteral("The student name \"%1\""));
            extendBy(Kind::Description, descriptions,
                     QStringLiteral("The master description \"%1\""));
            extendBy(Kind::Category, categories, QStringLiteral("The category name \"%1\""));
            // When nothing new was made, no records are returned and the file is left unwritten.
            if (!ids.extended())
                return std::nullopt;
            return ids.records();
        });
    return ids;
}

} // namespace OneRosterIds

namespace OneRosterSettings {

namespace {
const QString kSchool = QStringLiteral("school");
const QString kTerm = QStringLiteral("term");

const SideFile kFile(QStringLiteral("Tallivox OneRoster settings"), {.current = 2, .closedFrom = 2},
                     SideFile::Messages::fileOf(QStringLiteral("the OneRoster export's settings"),
                                                kNotText));

// A kind may appear more than once; its last record wins. If both kinds are missing, the message
// names the school.
Settings readSettings(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    Settings settings;
    bool school = false;
    bool term = false;
    while (!reader.atEnd()) {
        const QString kind = field.text();
        if (kind == kSchool) {
            settings.schoolName = field.text();
            settings.schoolId = idField(field, kFile);
            school = true;
        } else if (kind == kTerm) {
            settings.termName = field.text();
            settings.termStart = field.date();
            settings.termEnd = field.date();
            settings.termId = idField(field, kFile);
            term = true;
        } else {
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        }
    }
    if (!school || !term)
        throw kFile.damaged(QStringLiteral("it lacks the %1").arg(school ? kTerm : kSchool));
    // The school and the term must not share one identifier.
    if (settings.schoolId == settings.termId)
        throw kFile.damaged(QStringLiteral("the school and the term have one identifier"));
    return settings;
}

// Names match after trimming and ignoring case: "Spring term " matches "spring term".
bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

QString fileName() {
    return QStringLiteral("oneroster.settings");
}

QString path() {
    return Paths::dataRoot() + fileName();
}

std::optional<Settings> read() {
    return kFile.read(path(), readSettings);
}

Settings fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readSettings);
}

QStringList problemsWith(const Settings& settings) {
    QStringList problems;
    // The empty check comes first, so a blank name gets the "Type the name" sentence and not the
    // storage message.
    const auto named = [&problems](const QString& name, const QString& empty, const QString& what) {
        if (name.trimmed().isEmpty())
            problems.append(empty);
        else if (!RecordFiles::isStorableText(name))
            problems.append(RecordFiles::unstorableTextMessage(what));
    };
    named(settings.schoolName, QStringLiteral("Type the name of the school."),
          QStringLiteral("The school name"));
    named(settings.termName, QStringLiteral("Type the name of the term."),
          QStringLiteral("The term name"));
    // The order comparison runs only when both dates are valid. A term that starts and ends on the
    // same day is allowed.
    if (!settings.termStart.isValid() || !settings.termEnd.isValid())
        problems.append(QStringLiteral("Give the first and the last day of the term."));
    else if (settings.termEnd < settings.termStart)
        problems.append(QStringLiteral("The term cannot end before it starts."));
    return problems;
}

Settings save(const Settings& typed) {
    const QStringList problems = problemsWith(typed);
    if (!problems.isEmpty())
        throw StoreError(InvalidValue, problems.join(QLatin1Char(' ')));
    Settings saved = typed;
    saved.schoolName = typed.schoolName.trimmed();
    saved.termName = typed.termName.trimmed();
    kFile.update(
        path(), readSettings, [&saved](const std::optional<Settings>& before) -> SideFile::Records {
            // The school keeps its identifier whenever a file already existed. The term keeps its
            // identifier only under the same name, so changing only its dates keeps it.
            saved.schoolId = before ? before->schoolId : newId();
            saved.termId =
                before && sameName(before->termName, saved.termName) ? before->termId : newId();
            return {
                {Value::text(kSchool), Value::text(saved.schoolName), Value::text(saved.schoolId)},
                {Value::text(kTerm), Value::text(saved.termName), Value::date(saved.termStart),
                 Value::date(saved.termEnd), Value::text(saved.termId)}};
        });
    return saved;
}

} // namespace OneRosterSettings
