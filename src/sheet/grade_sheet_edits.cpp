/*
 * Carries out the teacher's changes to the sheet: typed grades, the EX and MI marks, comments,
 * typed standard levels, pastes and deletions. Each change is written to the class's files, and
 * the GradeSheetModel is updated in place. Each change runs inside record(), which holds an
 * EditJournal::Recording open; every file is named to it with addFiles() before it is written, so
 * that undo and redo can restore it, and undoStepsChanged is emitted once the recording closes.
 * putValue() is the one path for a single grade cell, used by typing, pasting and deleting alike.
 * Questions and reports go through the m_ask callback, and the class's file paths come from
 * m_classPath, which openClass() sets.
 */
#include "grade_sheet_edits.h"

#include "cell_comments.h"
#include "drives.h"
#include "formats.h"
#include "grade_book.h"
#include "grade_sheet_model.h"
#include "grade_sheet_removals.h"
#include "grade_sheet_sort_model.h"
#include "store_error.h"

// m_shown is the sorted view; pastes use it to turn the rows as shown into model rows.
GradeSheetEdits::GradeSheetEdits(GradeSheetModel* model, const GradeSheetSortModel* shown, Ask ask,
                                 QObject* parent)
    : QObject(parent), m_model(model), m_shown(shown), m_ask(std::move(ask)) {}

// Opening a class drops the journal, so an undo never reaches the files of the class shown before.
void GradeSheetEdits::openClass(const QString& className, const QString& classPath) {
    m_className = className;
    m_classPath = classPath;
    m_journal.clear();
    emit undoStepsChanged();
}

bool GradeSheetEdits::enterGrade(int row, int column, const QString& typed) {
    // Closed periods are read again for each entry, so refusals follow the periods as they stand
    // now, not as they stood at the last edit.
    m_closedWork = ClosedPeriods::ClosedWork(m_classPath);
    CellChange change;
    // The result is copied out of the lambda, so its message is shown only after record() has
    // closed the recording.
    record(QStringLiteral("Typing"), [&](EditJournal::Recording& recording) {
        change = putValue(row, column, typed, Asking::Teacher, recording);
    });
    if (!change.problem.isEmpty())
        m_ask(change.problem, MsgButtons::Ok, change.icon);
    if (change.policyMade)
        tellPolicyMade();
    return change.changed;
}

GradeSheetEdits::CellChange GradeSheetEdits::putValue(int row, int column, const QString& value,
                                                      Asking asking,
                                                      EditJournal::Recording& recording) {
    // A column that is not a grade gives an empty change: nothing changed and no problem, so
    // pastes and deletes pass over it without a word.
    if (m_model->kind(column) != GradeSheetModel::ColumnKind::Grade)
        return {};
    if (!m_model->nameProblem(row).isEmpty())
        return {false, m_model->nameProblem(row)};
    const QString closed = m_closedWork.refusal(m_model->description(column));
    if (!closed.isEmpty())
        return {false, closed, MsgIcon::Exclamation};
    recording.about(m_model->description(column));
    // The mark codes ignore case and surrounding spaces: " ex " is taken as EX, while any other
    // text is stored as a grade.
    const QString code = value.trimmed().toUpper();
    if (code == QStringLiteral("EX"))
        return putMark(row, column, GradingPolicy::Mark::Excused, asking, recording);
    if (code == QStringLiteral("MI"))
        return putMark(row, column, GradingPolicy::Mark::Missing, asking, recording);
    // Three modes apply here: AboveRefused refuses the value with a reason, Teacher asks for this
    // one cell, and AboveAllowed stores it without asking.
    if (isAbovePossible(column, value)) {
        if (asking == Asking::AboveRefused)
            return {false, QStringLiteral("more than the %1 points possible")
                               .arg(Formats::number(*m_model->points(column)))};
        if (asking == Asking::Teacher && !confirmAbovePossible(column, value))
            return {};
    }
    // The store reads the student's file once, checks the grade against it and writes it; the
    // journal and the sheet take the bytes it read and wrote rather than reading them again.
    const QString gradeFile = m_model->gradeFile(row);
    GradeBook::StoredGrade stored;
    try {
        // A grade over a mark ends the mark: two files, which land together.
        if (m_model->mark(row, column) != GradingPolicy::Mark::None)
            recording.addFiles({gradeFile, GradingPolicy::path(m_classPath)});
        // The row's records as the sheet shows them are handed over, so the store can tell whether
        // the file changed since.
        stored =
            GradeBook::storeGrade(gradeFile, m_model->description(column), value,
                                  GradeBook::GradeChange::Replace, &m_model->grades(row).records);
    } catch (const StoreError& error) {
        stored.problem =
            QStringLiteral("The grade could not be stored: the student's grade file could not "
                           "be read or written. The file was not changed.\n\n%1")
                .arg(error.detail());
    }
    // The row is reloaded from the file, and the message quotes what is stored now, for example
    // "no grade" when the file holds none.
    if (stored.changedSinceShown) {
        m_model->reloadStudent(row);
        const QString now = m_model->text(row, column);
        return {false,
                QStringLiteral("The grades of %1 were changed in another window since the sheet "
                               "showed them, so \"%2\" was not stored for %3. The sheet now shows "
                               "what is stored: %4. Type the grade again to replace it.")
                    .arg(m_model->studentName(row), value.trimmed(), m_model->description(column),
                         now.isEmpty() ? QStringLiteral("no grade")
                                       : QStringLiteral("\"%1\"").arg(now)),
                MsgIcon::Exclamation};
    }
    // The bytes read and written go to the journal as they are, so undo can restore the file
    // without reading it again.
    if (stored.written)
        recording.wrote(gradeFile, stored.before, stored.after);
    // A grade stored, or the cell cleared, ends the cell's mark; a refused grade does not.
    CellChange change{stored.written, stored.problem};
    // Typing "9" over EX stores the grade and then clears the mark; typing nothing over MI clears
    // the mark even though no grade is written.
    if (stored.written || value.trimmed().isEmpty()) {
        const CellChange cleared = clearMark(row, column, recording);
        // The change counts if either the grade or the mark changed; the store's problem is kept
        // ahead of the clearing's.
        change.changed = change.changed || cleared.changed;
        if (change.problem.isEmpty())
            change.problem = cleared.problem;
    }
    if (!stored.written)
        return change;
    // The row is rebuilt from the bytes just written, not read from disk again.
    m_model->reloadStudent(row, GradeBook::sharedStudentGradesOf(*stored.after));
    emit gradeStored(gradeFile);
    return change;
}

GradeSheetEdits::CellChange GradeSheetEdits::putMark(int row, int column, GradingPolicy::Mark mark,
                                                     Asking asking,
                                                     EditJournal::Recording& recording) {
    // Setting the mark a cell already holds writes nothing and reports nothing.
    if (m_model->mark(row, column) == mark)
        return {};
    const QString student = m_model->studentName(row);
    const QString description = m_model->description(column);
    bool hasGrade = false;
    // The cell counts as graded when any of the student's records has the column's description.
    for (const GradeBook::GradeRecord& record : m_model->grades(row).records)
        hasGrade = hasGrade || record.description == description;
    // Only typing asks before excusing a graded cell; a paste has already listed its removals
    // through removalsBy() before calling here.
    if (mark == GradingPolicy::Mark::Excused && hasGrade && asking == Asking::Teacher &&
        m_ask(GradeSheetRemovals::of(*m_model, row, column, QStringLiteral("EX")) +
                  QStringLiteral(" Excuse %1?").arg(student),
              MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return {};
    GradingPolicy::StoredMark stored;
    try {
        // Excusing removes the description's grades from the student's file as well.
        recording.addFiles(
            mark == GradingPolicy::Mark::Excused
                ? QStringList{GradingPolicy::path(m_classPath), m_model->gradeFile(row)}
                : QStringList{GradingPolicy::path(m_classPath)});
        stored = GradingPolicy::storeMark(m_classPath, student, description, mark);
    } catch (const StoreError& error) {
        // After a failure the row is reloaded, so the sheet matches whatever the files now hold.
        m_model->reloadStudent(row);
        return {false,
                QStringLiteral("The mark could not be stored: the grading policy file or the "
                               "student's grade file could not be read or written.\n\n%1")
                    .arg(error.detail())};
    }
    // Excusing removed grades from the student's file, so listeners of that file are told.
    if (mark == GradingPolicy::Mark::Excused && hasGrade)
        emit filesChanged({m_model->gradeFile(row)});
    // When storing the mark made the class's policy file, the whole sheet is reloaded, because it
    // gains the Grade % and Letter columns. The last field tells the caller to show
    // tellPolicyMade().
    if (stored.policyMade) {
        emit reloadNeeded();
        return {true, {}, MsgIcon::None, true};
    }
    m_model->setMark(row, column, mark);
    return {true, {}};
}

void GradeSheetEdits::tellPolicyMade() {
    m_ask(QStringLiteral("The class %1 now has a grading policy, so that the marks EX and "
                         "MI count: points, as before, with the columns Grade % and Letter "
                         "beside Percent. Change it with File > Grading Policy.")
              .arg(m_className),
          MsgButtons::Ok, MsgIcon::None);
}

GradeSheetEdits::CellChange GradeSheetEdits::clearMark(int row, int column,
                                                       EditJournal::Recording& recording) {
    // A cell with no mark needs no write, and the result counts as no change.
    if (m_model->mark(row, column) == GradingPolicy::Mark::None)
        return {};
    try {
        recording.addFiles({GradingPolicy::path(m_classPath)});
        GradingPolicy::storeMark(m_classPath, m_model->studentName(row),
                                 m_model->description(column), GradingPolicy::Mark::None);
    } catch (const StoreError& error) {
        return {false, QStringLiteral("The mark of this cell could not be cleared: the grading "
                                      "policy file could not be read or written.\n\n%1")
                           .arg(error.detail())};
    }
    m_model->setMark(row, column, GradingPolicy::Mark::None);
    return {true, {}};
}

// Non-grade columns and rows with a name problem are refused without a message. The closed-period
// check uses a fresh ClosedWork, not m_closedWork.
bool GradeSheetEdits::setComment(int row, int column, const QString& comment) {
    if (m_model->kind(column) != GradeSheetModel::ColumnKind::Grade ||
        !m_model->nameProblem(row).isEmpty())
        return false;
    const QString description = m_model->description(column);
    const QString closed = ClosedPeriods::ClosedWork(m_classPath).refusal(description);
    if (!closed.isEmpty()) {
        m_ask(closed, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    try {
        // The description goes to the journal with the comments file, so undo and redo of a
        // comment are checked against closed periods.
        recordEdit(
            QStringLiteral("Comment"), {CellComments::path(m_classPath)}, {description}, [&] {
                CellComments::store(m_classPath, m_model->studentName(row), description, comment);
            });
    } catch (const StoreError& error) {
        // An InvalidValue error carries its own full message and is shown alone.
        m_ask(error.number() == InvalidValue
                  ? error.detail()
                  : QStringLiteral("The comment could not be stored: the file of comments could "
                                   "not be read or written, and was not changed.\n\n%1")
                        .arg(error.detail()),
              MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // The model holds the trimmed comment; nothing is set on the model when the store throws.
    m_model->setComment(row, column, comment.trimmed());
    return true;
}

bool GradeSheetEdits::storeLevels(const QString& what, const QList<Level>& levels) {
    if (levels.isEmpty())
        return false;
    const Level& first = levels.first();
    // One level gets a message naming the student, the work and the standard; several get a
    // general one.
    const QString whose =
        levels.size() == 1 ? QStringLiteral("The level of %1's \"%2\" on %3 was not saved.")
                                 .arg(first.key.student, first.key.description, first.key.standard)
                           : QStringLiteral("The levels were not saved.");
    QList<Standards::TypedLevel> typed;
    for (const Level& level : levels) {
        // A single row with a name problem stops the whole batch before any file is written.
        if (!m_model->nameProblem(level.row).isEmpty()) {
            m_ask(whose + QStringLiteral("\n\n") + m_model->nameProblem(level.row), MsgButtons::Ok,
                  MsgIcon::Exclamation);
            return false;
        }
        typed.append({level.key, level.level});
    }
    try {
        // Only the standards file is named, and no description is given to the journal.
        recordEdit(what, {Standards::path(m_classPath)}, {},
                   [&] { Standards::storeTyped(m_classPath, typed); });
    } catch (const StoreError& error) {
        m_ask(whose + QStringLiteral("\n\n") + error.detail(), MsgButtons::Ok,
              MsgIcon::Exclamation);
        return false;
    }
    // The model takes the levels only after the file holds them.
    for (const Level& level : levels)
        m_model->setTypedLevel(level.row, level.key, level.level);
    return true;
}

// Descriptions are recorded first, then the files, then the edit runs. A StoreError from the edit
// or from addFiles() leaves record() before undoStepsChanged is emitted and reaches the caller,
// which reports it.
void GradeSheetEdits::recordEdit(const QString& what, const QStringList& logicalPaths,
                                 const QStringList& descriptions,
                                 const std::function<void()>& edit) {
    record(what, [&](EditJournal::Recording& recording) {
        for (const QString& description : descriptions)
            recording.about(description);
        recording.addFiles(logicalPaths);
        edit();
    });
}

void GradeSheetEdits::record(const QString& what,
                             const std::function<void(EditJournal::Recording&)>& edit) {
    {
        EditJournal::Recording recording(m_journal, what, {});
        edit(recording);
    }
    emit undoStepsChanged();
}

// Turns a file path from the journal into words for a message. A student's grade file is found by
// scanning the rows that have no name problem; a path matching nothing is returned as it is.
QString GradeSheetEdits::whoseFile(const QString& logicalPath) const {
    if (logicalPath == GradingPolicy::path(m_classPath))
        return QStringLiteral("the grading policy");
    if (logicalPath == CellComments::path(m_classPath))
        return QStringLiteral("the comments on grades");
    if (logicalPath == Paths::masterGradesFile(m_classPath))
        return QStringLiteral("the master grades");
    if (logicalPath == Standards::path(m_classPath))
        return QStringLiteral("the standards and their typed levels");
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->nameProblem(row).isEmpty() && m_model->gradeFile(row) == logicalPath)
            return QStringLiteral("the grades of %1").arg(m_model->studentName(row));
    }
    return logicalPath;
}

void GradeSheetEdits::undo() {
    takeJournalStep(true);
}

void GradeSheetEdits::redo() {
    takeJournalStep(false);
}

void GradeSheetEdits::takeJournalStep(bool undoing) {
    m_closedWork = ClosedPeriods::ClosedWork(m_classPath);
    // A step about work in a closed period is refused before anything is written.
    const QString closed =
        m_closedWork.refusalOfAny(undoing ? m_journal.undoAbout() : m_journal.redoAbout());
    if (!closed.isEmpty()) {
        m_ask(QStringLiteral("\"%1\" cannot be %2: %3")
                  .arg(undoing ? m_journal.undoName() : m_journal.redoName(),
                       undoing ? QStringLiteral("undone") : QStringLiteral("redone"), closed),
              MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Undoing with nothing left, after the journal has let steps go, explains the bounds; for
    // example, a bytes bound of 52428800 reads as 50 MB.
    if (undoing && !m_journal.canUndo() && m_journal.stepsLetGo()) {
        const EditJournal::Bounds bounds = m_journal.bounds();
        m_ask(QStringLiteral("Older edits can no longer be undone: the sheet keeps the last %1 "
                             "edits, as long as the files they changed come to no more than "
                             "%2 MB, and lets the oldest go.")
                  .arg(bounds.steps)
                  .arg(bounds.bytes / (1024 * 1024)),
              MsgButtons::Ok, MsgIcon::None);
        return;
    }
    // The step's name is read before the step is taken, because afterwards the journal names the
    // next one.
    const QString what = undoing ? m_journal.undoName() : m_journal.redoName();
    const EditJournal::Outcome outcome = undoing ? m_journal.undo() : m_journal.redo();
    const QString done = undoing ? QStringLiteral("undone") : QStringLiteral("redone");
    if (!outcome.changedFile.isEmpty())
        m_ask(QStringLiteral("\"%1\" cannot be %2: %3 changed since, in another window or "
                             "program, and that change would be lost. The sheet shows what is "
                             "stored now.")
                  .arg(what, done, whoseFile(outcome.changedFile)),
              MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!outcome.failure.isEmpty())
        m_ask(QStringLiteral("\"%1\" could not be %2: a file could not be written, and every "
                             "file was left as it was.\n\n%3")
                  .arg(what, done, outcome.failure),
              MsgButtons::Ok, MsgIcon::Critical);
    emit undoStepsChanged();
    // A step neither done nor blocked by a changed file needs no reload. A changed file still
    // reloads the sheet, so that it shows what is stored, as the message says.
    if (!outcome.done && outcome.changedFile.isEmpty())
        return;
    emit reloadNeeded();
    if (outcome.done)
        emit filesChanged(outcome.files);
}

// The block fills contiguous columns from the one given to the model's last.
void GradeSheetEdits::pasteAt(int shownRow, int column, const QList<QStringList>& block) {
    QList<int> columns;
    for (int target = column; target < m_model->columnCount(); ++target)
        columns.append(target);
    pasteAt(shownRow, columns, block);
}

// Field i of each pasted line goes to columns[i], and line j goes to the shown row shownRow + j.
void GradeSheetEdits::pasteAt(int shownRow, const QList<int>& columns,
                              const QList<QStringList>& block) {
    m_closedWork = ClosedPeriods::ClosedWork(m_classPath);
    // A block copied with its headings begins with them: they are no grades.
    qsizetype first = 0;
    if (!block.isEmpty()) {
        bool headings = false;
        bool othersAreCaptions = true;
        // The first line is skipped only when each of its non-empty fields equals some column's
        // caption and at least one of them does not read as a number; a line such as "10, 12" is
        // kept as grades.
        for (const QString& field : block.first()) {
            if (field.isEmpty())
                continue;
            bool captionFound = false;
            for (int c = 0; c < m_model->columnCount() && !captionFound; ++c)
                captionFound = m_model->caption(c) == field;
            othersAreCaptions = othersAreCaptions && captionFound;
            headings = headings || !GradeBook::makeRecord({}, field).number;
        }
        if (headings && othersAreCaptions)
            first = 1;
    }
    QList<CellValue> values;
    QList<CellValue> emptied;
    QStringList refused;
    int outside = 0;
    for (qsizetype line = first; line < block.size(); ++line) {
        // Pasted lines follow the rows as the view shows them, and each is mapped through m_shown
        // to its row in the model.
        const int shown = shownRow + int(line - first);
        for (qsizetype field = 0; field < block[line].size(); ++field) {
            const QString& text = block[line][field];
            // Values beyond the last shown row or the given columns count toward the report only
            // when they are not blank.
            if (shown >= m_shown->rowCount() || field >= columns.size()) {
                outside += text.trimmed().isEmpty() ? 0 : 1;
                continue;
            }
            const int target = columns[field];
            const int row = m_shown->mapToSource(m_shown->index(shown, 0)).row();
            // Pasting into a column the sheet fills itself is refused only when the text differs
            // from what the cell shows, so a block copied with its computed columns pastes back
            // without complaint.
            if (m_model->kind(target) != GradeSheetModel::ColumnKind::Grade) {
                const bool level =
                    m_model->kind(target) == GradeSheetModel::ColumnKind::StandardLevel;
                if (!text.trimmed().isEmpty() && text != m_model->text(row, target))
                    refused.append(QStringLiteral("%1, %2: \"%3\": %4")
                                       .arg(m_model->studentName(row),
                                            level ? m_model->evidenceKey(row, target).description +
                                                        QStringLiteral(": ") +
                                                        m_model->caption(target)
                                                  : m_model->caption(target),
                                            text.trimmed(),
                                            level ? QStringLiteral("a level is typed into its "
                                                                   "cell, not pasted")
                                                  : QStringLiteral("the sheet works this column "
                                                                   "out")));
                continue;
            }
            // An empty pasted cell clears the cell under it only when the teacher says so.
            (text.trimmed().isEmpty() ? emptied : values).append({row, target, text});
        }
    }
    // Removals are listed separately for cells given a value and for cells the block would empty.
    const QStringList removals = removalsBy(values);
    const QStringList clearings = removalsBy(emptied);
    if (!clearings.isEmpty()) {
        QString question;
        if (!removals.isEmpty())
            question = QStringLiteral("Pasting removes what is stored now:\n\n%1\n\n")
                           .arg(GradeSheetRemovals::listed(removals));
        question += QStringLiteral("The pasted block has empty cells where grades or marks are "
                                   "stored now:\n\n%1\n\nClear empties those cells as well; Keep "
                                   "leaves them as they are. Cancel pastes nothing.")
                        .arg(GradeSheetRemovals::listed(clearings));
        const MsgAnswer answer = m_ask(question, MsgButtons::ClearKeepCancel, MsgIcon::Exclamation);
        if (answer == MsgAnswer::Cancel)
            return;
        // Yes is the Clear button here: the empty cells are stored as well, and this clears them.
        if (answer == MsgAnswer::Yes)
            values += emptied;
    } else if (!removals.isEmpty() &&
               m_ask(QStringLiteral("Pasting removes what is stored now:\n\n%1\n\nPaste?")
                         .arg(GradeSheetRemovals::listed(removals)),
                     MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes) {
        return;
    }
    // A single question covers every value above its points possible; No makes putValue() refuse
    // each of them with the reason.
    int abovePossible = 0;
    for (const CellValue& value : values)
        abovePossible += isAbovePossible(value.column, value.text) ? 1 : 0;
    Asking asking = Asking::AboveAllowed;
    if (abovePossible > 0 &&
        m_ask(QStringLiteral("%1 of the pasted grades %2 more than the points possible of "
                             "their master grades. Store %3?")
                  .arg(abovePossible)
                  .arg(abovePossible == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                       abovePossible == 1 ? QStringLiteral("it") : QStringLiteral("them")),
              MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        asking = Asking::AboveRefused;
    // A false return means the journal could not name the files; that was already reported and
    // nothing was written.
    if (!putValues(QStringLiteral("Paste"), values, asking, refused))
        return;
    if (outside > 0)
        refused.append(
            QStringLiteral("%1 %2 beyond the sheet's last row or column.")
                .arg(outside)
                .arg(outside == 1 ? QStringLiteral("value lay") : QStringLiteral("values lay")));
    if (!refused.isEmpty())
        m_ask(QStringLiteral("These pasted values were not stored; the others were:\n\n") +
                  refused.join(QLatin1Char('\n')),
              MsgButtons::Ok, MsgIcon::Exclamation);
}

// Deleting stores an empty value in each cell through putValue(). Only removal of marks is asked
// about; grades are cleared without a question.
void GradeSheetEdits::clearCells(const QList<QPair<int, int>>& cells) {
    m_closedWork = ClosedPeriods::ClosedWork(m_classPath);
    // Only what holds something: the sheet's own columns and empty cells are left alone.
    QList<CellValue> values;
    QStringList markRemovals;
    for (const auto& [row, column] : cells) {
        if (m_model->kind(column) != GradeSheetModel::ColumnKind::Grade ||
            (m_model->text(row, column).isEmpty() &&
             m_model->mark(row, column) == GradingPolicy::Mark::None))
            continue;
        values.append({row, column, QString()});
        if (m_model->mark(row, column) != GradingPolicy::Mark::None)
            markRemovals += removalsBy({values.last()});
    }
    if (values.isEmpty())
        return;
    if (!markRemovals.isEmpty() &&
        m_ask(QStringLiteral("Deleting removes marks stored now:\n\n%1\n\nDelete?")
                  .arg(GradeSheetRemovals::listed(markRemovals)),
              MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return;
    QStringList refused;
    if (putValues(QStringLiteral("Delete"), values, Asking::AboveAllowed, refused) &&
        !refused.isEmpty())
        m_ask(QStringLiteral("These cells were not cleared; the others were:\n\n") +
                  refused.join(QLatin1Char('\n')),
              MsgButtons::Ok, MsgIcon::Exclamation);
}

QStringList GradeSheetEdits::removalsBy(const QList<CellValue>& values) const {
    QStringList removals;
    for (const CellValue& value : values) {
        // A cell that will be refused keeps what it holds.
        if (!m_model->nameProblem(value.row).isEmpty() ||
            !m_closedWork.refusal(m_model->description(value.column)).isEmpty())
            continue;
        const QString removal =
            GradeSheetRemovals::of(*m_model, value.row, value.column, value.text);
        if (!removal.isEmpty())
            removals.append(removal);
    }
    return removals;
}

bool GradeSheetEdits::putValues(const QString& what, const QList<CellValue>& values, Asking asking,
                                QStringList& refused) {
    // Every file the edit may write is named before the first is written, so that a kill
    // leaves none of them changed.
    QStringList files{GradingPolicy::path(m_classPath)};
    for (const CellValue& value : values) {
        if (m_model->nameProblem(value.row).isEmpty())
            files.append(m_model->gradeFile(value.row));
    }
    files.removeDuplicates();
    bool policyMade = false;
    bool planned = true;
    record(what, [&](EditJournal::Recording& recording) {
        try {
            // If the files cannot be named, nothing is written, and planned tells the caller so.
            recording.addFiles(files);
        } catch (const StoreError& error) {
            planned = false;
            m_ask(QStringLiteral("Nothing was changed: the record that keeps a change of several "
                                 "files whole could not be written.\n\n%1")
                      .arg(error.detail()),
                  MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // Each value goes through putValue() inside one recording, so the whole paste or delete is
        // undone as a single step.
        for (const CellValue& value : values) {
            const CellChange change =
                putValue(value.row, value.column, value.text, asking, recording);
            policyMade = policyMade || change.policyMade;
            if (!change.problem.isEmpty())
                refused.append(QStringLiteral("%1, %2: \"%3\": %4")
                                   .arg(m_model->studentName(value.row),
                                        m_model->description(value.column), value.text.trimmed(),
                                        change.problem));
        }
    });
    // The policy message is shown once for the whole batch, after the recording has closed.
    if (planned && policyMade)
        tellPolicyMade();
    return planned;
}

bool GradeSheetEdits::isAbovePossible(int column, const QString& value) const {
    // Extra credit is never above its possible points. Otherwise both the points and the grade
    // must read as numbers: 12 against 10 points is above, while a grade that is not a number is
    // not.
    if (m_model->isExtraCredit(column))
        return false;
    const auto points = m_model->points(column);
    const auto grade = GradeBook::makeRecord(m_model->description(column), value).number;
    return points && grade && *grade > *points;
}

bool GradeSheetEdits::confirmAbovePossible(int column, const QString& typed) {
    // Called only after isAbovePossible() has returned true, so the column has its points.
    const auto points = m_model->points(column);
    return m_ask(QStringLiteral("%1 is more than the %2 points possible for %3. Store it?")
                     .arg(typed.trimmed(), Formats::number(*points), m_model->description(column)),
                 MsgButtons::YesNo, MsgIcon::Exclamation) == MsgAnswer::Yes;
}
