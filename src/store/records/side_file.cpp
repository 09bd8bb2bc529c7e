/*
 * Frames an owner's records between a first record of heading text and version number and a
 * closing "end" record that counts them, and checks that framing on reading. recordsOf scans a
 * first reader to the end to find where the closing record starts. It then opens a second reader
 * over the same bytes, checks the heading again and stops that reader at that position, so owners
 * never read the closing record. Fields gives owners typed reads, one value at a time, and turns
 * any mismatch into the owner's damaged message.
 */
#include "side_file.h"

#include "file_ops.h"
#include "record_files.h"

#include <cmath>

namespace {
// The kind of the closing record, whose one field is the number of records between the first
// and it.
const QString kClosing = QStringLiteral("end");

// Where the closing record starts, the reader past the first record: the last record, of the
// kind "end" and the number of the records between it and the first, as the reader takes records
// (a line end in a quoted text ends none). -1 when the file does not end in one.
qsizetype closingRecordIn(RecordReader& reader) {
    // Counts every record after the heading, the closing one included, which is why its count is
    // compared with records - 1.
    qsizetype records = 0;
    qsizetype start = -1;
    // The last record's first two values, and how many it has.
    QList<Value> last;
    qsizetype values = 0;
    bool inRecord = false;
    while (!reader.atEnd()) {
        if (!inRecord) {
            inRecord = true;
            ++records;
            start = reader.position();
            last.clear();
            values = 0;
        }
        // Keeping the first two values of a record is enough to judge a closing record; the rest
        // are skipped.
        if (values < 2)
            last.append(reader.readGeneral());
        else
            reader.skip();
        ++values;
        // endedRecord() tells whether the value just read was its record's last, so the next pass
        // starts a new record.
        inRecord = !reader.endedRecord();
    }
    // values == 2 is tested first, so last[0] is never read when nothing follows the heading. E.g.
    // heading, three owner records, then "end", 3: records reaches 4, and 3 equals 4 - 1.
    const bool closes = values == 2 && last[0].isText() && last[0].textRef() == kClosing &&
                        last[1].isNumber() && last[1].number() == double(records - 1);
    return closes ? start : -1;
}
} // namespace

SideFile::Messages SideFile::Messages::fileOf(const QString& what, const QString& headingNotText) {
    return {[what](const QString& why) {
                return StoreError(TypeMismatch,
                                  QStringLiteral("The file of %1 is damaged: %2.").arg(what, why));
            },
            headingNotText, QStringLiteral("it does not begin as a file of %1 does").arg(what),
            [what](const std::optional<Value>&) {
                return StoreError(TypeMismatch,
                                  QStringLiteral("The file of %1 was written by another version of "
                                                 "Tallivox, which this one cannot read.")
                                      .arg(what));
            }};
}

SideFile::SideFile(QString heading, Versions versions, Messages messages)
    : m_heading(std::move(heading)), m_versions(versions), m_messages(std::move(messages)) {
    Q_ASSERT(m_versions.closedFrom >= 1 && m_versions.closedFrom <= m_versions.current);
}

int SideFile::checkHeading(RecordReader& reader) const {
    if (reader.atEnd())
        throw m_messages.damaged(QStringLiteral("it is empty"));
    const Value heading = reader.readGeneral();
    if (!heading.isText())
        throw m_messages.damaged(m_messages.headingNotText);
    if (heading.textRef() != m_heading)
        throw m_messages.damaged(m_messages.otherHeading);
    std::optional<Value> version;
    if (!reader.atEnd())
        version = reader.readGeneral();
    // A missing version, or one that is not a number, becomes 0, which fails the check below and
    // reaches otherVersion with what was found.
    const double number = version && version->isNumber() ? version->number() : 0;
    // Negated so NaN fails too; the floor test refuses fractions such as 1.5.
    if (!(number >= 1 && number <= m_versions.current && number == std::floor(number)))
        throw m_messages.otherVersion(version);
    return int(number);
}

std::optional<RecordReader> SideFile::openIfPresent(const QString& logicalPath) const {
    const std::optional<QByteArray> bytes = FileOps::readFileIfPresent(logicalPath);
    if (!bytes)
        return std::nullopt;
    return recordsOf(*bytes);
}

RecordReader SideFile::recordsOf(const QByteArray& bytes) const {
    RecordReader scan = RecordReader::fromBytes(bytes);
    // Files older than closedFrom have no closing record, so this reader, already past the
    // heading, is returned as it is.
    if (checkHeading(scan) < m_versions.closedFrom)
        return scan;
    const qsizetype closing = closingRecordIn(scan);
    if (closing < 0)
        throw m_messages.damaged(QStringLiteral("it seems cut short"));
    // A second reader is needed because the scan has taken the first one to its end.
    RecordReader reader = RecordReader::fromBytes(bytes);
    checkHeading(reader);
    reader.endAt(closing);
    return reader;
}

SideFile::Records SideFile::framed(const Records& records) const {
    Records all;
    all.reserve(records.size() + 2);
    // writtenAs may choose an earlier version for records that need nothing newer.
    const int version = m_versions.writtenAs ? m_versions.writtenAs(records) : m_versions.current;
    all.append({Value::text(m_heading), Value::number(version)});
    all.append(records);
    // The count leaves out both the heading and the closing record, matching records - 1 in
    // closingRecordIn.
    all.append({Value::text(kClosing), Value::number(double(records.size()))});
    return all;
}

QByteArray SideFile::encode(const Records& records) const {
    QByteArray bytes;
    for (const QList<Value>& record : framed(records))
        bytes += RecordFiles::encodeRecord(record);
    return bytes;
}

void SideFile::write(const QString& logicalPath, const Records& records) const {
    RecordFiles::writeAll(logicalPath, framed(records));
}

Value SideFile::Fields::next() {
    // Owners call this only while they expect another field, so running out here means the record
    // was cut short.
    if (m_reader.atEnd())
        throw m_file.damaged(QStringLiteral("its last record is cut short"));
    return m_reader.readGeneral();
}

QString SideFile::Fields::text() {
    Value value = next();
    if (!value.isText())
        throw m_file.damaged(m_file.m_messages.headingNotText);
    return std::move(value).toText();
}

QDate SideFile::Fields::date() {
    const Value value = next();
    if (!value.isDate() || !value.date().isValid())
        throw m_file.damaged(QStringLiteral("it holds no date where one belongs"));
    return value.date();
}

double SideFile::Fields::number() {
    const Value value = next();
    if (!value.isNumber())
        throw m_file.damaged(QStringLiteral("it holds no number where one belongs"));
    return value.number();
}

std::optional<QDate> SideFile::Fields::optionalDate() {
    const Value value = next();
    // Only an empty text stands for none; a non-empty text where a date belongs still makes the
    // file damaged.
    if (value.isText() && value.textRef().isEmpty())
        return std::nullopt;
    if (!value.isDate() || !value.date().isValid())
        throw m_file.damaged(QStringLiteral("it holds no date where one belongs"));
    return value.date();
}

std::optional<double> SideFile::Fields::optionalNumber() {
    const Value value = next();
    if (value.isText() && value.textRef().isEmpty())
        return std::nullopt;
    if (!value.isNumber())
        throw m_file.damaged(QStringLiteral("it holds no number where one belongs"));
    return value.number();
}
