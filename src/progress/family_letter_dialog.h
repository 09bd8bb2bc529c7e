#pragma once

#include "family_sending.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// Shows the teacher the message every family gets before the reports go: its subject and text,
// which the teacher may change, and what to keep in mind (the password goes separately, the
// slips stay with the teacher).
class FamilyLetterDialog : public QDialog {
    Q_OBJECT
public:
    FamilyLetterDialog(const FamilySending::Letter& letter, int students, QWidget* parent);
    FamilySending::Letter letter() const;

    QLineEdit* subjectBox;
    QPlainTextEdit* bodyBox;
};

// What came of a sending, in sentences for the teacher.
QString familySendingSummary(const FamilySending::Sent& sent, const QString& folder);
