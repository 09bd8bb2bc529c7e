/*
 * Reads the parts of an .xlsx workbook held in memory, one zip entry at a time, and turns every
 * way a part can fail into a refusal of the workbook. WorkbookParts opens the zip over a buffer of
 * the bytes, finds a part without regard to capitals, and refuses it early when its stated size
 * passes the limit. It then hands the part to the caller as a PartXml reading through
 * UnpackedPart, which unpacks only as much as the reader asks. Afterwards check() and the zip's
 * checksum decide whether the part was read whole.
 */
#include "workbook_parts.h"

#include "spreadsheet_file.h"
#include "spreadsheet_refusal.h"

#include <algorithm>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {
[[noreturn]] void tooLarge(const QString& name) {
    // The limit is shown in whole megabytes, rounded down by the integer division.
    SpreadsheetRefusal::unreadable(
        QStringLiteral("The workbook is too large for a grade book: its part %1 unpacks to more "
                       "than %2 MB.")
            .arg(name)
            .arg(SpreadsheetFile::Limits::partBytes / (1024 * 1024)));
}

[[noreturn]] void damagedPart(const QString& name) {
    SpreadsheetRefusal::unreadable(
        QStringLiteral("The workbook is damaged: its part %1 cannot be unpacked.").arg(name));
}
} // namespace

UnpackedPart::UnpackedPart(QuaZipFile& file) : m_file(file) {
    // Unbuffered, so each read the XML reader makes comes straight to readData and no more is
    // unpacked than it asks for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 UnpackedPart::readData(char* data, qint64 most) {
    if (m_tooLarge || m_failed)
        return -1;
    // One byte more than the limit allows tells a part that is too large.
    const qint64 got =
        m_file.read(data, std::min(most, SpreadsheetFile::Limits::partBytes - m_unpacked + 1));
    if (got < 0) {
        m_failed = true;
        return -1;
    }
    m_unpacked += got;
    // Example: with a limit of 100 bytes and 100 already unpacked, the read asks for 1 byte;
    // getting it makes 101 and marks the part too large, while getting 0 means the part ended
    // exactly at the limit.
    if (m_unpacked > SpreadsheetFile::Limits::partBytes) {
        m_tooLarge = true;
        return -1;
    }
    return got;
}

PartXml::PartXml(UnpackedPart* part, const QString& name)
    : QXmlStreamReader(part), m_part(part), m_name(name) {}

QXmlStreamReader::TokenType PartXml::readNext() {
    const TokenType token = QXmlStreamReader::readNext();
    if (token == Invalid)
        check();
    if (token == StartElement && ++m_depth > SpreadsheetFile::Limits::xmlDepth)
        SpreadsheetRefusal::unreadable(
            QStringLiteral("The workbook is damaged: its part %1 nests its elements more than "
                           "%2 deep.")
                .arg(m_name)
                .arg(SpreadsheetFile::Limits::xmlDepth));
    if (token == EndElement)
        --m_depth;
    return token;
}

QString PartXml::readElementText() {
    // The base reader consumes the matching end element itself, unseen by readNext(), so the depth
    // of the element it started in is taken back here.
    --m_depth;
    return QXmlStreamReader::readElementText();
}

void PartXml::check() const {
    // The part's own faults come before the reader's error, since a device that stops giving bytes
    // looks to the reader like broken XML.
    if (m_part->tooLarge())
        tooLarge(m_name);
    if (m_part->failed())
        damagedPart(m_name);
    if (hasError())
        SpreadsheetRefusal::unreadable(
            QStringLiteral("The workbook is damaged: its part %1 cannot be read (%2, line %3).")
                .arg(m_name, errorString())
                .arg(lineNumber()));
}

WorkbookParts::WorkbookParts(const QByteArray& bytes) : m_zip(&m_buffer) {
    m_buffer.setData(bytes);
    if (!m_zip.open(QuaZip::mdUnzip))
        SpreadsheetRefusal::unreadable(
            QStringLiteral("The file looks like an .xlsx workbook, but it is damaged: its zip "
                           "cannot be opened."));
}

bool WorkbookParts::has(const QString& name) {
    if (m_zip.setCurrentFile(name, QuaZip::csInsensitive))
        return true;
    // setCurrentFile() failing while the zip reports no error means only that there is no such
    // part.
    if (m_zip.getZipError() != UNZ_OK)
        damagedPart(name);
    return false;
}

bool WorkbookParts::read(const QString& name, const std::function<void(PartXml&)>& read) {
    if (!has(name))
        return false;
    // The zip gives each part's size, and a part is never unpacked past it: a part that says it
    // is too large is refused before any of it is unpacked.
    QuaZipFileInfo64 info;
    if (!m_zip.getCurrentFileInfo(&info))
        damagedPart(name);
    if (info.uncompressedSize > quint64(SpreadsheetFile::Limits::partBytes))
        tooLarge(name);
    QuaZipFile file(&m_zip);
    if (!file.open(QIODevice::ReadOnly))
        damagedPart(name);
    UnpackedPart part(file);
    PartXml xml(&part, name);
    read(xml);
    xml.check();
    // The read error is taken before close(), which then reports its own checksum result.
    const bool readWhole = file.getZipError() == UNZ_OK;
    // Closing checks the part's checksum, when the part was read to its end.
    file.close();
    if (!readWhole || file.getZipError() != UNZ_OK)
        damagedPart(name);
    return true;
}
