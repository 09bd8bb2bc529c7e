/*
 * Packs named byte blocks into a zip archive built wholly in memory, with QuaZip writing into a
 * QBuffer. Entries go in the order given, each with the same time and owner read-write,
 * everyone-read permissions. When a step fails, it throws whatever StoreError the caller's
 * `failure` makes from the step's name and QuaZip's code.
 */
#include "zip_archive.h"

#include "store_error.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace ZipArchive {

QByteArray pack(const QList<std::pair<QString, QByteArray>>& files, const QDateTime& time,
                const Failure& failure) {
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw failure(QStringLiteral("opening"), zip.getZipError());
    for (const auto& [name, bytes] : files) {
        QuaZipNewInfo info(name);
        info.dateTime = time;
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            throw failure(name, file.getZipError());
        // The byte count is compared before closing so that a short write is still caught. The
        // error is read after close(), which ends the entry.
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        if (!written || file.getZipError() != UNZ_OK)
            throw failure(name, file.getZipError());
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        throw failure(QStringLiteral("closing"), zip.getZipError());
    return buffer.data();
}

} // namespace ZipArchive
