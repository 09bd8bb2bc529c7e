// Feeds arbitrary bytes to the readers of the OneRoster export's identifiers and settings, as
// bytes and as the files of a data folder of the target's own. Identifiers that read are each
// an identifier of one thing, kept as they are when more are made and when the file is written
// again; settings that read are saved again as themselves. A file that does not read is never
// written over. A crash, a sanitizer report or a broken promise is a finding.
#include "drive_root.h"
#include "one_roster_ids.h"
#include "record_files.h"
#include "store_error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <cstddef>
#include <cstdint>

namespace {
using OneRosterIds::Kind;

QString classPath() {
    static const QString path = [] {
        const QString made = fuzzDataRoot() + QStringLiteral("Math 7\\");
        if (!QDir().mkpath(Drives::hostPath(made)))
            __builtin_trap();
        return made;
    }();
    return path;
}

void putFile(const QString& logicalPath, const QByteArray& bytes) {
    QFile file(Drives::hostPath(logicalPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        __builtin_trap();
}

QByteArray fileBytes(const QString& logicalPath) {
    QFile file(Drives::hostPath(logicalPath));
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    return file.readAll();
}

// An identifier as the export makes them, and nothing else.
bool isId(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return !id.isNull() && id.toString(QUuid::WithoutBraces) == text;
}

// The kind, key and identifier of every record, each identifier once and of one thing.
QList<QList<Value>> checkedRecords(OneRosterIds::Ids& ids) {
    static const QHash<QString, Kind> kinds = {{QStringLiteral("class"), Kind::Class},
                                               {QStringLiteral("course"), Kind::Course},
                                               {QStringLiteral("student"), Kind::Student},
                                               {QStringLiteral("description"), Kind::Description},
                                               {QStringLiteral("category"), Kind::Category}};
    const QList<QList<Value>> records = ids.records();
    QSet<QString> seen;
    for (const QList<Value>& record : records) {
        if (record.size() != 3 || !kinds.contains(record[0].textRef()))
            __builtin_trap();
        const QString& id = record[2].textRef();
        if (!isId(id) || seen.contains(id))
            __builtin_trap();
        seen.insert(id);
        if (ids.idOf(kinds.value(record[0].textRef()), record[1].textRef()) != id)
            __builtin_trap();
    }
    if (ids.extended())
        __builtin_trap();
    return records;
}

void checkIds(const QByteArray& bytes) {
    const QString file = OneRosterIds::path(classPath());
    putFile(file, bytes);
    OneRosterIds::Ids ids;
    try {
        ids = OneRosterIds::Ids::fromBytes(bytes);
    } catch (const StoreError&) {
        // Never made anew over what could not be read.
        try {
            OneRosterIds::extend(classPath(), {QStringLiteral("Ann Lee")}, {}, {});
        } catch (const StoreError&) {
            if (fileBytes(file) != bytes)
                __builtin_trap();
            return;
        }
        __builtin_trap();
    }
    const QList<QList<Value>> records = checkedRecords(ids);
    bool storable = true;
    QSet<QString> students;
    for (const QList<Value>& record : records) {
        for (const Value& value : record)
            storable = storable && RecordFiles::isStorableText(value.textRef());
        if (record[0].textRef() == u"student")
            students.insert(record[1].textRef());
    }
    if (OneRosterIds::read(classPath()).records() != records)
        __builtin_trap();

    // A student the file does not hold gets an identifier of her own; the others keep theirs,
    // in the file as it is written again.
    QString newcomer = QStringLiteral("Newcomer");
    while (students.contains(newcomer))
        newcomer += QLatin1Char('+');
    const QString made = ids.idOf(Kind::Student, newcomer);
    if (!ids.extended() || !isId(made) || ids.records().mid(0, records.size()) != records)
        __builtin_trap();
    if (!storable)
        return;
    try {
        OneRosterIds::extend(classPath(), {newcomer}, {}, {});
    } catch (const StoreError&) {
        __builtin_trap();
    }
    OneRosterIds::Ids again = OneRosterIds::read(classPath());
    const QList<QList<Value>> written = checkedRecords(again);
    // The class, its course and the newcomer at most are new.
    if (written.mid(0, records.size()) != records || written.size() <= records.size() ||
        written.size() > records.size() + 3)
        __builtin_trap();
}

void checkSettings(const QByteArray& bytes) {
    const QString file = OneRosterSettings::path();
    putFile(file, bytes);
    OneRosterSettings::Settings settings;
    try {
        settings = OneRosterSettings::fromBytes(bytes);
    } catch (const StoreError&) {
        try {
            OneRosterSettings::Settings typed;
            typed.schoolName = QStringLiteral("Lincoln High");
            typed.termName = QStringLiteral("Fall");
            typed.termStart = QDate(2005, 9, 1);
            typed.termEnd = QDate(2006, 1, 31);
            OneRosterSettings::save(typed);
        } catch (const StoreError&) {
            if (fileBytes(file) != bytes)
                __builtin_trap();
            return;
        }
        __builtin_trap();
    }
    if (!isId(settings.schoolId) || !isId(settings.termId) || settings.schoolId == settings.termId)
        __builtin_trap();
    const std::optional<OneRosterSettings::Settings> read = OneRosterSettings::read();
    if (!read || read->schoolId != settings.schoolId || read->termId != settings.termId ||
        read->schoolName != settings.schoolName || read->termName != settings.termName)
        __builtin_trap();
    // Saved as typed, the settings keep their identifiers and read back as saved.
    if (!OneRosterSettings::problemsWith(settings).isEmpty())
        return;
    const OneRosterSettings::Settings saved = OneRosterSettings::save(settings);
    const std::optional<OneRosterSettings::Settings> back = OneRosterSettings::read();
    if (saved.schoolId != settings.schoolId || saved.termId != settings.termId || !back ||
        back->schoolId != saved.schoolId || back->termId != saved.termId ||
        back->schoolName != saved.schoolName || back->termName != saved.termName ||
        back->termStart != saved.termStart || back->termEnd != saved.termEnd)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkIds(bytes);
    checkSettings(bytes);
    return 0;
}
