#pragma once

#include <QBuffer>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <quazip/quazip.h>

class QuaZipFile;

// A part of a workbook unpacked as its XML reader asks for more, so that no part is held whole
// (a sheet's XML is several times its zip). Past the limit of a part it reads as ended, and the
// part's reader tells why, whatever size the zip gave the part.
class UnpackedPart : public QIODevice {
public:
    explicit UnpackedPart(QuaZipFile& file);
    bool tooLarge() const { return m_tooLarge; }
    bool failed() const { return m_failed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile& m_file;
    qint64 m_unpacked = 0;
    bool m_tooLarge = false;
    bool m_failed = false;
};

// A part's XML, refused when it cannot be read whole and when its elements nest deeper than any
// workbook's do: the reader keeps every element that is open, and a small file can open
// millions. Its readNext() and readElementText() stand in for the reader's own and count the
// depth; readNext() throws as soon as the part cannot be read on.
class PartXml : public QXmlStreamReader {
public:
    PartXml(UnpackedPart* part, const QString& name);
    TokenType readNext();
    QString readElementText();
    const QString& partName() const { return m_name; }
    // Throws StoreError when the part could not be read whole: larger than a grade book reads,
    // damaged, or not XML.
    void check() const;

private:
    UnpackedPart* m_part;
    QString m_name;
    int m_depth = 0;
};

// The parts of a workbook, one at a time, from its bytes in memory. Part names are compared
// without regard to capitals, as the format asks. Throws StoreError for a damaged zip.
class WorkbookParts {
public:
    explicit WorkbookParts(const QByteArray& bytes);
    bool has(const QString& name);
    // Hands the part's XML to `read`, then checks that the part was read whole and is
    // undamaged; false, without calling `read`, when the workbook has no such part.
    bool read(const QString& name, const std::function<void(PartXml&)>& read);

private:
    QBuffer m_buffer;
    QuaZip m_zip;
};
