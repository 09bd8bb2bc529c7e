#include "cell_comments.h"

#include "data_folder.h"
#include "grade_book.h"
#include "record_files.h"
#include "record_reader.h"
#include "roster.h"
#include "student_sheet.h"
#include "value.h"

namespace CellComments {

namespace {
const QString kHeading = QStringLiteral("Tallivox grade comments");
constexpr int kVersion = 1;
const QString kComment = QStringLiteral("comment");

StoreError notComments(const QString& why) {
    return StoreError(TypeMismatch,
                      QStringLiteral("The file of grade comments is damaged: %1.").arg(why));
}

QString textOf(RecordReader& reader) {
    if (reader.atEnd())
        throw notComments(QStringLiteral("its last record is cut short"));
    const Value value = reader.readGeneral();
    if (!value.isText())
        throw notComments(QStringLiteral("it holds a number where a text belongs"));
    return value.textRef();
}

Comments readComments(RecordReader& reader) {
    if (reader.atEnd())
        throw notComments(QStringLiteral("it is empty"));
    if (textOf(reader) != kHeading)
        throw notComments(QStringLiteral("it does not begin as a file of grade comments does"));
    const Value version = reader.atEnd() ? Value() : reader.readGeneral();
    if (!version.isNumber() || version.number() != kVersion)
        throw StoreError(TypeMismatch,
                         QStringLiteral("The file of grade comments was written by another "
                                        "version of Tallivox, which this one cannot read."));
    Comments comments;
    while (!reader.atEnd()) {
        const QString kind = textOf(reader);
        if (kind != kComment)
            throw notComments(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString student = textOf(reader);
        const QString description = textOf(reader);
        const QString comment = textOf(reader);
        if (!comment.isEmpty())
            comments[student].insert(description, comment);
    }
    return comments;
}

QList<QList<Value>> recordsOf(const Comments& comments, const QStringList& students,
                              const QStringList& descriptions) {
    QList<QList<Value>> records;
    records.append({Value::text(kHeading), Value::number(kVersion)});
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
    Loaded loaded;
    try {
        std::optional<RecordReader> reader = RecordReader::openIfPresent(path(classPath));
        if (reader)
            loaded.comments = readComments(*reader);
    } catch (const StoreError& error) {
        loaded.failure = error;
    }
    return loaded;
}

Comments fromBytes(const QByteArray& bytes) {
    RecordReader reader = RecordReader::fromBytes(bytes);
    return readComments(reader);
}

QByteArray encode(const Comments& comments, const QStringList& students,
                  const QStringList& descriptions) {
    QByteArray bytes;
    for (const QList<Value>& record : recordsOf(comments, students, descriptions))
        bytes += RecordFiles::encodeRecord(record);
    return bytes;
}

void store(const QString& classPath, const QString& student, const QString& description,
           const QString& comment) {
    if (!RecordFiles::isStorableText(comment))
        throw StoreError(InvalidValue,
                         RecordFiles::unstorableTextMessage(QStringLiteral("A comment")));
    const DataFolder::Scope heldWhileStoring;
    Loaded loaded = read(classPath);
    if (loaded.failure)
        throw *loaded.failure;
    const QString trimmed = comment.trimmed();
    if (loaded.comments.value(student).value(description) == trimmed)
        return;
    if (trimmed.isEmpty()) {
        auto of = loaded.comments.find(student);
        if (of != loaded.comments.end())
            of->remove(description);
    } else {
        loaded.comments[student].insert(description, trimmed);
    }
    const QStringList descriptions =
        StudentSheet::Columns(GradeBook::readMasterGrades(classPath)).descriptions();
    RecordFiles::writeAll(path(classPath),
                          recordsOf(loaded.comments, Roster::names(classPath), descriptions));
}

} // namespace CellComments
