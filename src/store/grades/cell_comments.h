#pragma once

#include "store_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The teacher's comments on grades: one comment for one student's cell of one master
// description, kept in "grade.comments" in the class folder (never a student's file, whose
// names end in ".txt"). A class without the file has no comments.
namespace CellComments {

// By student, then master description.
using Comments = QHash<QString, QHash<QString, QString>>;

QString fileName();
QString path(const QString& classPath);

struct Loaded {
    Comments comments;
    // Why the file could not be read; it is then not written over.
    std::optional<StoreError> failure;
};
Loaded read(const QString& classPath);
// Reads comments from a file's bytes; throws StoreError when they are not a comments file.
Comments fromBytes(const QByteArray& bytes);
// The file's bytes: the comments of these students and descriptions, in their order.
QByteArray encode(const Comments& comments, const QStringList& students,
                  const QStringList& descriptions);

// Sets one comment with the data folder held and the file read afresh; an empty comment
// removes it. Comments of students or descriptions no longer in the class are dropped as the
// file is written. Throws StoreError when the file cannot be read (it is then left as it is) or
// written, InvalidValue for a comment that holds a double quote or a line break.
void store(const QString& classPath, const QString& student, const QString& description,
           const QString& comment);

} // namespace CellComments
