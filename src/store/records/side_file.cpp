#include "side_file.h"

#include "record_files.h"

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

SideFile::SideFile(QString heading, int version, Messages messages)
    : m_heading(std::move(heading)), m_version(version), m_messages(std::move(messages)) {}

void SideFile::checkHeading(RecordReader& reader) const {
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
    if (!version || !version->isNumber() || version->number() != m_version)
        throw m_messages.otherVersion(version);
}

SideFile::Records SideFile::framed(const Records& records) const {
    Records all;
    all.reserve(records.size() + 1);
    all.append({Value::text(m_heading), Value::number(m_version)});
    all.append(records);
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
