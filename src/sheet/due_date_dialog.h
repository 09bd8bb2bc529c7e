#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QRadioButton;

// Asks when a piece of work is due: a day, or no due date at all (the work then belongs to the
// period of its assigned date, or to the last period).
class DueDateDialog : public QDialog {
    Q_OBJECT
public:
    // `due` invalid for work without a due date; the date offered then is `today`.
    DueDateDialog(const QString& description, const QDate& due, const QDate& today,
                  QWidget* parent);
    // The day chosen; invalid for no due date.
    QDate due() const;

    QRadioButton* onDay;
    QDateEdit* day;
    QRadioButton* noDueDate;
};
