/*
 * Records edits as steps that hold whole file contents from before and after, and puts one side
 * back on undo or redo. A Recording reads each named file when it is made and takes what wrote()
 * reports. When it is destroyed it reads the rest and appends a step to the undo list only if some
 * file differs; this also empties the redo list. undo() and redo() go through put(), which checks
 * that every file still holds the step's other side, writes them all through a StepPlan, and moves
 * the step to the other list.
 */
#include "edit_journal.h"

#include "data_folder.h"
#include "file_ops.h"
#include "host_files.h"
#include "store_error.h"

EditJournal::EditJournal() = default;

EditJournal::EditJournal(Bounds bounds) : m_bounds(bounds) {}

EditJournal::Recording::Recording(EditJournal& journal, const QString& what,
                                  const QStringList& logicalPaths)
    : m_journal(journal), m_what(what), m_plan(what) {
    addFiles(logicalPaths);
}

EditJournal::Recording::Taken* EditJournal::Recording::taken(const QString& logicalPath) {
    const auto found = m_index.constFind(logicalPath);
    // m_index maps a path to its position in m_files; the returned pointer holds only until
    // m_files grows again.
    return found == m_index.cend() ? nullptr : &m_files[*found];
}

void EditJournal::Recording::addFiles(const QStringList& logicalPaths) {
    bool added = false;
    for (const QString& path : logicalPaths) {
        if (Taken* file = taken(path)) {
            // A file named again keeps its first contents, but the destructor reads it anew, even
            // where wrote() reported it.
            file->afterKnown = false;
            continue;
        }
        Taken file{path, std::nullopt, false, std::nullopt};
        try {
            file.before = FileOps::readFileIfPresent(path);
        } catch (const StoreError&) {
            // Neither undone nor put back after a kill: what it held is not known.
            m_readable = false;
            continue;
        }
        m_index.insert(path, m_files.size());
        m_files.append(std::move(file));
        added = true;
    }
    if (!added)
        return;
    // The plan is given every file taken so far, not only the new ones, and only when at least one
    // was added.
    QList<StepPlan::File> covered;
    covered.reserve(m_files.size());
    for (const Taken& file : std::as_const(m_files))
        covered.append({file.path, file.before});
    m_plan.cover(covered);
}

void EditJournal::Recording::wrote(const QString& logicalPath,
                                   const std::optional<QByteArray>& before,
                                   const std::optional<QByteArray>& after) {
    Taken* file = taken(logicalPath);
    if (!file) {
        m_index.insert(logicalPath, m_files.size());
        // A file first seen here takes the before that wrote() passes instead of a read of its
        // own.
        m_files.append({logicalPath, before, false, std::nullopt});
        file = &m_files.last();
    }
    file->afterKnown = true;
    file->after = after;
}

void EditJournal::Recording::about(const QString& subject) {
    if (!m_about.contains(subject))
        m_about.append(subject);
}

EditJournal::Recording::~Recording() {
    if (!m_readable)
        return;
    Step step{m_what, {}, m_about};
    try {
        for (Taken& file : m_files) {
            // A read failure here returns through the catch below and drops the whole step.
            if (!file.afterKnown)
                file.after = FileOps::readFileIfPresent(file.path);
            // Unchanged files are left out; a file absent both before and after has nullopt on
            // both sides, so they compare equal.
            if (file.after != file.before)
                step.files.append({file.path, std::move(file.before), std::move(file.after)});
        }
    } catch (const StoreError&) {
        return;
    }
    if (step.files.isEmpty())
        return;
    // A file's contents before this step are most often what the last step left there: kept
    // once, not twice.
    if (!m_journal.m_undo.isEmpty()) {
        QHash<QString, const std::optional<QByteArray>*> lastLeft;
        for (const FileState& last : std::as_const(m_journal.m_undo.last().files))
            lastLeft.insert(last.path, &last.after);
        for (FileState& file : step.files) {
            const auto found = lastLeft.constFind(file.path);
            // Assigning the last step's after lets before share that QByteArray's data instead of
            // holding a second copy of equal bytes.
            if (found != lastLeft.cend() && **found == file.before)
                file.before = **found;
        }
    }
    m_journal.m_undo.append(std::move(step));
    // Once a new step is recorded, the redo steps no longer follow from the files, so they go.
    m_journal.m_redo.clear();
    m_journal.keepWithinBounds();
}

qint64 EditJournal::bytesOf(const Step& step) {
    qint64 bytes = 0;
    for (const FileState& file : step.files)
        bytes += (file.before ? file.before->size() : 0) + (file.after ? file.after->size() : 0);
    return bytes;
}

void EditJournal::keepWithinBounds() {
    qint64 bytes = 0;
    for (const Step& step : std::as_const(m_undo))
        bytes += bytesOf(step);
    // Only undo steps are counted; with a limit of 200 steps and 201 held, the first goes and
    // m_letGo is set.
    while (!m_undo.isEmpty() && (m_undo.size() > m_bounds.steps || bytes > m_bounds.bytes)) {
        bytes -= bytesOf(m_undo.first());
        m_undo.removeFirst();
        m_letGo = true;
    }
}

EditJournal::Outcome EditJournal::undo() {
    return put(m_undo, m_redo, true);
}

EditJournal::Outcome EditJournal::redo() {
    return put(m_redo, m_undo, false);
}

void EditJournal::clear() {
    m_undo.clear();
    m_redo.clear();
    m_letGo = false;
}

EditJournal::Outcome EditJournal::put(QList<Step>& from, QList<Step>& done, bool backwards) {
    Outcome outcome;
    if (from.isEmpty())
        return outcome;
    // Taken off first: a changed file returns without putting it back, so the step is dropped; a
    // write failure appends it back to from.
    Step step = from.takeLast();
    const auto expected = [backwards](const FileState& file) -> const std::optional<QByteArray>& {
        return backwards ? file.after : file.before;
    };
    const auto wanted = [backwards](const FileState& file) -> const std::optional<QByteArray>& {
        return backwards ? file.before : file.after;
    };
    for (const FileState& file : step.files)
        outcome.files.append(file.path);
    try {
        DataFolder::Scope scope;
        QList<StepPlan::Change> changes;
        for (const FileState& file : step.files) {
            // The first file that no longer holds the expected side is reported, and nothing is
            // written.
            if (FileOps::readFileIfPresent(file.path) != expected(file)) {
                outcome.changedFile = file.path;
                return outcome;
            }
            changes.append({file.path, expected(file), wanted(file)});
        }
        // The plan is named from the step, as "Undo name" or "Redo name", and writes every change
        // together.
        StepPlan::write(
            (backwards ? QStringLiteral("Undo %1") : QStringLiteral("Redo %1")).arg(step.what),
            changes);
    } catch (const StoreError& error) {
        outcome.failure = error.detail();
        from.append(std::move(step));
        return outcome;
    }
    outcome.done = true;
    done.append(std::move(step));
    return outcome;
}
