#pragma once

#include "one_roster_ids.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QDialogButtonBox;
class QLineEdit;

// Asks the teacher for the school and the term the grades go out under ("OneRoster Export"),
// filled with what was saved last time, so that a new term is noticed before the export rather
// than after. OK refuses an empty name or a term that ends before it starts, and saves what was
// typed for every class.
class OneRosterDialog : public QDialog {
    Q_OBJECT
public:
    explicit OneRosterDialog(QWidget* parent = nullptr);

    void setSettings(const OneRosterSettings::Settings& settings);
    OneRosterSettings::Settings typed() const;
    // The settings as saved by OK.
    const OneRosterSettings::Settings& saved() const { return m_saved; }
    void accept() override;

    // Shows the dialog; the settings as saved on OK, empty on Cancel.
    static std::optional<OneRosterSettings::Settings> ask(QWidget* parent);

    QLineEdit* schoolNameBox;
    QLineEdit* termNameBox;
    QDateEdit* termStartDate;
    QDateEdit* termEndDate;
    QDialogButtonBox* buttons;

private:
    OneRosterSettings::Settings m_saved;
};
