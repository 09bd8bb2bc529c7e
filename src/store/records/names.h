#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Class names become folder names and student names file names, also on the removable backup
// drive, whose file system is the strictest the program meets.
namespace Names {
// A name whose files would have names longer than a file system allows (255 bytes, "ab.txt"
// included) can never be a file name; read from a file, it is shown cut short and never made
// into a path.
bool isTooLong(const QString& name);
// The beginning of a name that is too long, marked as cut.
QString cutShort(const QString& name);
// Empty when the name can be a file or folder name there; otherwise a sentence that says
// what is wrong with it, ready to show to the teacher.
QString problemWithName(const QString& name, const QString& what);
// Empty when a new student's grade and absence files would not be another file of the class;
// `existing` are the students already in the roster.
QString problemWithStudentName(const QString& name, const QStringList& existing);
// The student of the roster one of whose files would be one of this student's files (a name
// followed by "ab" names that student's absence file, a name spelt in other capitals the same
// files); empty when there is none.
QString studentSharingFiles(const QString& name, const QStringList& roster);
// The same question asked of every student of one roster, each in constant time: the roster's
// names are looked up, not compared one by one.
class FileSharing {
public:
    explicit FileSharing(const QStringList& roster);
    // A student added to the roster after it was read.
    void add(const QString& name);
    bool contains(const QString& name) const { return m_exact.contains(name); }
    QString studentSharingFiles(const QString& name) const;
    // As sharedFileProblem() below, for a student of this roster.
    QString problem(const QString& name) const;

private:
    QStringList m_roster;
    // Each case-folded name and where it first stands in the roster, and where a second
    // spelling of it first stands.
    QHash<QString, qsizetype> m_firstIndex;
    QHash<QString, qsizetype> m_otherSpelling;
    QSet<QString> m_exact;
};
// As problemWithStudentName(name, existing) above, asked of a roster already looked up.
QString problemWithStudentName(const QString& name, const FileSharing& existing);
// Empty when the name can name a student's files, whoever else is on the roster.
QString problemWithStudentFileName(const QString& name);
// Empty when none of the student's files is the file of another student of the roster
// ("Tom"'s absence file is "Tomab"'s grade file); otherwise a sentence that says so.
QString sharedFileProblem(const QString& name, const QStringList& roster);

// A student's one name told apart into the given names and the surname, for the lists that sort
// by surname and the systems that keep the two apart. The particles of a surname stay with it
// ("Anna van der Berg" is a van der Berg); a name with a comma is written surname first already
// ("Lee, Ann"). A name of one word is a surname alone.
struct PersonName {
    QString given;
    QString family;
};
PersonName splitName(const QString& name);
// "Ann Lee" as "Lee, Ann"; a name with a comma, or of one word, as it is (trimmed).
QString lastNameFirst(const QString& name);
} // namespace Names
