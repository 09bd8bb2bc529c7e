/*
 * Provides the dialog in which the teacher edits the one subject and message that goes to every
 * family, and the text that reports what sending did. The dialog is filled from a letter, and
 * letter reads the edited fields back once it is accepted. familySendingSummary turns a sending
 * result into paragraphs, one for each outcome that holds any entries, with a failure to save the
 * password slips shown in place of the count of saved reports.
 */
#include "family_letter_dialog.h"

#include "services.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FamilyLetterDialog::FamilyLetterDialog(const FamilySending::Letter& letter, int students,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Send to Families"));
    // The count only fills the text; the dialog itself sends nothing.
    auto* about = new QLabel(
        QStringLiteral(
            "The progress reports of %1 student(s) are each saved as a PDF locked with a "
            "password of its own, and each contact with an e-mail address gets a "
            "message with only that student's report attached. The passwords are on "
            "the Password Slips saved beside them: hand them over or read them out by "
            "phone, and never attach them to a message. Tallivox keeps no password.\n\n"
            "Every family gets the same text, so put no grade and no name in it.")
            .arg(students),
        this);
    about->setWordWrap(true);
    // The object names give tests and lookups a fixed handle on each field.
    subjectBox = new QLineEdit(letter.subject, this);
    subjectBox->setObjectName(QStringLiteral("subject"));
    auto* subjectCaption = new QLabel(QStringLiteral("&Subject:"), this);
    subjectCaption->setBuddy(subjectBox);
    subjectBox->setAccessibleName(QStringLiteral("Subject"));
    // Enter adds a new line in the message, so the default button is pressed only from the other
    // fields.
    bodyBox = new QPlainTextEdit(letter.body, this);
    bodyBox->setObjectName(QStringLiteral("body"));
    // Tab leaves the text for the buttons, as in every other field.
    bodyBox->setTabChangesFocus(true);
    auto* bodyCaption = new QLabel(QStringLiteral("&Message:"), this);
    bodyCaption->setBuddy(bodyBox);
    bodyBox->setAccessibleName(QStringLiteral("Message"));
    // Send is added by hand so that it has its own caption and access key.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* send = buttons->addButton(QStringLiteral("S&end"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("send"));
    // Enter in the subject field presses Send.
    send->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(subjectCaption);
    layout->addWidget(subjectBox);
    layout->addWidget(bodyCaption);
    layout->addWidget(bodyBox);
    layout->addWidget(buttons);
    resize(520, 420);
}

// Read the fields after the dialog was accepted; on cancel they still hold whatever was typed.
FamilySending::Letter FamilyLetterDialog::letter() const {
    return {subjectBox->text(), bodyBox->toPlainText()};
}

QString familySendingSummary(const FamilySending::Sent& sent, const QString& folder) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    QStringList parts;
    // A failure to save the slips replaces the saved-reports paragraph; the two never show
    // together.
    if (!sent.slipsFailure.isEmpty()) {
        parts.append(QStringLiteral("The Password Slips could not be saved, so no report was "
                                    "sent and none was left in \"%1\".\n\n%2")
                         .arg(shownFolder, sent.slipsFailure));
    } else if (!sent.written.isEmpty()) {
        // The first arg call fills the count and the second fills the slips file name and the
        // folder; for example, 3 reports gives "3 locked report(s) and the Password Slips".
        parts.append(QStringLiteral("%1 locked report(s) and the Password Slips (\"%2\") were "
                                    "saved in \"%3\". Keep the slips to yourself: never attach "
                                    "them to a message.")
                         .arg(sent.written.size())
                         .arg(sent.slipsFile, shownFolder));
    }
    // Each following paragraph is added only when its list has entries, in a fixed order: mail
    // handed over, left in the folder, failed reports, then students without e-mail.
    if (!sent.handedOver.isEmpty())
        parts.append(QStringLiteral("%1 message(s) were handed to your mail program; check and "
                                    "send each there.")
                         .arg(sent.handedOver.size()));
    // The mail failure text opens this paragraph, followed by the count and the name of the list
    // file.
    if (!sent.leftInFolder.isEmpty())
        parts.append(QStringLiteral("%1\n%2 message(s) were not made. The files and a list of "
                                    "who gets which file (\"%3\") are in the folder, for you to "
                                    "send yourself.")
                         .arg(sent.mailFailure)
                         .arg(sent.leftInFolder.size())
                         .arg(sent.listFile));
    if (!sent.failures.isEmpty())
        parts.append(QStringLiteral("These reports could not be made; no file of these students "
                                    "is in the folder:%1")
                         .arg(asList(sent.failures)));
    if (!sent.withoutEmail.isEmpty())
        parts.append(QStringLiteral("These students have no contact with an e-mail address (see "
                                    "Student Details in the roster):%1")
                         .arg(asList(sent.withoutEmail)));
    // Paragraphs are separated by a blank line; with no outcome at all the result is empty.
    return parts.join(QStringLiteral("\n\n"));
}
