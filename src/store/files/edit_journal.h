#pragma once

#include "step_plan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The edits of one window, each kept as the files it changed, whole, as they were before and
// after it: undoing a step puts back what they held before, redoing it what they held after,
// each file written whole and atomically. A step is never put over a file that holds anything
// else by then (another window or program changed it): it is refused, and dropped. A step of
// several files is kept whole across a kill by a plan (StepPlan) while its files are written.
// The journal keeps the last steps up to a number and a size, letting the oldest go.
class EditJournal {
public:
    struct Bounds {
        int steps = 200;
        // The bytes of the files' contents the steps keep, before and after counted apart.
        qint64 bytes = 64 * 1024 * 1024;
    };

    EditJournal();
    explicit EditJournal(Bounds bounds);

    // Takes the files' contents when made and again when destroyed; the edit in between
    // becomes one step when it changed any of them. A file that cannot be read at either time
    // leaves the step out: it could not be put back with certainty. A file the edit tells of
    // as it writes it (wrote()) is not read at all; an edit that writes more than one file
    // names every file with addFiles() before it writes any, so that the plan covers them.
    class Recording {
    public:
        Recording(EditJournal& journal, const QString& what, const QStringList& logicalPaths);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        // More files the edit turned out to touch, taken as they are now. A file taken
        // already keeps what it held first, and is read again at the end. Throws StoreError
        // when the plan that keeps the step whole cannot be written: the edit must then change
        // nothing.
        void addFiles(const QStringList& logicalPaths);
        // A file the edit wrote, as the store found it with the data folder held (none where
        // no file stood) and as it left it. A file taken already keeps what it held first.
        void wrote(const QString& logicalPath, const std::optional<QByteArray>& before,
                   const std::optional<QByteArray>& after);
        // What the edit changed, in its owner's words (the sheet: the master descriptions of
        // the cells), for the owner to ask before the step is undone or redone.
        void about(const QString& subject);

    private:
        struct Taken {
            QString path;
            std::optional<QByteArray> before;
            // What the edit told it left there; read at the end when it did not.
            bool afterKnown = false;
            std::optional<QByteArray> after;
        };
        Taken* taken(const QString& logicalPath);

        EditJournal& m_journal;
        QString m_what;
        QList<Taken> m_files;
        QHash<QString, qsizetype> m_index;
        QStringList m_about;
        bool m_readable = true;
        // Removes the plan once the step's files have been read at the end.
        StepPlan::Guard m_plan;
    };

    struct Outcome {
        bool done = false;
        // The file that no longer holds what the step left there ("" when none did).
        QString changedFile;
        // Why the files could not be written; every file then holds what it held before.
        QString failure;
        // Every file of the step, written or not.
        QStringList files;
    };

    bool canUndo() const { return !m_undo.isEmpty(); }
    // True once a step was let go to keep within the bounds, until clear(): nothing to undo
    // may then still leave older edits in the files.
    bool stepsLetGo() const { return m_letGo; }
    Bounds bounds() const { return m_bounds; }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // What the next undo or redo would undo or redo ("" when nothing).
    QString undoName() const { return canUndo() ? m_undo.last().what : QString(); }
    QString redoName() const { return canRedo() ? m_redo.last().what : QString(); }
    // What the next undo or redo would change, as its recording was told (Recording::about).
    QStringList undoAbout() const { return canUndo() ? m_undo.last().about : QStringList(); }
    QStringList redoAbout() const { return canRedo() ? m_redo.last().about : QStringList(); }
    // Nothing when there is nothing to undo or redo (Outcome::done false, no reason given).
    Outcome undo();
    Outcome redo();
    void clear();

private:
    struct FileState {
        QString path;
        // Empty where no file stood.
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    struct Step {
        QString what;
        QList<FileState> files;
        QStringList about;
    };
    // Puts the `to` side of every file in place where each still holds the other side, and
    // moves the step to `done` when it was put, drops it when a file changed.
    static Outcome put(QList<Step>& from, QList<Step>& done, bool backwards);
    static qint64 bytesOf(const Step& step);
    // Lets the oldest steps go until both lists together are within the bounds.
    void keepWithinBounds();

    Bounds m_bounds;
    bool m_letGo = false;
    QList<Step> m_undo;
    QList<Step> m_redo;
};
