#pragma once

#include "report_output.h"

#include <QList>
#include <QString>
#include <QStringList>

// Each ticked student's progress report sent to that student's own family: one PDF a student,
// locked with a fresh password (LockedPdf), the teacher's sheet of password slips, and a message
// to each contact with an e-mail address handed to the desktop's mail program with that
// student's file attached. What the mail program cannot take is left in the folder with a list
// of who gets which file. The passwords live only on the slips: the program keeps none.
namespace FamilySending {

// The fixed text of every message: it holds no grade and no student's name, since the same
// text goes to every family.
struct Letter {
    QString subject;
    QString body;
};
Letter defaultLetter(const QString& className);

struct Request {
    ReportOutput::Job job;
    QString classPath;
    QStringList students;
    // The host folder the files go into.
    QString folder;
    Letter letter;
    // The program given each message, as xdg-email takes it: --subject S --body B --attach F
    // address.
    QString mailProgram = QStringLiteral("xdg-email");
};

// A message for one contact.
struct Recipient {
    QString student;
    QString contact;
    QString email;
    // The file's name in the folder.
    QString fileName;
};

struct Sent {
    // The students whose locked file is in the folder, in the order asked.
    QStringList written;
    // One line a student whose file could not be made or written ("Ann Lee: why"); no file of
    // that student is left in the folder.
    QStringList failures;
    // The sheet of password slips in the folder; empty when it could not be written, and then
    // `slipsFailure` says why (no file of a student is then left, since none could be opened).
    QString slipsFile;
    QString slipsFailure;
    QList<Recipient> handedOver;
    // The messages the mail program did not take, listed in `listFile` in the folder.
    QList<Recipient> leftInFolder;
    QString listFile;
    // Why the mail program took none or not all of them; empty when it took every one.
    QString mailFailure;
    // Students whose file was written but who have no contact with an e-mail address.
    QStringList withoutEmail;
};

// Sends as the request says. Throws StoreError when the student details cannot be read (nothing
// is then written), and when the list of what the mail program did not take cannot be written.
Sent send(const Request& request);

// "Math 7 - Families.csv": contact, e-mail and file of each message left for the teacher.
QString listFileName(const QString& className);

} // namespace FamilySending
