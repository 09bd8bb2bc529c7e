#include "edit_journal.h"

#include "data_folder.h"
#include "file_ops.h"
#include "host_files.h"
#include "store_error.h"

namespace {
void putContents(const QString& logicalPath, const std::optional<QByteArray>& contents) {
    const QString host = FileOps::hostPath(logicalPath);
    if (!contents) {
        if (HostFiles::kindOf(host) != HostFiles::Kind::Missing)
            HostFiles::removeFile(host, logicalPath);
        return;
    }
    HostFiles::writeFile(host, logicalPath, *contents);
}
} // namespace

EditJournal::Recording::Recording(EditJournal& journal, const QString& what,
                                  const QStringList& logicalPaths)
    : m_journal(journal), m_what(what) {
    addFiles(logicalPaths);
}

EditJournal::Recording::Taken* EditJournal::Recording::taken(const QString& logicalPath) {
    for (Taken& file : m_files) {
        if (file.path == logicalPath)
            return &file;
    }
    return nullptr;
}

void EditJournal::Recording::addFiles(const QStringList& logicalPaths) {
    for (const QString& path : logicalPaths) {
        if (Taken* file = taken(path)) {
            file->afterKnown = false;
            continue;
        }
        Taken file{path, std::nullopt, false, std::nullopt};
        try {
            file.before = FileOps::readFileIfPresent(path);
        } catch (const StoreError&) {
            m_readable = false;
        }
        m_files.append(std::move(file));
    }
}

void EditJournal::Recording::wrote(const QString& logicalPath,
                                   const std::optional<QByteArray>& before,
                                   const std::optional<QByteArray>& after) {
    Taken* file = taken(logicalPath);
    if (!file) {
        m_files.append({logicalPath, before, false, std::nullopt});
        file = &m_files.last();
    }
    file->afterKnown = true;
    file->after = after;
}

EditJournal::Recording::~Recording() {
    if (!m_readable)
        return;
    Step step{m_what, {}};
    try {
        for (Taken& file : m_files) {
            if (!file.afterKnown)
                file.after = FileOps::readFileIfPresent(file.path);
            if (file.after != file.before)
                step.files.append({file.path, std::move(file.before), std::move(file.after)});
        }
    } catch (const StoreError&) {
        return;
    }
    if (step.files.isEmpty())
        return;
    m_journal.m_undo.append(std::move(step));
    m_journal.m_redo.clear();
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
}

EditJournal::Outcome EditJournal::put(QList<Step>& from, QList<Step>& done, bool backwards) {
    Outcome outcome;
    if (from.isEmpty())
        return outcome;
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
        for (const FileState& file : step.files) {
            if (FileOps::readFileIfPresent(file.path) != expected(file)) {
                outcome.changedFile = file.path;
                return outcome;
            }
        }
        qsizetype written = 0;
        try {
            for (; written < step.files.size(); ++written)
                putContents(step.files[written].path, wanted(step.files[written]));
        } catch (const StoreError& error) {
            // The files written so far are put back, so that the step is all or nothing.
            for (qsizetype i = 0; i < written; ++i) {
                try {
                    putContents(step.files[i].path, expected(step.files[i]));
                } catch (const StoreError&) {
                }
            }
            outcome.failure = error.detail();
            from.append(std::move(step));
            return outcome;
        }
    } catch (const StoreError& error) {
        outcome.failure = error.detail();
        from.append(std::move(step));
        return outcome;
    }
    outcome.done = true;
    done.append(std::move(step));
    return outcome;
}
