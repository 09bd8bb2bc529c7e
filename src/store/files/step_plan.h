#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A step that changes several files (an import, a paste, an undo) lands whole or not at all,
// also when the program is killed in the middle of it. Before its first file changes, what each
// of its files holds is written beside the data folder ("c:\program files\tvdata.step"), whole
// and atomically, and the plan goes once the step is over. A plan is found at start only when
// the last program ended in the middle of a step; every file of it is then put back as it was.
namespace StepPlan {

struct File {
    // A logical path inside the data folder.
    QString path;
    // Nothing where no file stood.
    std::optional<QByteArray> before;
};

struct Plan {
    // The step's name as the teacher knows it ("Import", "Undo Paste").
    QString what;
    QList<File> files;
};

// The bytes of a plan, and back: nothing when the bytes are not a whole plan of this program
// (cut short, changed since, of another version, or naming a file outside the data folder).
QByteArray encode(const Plan& plan);
std::optional<Plan> decode(const QByteArray& bytes);

// "c:\program files\tvdata.step"
QString path();

// Held for the length of a step. Destroyed, it removes the plan: the step is over, whether its
// files were all written or it was refused with each of them as it was.
class Guard {
public:
    explicit Guard(QString what);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    // The files the step may change, as they are before it changes any of them. A step of one
    // file needs no plan (a file is always written whole); from two on the plan is written, and
    // written again when the step finds more. Throws StoreError when it cannot be written: the
    // step must then change nothing.
    void cover(const QList<File>& files);

private:
    QString m_what;
    bool m_written = false;
};

// One file of a step whose every file is known before it begins.
struct Change {
    QString path;
    std::optional<QByteArray> before;
    // Nothing to remove the file.
    std::optional<QByteArray> after;
};
// Writes each file of the step as `after`, under a plan. On a failure the files written so far
// are put back as they were, and the failure is thrown: the step is all or nothing.
void write(const QString& what, const QList<Change>& changes);

// What the start found of a step cut short.
struct TakenBack {
    QString what;
    // The class whose files the step changed ("" for the data folder's own files).
    QString className;
    int filesPutBack = 0;
    // The files that could not be put back, each with why; the plan is kept for the next start.
    QStringList notPutBack;
    // The plan could not be read: it is kept as "c:\program files\tvdata.step.damaged", and the
    // step's files are as the kill left them.
    bool planUnreadable = false;
};

// Run at start with the data folder's lock held: puts back every file of a step a kill cut
// short, and tells what it did; nothing when the last program ended between steps.
std::optional<TakenBack> takeBackCutShort();

} // namespace StepPlan
