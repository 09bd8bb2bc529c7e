/*
 * Runs the absences window. The constructor lays out its controls and wires each button and its
 * menu item to the same action. loadStep fills the student list from the class roster.
 * showAbsences lists and counts one student's recorded days, and markAbsent adds the picked date
 * to that student's absence file. Both first refuse a name that cannot name a file in the class
 * folder: one holding a path separator, one the list shows cut short, or one whose file would be
 * another listed student's. After a mark is tried with a valid date, the student list is read
 * again from the roster, which drops the selection.
 */
#include "absences_window.h"

#include "absence_file.h"
#include "artwork.h"
#include "controls.h"
#include "date_picker.h"
#include "fonts.h"
#include "formats.h"
#include "names.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>

TV_REGISTER_WINDOW(AbsencesWindow, WindowIds::Absences);

namespace {
// A name holding a path separator would make its absence file's path leave the class folder.
bool staysInClassFolder(const QString& name) {
    // Both characters are refused on every platform, not only the separator of the running one.
    return !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'));
}

// cutShort chooses which of the two reasons the message names. The message sends the teacher to
// the roster, since only renaming the student there makes the name usable.
void tellUnusableName(const QString& name, bool cutShort) {
    const QString why = cutShort ? QStringLiteral("is longer than a file name can be (it is shown "
                                                  "cut short)")
                                 : QStringLiteral("holds \\ or /");
    msgBox(QStringLiteral("The name \"%1\" %2, so Tallivox cannot keep absences for this student. "
                          "Rename the student in the class roster.")
               .arg(name, why),
           MsgButtons::Ok, MsgIcon::Exclamation);
}
} // namespace

// The four numbers after each control are left, top, width and height in twips, the units the date
// picker's geometry converts with twips().
AbsencesWindow::AbsencesWindow() : TvWindow(WindowIds::Absences, Scope::Class) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));

    titleCaption = makeLabel("Label1", QStringLiteral("Absences"), 120, 60, 1935, 495);
    titleCaption->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 18, true));
    studentNameLabel = makeLabel("Label2", QStringLiteral(" "), 2160, 120, 3615, 375);
    studentNameLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 12, false));
    studentList = makeList("List1", 120, 600, 2055, 2655);
    nameAfterHeading(studentList, QStringLiteral("Students"));
    showAbsencesButton =
        makePictureButton("Command1", QStringLiteral(" "),
                          Artwork::buttonPicture(Artwork::Picture::Calendar), 2280, 600, 735, 735);
    showAbsencesButton->setToolTip(QStringLiteral("Show Absences"));
    showAbsencesButton->setAccessibleName(showAbsencesButton->toolTip());
    markAbsentButton =
        makePictureButton("Command2", QStringLiteral(" "),
                          Artwork::buttonPicture(Artwork::Picture::Absences), 2280, 1440, 735, 735);
    markAbsentButton->setToolTip(QStringLiteral("Mark Student Absent"));
    markAbsentButton->setAccessibleName(markAbsentButton->toolTip());
    daysAbsentList = makeList("List2", 3120, 600, 2655, 1935);
    nameAfterHeading(daysAbsentList, QStringLiteral("Days absent"));
    totalDaysAbsentCaption =
        makeLabel("Label4", QStringLiteral("Total Days Absent:"), 3120, 2700, 1575, 255);
    totalDaysAbsentLabel = makeLabel("Label3", QStringLiteral(" "), 4740, 2640, 1035, 375);
    totalDaysAbsentLabel->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    dateHintCaption =
        makeLabel("Label5", QStringLiteral("Please choose correct date if marking student absent."),
                  120, 3360, 3255, 495);
    dateHintCaption->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true));

    datePicker = new DatePicker(client());
    datePicker->setObjectName(QStringLiteral("DTPicker1"));
    datePicker->setGeometry(twips(3480), twips(3360), twips(2295), twips(330));
    // The widest range the picker is given, so any typed date in those years counts as a date.
    datePicker->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    // Absences are marked on the day they happen: the picker starts at today, so that marking
    // without touching the date never records a day long past.
    datePicker->setDate(Services::clock().now().date());
    nameAfterHeading(datePicker, QStringLiteral("Date to mark absent"));
    // A screen reader meets the field inside the picker, not the picker: it carries the name.
    datePicker->lineEdit()->setAccessibleName(datePicker->accessibleName());
    // The hint caption is also the picker's accessible description, so a screen reader gives the
    // same advice the caption shows.
    datePicker->setAccessibleDescription(dateHintCaption->text());

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    QMenu* absences = makeMenu("absences", QStringLiteral("&Absences"));
    showAbsencesItem = makeMenuItem(absences, "show", QStringLiteral("&Show Absences"));
    markAbsentItem = makeMenuItem(absences, "mark", QStringLiteral("&Mark Absent"));
    aboutItem = makeMenuBarItem("about", QStringLiteral("&About"));
    setOuterSizeTwips(6015, 4710);

    // Show Absences is the default button, so pressing Enter shows the selected student's days
    // rather than marking an absence.
    setDefaultButton(showAbsencesButton);
    on(showAbsencesButton, &QAbstractButton::clicked, &AbsencesWindow::showAbsences);
    on(showAbsencesItem, &QAction::triggered, &AbsencesWindow::showAbsences);
    // The button and the menu item for marking go to different handlers: only the button empties
    // the days list afterwards.
    on(markAbsentButton, &QAbstractButton::clicked, &AbsencesWindow::markAbsentByButton);
    on(markAbsentItem, &QAction::triggered, &AbsencesWindow::markAbsentByMenu);
    on(printItem, &QAction::triggered, &AbsencesWindow::printWindow);
    on(exitItem, &QAction::triggered, &AbsencesWindow::exitWindow);
    showsWindow(aboutItem, WindowIds::About);
}

// Loading only lists the students; a student's days are read when that student is shown.
void AbsencesWindow::loadStep() {
    listStudents();
}

void AbsencesWindow::listStudents() {
    try {
        // Each name is added to the list as it is read, so on a read error the names before it
        // stay listed; that is why the message says not every student is listed.
        Roster::readEach(loadedClassPath(),
                         [this](QString&& name) { addNameRow(studentList, name); });
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read, so not every "
                              "student is listed. Open the class again from the main window to "
                              "make a new list.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

void AbsencesWindow::showAbsences() {
    // Emptied first, so that any refusal below leaves no earlier student's days on show.
    daysAbsentList->clear();
    const QString name = selectedRowText(studentList);
    if (name.isEmpty()) {
        msgBox(QStringLiteral("Please Select Student."), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // The name is shown even when it is refused, so the teacher sees which student the message is
    // about.
    studentNameLabel->setText(name);
    // A cut-short row shows less than the stored name, so the text read from the row would not
    // name the student's file.
    if (!staysInClassFolder(name) || selectedRowIsCutShort(studentList)) {
        totalDaysAbsentLabel->setText(QString());
        tellUnusableName(name, selectedRowIsCutShort(studentList));
        return;
    }
    if (refusesSharedFile(name)) {
        totalDaysAbsentLabel->setText(QString());
        return;
    }
    // The count stays blank, not 0, when no day is recorded.
    QString count;
    try {
        // When days gives no list, an empty absence file is made for the student, and the count
        // stays blank.
        if (const std::optional<QStringList> days = AbsenceFile::days(loadedClassPath(), name)) {
            daysAbsentList->addItems(*days);
            // Example: three days listed give a count of "3"; an empty list leaves the count
            // blank.
            if (!days->isEmpty())
                count = QString::number(days->size());
        } else {
            AbsenceFile::createEmpty(loadedClassPath(), name);
        }
    } catch (const StoreError& error) {
        // On a failed read or create, the list and the count are both emptied, so no partial list
        // stands beside the message.
        daysAbsentList->clear();
        totalDaysAbsentLabel->setText(QString());
        msgBox(
            QStringLiteral("The absences of %1 could not be read.\n\n%2").arg(name, error.detail()),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    totalDaysAbsentLabel->setText(count);
}

bool AbsencesWindow::refusesSharedFile(const QString& name) {
    // The names checked against are those the list holds now, not the roster file read again.
    QStringList roster;
    for (int row = 0; row < studentList->count(); ++row)
        roster.append(studentList->item(row)->text());
    const QString problem = Names::sharedFileProblem(name, roster);
    // An empty problem text means no other listed name would use this student's file.
    if (problem.isEmpty())
        return false;
    msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

bool AbsencesWindow::markAbsent() {
    const QString name = selectedRowText(studentList);
    if (name.isEmpty()) {
        // A missing selection gets the plain message and still falls through to list the students
        // again.
        msgBox(QStringLiteral("Select Student"));
    } else if (!staysInClassFolder(name) || selectedRowIsCutShort(studentList)) {
        tellUnusableName(name, selectedRowIsCutShort(studentList));
    } else if (refusesSharedFile(name)) {
        // Told; nothing is written.
    } else if (!datePicker->dateToUse().isValid()) {
        // Never a day other than the one typed: the teacher corrects the date and marks again,
        // with the student still selected.
        msgBox(QStringLiteral("\"%1\" is not a date, so no absence was marked. Type the date as "
                              "%2, or choose it from the calendar.")
                   .arg(datePicker->text().trimmed(), Formats::shortDate(QDate(2005, 6, 24))),
               MsgButtons::Ok, MsgIcon::Exclamation);
        // Focus goes back to the picker so the typed date can be corrected at once.
        datePicker->setFocus();
        // Returning false here also tells markAbsentByButton to leave the days list as it is.
        return false;
    } else {
        // The date is read only after dateToUse was found valid above.
        const QDate date = datePicker->date();
        try {
            AbsenceFile::add(loadedClassPath(), name, date);
            msgBox(QStringLiteral("Student marked absent ") + Formats::shortDate(date));
        } catch (const StoreError& error) {
            msgBox(QStringLiteral("%1 could not be marked absent on %2: the absence file could "
                                  "not be written. Nothing was recorded.\n\n%3")
                       .arg(name, Formats::shortDate(date), error.detail()),
                   MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }
    // Every branch but the refused date ends here, whether a day was written or not; reading the
    // roster again drops the selection, so the teacher picks the student again to see the new day.
    studentList->clear();
    listStudents();
    return true;
}

void AbsencesWindow::markAbsentByButton() {
    // After a mark the days list would belong to a student no longer selected, so the button
    // empties it; the menu item leaves it.
    if (markAbsent())
        daysAbsentList->clear();
}

void AbsencesWindow::markAbsentByMenu() {
    markAbsent();
}

void AbsencesWindow::printWindow() {
    // The two picture buttons are left out of the printed image; the window unloads only when
    // printing reports success.
    if (printImageWithout({showAbsencesButton, markAbsentButton}))
        unload();
}

void AbsencesWindow::exitWindow() {
    unload();
}
