/*
 * Makes one password-locked report PDF for each requested student in the chosen folder, then a
 * sheet of password slips, then hands one message for each valid contact address to an outside
 * mail program. send runs these steps in that order. A student whose file fails is skipped and
 * given a reason. If the slips sheet cannot be written, every locked file already written is
 * removed, so no file is left without its password. Messages the mail program does not take are
 * written as a CSV list in the same folder.
 */
#include "family_sending.h"

#include "formats.h"
#include "host_files.h"
#include "locked_pdf.h"
#include "password_slips.h"
#include "store_error.h"
#include "student_details.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

namespace {
// How long the mail program may take to hand a message to the mail client.
constexpr int kMailTimeoutMs = 60000;

// One student's report as the bytes of a PDF, drawn as Save as PDF draws it.
QByteArray reportPdf(const ReportOutput::Job& job, const QString& student) {
    // The PDF is drawn into memory so that it can be locked before any of its bytes reach the
    // folder.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this inner scope, so it is destroyed before the buffer's bytes are
        // returned.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Tallivox"));
        pdf.setTitle(QStringLiteral("Progress Report - ") + job.heading.className);
        // With zero margins, ReportOutput::draw gets the whole sheet of the configured paper size.
        pdf.setPageLayout(QPageLayout(ReportPages::paperSize(), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw StoreError(PrinterFailure, QStringLiteral("The report could not be drawn."));
        // The painter is ended before the error travels on, so the writer is not left with an open
        // painter.
        try {
            // Only this one student is drawn, so each file holds a single report.
            ReportOutput::draw(job, {student}, painter, pdf);
        } catch (...) {
            painter.end();
            throw;
        }
        painter.end();
    }
    return buffer.data();
}

// A file of an earlier sending would open with a password the teacher no longer has.
void removeIfThere(const QString& host) {
    // There is nothing to remove when the file was never written. A failed removal is swallowed so
    // that the caller's loop over the other files goes on.
    if (!QFileInfo::exists(host))
        return;
    try {
        HostFiles::removeFile(host, QDir::toNativeSeparators(host));
    } catch (const StoreError&) {
    }
}

// An absolute path is used only when it is executable, and a bare name is looked up on the search
// path. Empty means no program, so "xdg-email" that is not installed gives an empty string.
QString mailProgramPath(const QString& program) {
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// Hands one message to the mail program; why it failed, or nothing.
QString handOver(const QString& program, const FamilySending::Letter& letter,
                 const QString& attachment, const QString& address) {
    QProcess mail;
    // An argument list, never a shell: nothing typed can become a command.
    mail.start(program, {QStringLiteral("--subject"), letter.subject, QStringLiteral("--body"),
                         letter.body, QStringLiteral("--attach"), attachment, address});
    // Starting and finishing each get their own 60-second limit, so one message can hold things up
    // for about two minutes before it is given up.
    if (!mail.waitForStarted(kMailTimeoutMs))
        return QStringLiteral("the mail program could not be started");
    if (!mail.waitForFinished(kMailTimeoutMs)) {
        // A program that hangs is killed and waited for, so no process outlives this call.
        mail.kill();
        mail.waitForFinished();
        return QStringLiteral("the mail program did not answer");
    }
    // A crash counts as a failure even when its exit code reads 0.
    if (mail.exitStatus() != QProcess::NormalExit || mail.exitCode() != 0)
        return QStringLiteral("the mail program ended with error %1").arg(mail.exitCode());
    return {};
}

// A header row, then one row for each recipient, with each field passed through Formats::csvField.
QByteArray listBytes(const QList<FamilySending::Recipient>& recipients) {
    QStringList lines = {QStringLiteral("Contact,E-mail,File")};
    for (const FamilySending::Recipient& to : recipients)
        lines.append(
            QStringList({Formats::csvField(to.contact, true), Formats::csvField(to.email, true),
                         Formats::csvField(to.fileName, true)})
                .join(QLatin1Char(',')));
    return Formats::csvDocument(lines);
}
} // namespace

namespace FamilySending {

Letter defaultLetter(const QString& className) {
    // The class name goes into both the subject and the text, so "Math 7" gives the subject
    // "Progress report - Math 7".
    return {QStringLiteral("Progress report - %1").arg(className),
            QStringLiteral("Hello,\n\nAttached is the progress report of your child in %1. The "
                           "file opens with a password, which you receive from me separately, "
                           "not by e-mail.\n\nKind regards")
                .arg(className)};
}

QString listFileName(const QString& className) {
    // The name is made as the report file name of a student called "Families". chop then drops as
    // many characters as ".pdf" has, and ".csv" is appended.
    QString name = ReportOutput::fileNamesFor(className, {QStringLiteral("Families")}).constFirst();
    name.chop(QStringLiteral(".pdf").size());
    return name + QStringLiteral(".csv");
}

Sent send(const Request& request) {
    // Details are read first, so a read failure throws before any file is written.
    const StudentDetails::Loaded details = StudentDetails::load(request.classPath);
    if (details.failure)
        throw *details.failure;
    const QString className = request.job.heading.className;
    // names[i] belongs to request.students[i]; both lists are walked by the same index.
    const QStringList names = ReportOutput::fileNamesFor(className, request.students);
    const QDir folder(request.folder);
    Sent sent;
    QList<PasswordSlips::Slip> slips;
    for (qsizetype i = 0; i < request.students.size(); ++i) {
        const QString& student = request.students[i];
        const QString host = folder.filePath(names[i]);
        try {
            // Each student gets a fresh password. A StoreError in making, locking or writing
            // removes any partial file and lists the student in failures instead of written.
            const QString password = LockedPdf::newPassword();
            const QByteArray locked = LockedPdf::lock(reportPdf(request.job, student), password);
            HostFiles::writeFile(host, QDir::toNativeSeparators(host), locked);
            slips.append({student, names[i], password});
            sent.written.append(student);
        } catch (const StoreError& error) {
            removeIfThere(host);
            sent.failures.append(QStringLiteral("%1: %2").arg(student, error.detail()));
        }
    }
    // With no file written, there is nothing to put on slips and nothing to send.
    if (slips.isEmpty())
        return sent;

    const QString slipsHost = folder.filePath(PasswordSlips::fileName(className));
    try {
        HostFiles::writeFile(slipsHost, QDir::toNativeSeparators(slipsHost),
                             PasswordSlips::pdf(className, request.job.heading.date, slips));
        sent.slipsFile = PasswordSlips::fileName(className);
    } catch (const StoreError& error) {
        // Files nobody can open are no use, and nothing is sent without its password.
        for (const PasswordSlips::Slip& slip : std::as_const(slips))
            removeIfThere(folder.filePath(slip.fileName));
        // written is emptied because those files have just been removed; failures keeps what it
        // already holds.
        sent.written.clear();
        sent.slipsFailure = error.detail();
        return sent;
    }

    QList<Recipient> recipients;
    // There is one recipient for each contact with a valid address, so a student with two such
    // contacts gets two messages. A student missing from the details has no contacts and lands in
    // withoutEmail.
    for (const PasswordSlips::Slip& slip : std::as_const(slips)) {
        bool reachable = false;
        for (const StudentDetails::Contact& contact :
             details.details.value(slip.student).contacts) {
            if (contact.email.isEmpty())
                continue;
            // An address kept before its form was checked is not handed on.
            if (!StudentDetails::problemWithEmail(contact.email, QString()).isEmpty())
                continue;
            recipients.append({slip.student, contact.name, contact.email, slip.fileName});
            reachable = true;
        }
        if (!reachable)
            sent.withoutEmail.append(slip.student);
    }

    // A missing program is recorded once. Every recipient then fails with that same text and goes
    // to leftInFolder.
    const QString program = mailProgramPath(request.mailProgram);
    if (program.isEmpty() && !recipients.isEmpty())
        sent.mailFailure = QStringLiteral("No mail program (%1) was found on this computer.")
                               .arg(request.mailProgram);
    for (const Recipient& to : std::as_const(recipients)) {
        const QString failure =
            program.isEmpty()
                ? sent.mailFailure
                : handOver(program, request.letter, folder.filePath(to.fileName), to.email);
        if (failure.isEmpty()) {
            sent.handedOver.append(to);
            continue;
        }
        // Only the first failure is kept as mailFailure.
        if (sent.mailFailure.isEmpty())
            sent.mailFailure = QStringLiteral("The message to %1 could not be handed to the mail "
                                              "program: %2.")
                                   .arg(to.email, failure);
        sent.leftInFolder.append(to);
    }
    // The list is written only when some message was left over. A failure here throws StoreError
    // out of send after the reports and slips are already in the folder.
    if (!sent.leftInFolder.isEmpty()) {
        const QString listHost = folder.filePath(listFileName(className));
        HostFiles::writeFile(listHost, QDir::toNativeSeparators(listHost),
                             listBytes(sent.leftInFolder));
        sent.listFile = listFileName(className);
    }
    return sent;
}

} // namespace FamilySending
