#pragma once

#include "data_folder.h"
#include "record_reader.h"
#include "store_error.h"
#include "value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

// A file that a feature keeps beside the files of the requirements, in a class folder or in the
// data folder: a first record of a heading and a version number, then records whose kinds and
// meaning are its owner's, then a closing record that counts them, so that a file that lost its
// last records is told rather than read as whole. Here alone are a side file's first and closing
// records written and checked, a file read without ever throwing, and a file changed: under the
// data folder's lock, read afresh, and never written over when it could not be read, lest what
// the teacher kept there be lost.
class SideFile {
public:
    using Records = QList<QList<Value>>;

    // How the owner tells of a file that is not of its kind, in its own words.
    struct Messages {
        // The failure of a damaged file, given why it is.
        std::function<StoreError(const QString& why)> damaged;
        // Why a file whose first value is no text is damaged.
        QString headingNotText;
        // Why a file of another heading is damaged.
        QString otherHeading;
        // The failure of a file of a version this program does not write, given what stands
        // where the version belongs (nothing when the file ends there).
        std::function<StoreError(const std::optional<Value>& found)> otherVersion;

        // The messages of "the file of <what>": "The file of grade comments is damaged: it is
        // empty.", "... was written by another version of Tallivox, which this one cannot read."
        static Messages fileOf(const QString& what, const QString& headingNotText);
    };

    // What a file held, as read(): `failure` holds why it could not be read.
    template <typename T> struct Loaded {
        std::optional<T> value;
        std::optional<StoreError> failure;
    };

    struct Versions {
        // The version written, and the latest read: a file of a later one is refused.
        int current = 1;
        // The first version whose files close (at most `current`). Files of the versions before
        // it, from 1 on, were written without a closing record and are read as they are.
        int closedFrom = 1;
        // For an owner whose later version only adds kinds of records: the version a file of
        // these records is written as, the earliest that holds them, so that a file without the
        // new kinds stays readable by the programs before (and its bytes as they were). Empty
        // to write `current` always.
        std::function<int(const Records&)> writtenAs = {};
    };

    SideFile(QString heading, Versions versions, Messages messages);

    // The failure of a damaged file, for the owner's reading of the records after the first.
    StoreError damaged(const QString& why) const { return m_messages.damaged(why); }

    // The file's records after its first, read by `body` once the first is checked; nothing
    // when there is no file. Throws StoreError when it cannot be read or is not of this kind.
    template <typename Body>
    std::optional<std::invoke_result_t<Body&, RecordReader&>> read(const QString& logicalPath,
                                                                   Body body) const {
        std::optional<RecordReader> reader = openIfPresent(logicalPath);
        if (!reader)
            return std::nullopt;
        return body(*reader);
    }
    // The same for a file's bytes.
    template <typename Body>
    std::invoke_result_t<Body&, RecordReader&> fromBytes(const QByteArray& bytes, Body body) const {
        RecordReader reader = recordsOf(bytes);
        return body(reader);
    }
    // As read(), but never throws: the failure is kept for the caller to show.
    template <typename Body>
    Loaded<std::invoke_result_t<Body&, RecordReader&>> load(const QString& logicalPath,
                                                            Body body) const {
        Loaded<std::invoke_result_t<Body&, RecordReader&>> loaded;
        try {
            loaded.value = read(logicalPath, body);
        } catch (const StoreError& error) {
            loaded.failure = error;
        }
        return loaded;
    }
    // Reads the file afresh with the data folder held and lets `change` change what it holds
    // (an empty optional without the file); `change` gives the records to write in its place,
    // or nothing to leave it as it is. Throws the failure of a file that cannot be read, which
    // is then left as it is, and the writer's failures.
    template <typename Body, typename Change>
    void update(const QString& logicalPath, Body body, Change change) const {
        const DataFolder::Scope heldWhileChanging;
        auto loaded = load(logicalPath, body);
        if (loaded.failure)
            throw *loaded.failure;
        if (const std::optional<Records> records = change(loaded.value))
            write(logicalPath, *records);
    }

    // Takes the values of a file's records one field at a time, each of the kind the owner
    // expects there; a value of another kind, or none, makes the file damaged.
    class Fields {
    public:
        Fields(RecordReader& reader, const SideFile& file) : m_reader(reader), m_file(file) {}
        bool atEnd() const { return m_reader.atEnd(); }
        Value next();
        QString text();
        QDate date();
        double number();
        // A date, or an empty text where there is none.
        std::optional<QDate> optionalDate();
        // A number, or an empty text where there is none.
        std::optional<double> optionalNumber();

    private:
        RecordReader& m_reader;
        const SideFile& m_file;
    };

    // The bytes of a file of these records after the first.
    QByteArray encode(const Records& records) const;
    // Replaces the file with one of these records after the first, whole and atomically.
    // Throws StoreError when it cannot be written; the file is then as it was.
    void write(const QString& logicalPath, const Records& records) const;

private:
    std::optional<RecordReader> openIfPresent(const QString& logicalPath) const;
    // A reader of the owner's records: the first record is checked and read, and the closing
    // record, where the file's version has one, checked and left out.
    RecordReader recordsOf(const QByteArray& bytes) const;
    // The file's version, its first record checked.
    int checkHeading(RecordReader& reader) const;
    Records framed(const Records& records) const;

    QString m_heading;
    Versions m_versions;
    Messages m_messages;
};
