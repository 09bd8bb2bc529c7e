/*
 * Builds a small dialog that asks for a due date. It offers either a chosen day or no due date,
 * then reads the answer back through due(). The two radio buttons come from one QRadioButton
 * parent, so they are exclusive. The date editor is live only while "Due on" is checked, and due()
 * ignores its date otherwise.
 */
#include "due_date_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

DueDateDialog::DueDateDialog(const QString& description, const QDate& due, const QDate& today,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Due Date"));
    auto* label = new QLabel(QStringLiteral("When is \"%1\" due?").arg(description), this);
    onDay = new QRadioButton(QStringLiteral("&Due on"), this);
    onDay->setObjectName(QStringLiteral("onDay"));
    // An invalid `due` still gives the editor a real starting day, `today`, for when the user
    // switches to a date.
    day = new QDateEdit(due.isValid() ? due : today, this);
    day->setObjectName(QStringLiteral("day"));
    day->setCalendarPopup(true);
    day->setAccessibleName(QStringLiteral("Due date"));
    noDueDate = new QRadioButton(QStringLiteral("&No due date"), this);
    noDueDate->setObjectName(QStringLiteral("noDueDate"));
    (due.isValid() ? onDay : noDueDate)->setChecked(true);
    day->setEnabled(due.isValid());
    // Keeps the date editor usable only while "Due on" is checked, from now on. The line above
    // sets the starting state.
    connect(onDay, &QRadioButton::toggled, day, &QWidget::setEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(onDay, 1, 0);
    layout->addWidget(day, 1, 1);
    layout->addWidget(noDueDate, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
}

QDate DueDateDialog::due() const {
    // With "No due date" checked, the result is an invalid QDate, whatever day the editor still
    // holds.
    return onDay->isChecked() ? day->date() : QDate();
}
