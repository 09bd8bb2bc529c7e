/*
 * Lets the teacher view and edit each student's ID, contacts and note for the loaded class in one
 * table, and write back only what changed. loadStep fills the table from the roster's student
 * names and the class's saved details, keeping a copy in m_saved; each edited e-mail cell is
 * checked as it changes; save() reads the table back through shownDetails() and stores only the
 * students whose details differ from m_saved. If the details file cannot be read, m_unreadableFile
 * makes every cell read-only, disables Save and turns save() into a no-op.
 */
#include "student_details_window.h"

#include "edit_table.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"
#include "window_registry.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

TV_REGISTER_WINDOW(StudentDetailsWindow, WindowIds::StudentDetails);

namespace {
QStringList headings() {
    QStringList headings = {QStringLiteral("Student"), QStringLiteral("Student ID")};
    for (int i = 1; i <= StudentDetails::kMostContacts; ++i)
        headings << QStringLiteral("Contact %1").arg(i) << QStringLiteral("Relation %1").arg(i)
                 << QStringLiteral("E-mail %1").arg(i);
    headings << QStringLiteral("Note");
    return headings;
}

QTableWidgetItem* textItem(const QString& text, bool editable) {
    auto* cell = new QTableWidgetItem(text);
    if (!editable)
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}
} // namespace

StudentDetailsWindow::StudentDetailsWindow()
    : SettingsWindow(WindowIds::StudentDetails, Scope::Class) {
    table = new EditTable(headings(), client());
    table->setObjectName(QStringLiteral("details"));
    // Only the note column takes the spare width; the others keep their default sizing.
    table->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    studentsCaption = heading(QStringLiteral("&Students:"), table, "studentsCaption");
    nameAfterHeading(table, QStringLiteral("Student details"));
    fileProblem = new QLabel(client());
    fileProblem->setObjectName(QStringLiteral("fileProblem"));
    fileProblem->setWordWrap(true);
    fileProblem->hide();

    saveButton = named(new QPushButton(QStringLiteral("Save &and Close")), "save");
    cancelButton = named(new QPushButton(QStringLiteral("&Cancel")), "cancel");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);

    auto* whole = new QVBoxLayout(client());
    whole->addWidget(studentsCaption);
    whole->addWidget(table, 1);
    whole->addWidget(fileProblem);
    whole->addLayout(buttons);
    setTabOrder(table, saveButton);
    setTabOrder(saveButton, cancelButton);
    setTabOrder(cancelButton, helpButton);

    on(saveButton, &QAbstractButton::clicked, &StudentDetailsWindow::saveAndClose);
    on(cancelButton, &QAbstractButton::clicked, &StudentDetailsWindow::cancel);
    on(helpButton, &QAbstractButton::clicked, &StudentDetailsWindow::showHelp);
    // Fires for each cell the teacher changes; loading blocks the table's signals, so filled cells
    // are never checked here.
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        runGuarded([this, cell] { checkTypedEmail(cell); });
    });

    makeResizable();
    resize(900, 480);
}

StudentDetailsWindow::~StudentDetailsWindow() {
    disconnectControls(this);
}

// Both reads may fail on their own: if the roster cannot be read, `students` stays empty and the
// table gets no rows, while a details failure still shows its message and the fileProblem label.
void StudentDetailsWindow::loadStep() {
    setWindowTitle(QStringLiteral("Student Details - ") + loadedClass());
    QStringList students;
    try {
        students = Roster::inListOrder(Roster::names(loadedClassPath()));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The student list of this class could not be read.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    const StudentDetails::Loaded loaded = StudentDetails::load(loadedClassPath());
    m_unreadableFile = loaded.failure.has_value();
    if (loaded.failure) {
        // Told once, here; the window then only shows, so the file is never written over.
        const QString told =
            QStringLiteral("The student details of this class could not be read, so they "
                           "cannot be changed here. The file \"%1\" is left as it is.")
                .arg(StudentDetails::fileName());
        msgBox(told + QStringLiteral("\n\n") + loaded.failure->detail(), MsgButtons::Ok,
               MsgIcon::Exclamation);
        fileProblem->setText(told);
        fileProblem->show();
    }
    m_saved = loaded.details;
    // Keeps itemChanged quiet while rows are built, so checkTypedEmail does not run for every
    // filled cell.
    const QSignalBlocker quiet(table);
    table->setRowCount(0);
    // One row per name; shownDetails keys by the student column, so a repeated name would collapse
    // into one entry anyway.
    students.removeDuplicates();
    for (const QString& student : std::as_const(students)) {
        // A student with no saved entry gets default Details, and so empty cells.
        const StudentDetails::Details details = m_saved.value(student);
        const int row = table->rowCount();
        table->insertRow(row);
        const bool editable = !m_unreadableFile;
        // The name is never editable because shownDetails and save use it as the key into m_saved.
        table->setItem(row, StudentColumn, textItem(student, false));
        table->setItem(row, IdColumn, textItem(details.studentId, editable));
        for (int i = 0; i < StudentDetails::kMostContacts; ++i) {
            // value(i) gives an empty Contact past the saved list, so a student with one contact
            // shows blank cells for the rest.
            const StudentDetails::Contact contact = details.contacts.value(i);
            const int first = FirstContactColumn + 3 * i;
            table->setItem(row, first, textItem(contact.name, editable));
            table->setItem(row, first + 1, textItem(contact.relation, editable));
            table->setItem(row, first + 2, textItem(contact.email, editable));
        }
        table->setItem(row, NoteColumn, textItem(details.note, editable));
    }
    saveButton->setEnabled(!m_unreadableFile);
    if (table->rowCount() > 0)
        table->setCurrentCell(0, IdColumn);
    table->setFocus();
}

// With FirstContactColumn at 2, contact fields run name, relation, e-mail; for example column 4
// gives (4 - 2) % 3 == 2, an e-mail, while column 3 gives 1, a relation.
bool StudentDetailsWindow::isEmailColumn(int column) {
    return column >= FirstContactColumn && column < NoteColumn &&
           (column - FirstContactColumn) % 3 == 2;
}

void StudentDetailsWindow::checkTypedEmail(QTableWidgetItem* cell) {
    if (!cell || !isEmailColumn(cell->column()))
        return;
    const QString email = cell->text().trimmed();
    // Contact index from the column, for example column 4 gives (4 - 2) / 3 = 0, worded "first";
    // any other index is worded "second".
    const int contact = (cell->column() - FirstContactColumn) / 3;
    const QString student = table->item(cell->row(), StudentColumn)->text();
    const QString problem = StudentDetails::problemWithEmail(
        email,
        QStringLiteral("The e-mail of %1's %2 contact")
            .arg(student, contact == 0 ? QStringLiteral("first") : QStringLiteral("second")));
    if (problem.isEmpty())
        return;
    msgBox(problem + QStringLiteral(" Type it again, or leave it empty."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    // Returns the teacher to the offending cell; the text stays as typed.
    table->setCurrentItem(cell);
}

// A missing cell reads as empty text. A contact whose fields are all empty is left out, so a blank
// first contact followed by a filled second one comes back as a list of one, and would be shown in
// the first contact's columns on the next load.
StudentDetails::ByStudent StudentDetailsWindow::shownDetails() const {
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* cell = table->item(row, column);
        return cell ? cell->text().trimmed() : QString();
    };
    StudentDetails::ByStudent shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        StudentDetails::Details details;
        details.studentId = text(row, IdColumn);
        for (int i = 0; i < StudentDetails::kMostContacts; ++i) {
            const int first = FirstContactColumn + 3 * i;
            const StudentDetails::Contact contact = {text(row, first), text(row, first + 1),
                                                     text(row, first + 2)};
            if (!contact.empty())
                details.contacts.append(contact);
        }
        details.note = text(row, NoteColumn);
        shown.insert(text(row, StudentColumn), details);
    }
    return shown;
}

bool StudentDetailsWindow::save() {
    table->finishEditing();
    // With an unreadable file nothing is written, and true lets the window close, so the file is
    // never overwritten.
    if (m_unreadableFile)
        return true;
    const StudentDetails::ByStudent shown = shownDetails();
    StudentDetails::ByStudent changed;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // A student missing from m_saved is compared with default Details.
        if (m_saved.value(it.key()) != *it)
            changed.insert(it.key(), *it);
    }
    if (changed.isEmpty())
        return true;
    try {
        // Only the changed students are passed; rows equal to what was loaded are not sent.
        StudentDetails::store(loadedClassPath(), changed);
    } catch (const StoreError& error) {
        // An InvalidValue error's detail is shown on its own; other errors are prefixed with a
        // note that nothing was saved. Either way false keeps the window open.
        msgBox(error.number() == InvalidValue
                   ? error.detail()
                   : QStringLiteral("The student details could not be saved; nothing was "
                                    "changed.\n\n%1")
                         .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // Merging the stored students into m_saved makes the next save compare against what is now on
    // disk, so they are not written again.
    for (auto it = changed.begin(); it != changed.end(); ++it)
        m_saved.insert(it.key(), *it);
    return true;
}
