/*
 * Runs the School Year window, where the teacher edits grading periods and days off and closes or
 * reopens a period. loadStep reads the file into m_saved and shows it; hasUnsavedEdits compares
 * what the tables hold with m_saved, and save checks, asks, writes and then reads the file back so
 * m_saved is what was written. Closing and reopening work only on the saved year:
 * chosenPeriodSaved makes the teacher save first, periodInFile finds the period's index in the
 * file, ClosedPeriods does the work, and the window reloads. m_unreadableFile marks a file that
 * could not be read; while it is set, save asks before writing and calls SchoolYear::replace
 * instead of save.
 */
#include "school_year_window.h"

#include "closed_periods.h"
#include "school_year_tables.h"
#include "services.h"
#include "store_error.h"
#include "window_registry.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

TV_REGISTER_WINDOW(SchoolYearWindow, WindowIds::SchoolYear);

namespace {
QString unreadableFileText() {
    return QStringLiteral("The school year file could not be read: %1").arg(SchoolYear::path());
}

// std::equal over both ranges also compares the lengths, so an added or removed row counts as a
// difference; weights compare as optionals, so two missing weights are equal.
bool samePeriods(const QList<SchoolYear::Period>& a, const QList<SchoolYear::Period>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const SchoolYear::Period& x, const SchoolYear::Period& y) {
                          return x.name == y.name && x.first == y.first && x.last == y.last &&
                                 x.weight == y.weight && x.closed == y.closed;
                      });
}

// Compared as for periods: the lengths as well as each row's days and name.
bool sameDaysOff(const QList<SchoolYear::DaysOff>& a, const QList<SchoolYear::DaysOff>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const SchoolYear::DaysOff& x, const SchoolYear::DaysOff& y) {
                          return x.first == y.first && x.last == y.last && x.name == y.name;
                      });
}
} // namespace

SchoolYearWindow::SchoolYearWindow() : SettingsWindow(WindowIds::SchoolYear) {
    setWindowTitle(QStringLiteral("School Year"));

    periodTable = new PeriodTable(client());
    periodTable->setObjectName(QStringLiteral("periods"));
    periodsCaption = heading(QStringLiteral("Grading &periods:"), periodTable, "periodsCaption");
    nameAfterHeading(periodTable, periodsCaption);
    addPeriodButton = named(new QPushButton(QStringLiteral("&Add Period")), "addPeriod");
    removePeriodButton = named(new QPushButton(QStringLiteral("&Remove Period")), "removePeriod");
    closePeriodButton = named(new QPushButton(QStringLiteral("C&lose Period")), "closePeriod");
    reopenPeriodButton = named(new QPushButton(QStringLiteral("R&eopen Period")), "reopenPeriod");

    daysOffTable = new DaysOffTable(client());
    daysOffTable->setObjectName(QStringLiteral("daysOff"));
    daysOffCaption =
        heading(QStringLiteral("&Days off (holidays and breaks):"), daysOffTable, "daysOffCaption");
    nameAfterHeading(daysOffTable, QStringLiteral("Days off"));
    addDaysOffButton = named(new QPushButton(QStringLiteral("Add Da&ys Off")), "addDaysOff");
    removeDaysOffButton =
        named(new QPushButton(QStringLiteral("Re&move Days Off")), "removeDaysOff");

    okButton = named(new QPushButton(QStringLiteral("&OK")), "ok");
    cancelButton = named(new QPushButton(QStringLiteral("&Cancel")), "cancel");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);

    // One grid, so that the buttons beside both tables stand in one column.
    auto* whole = new QGridLayout(client());
    whole->addWidget(periodsCaption, 0, 0, 1, 2);
    whole->addWidget(periodTable, 1, 0);
    whole->addLayout(
        buttonColumn({addPeriodButton, removePeriodButton, closePeriodButton, reopenPeriodButton}),
        1, 1);
    whole->addWidget(daysOffCaption, 2, 0, 1, 2);
    whole->addWidget(daysOffTable, 3, 0);
    whole->addLayout(buttonColumn({addDaysOffButton, removeDaysOffButton}), 3, 1);
    whole->addLayout(buttons, 4, 0, 1, 2);
    whole->setColumnStretch(0, 1);
    whole->setRowStretch(1, 3);
    whole->setRowStretch(3, 2);

    const QList<QWidget*> tabOrder = {periodTable,       addPeriodButton,     removePeriodButton,
                                      closePeriodButton, reopenPeriodButton,  daysOffTable,
                                      addDaysOffButton,  removeDaysOffButton, okButton,
                                      cancelButton,      helpButton};
    // Each widget is chained to the one before it, giving the list's order to the Tab key.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    on(addPeriodButton, &QAbstractButton::clicked, &SchoolYearWindow::addPeriod);
    on(removePeriodButton, &QAbstractButton::clicked, &SchoolYearWindow::removePeriod);
    on(closePeriodButton, &QAbstractButton::clicked, &SchoolYearWindow::closePeriod);
    on(reopenPeriodButton, &QAbstractButton::clicked, &SchoolYearWindow::reopenPeriod);
    on(addDaysOffButton, &QAbstractButton::clicked, &SchoolYearWindow::addDaysOff);
    on(removeDaysOffButton, &QAbstractButton::clicked, &SchoolYearWindow::removeDaysOff);
    on(okButton, &QAbstractButton::clicked, &SchoolYearWindow::saveAndClose);
    on(cancelButton, &QAbstractButton::clicked, &SchoolYearWindow::cancel);
    on(helpButton, &QAbstractButton::clicked, &SchoolYearWindow::showHelp);

    makeResizable();
    resize(760, 560);
}

SchoolYearWindow::~SchoolYearWindow() {
    disconnectControls(this);
}

void SchoolYearWindow::loadStep() {
    const SchoolYear::Loaded loaded = SchoolYear::load();
    // The flag makes a later save ask before writing over the file; the tables start from an empty
    // year.
    if (loaded.failure) {
        m_unreadableFile = true;
        msgBox(unreadableFileText() +
                   QStringLiteral("\n\nThis window starts with no grading periods. The file is "
                                  "left as it is unless you save a school year over it.\n\n%1")
                       .arg(loaded.failure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    // A load that gives no year and no failure also shows an empty year.
    m_saved = loaded.year.value_or(SchoolYear::Year{});
    showYear(m_saved);
    periodTable->setFocus();
}

void SchoolYearWindow::showYear(const SchoolYear::Year& year) {
    periodTable->setPeriods(year.periods);
    daysOffTable->setDaysOff(year.daysOff);
}

SchoolYear::Year SchoolYearWindow::shownYear(QStringList& problems) const {
    SchoolYear::Year year;
    year.periods = periodTable->periods(problems);
    year.daysOff = daysOffTable->daysOff();
    return year;
}

// A weight that is not a number counts as an edit on its own: periods() leaves it out, so the
// shown year could equal m_saved and save would otherwise return without reporting it.
bool SchoolYearWindow::hasUnsavedEdits() const {
    QStringList problems;
    const SchoolYear::Year shown = shownYear(problems);
    return !problems.isEmpty() || !samePeriods(shown.periods, m_saved.periods) ||
           !sameDaysOff(shown.daysOff, m_saved.daysOff);
}

bool SchoolYearWindow::save() {
    // Both tables are finished first so that the comparison and the year read from them include
    // any edit still open.
    periodTable->finishEditing();
    daysOffTable->finishEditing();
    // A year left as it was is not written: a data folder without a school year stays without.
    if (!hasUnsavedEdits())
        return true;
    QStringList problems;
    const SchoolYear::Year year = shownYear(problems);
    // Problems from the table (weights that are not numbers) and from the year's own checks are
    // shown together, and any of them stops the save.
    problems += SchoolYear::problemsWith(year);
    if (!problems.isEmpty()) {
        msgBox(QStringLiteral("The school year was not saved:\n") + asList(problems),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // Warnings do not stop the save, but the teacher may decline it.
    const QStringList warnings = SchoolYear::warningsAbout(year);
    if (!warnings.isEmpty() && msgBox(QStringLiteral("Before you save:\n") + asList(warnings) +
                                          QStringLiteral("\n\nSave the school year anyway?"),
                                      MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    // This third question comes only when the file could not be read.
    if (m_unreadableFile &&
        msgBox(unreadableFileText() +
                   QStringLiteral("\n\nSaving replaces it, and what it held is lost. Replace it "
                                  "with this school year?"),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    try {
        // The flag chooses the writer: replace for a file that could not be read, save otherwise.
        if (m_unreadableFile)
            SchoolYear::replace(year);
        else
            SchoolYear::save(year);
    } catch (const StoreError& error) {
        // The file may have been damaged since the window read it: that one is never written
        // over unasked either.
        if (!m_unreadableFile && SchoolYear::load().failure) {
            m_unreadableFile = true;
            msgBox(unreadableFileText() +
                       QStringLiteral("\n\nThe school year was not saved; the file is left as "
                                      "it is. Save again to replace it.\n\n%1")
                           .arg(error.detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
        } else {
            msgBox(QStringLiteral("The school year was not saved; its file is as it was.\n\n%1")
                       .arg(error.detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
        }
        return false;
    }
    // After a written year the file is readable; showSavedYear reads it back, keeping the chosen
    // period by the name of the current row.
    m_unreadableFile = false;
    showSavedYear(periodTable->currentRow() >= 0 ? periodTable->nameAt(periodTable->currentRow())
                                                 : QString());
    // Other windows hear of the changed year through the registry.
    WindowRegistry::instance().tellSchoolYearChanged(this);
    return true;
}

void SchoolYearWindow::showSavedYear(const QString& chosen) {
    const SchoolYear::Loaded loaded = SchoolYear::load();
    // The flag follows what this read finds, whether or not it was set before.
    m_unreadableFile = loaded.failure.has_value();
    m_saved = loaded.year.value_or(SchoolYear::Year{});
    showYear(m_saved);
    // Every row is checked, so when names repeat the last matching row becomes current; an empty
    // name chooses no row.
    for (int row = 0; row < periodTable->rowCount(); ++row) {
        if (!chosen.isEmpty() && periodTable->nameAt(row) == chosen)
            periodTable->setCurrentCell(row, PeriodTable::NameColumn);
    }
}

QString SchoolYearWindow::chosenPeriodSaved(const QString& step) {
    periodTable->finishEditing();
    daysOffTable->finishEditing();
    // currentRow is -1 when no row is chosen.
    const int row = periodTable->currentRow();
    if (row < 0) {
        msgBox(QStringLiteral("Choose a grading period in the table first."), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return {};
    }
    const QString name = periodTable->nameAt(row);
    // The step works on the year as the file holds it: what the teacher sees must be that.
    if (hasUnsavedEdits()) {
        if (msgBox(QStringLiteral("The school year has changes that are not saved yet. Save "
                                  "them, then %1 %2?")
                       .arg(step, name.isEmpty() ? QStringLiteral("the period") : name),
                   MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
            return {};
        if (!save())
            return {};
    }
    return name;
}

// Reads the file afresh and returns the index of the first period whose name matches exactly,
// setting *closed from the file; on a failed read or no match it shows why, returns -1 and leaves
// *closed as it was.
int SchoolYearWindow::periodInFile(const QString& name, bool* closed) {
    const SchoolYear::Loaded loaded = SchoolYear::load();
    if (loaded.failure) {
        m_unreadableFile = true;
        msgBox(unreadableFileText() + QStringLiteral("\n\n") + loaded.failure->detail(),
               MsgButtons::Ok, MsgIcon::Critical);
        return -1;
    }
    const QList<SchoolYear::Period> periods =
        loaded.year ? loaded.year->periods : QList<SchoolYear::Period>();
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (periods[i].name == name) {
            *closed = periods[i].closed;
            return int(i);
        }
    }
    msgBox(QStringLiteral("There is no grading period named \"%1\" in the saved school year.")
               .arg(name),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return -1;
}

void SchoolYearWindow::closePeriod() {
    const QString name = chosenPeriodSaved(QStringLiteral("close"));
    bool closed = false;
    const int period = name.isEmpty() ? -1 : periodInFile(name, &closed);
    if (period < 0)
        return;
    ClosedPeriods::Outcome outcome;
    try {
        // The period is closed as of today's date from the clock service.
        outcome = ClosedPeriods::close(period, Services::clock().now().date());
    } catch (const StoreError& error) {
        msgBox(error.detail(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The window reloads whether or not the close went through, so the tables show the file as it
    // now is before any message.
    showSavedYear(name);
    if (!outcome.done) {
        msgBox(QStringLiteral("%1 was not closed, and nothing was changed:\n").arg(name) +
                   asList(outcome.failures),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    WindowRegistry::instance().tellSchoolYearChanged(this);
    msgBox(QStringLiteral("%1 is closed. Every class keeps each student's %1 grade and letter as "
                          "they are now, and the grades, marks and comments of %1's work can no "
                          "longer be changed. Reopen %1 to change them.")
               .arg(name));
}

void SchoolYearWindow::reopenPeriod() {
    const QString name = chosenPeriodSaved(QStringLiteral("reopen"));
    bool closed = false;
    const int period = name.isEmpty() ? -1 : periodInFile(name, &closed);
    if (period < 0)
        return;
    // Whether the period is closed comes from the file, not from the table's Closed cell.
    if (!closed) {
        msgBox(QStringLiteral("%1 is not closed.").arg(name), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (msgBox(QStringLiteral("Reopen %1? Its grades are then worked out from its work again, "
                              "and the grades and letters kept when it was closed are let go.")
                   .arg(name),
               MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    ClosedPeriods::Outcome outcome;
    try {
        outcome = ClosedPeriods::reopen(period);
    } catch (const StoreError& error) {
        msgBox(error.detail(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    showSavedYear(name);
    if (!outcome.done) {
        msgBox(QStringLiteral("%1 was not reopened, and nothing was changed:\n").arg(name) +
                   asList(outcome.failures),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    WindowRegistry::instance().tellSchoolYearChanged(this);
}

void SchoolYearWindow::addPeriod() {
    periodTable->finishEditing();
    // Today is used only when no period has a valid last day.
    periodTable->addPeriod(Services::clock().now().date());
}

void SchoolYearWindow::removePeriod() {
    periodTable->finishEditing();
    const int row = periodTable->currentRow();
    // A closed period cannot be removed; with no row chosen (-1) the request goes on to
    // removeCurrentRow.
    if (row >= 0 && periodTable->isClosed(row)) {
        msgBox(QStringLiteral("%1 is closed. Reopen it before you remove it.")
                   .arg(periodTable->nameAt(row)),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    periodTable->removeCurrentRow();
}

void SchoolYearWindow::addDaysOff() {
    daysOffTable->finishEditing();
    daysOffTable->addDaysOff(Services::clock().now().date());
}

void SchoolYearWindow::removeDaysOff() {
    daysOffTable->finishEditing();
    // The edit in progress is finished before the current row goes, so the removal works on the
    // finished table.
    daysOffTable->removeCurrentRow();
}
