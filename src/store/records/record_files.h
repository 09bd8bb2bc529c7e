#pragma once

#include "record_reader.h"
#include "value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <memory>
#include <optional>

namespace HostFiles {
class AtomicWriter;
}

// Writing record files. Every write replaces the file atomically: the new contents are written
// beside it and renamed into place, so a failure at any point leaves the old file whole.
namespace RecordFiles {
// A text holding a double quote, CR or LF cannot be stored in the record encoding.
bool isStorableText(const QString& text);
// The message shown when a text cannot be stored; `what` names the field ("The class name").
QString unstorableTextMessage(const QString& what);

// One record in the encoding, with its CR LF.
QByteArray encodeRecord(const QList<Value>& record);

// Appends one record; creates the file when missing. Throws PathNotFound when the folder is
// missing, InvalidValue for a text that cannot be stored, PathFileAccess when it cannot write.
void append(const QString& logicalPath, const QList<Value>& record);
// Appends these records in one atomic rewrite: all of them or, on a failure, none.
void appendAll(const QString& logicalPath, const QList<QList<Value>>& records);
// The same for a caller that has just read the file with the data folder held: `present` are
// its bytes (none where no file stood), which are not read again. Returns the bytes written.
QByteArray appendAll(const QString& logicalPath, const std::optional<QByteArray>& present,
                     const QList<QList<Value>>& records);
// The bytes appendAll() would write after `present`, for a step that writes them with other
// files. Throws InvalidValue for a text that cannot be stored.
QByteArray withAppended(QByteArray present, const QList<QList<Value>>& records);
// Opens for appending and closes at once: creates the file empty when it is missing.
void createEmpty(const QString& logicalPath);
// Replaces the whole file with these records (creating it when missing); returns the bytes
// written.
QByteArray writeAll(const QString& logicalPath, const QList<QList<Value>>& records);

// Writes a whole record file record by record, for files too large to build in memory first.
// The records go to a file beside the old one, which stays whole until commit() puts the new
// one in its place; a writer dropped without commit() leaves the old file as it was.
class Writer {
public:
    // Throws PathNotFound when the folder is missing, PathFileAccess when the file cannot be
    // written.
    explicit Writer(const QString& logicalPath);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Throws InvalidValue for a text that cannot be stored, PathFileAccess when writing fails.
    void write(const QList<Value>& record);
    // A record of texts, each given as the pieces it is joined from: the same bytes as write()
    // of the joined texts, without making them. For records written by the million.
    void writeTexts(std::initializer_list<std::initializer_list<QStringView>> texts);
    // Throws PathFileAccess when the file cannot be completed; the old file then stays.
    void commit();

private:
    void flushWhenFull();
    void flush();

    QString m_logicalPath;
    std::unique_ptr<HostFiles::AtomicWriter> m_file;
    QByteArray m_pending;
};

// Record removal: drops every record whose first value's text equals key exactly and keeps
// the others in their order, written as this program writes them. Returns whether any record
// matched; when none does, the file is not written at all. Throws the reader's and writer's
// failures; the file is then unchanged.
bool removeRecords(const QString& logicalPath, const QString& key, const QList<ValueKind>& kinds);
// The same on the file's bytes as a caller that holds the data folder has just read them; returns
// the bytes written, none when no record matched.
std::optional<QByteArray> removeRecords(const QString& logicalPath, const QByteArray& present,
                                        const QString& key, const QList<ValueKind>& kinds);
} // namespace RecordFiles
