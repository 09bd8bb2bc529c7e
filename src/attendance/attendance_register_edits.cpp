// What the teacher changes in the attendance register: codes typed, pasted or cleared, reasons,
// the chronic share, and undoing and redoing them, each one step of the register's journal.
#include "attendance_register_model.h"
#include "attendance_register_window.h"
#include "services.h"
#include "spreadsheet_file.h"
#include "store_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSpinBox>
#include <QTableView>

namespace {
// Always US English long form, whatever the system locale, so every message names a day the same
// way.
QString longDate(const QDate& day) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QLocale::LongFormat);
}

// The code of a pasted cell: Present for an empty one. False for a text that is no code.
bool pastedCode(const QString& typed, Attendance::Code& code) {
    // The code is set to Present before any test, so a refused text also leaves it Present.
    code = Attendance::Code::Present;
    if (typed.isEmpty())
        return true;
    // Only a single character can be a code: for example "AB" has two, so codeOfLetter is not
    // asked and false is returned.
    const std::optional<Attendance::Code> letter =
        typed.size() == 1 ? Attendance::codeOfLetter(typed[0]) : std::nullopt;
    if (letter)
        code = *letter;
    return letter.has_value();
}

// How many refusals a paste tells by name before it only counts the rest.
constexpr int kRefusalsNamed = 10;
} // namespace

// A cell is refused when it lies outside the day columns or its row carries a refusal text; an
// empty result means it may be set.
QString AttendanceRegisterWindow::refusalAt(const QModelIndex& cell) const {
    if (!cell.isValid() || cell.column() >= m_model->dayCount())
        return QStringLiteral("It is no school day of the register.");
    const QString& refusal = m_model->rowAt(cell.row()).refusal;
    return refusal.isEmpty() ? QString()
                             : QStringLiteral("No attendance can be kept for %1: %2")
                                   .arg(m_model->rowAt(cell.row()).student, refusal);
}

// An unknown letter is refused with the allowed letters listed; a known one sets the current cell
// and moves down, as when typing down a column.
void AttendanceRegisterWindow::typeLetter(QChar letter) {
    const std::optional<Attendance::Code> code = Attendance::codeOfLetter(letter);
    if (!code) {
        msgBox(QStringLiteral("\"%1\" is no attendance code. Type %2, or press Delete to mark the "
                              "student present.")
                   .arg(letter, Attendance::allowedLetters()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    setCurrent(QStringLiteral("Typing"), {*code, {}}, true);
}

void AttendanceRegisterWindow::markPresent() {
    // A block chosen to copy is emptied as a whole, as in the grade sheet; one cell as typed.
    const QModelIndexList chosen = registerTable->selectionModel()->selectedIndexes();
    // With fewer than two cells chosen, the current cell alone is set, with its refusal shown. A
    // block skips refused cells without a message.
    if (chosen.size() < 2) {
        setCurrent(QStringLiteral("Mark Present"), {}, false);
        return;
    }
    QList<Attendance::Marking> markings;
    for (const QModelIndex& cell : chosen) {
        if (!refusalAt(cell).isEmpty())
            continue;
        const AttendanceRegisterModel::Row& row = m_model->rowAt(cell.row());
        const QDate day = m_model->dayAt(cell.column());
        // Cells already Present are left out, so a block that is all present makes no marking, and
        // mark records no step.
        if (row.days.value(day).code != Attendance::Code::Present)
            markings.append({row.student, day, {}});
    }
    mark(QStringLiteral("Mark Present"), markings);
}

void AttendanceRegisterWindow::cycleCode() {
    const QModelIndex current = registerTable->currentIndex();
    if (!current.isValid() || current.column() >= m_model->dayCount())
        return;
    // No move down here, so pressing again cycles the same cell through the codes.
    setCurrent(QStringLiteral("Typing"),
               {Attendance::nextCode(m_model->codeAt(current.row(), current.column())), {}}, false);
}

bool AttendanceRegisterWindow::setCurrent(const QString& what, const Attendance::Entry& entry,
                                          bool moveDown) {
    const QModelIndex current = registerTable->currentIndex();
    // No current cell, or a column past the days, gives false without a message.
    if (!current.isValid() || current.column() >= m_model->dayCount())
        return false;
    const QString refusal = refusalAt(current);
    if (!refusal.isEmpty()) {
        msgBox(refusal, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const AttendanceRegisterModel::Row& row = m_model->rowAt(current.row());
    const QDate day = m_model->dayAt(current.column());
    // The reason a code already has stays with it when only the code changes.
    Attendance::Entry given = entry;
    // Example: a cell holding a code with reason "ill", given another code, keeps "ill"; given
    // Present, the reason is dropped because the entry's reason is empty.
    if (given.code != Attendance::Code::Present)
        given.reason = row.days.value(day).reason;
    // The cursor moves only after the mark is kept, so a failed write leaves it on the cell that
    // failed.
    if (!mark(what, {{row.student, day, given}}))
        return false;
    // On the last row the cursor stays where it is.
    if (moveDown && current.row() + 1 < m_model->rowCount())
        registerTable->setCurrentIndex(m_model->index(current.row() + 1, current.column()));
    return true;
}

bool AttendanceRegisterWindow::mark(const QString& what,
                                    const QList<Attendance::Marking>& markings) {
    // An empty list writes nothing and records no journal step, so callers need not check first.
    if (markings.isEmpty())
        return false;
    try {
        EditJournal::Recording recording(m_journal, what, {});
        // The store keeps the step whole across a kill by its own plan; the journal is told
        // what it wrote rather than reading every file again.
        for (const StepPlan::Change& change : Attendance::setAll(loadedClassPath(), markings))
            recording.wrote(change.path, change.before, change.after);
    } catch (const StoreError& error) {
        // One marking names its student and day; several name only the action, such as Paste.
        const Attendance::Marking& first = markings.first();
        msgBox(markings.size() == 1
                   ? QStringLiteral("The attendance of %1 on %2 could not be kept; nothing was "
                                    "changed.\n\n%3")
                         .arg(first.student, longDate(first.day), error.detail())
                   : QStringLiteral("\"%1\" could not be kept; nothing was changed.\n\n%2")
                         .arg(what, error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        // The undo items are brought up to date on a failure as well as after a success.
        updateUndoItems();
        return false;
    }
    updateUndoItems();
    // Each student is gathered once, in first-seen order: a pasted block of 3 days by 4 students
    // reads 4 rows, not 12.
    QStringList students;
    for (const Attendance::Marking& marking : markings) {
        if (!students.contains(marking.student))
            students.append(marking.student);
    }
    // Rows are read back from the files rather than patched from the markings, so the register
    // shows what was stored.
    readRowsAgain(students);
    return true;
}

void AttendanceRegisterWindow::readRowsAgain(const QStringList& students) {
    for (const QString& student : students) {
        const int row = m_model->rowOf(student);
        // A student who is no longer among the rows is skipped.
        if (row < 0)
            continue;
        try {
            m_model->setDays(row, Attendance::readStudent(loadedClassPath(), student));
        } catch (const StoreError& error) {
            msgBox(QStringLiteral("The attendance of %1 was kept, but could not be read again to "
                                  "show it.\n\n%2")
                       .arg(student, error.detail()),
                   MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }
}

void AttendanceRegisterWindow::readAgain() {
    // The current cell is remembered before the stretch is shown again, and put back only if its
    // row and column still exist.
    const QModelIndex current = registerTable->currentIndex();
    showChosenStretch();
    if (current.isValid() && current.row() < m_model->rowCount() &&
        current.column() < m_model->columnCount())
        registerTable->setCurrentIndex(m_model->index(current.row(), current.column()));
}

void AttendanceRegisterWindow::editReason() {
    const QModelIndex current = registerTable->currentIndex();
    if (!current.isValid() || current.column() >= m_model->dayCount())
        return;
    const QString refusal = refusalAt(current);
    if (!refusal.isEmpty()) {
        msgBox(refusal, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const AttendanceRegisterModel::Row& row = m_model->rowAt(current.row());
    const QDate day = m_model->dayAt(current.column());
    const Attendance::Entry entry = row.days.value(day);
    // A reason goes only with a code other than Present, so a present day has no reason to edit.
    if (entry.code == Attendance::Code::Present) {
        msgBox(QStringLiteral("%1 is present on %2. A reason goes with a code: type %3 first.")
                   .arg(row.student, longDate(day), Attendance::allowedLetters()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    bool accepted = false;
    const QString typed = QInputDialog::getText(
        this, QStringLiteral("Reason"),
        QStringLiteral("Reason for the %1 of %2 on %3 (leave it empty to remove it):")
            .arg(Attendance::wordOf(entry.code).toLower(), row.student, longDate(day)),
        QLineEdit::Normal, entry.reason, &accepted);
    // Cancel leaves the reason as it was; OK with empty text removes it.
    if (accepted)
        setReason(typed);
}

void AttendanceRegisterWindow::setReason(const QString& reason) {
    const QModelIndex current = registerTable->currentIndex();
    // Checked again, because setReason reads the current cell itself rather than trusting its
    // caller.
    if (!current.isValid() || !refusalAt(current).isEmpty())
        return;
    const AttendanceRegisterModel::Row& row = m_model->rowAt(current.row());
    const QDate day = m_model->dayAt(current.column());
    const Attendance::Code code = row.days.value(day).code;
    if (code == Attendance::Code::Present)
        return;
    // The reason is trimmed: for example "  late bus  " is kept as "late bus".
    mark(QStringLiteral("Reason"), {{row.student, day, {code, reason.trimmed()}}});
}

void AttendanceRegisterWindow::copyCells() {
    QModelIndexList chosen = registerTable->selectionModel()->selectedIndexes();
    // With nothing selected, the current cell alone is copied.
    if (chosen.isEmpty() && registerTable->currentIndex().isValid())
        chosen.append(registerTable->currentIndex());
    // The bounds start inverted so the first day cell sets them; if bottom is still -1 afterwards,
    // no day cell was chosen and nothing is copied.
    int top = m_model->rowCount();
    int bottom = -1;
    int left = m_model->dayCount();
    int right = -1;
    for (const QModelIndex& cell : std::as_const(chosen)) {
        if (cell.column() >= m_model->dayCount())
            continue;
        top = qMin(top, cell.row());
        bottom = qMax(bottom, cell.row());
        left = qMin(left, cell.column());
        right = qMax(right, cell.column());
    }
    if (bottom < 0)
        return;
    QStringList lines;
    // The whole bounding rectangle is copied, including cells inside it that were not chosen; a
    // Present cell becomes an empty field.
    for (int row = top; row <= bottom; ++row) {
        QStringList codes;
        for (int column = left; column <= right; ++column) {
            const Attendance::Code code = m_model->codeAt(row, column);
            codes.append(code == Attendance::Code::Present ? QString()
                                                           : QString(Attendance::letterOf(code)));
        }
        lines.append(codes.join(QLatin1Char('\t')));
    }
    // Tab-separated lines with a final newline, as spreadsheets place cells, so pasteText reads
    // the same block back.
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void AttendanceRegisterWindow::paste() {
    pasteText(QGuiApplication::clipboard()->text());
}

void AttendanceRegisterWindow::pasteText(const QString& text) {
    const QModelIndex current = registerTable->currentIndex();
    if (!current.isValid() || current.column() >= m_model->dayCount())
        return;
    // As spreadsheets put cells on the clipboard: an empty line is an empty cell.
    const QList<QStringList> block =
        SpreadsheetFile::parseDelimited(text, {.separator = u'\t', .emptyLineIsRow = true});
    QList<Attendance::Marking> markings;
    QStringList refused;
    int outside = 0;
    // Example: a block of 2 lines by 3 fields pasted at row 5, column 2 targets rows 5 to 6 and
    // columns 2 to 4.
    for (qsizetype line = 0; line < block.size(); ++line) {
        const int row = current.row() + int(line);
        for (qsizetype field = 0; field < block[line].size(); ++field) {
            const int column = current.column() + int(field);
            const QString typed = block[line][field].trimmed();
            if (row >= m_model->rowCount() || column >= m_model->dayCount()) {
                // Only non-empty cells beyond the register are counted as outside; blank ones past
                // the edge are dropped without a word.
                outside += typed.isEmpty() ? 0 : 1;
                continue;
            }
            const QModelIndex cell = m_model->index(row, column);
            const AttendanceRegisterModel::Row& student = m_model->rowAt(row);
            const QDate day = m_model->dayAt(column);
            Attendance::Code code = Attendance::Code::Present;
            QString refusal = refusalAt(cell);
            // A cell's own refusal is checked first; the text of a refused cell is not parsed.
            if (refusal.isEmpty() && !pastedCode(typed, code))
                refusal = QStringLiteral("%1, %2: \"%3\" is no attendance code.")
                              .arg(student.student, longDate(day), typed);
            if (!refusal.isEmpty()) {
                // Each refusal text is told once: every cell of a refused student gives the same
                // text.
                if (!refused.contains(refusal))
                    refused.append(refusal);
                continue;
            }
            Attendance::Entry entry{code, {}};
            if (entry.code != Attendance::Code::Present)
                entry.reason = student.days.value(day).reason;
            // Only cells whose entry would change become markings, so pasting what is already
            // there adds no step.
            if (student.days.value(day) != entry)
                markings.append({student.student, day, entry});
        }
    }
    // The accepted cells are recorded even when others were refused; the message below then tells
    // what was left out.
    mark(QStringLiteral("Paste"), markings);
    if (refused.isEmpty() && outside == 0)
        return;
    // Example: 14 refusals name the first 10 and then add "and 4 more."
    QStringList told = refused.mid(0, kRefusalsNamed);
    if (refused.size() > kRefusalsNamed)
        told.append(QStringLiteral("and %1 more.").arg(refused.size() - kRefusalsNamed));
    if (outside > 0)
        told.append(
            QStringLiteral("%1 codes fell outside the register's days and students.").arg(outside));
    msgBox(QStringLiteral("Some cells were not pasted; the codes are %1.\n\n%2")
               .arg(Attendance::allowedLetters(), told.join(QLatin1Char('\n'))),
           MsgButtons::Ok, MsgIcon::Exclamation);
}

void AttendanceRegisterWindow::markAllPresent() {
    const QModelIndex current = registerTable->currentIndex();
    if (!current.isValid() || current.column() >= m_model->dayCount())
        return;
    const QDate day = m_model->dayAt(current.column());
    QList<Attendance::Marking> markings;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const AttendanceRegisterModel::Row& student = m_model->rowAt(row);
        // Refused rows and students already present that day are skipped without a message.
        if (student.refusal.isEmpty() && student.days.value(day).code != Attendance::Code::Present)
            markings.append({student.student, day, {}});
    }
    mark(QStringLiteral("Mark All Present"), markings);
}

void AttendanceRegisterWindow::keepChronicShare() {
    const int percent = chronicShare->value();
    // An unchanged value writes nothing and adds no journal step.
    if (percent == m_chronicPercent)
        return;
    try {
        EditJournal::Recording recording(m_journal, QStringLiteral("Chronic Share"), {});
        // When no change is returned, the recording is given no write.
        if (const std::optional<StepPlan::Change> change =
                Attendance::setChronicPercent(loadedClassPath(), percent))
            recording.wrote(change->path, change->before, change->after);
    } catch (const StoreError& error) {
        {
            // Blocked so that putting back the old value emits no valueChanged from the spin box.
            const QSignalBlocker quiet(chronicShare);
            chronicShare->setValue(m_chronicPercent);
        }
        msgBox(QStringLiteral("The chronic share could not be kept; it stays at %1%.\n\n%2")
                   .arg(m_chronicPercent)
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        updateUndoItems();
        return;
    }
    // The remembered percent and the model change only after the write is kept.
    m_chronicPercent = percent;
    m_model->setChronicPercent(percent);
    updateUndoItems();
}

void AttendanceRegisterWindow::undo() {
    takeJournalStep(true);
}

void AttendanceRegisterWindow::redo() {
    takeJournalStep(false);
}

void AttendanceRegisterWindow::takeJournalStep(bool undoing) {
    // When nothing is left to undo because old steps were let go, the limit is explained instead
    // of doing nothing; bounds().steps is how many steps are kept.
    if (undoing && !m_journal.canUndo() && m_journal.stepsLetGo()) {
        msgBox(QStringLiteral("Older changes can no longer be undone: the register keeps the "
                              "last %1 of them.")
                   .arg(m_journal.bounds().steps),
               MsgButtons::Ok, MsgIcon::None);
        return;
    }
    // The step's name is read before the step is taken, since undoing or redoing moves the journal
    // on.
    const QString what = undoing ? m_journal.undoName() : m_journal.redoName();
    const EditJournal::Outcome outcome = undoing ? m_journal.undo() : m_journal.redo();
    const QString done = undoing ? QStringLiteral("undone") : QStringLiteral("redone");
    // A file changed elsewhere is told in place of any write failure.
    if (!outcome.changedFile.isEmpty())
        msgBox(QStringLiteral("\"%1\" cannot be %2: %3 changed since, in another window or "
                              "program, and that change would be lost. The register shows what "
                              "is kept now.")
                   .arg(what, done, outcome.changedFile),
               MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!outcome.failure.isEmpty())
        msgBox(QStringLiteral("\"%1\" could not be %2: a file could not be written, and every "
                              "file was left as it was.\n\n%3")
                   .arg(what, done, outcome.failure),
               MsgButtons::Ok, MsgIcon::Critical);
    updateUndoItems();
    // The register is read again after a step that was done, and also after one refused for a
    // changed file, so it shows the change made elsewhere.
    if (outcome.done || !outcome.changedFile.isEmpty())
        readAgain();
}

void AttendanceRegisterWindow::updateUndoItems() {
    // With the oldest steps let go, Undo stays on to tell why nothing more is undone.
    undoItem->setEnabled(m_journal.canUndo() || m_journal.stepsLetGo());
    // The item names its step, for example "&Undo Paste".
    undoItem->setText(m_journal.canUndo() ? QStringLiteral("&Undo ") + m_journal.undoName()
                                          : QStringLiteral("&Undo"));
    redoItem->setEnabled(m_journal.canRedo());
    redoItem->setText(m_journal.canRedo() ? QStringLiteral("&Redo ") + m_journal.redoName()
                                          : QStringLiteral("&Redo"));
}
