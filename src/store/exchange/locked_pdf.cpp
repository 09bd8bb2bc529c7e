#include "locked_pdf.h"

#include "store_error.h"

#include <QRandomGenerator>
// qpdf's own smart pointers are std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace {
// A character of the set, each as likely as the next: what falls beyond the last whole multiple
// of the set's size is drawn again, which a plain remainder would not.
QChar randomOf(const QString& characters) {
    const auto size = quint32(characters.size());
    const quint32 limit = UINT32_MAX - UINT32_MAX % size;
    for (;;) {
        const quint32 drawn = QRandomGenerator::system()->generate();
        if (drawn < limit)
            return characters[qsizetype(drawn % size)];
    }
}

QString randomText(const QString& characters, int groups, int groupSize) {
    QString text;
    for (int group = 0; group < groups; ++group) {
        if (group > 0)
            text += QLatin1Char('-');
        for (int i = 0; i < groupSize; ++i)
            text += randomOf(characters);
    }
    return text;
}
} // namespace

namespace LockedPdf {

QString passwordCharacters() {
    return QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz");
}

QString newPassword() {
    return randomText(passwordCharacters(), 4, 4);
}

QByteArray lock(const QByteArray& pdf, const QString& password) {
    // Nobody is to change the file's permissions, so nobody learns the owner's password.
    const QByteArray owner = randomText(passwordCharacters(), 8, 4).toUtf8();
    const QByteArray user = password.toUtf8();
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Read aloud and copied from, printed in full; neither changed, annotated nor
        // taken apart.
        writer.setR6EncryptionParameters(user.constData(), owner.constData(), true, true, false,
                                         false, false, false, qpdf_r3p_full, true);
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                          qsizetype(written->getSize()));
    } catch (const std::exception& error) {
        throw StoreError(PathFileAccess,
                         QStringLiteral("The PDF could not be locked with its password (%1).")
                             .arg(QString::fromLocal8Bit(error.what())));
    }
}

} // namespace LockedPdf
