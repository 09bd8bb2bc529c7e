#pragma once

#include <QByteArray>
#include <QString>

// A PDF that opens only with a password, for a report that leaves the teacher's computer: AES-256
// (the PDF standard's own, through qpdf), printing allowed, changes not. The passwords are made
// fresh from the system's secure random source and are never kept by the program.
namespace LockedPdf {

// Four groups of four letters and digits, parted by hyphens ("Kx7P-..."), without the characters
// that are read one for another (0 O o 1 l I), so that a password can be read out over the
// phone and typed from a slip.
QString newPassword();
// The characters a password is made of.
QString passwordCharacters();

// The PDF locked with the password to open it; a second password, made here and forgotten,
// guards its permissions. Throws StoreError(PathFileAccess) when the bytes are no PDF qpdf can
// read or it cannot be written.
QByteArray lock(const QByteArray& pdf, const QString& password);

} // namespace LockedPdf
