#pragma once

#include "value.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class RecordReader;

// What a OneRoster export keeps from one export to the next, so that a student information
// system sees the same class, students and assignments each time rather than new ones.

// The identifiers (sourcedIds) of one class: "oneroster.ids" in the class folder, never a
// student's file, whose names end in ".txt". Each is a UUID made the first time its class,
// course, student, master description or category is exported, and kept: a student or
// description is known by its name. One renamed in Tallivox takes its identifier along (Renames);
// one deleted and added under another name is a new one to the other system, and the old name
// keeps its identifier should it come back. Identifiers are dropped only by such a rename onto a
// name that had one.
namespace OneRosterIds {

enum class Kind { Class, Course, Student, Description, Category };

class Ids {
public:
    // The identifier of a thing, made now when it has none yet. Class and course take no key.
    QString idOf(Kind kind, const QString& key = QString());
    // Whether idOf() made an identifier since the file was read.
    bool extended() const { return m_extended; }
    // A student or description renamed keeps its identifier under its new name, so that the
    // other system sees the same one. An identifier the new name held (a former student's) is
    // let go: the name now means the renamed one. False when the old name had none.
    bool rename(Kind kind, const QString& from, const QString& to);
    // Every identifier in the order made, a record each: the file's records after its first.
    QList<QList<Value>> records() const;
    // Reads the bytes of an ids file; throws StoreError when they are not one.
    static Ids fromBytes(const QByteArray& bytes);
    // Reads the records that records() gives; throws StoreError when they are not those of an
    // ids file.
    static Ids fromRecords(RecordReader& reader);

private:
    void take(Kind kind, const QString& key, const QString& id);

    struct Entry {
        Kind kind;
        QString key;
        QString id;
    };
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
    bool m_extended = false;
};

QString fileName();
QString path(const QString& classPath);
// The bytes of the file of these identifiers.
QByteArray encode(const Ids& ids);
// The class's identifiers as its file holds them; none without the file. Throws StoreError when
// the file cannot be read: it is then never written over, lest the identifiers change.
Ids read(const QString& classPath);
// The identifiers of these students, descriptions and categories and of the class and its
// course, with the data folder held and the file read afresh; those made now are added to the
// file, written whole and atomically. Throws StoreError when the file cannot be read or written,
// InvalidValue for a name the record files cannot hold.
Ids extend(const QString& classPath, const QStringList& students, const QStringList& descriptions,
           const QStringList& categories);

} // namespace OneRosterIds

// The school and the term the grades go out under, asked of the teacher once and kept for every
// class: "oneroster.settings" in the data folder.
namespace OneRosterSettings {

struct Settings {
    QString schoolName;
    QString termName;
    QDate termStart;
    QDate termEnd;
    // Made when the settings are first saved. The school keeps its identifier when its name is
    // corrected; a term of another name is another term and gets one of its own.
    QString schoolId;
    QString termId;
};

QString fileName();
QString path();
// Empty when they were never saved. Throws StoreError when the file cannot be read.
std::optional<Settings> read();
Settings fromBytes(const QByteArray& bytes);
// Why the settings cannot be saved, one sentence each: a name left empty or that the record
// files cannot hold, a term that ends before it starts.
QStringList problemsWith(const Settings& settings);
// Saves the typed settings with the data folder held, their names trimmed and the identifiers
// kept or made as above, and gives them as saved. Throws StoreError when the file cannot be read
// (it is then left as it is) or written, InvalidValue for settings that have problems.
Settings save(const Settings& typed);

} // namespace OneRosterSettings
