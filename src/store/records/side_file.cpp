#include "side_file.h"

#include "file_ops.h"
#include "record_files.h"

#include <QByteArrayView>
#include <cmath>

namespace {
// The kind of the closing record, whose one field is the number of records between the first
// and it.
const QString kClosing = QStringLiteral("end");

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isFiller(char c) {
    return RecordReader::isFiller(static_cast<unsigned char>(c));
}

// Where the last line that holds anything starts. This program writes a record a line and none
// of its texts holds a line break, so in a file it wrote that line is the closing record.
qsizetype lastLineStart(QByteArrayView bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && isFiller(bytes[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !isLineEnd(bytes[start - 1]))
        --start;
    return start;
}

// The lines that hold anything, whatever their line ends: a file copied through another
// system may have had CR LF made LF, or blank lines added.
qsizetype linesHolding(QByteArrayView bytes) {
    qsizetype lines = 0;
    bool holds = false;
    for (const char c : bytes) {
        if (isLineEnd(c)) {
            lines += holds ? 1 : 0;
            holds = false;
        } else if (!isFiller(c)) {
            holds = true;
        }
    }
    return lines + (holds ? 1 : 0);
}

bool isClosingOf(QByteArrayView line, qsizetype records) {
    RecordReader reader = RecordReader::fromBytes(line.toByteArray());
    if (reader.atEnd())
        return false;
    const Value kind = reader.readGeneral();
    if (!kind.isText() || kind.textRef() != kClosing || reader.atEnd())
        return false;
    const Value count = reader.readGeneral();
    return count.isNumber() && count.number() == double(records) && reader.atEnd();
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
    const double number = version && version->isNumber() ? version->number() : 0;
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
    RecordReader whole = RecordReader::fromBytes(bytes);
    if (checkHeading(whole) < m_versions.closedFrom)
        return whole;
    const qsizetype closing = lastLineStart(bytes);
    const QByteArrayView before = QByteArrayView(bytes).first(closing);
    // The first record is no record of the owner's.
    const qsizetype records = linesHolding(before) - 1;
    if (records < 0 || !isClosingOf(QByteArrayView(bytes).sliced(closing), records))
        throw m_messages.damaged(QStringLiteral("it seems cut short"));
    RecordReader reader = RecordReader::fromBytes(before.toByteArray());
    checkHeading(reader);
    return reader;
}

SideFile::Records SideFile::framed(const Records& records) const {
    Records all;
    all.reserve(records.size() + 2);
    all.append({Value::text(m_heading), Value::number(m_versions.current)});
    all.append(records);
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
