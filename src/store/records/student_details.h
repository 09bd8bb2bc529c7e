#pragma once

#include "store_error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What the school knows of each student beyond the grades: the school's student ID, up to two
// contacts at home and a note, kept in the class's "student.details" by student name. A class
// whose students were never given details keeps no such file, and its other files stay as they
// were.
namespace StudentDetails {

inline constexpr int kMostContacts = 2;

struct Contact {
    QString name;
    // "Mother", "Guardian": as the teacher calls the contact.
    QString relation;
    QString email;
    bool empty() const { return name.isEmpty() && relation.isEmpty() && email.isEmpty(); }
    bool operator==(const Contact& other) const = default;
};

struct Details {
    QString studentId;
    // At most kMostContacts, none of them empty.
    QList<Contact> contacts;
    QString note;
    bool empty() const { return studentId.isEmpty() && contacts.isEmpty() && note.isEmpty(); }
    bool operator==(const Details& other) const = default;
};
// By student name.
using ByStudent = QHash<QString, Details>;

QString fileName();
QString path(const QString& classPath);

// Why an e-mail address is refused, naming `field` ("The e-mail of Ann Lee's first contact");
// empty for an address of a usable form, or none. The form is checked as mail programs take an
// address handed to them: one @, a local part of letters, digits, dots, hyphens, underscores and
// plus signs that begins with neither a dot nor a hyphen, and a domain of two or more labels of
// letters, digits and hyphens.
QString problemWithEmail(const QString& email, const QString& field);
// The first problem of a student's details, naming the student and the field; empty when they
// can be kept.
QString problemWith(const QString& student, const Details& details);

struct Loaded {
    // Empty without a file, and on a failure.
    ByStudent details;
    std::optional<StoreError> failure;
};
Loaded load(const QString& classPath);
// Throws StoreError when the bytes are not a file of student details.
ByStudent fromBytes(const QByteArray& bytes);
// The bytes of a file of these details; nothing for none, where the class keeps no file.
std::optional<QByteArray> encode(const ByStudent& details);

// Gives each student named in `changed` those details (empty details take the student out of the
// file) and leaves the others as they are, with the data folder held and the file read afresh.
// Throws StoreError: InvalidValue, with problemWith()'s message, when any of the details cannot
// be kept, and the failures of a file that cannot be read (it is then left as it is) or written;
// nothing is written then.
void store(const QString& classPath, const ByStudent& changed);

} // namespace StudentDetails
