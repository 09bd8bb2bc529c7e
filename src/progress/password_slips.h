#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The teacher's sheet of the passwords of one sending to families: one slip a student (the
// student's name, the file's name, the password) between dashed lines to cut along, to hand over
// or read out by phone. It stays with the teacher: it is never attached to a message.
namespace PasswordSlips {

struct Slip {
    QString student;
    QString fileName;
    QString password;
};

// The sheet as a PDF, as many slips a page as fit. Throws StoreError(PrinterFailure) when the
// PDF cannot be drawn.
QByteArray pdf(const QString& className, const QDate& date, const QList<Slip>& slips);

// "Math 7 - Password Slips.pdf"
QString fileName(const QString& className);

} // namespace PasswordSlips
