/*
 * Collects the school name, the term name and the term's first and last day for the OneRoster
 * export, and saves them only when they pass the settings' own checks. ask() builds the dialog and
 * fills it from OneRosterSettings::read(), or from today and six months on when nothing was saved,
 * then runs it modally. On OK, accept() reads the fields through typed(), lists any problems from
 * OneRosterSettings::problemsWith and stays open while there are any. Otherwise it saves, keeps
 * what save() returned in m_saved and closes. saved() is meaningful only after such an accept.
 */
#include "one_roster_dialog.h"

#include "services.h"
#include "store_error.h"
#include "window.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Every control is a child of the dialog, so Qt deletes it with the dialog; the object names make
// each one findable by name.
OneRosterDialog::OneRosterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("oneRosterDialog"));
    setWindowTitle(QStringLiteral("OneRoster Export"));
    auto* form = new QFormLayout(this);
    // Each date field gets a calendar popup and shows dates as year-month-day.
    const auto dateEdit = [this](const char* name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    schoolNameBox = new QLineEdit(this);
    schoolNameBox->setObjectName(QStringLiteral("schoolNameBox"));
    termNameBox = new QLineEdit(this);
    termNameBox->setObjectName(QStringLiteral("termNameBox"));
    termStartDate = dateEdit("termStartDate");
    termEndDate = dateEdit("termEndDate");
    // The control's accessible name comes from the same caption as its label, passed through
    // withoutAccessKey, so both stay in step when a caption changes.
    const auto addRow = [form](const QString& caption, QWidget* control, const char* name) {
        QLabel* label = heading(caption, control, name);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        control->setAccessibleName(withoutAccessKey(caption));
        form->addRow(label, control);
    };
    addRow(QStringLiteral("&School name"), schoolNameBox, "schoolNameLabel");
    addRow(QStringLiteral("&Term name"), termNameBox, "termNameLabel");
    addRow(QStringLiteral("Term &start"), termStartDate, "termStartLabel");
    addRow(QStringLiteral("Term &end"), termEndDate, "termEndLabel");
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    form->addRow(buttons);
    // OK goes to the overridden accept(), not straight to QDialog::accept(), so nothing closes the
    // dialog without validating and saving.
    connect(buttons, &QDialogButtonBox::accepted, this, &OneRosterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OneRosterDialog::reject);

    // A first export starts from today and a term of half a year.
    const QDate today = Services::clock().now().date();
    // ask() overwrites these defaults through setSettings() whenever settings were saved before.
    // QDate::addMonths keeps the day where it can and otherwise takes the month's last day.
    termStartDate->setDate(today);
    termEndDate->setDate(today.addMonths(6));
}

// Overwrites all four fields; ask() calls it before exec(), once the constructor's defaults are
// already in place.
void OneRosterDialog::setSettings(const OneRosterSettings::Settings& settings) {
    schoolNameBox->setText(settings.schoolName);
    termNameBox->setText(settings.termName);
    termStartDate->setDate(settings.termStart);
    termEndDate->setDate(settings.termEnd);
}

// Reads the fields as they stand, unchecked; accept() checks the result.
OneRosterSettings::Settings OneRosterDialog::typed() const {
    OneRosterSettings::Settings settings;
    settings.schoolName = schoolNameBox->text();
    settings.termName = termNameBox->text();
    settings.termStart = termStartDate->date();
    settings.termEnd = termEndDate->date();
    return settings;
}

// Order matters: the check comes before the save, so settings with problems never reach the file.
// Both failures return early, which leaves the dialog open with what was typed.
void OneRosterDialog::accept() {
    runGuarded([this] {
        const OneRosterSettings::Settings settings = typed();
        const QStringList problems = OneRosterSettings::problemsWith(settings);
        if (!problems.isEmpty()) {
            // All problems are shown together, one per line, rather than only the first.
            msgBox(problems.join(QLatin1Char('\n')), MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        try {
            // m_saved changes only when save() succeeds; a failed save keeps the earlier value.
            m_saved = OneRosterSettings::save(settings);
        } catch (const StoreError& error) {
            // The message names the file and the store's detail. The dialog stays open, so the
            // teacher can try again or cancel.
            msgBox(QStringLiteral("The school and the term could not be saved in \"%1\".\n\n%2")
                       .arg(OneRosterSettings::fileName(), error.detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // Only this call ends exec() with Accepted.
        QDialog::accept();
    });
}

std::optional<OneRosterSettings::Settings> OneRosterDialog::ask(QWidget* parent) {
    OneRosterDialog dialog(parent);
    try {
        // An empty result means nothing was saved yet, and the constructor's defaults stay.
        if (const std::optional<OneRosterSettings::Settings> saved = OneRosterSettings::read())
            dialog.setSettings(*saved);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The school and the term saved for the OneRoster export could not "
                              "be read from \"%1\", so they cannot be changed until the file is "
                              "mended or removed.\n\n%2")
                   .arg(OneRosterSettings::fileName(), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        // A file that cannot be read ends the request without showing the dialog. The caller sees
        // the same empty result as for Cancel.
        return std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returns a copy of what save() returned, not the fields as typed.
    return dialog.saved();
}
