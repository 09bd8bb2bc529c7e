/*
 * Reads, encodes and updates the grade-comments side file as a flat run of four-text records: a
 * kind that must be "comment", then the student, the master description and the comment.
 * readComments builds the nested Comments hash from those records, and recordsOf turns the hash
 * back into records by walking the given students and descriptions in their order. store checks
 * and trims the new comment, then, inside kFile.update, edits the comments just read and rewrites
 * them against the class's current roster and master descriptions.
 */
#include "cell_comments.h"

#include "grade_book.h"
#include "record_files.h"
#include "record_reader.h"
#include "roster.h"
#include "side_file.h"
#include "student_sheet.h"
#include "value.h"

namespace CellComments {

namespace {
const QString kComment = QStringLiteral("comment");
const QString kNotText = QStringLiteral("it holds a number where a text belongs");
const SideFile kFile(QStringLiteral("Tallivox grade comments"), {.current = 2, .closedFrom = 2},
                     SideFile::Messages::fileOf(QStringLiteral("grade comments"), kNotText));

// Every field of a record must be a text. A record that ends early, or that holds another kind of
// value, makes the whole file damaged rather than being skipped.
QString textOf(RecordReader& reader) {
    if (reader.atEnd())
        throw kFile.damaged(QStringLiteral("its last record is cut short"));
    const Value value = reader.readGeneral();
    if (!value.isText())
        throw kFile.damaged(kNotText);
    return value.textRef();
}

Comments readComments(RecordReader& reader) {
    Comments comments;
    while (!reader.atEnd()) {
        const QString kind = textOf(reader);
        if (kind != kComment)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString student = textOf(reader);
        const QString description = textOf(reader);
        const QString comment = textOf(reader);
        // Empty comments are never put in the hash, so a record with an empty comment reads the
        // same as no record.
        if (!comment.isEmpty())
            comments[student].insert(description, comment);
    }
    return comments;
}

// The output follows the order of `students`, then of `descriptions`, not the hash's order. A
// comment whose student or description is not in these lists gets no record, which is how comments
// of removed students or descriptions fall out of the file.
SideFile::Records recordsOf(const Comments& comments, const QStringList& students,
                            const QStringList& descriptions) {
    SideFile::Records records;
    for (const QString& student : students) {
        const auto of = comments.constFind(student);
        if (of == comments.cend())
            continue;
        for (const QString& description : descriptions) {
            const QString comment = of->value(description);
            if (!comment.isEmpty())
                records.append({Value::text(kComment), Value::text(student),
                                Value::text(description), Value::text(comment)});
        }
    }
    return records;
}
} // namespace

QString fileName() {
    return QStringLiteral("grade.comments");
}

QString path(const QString& classPath) {
    return classPath + fileName();
}

Loaded read(const QString& classPath) {
    SideFile::Loaded<Comments> loaded = kFile.load(path(classPath), readComments);
    // When the file cannot be read, the class gets an empty hash together with the failure.
    return {std::move(loaded.value).value_or(Comments()), std::move(loaded.failure)};
}

Comments fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readComments);
}

QByteArray encode(const Comments& comments, const QStringList& students,
                  const QStringList& descriptions) {
    return kFile.encode(recordsOf(comments, students, descriptions));
}

void store(const QString& classPath, const QString& student, const QString& description,
           const QString& comment) {
    if (!RecordFiles::isStorableText(comment))
        throw StoreError(InvalidValue,
                         RecordFiles::unstorableTextMessage(QStringLiteral("A comment")));
    // Trimming happens after the storable check. The trimmed text is what gets compared and
    // stored, so a comment of only spaces removes the existing one.
    const QString trimmed = comment.trimmed();
    kFile.update(
        path(classPath), readComments,
        [&](std::optional<Comments>& held) -> std::optional<SideFile::Records> {
            // A class without the file starts from an empty hash, which this creates in place.
            Comments& comments = held ? *held : held.emplace();
            // Setting a comment to what it already is returns no records, instead of a rewrite of
            // the same comments.
            if (comments.value(student).value(description) == trimmed)
                return std::nullopt;
            if (trimmed.isEmpty()) {
                auto of = comments.find(student);
                if (of != comments.end())
                    of->remove(description);
            } else {
                comments[student].insert(description, trimmed);
            }
            // The roster and master descriptions are read here, inside the update, so the written
            // file matches the class as it is at the moment of writing.
            const QStringList descriptions =
                StudentSheet::Columns(GradeBook::readMasterGrades(classPath)).descriptions();
            return recordsOf(comments, Roster::names(classPath), descriptions);
        });
}

} // namespace CellComments
