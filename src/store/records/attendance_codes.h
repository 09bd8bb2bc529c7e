#pragma once

#include "step_plan.h"
#include "store_error.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Attendance as a school keeps it: each school day a student is present, or has one of the codes
// below. An absence (A or E) is a record of the student's absence file, as the absences window
// writes it, so that every window counting absences sees it; which absence is excused, which
// student came late or left early, and why, are kept in the student's codes file beside it
// ("<student>ab.codes"), so that a code typed rewrites the student's files and never the whole
// class's. The absence files stay the truth for absences: a code beside a day the absence file
// does not hold is not an absence, and an absence without a code beside it is unexcused.
namespace Attendance {

enum class Code { Present, Absent, Excused, Tardy, LeftEarly };

// The letter a teacher types ('A', 'E', 'T', 'L'; a space for Present).
QChar letterOf(Code code);
// The code of a letter in either case; nothing for a letter that is none of the codes.
std::optional<Code> codeOfLetter(QChar letter);
// "Unexcused absence", "Excused absence", "Tardy", "Left early", "Present".
QString wordOf(Code code);
// "A, E, T or L", for the message that refuses another letter.
QString allowedLetters();
bool isAbsence(Code code);
// The next code of Present, A, E, T, L and round again.
Code nextCode(Code code);

struct Entry {
    Code code = Code::Present;
    QString reason;
    bool operator==(const Entry& other) const = default;
};
using Days = QHash<QDate, Entry>;
// The days that are not Present, by student.
using Register = QHash<QString, Days>;

// The share of school days missed at which a student is chronically absent, as a whole percent,
// unless the teacher chose another for the class.
inline constexpr int kDefaultChronicPercent = 10;
// The percents a teacher may choose.
inline constexpr int kLeastChronicPercent = 1;
inline constexpr int kMostChronicPercent = 100;

// The class's side file of attendance ("attendance.codes"): the chronic share the teacher chose
// for the class. The first files of it kept every student's codes as well; a student's codes
// found there are read while the student has no codes file, and moved into one by the first
// step that marks the student.
namespace CodesFile {
struct Contents {
    // Codes kept in the class's file, by student.
    Register codes;
    // Nothing for the default.
    std::optional<int> chronicPercent;
    bool operator==(const Contents& other) const = default;
};
QString fileName();
QString path(const QString& classPath);
// Throws StoreError when the bytes are not a file of codes.
Contents fromBytes(const QByteArray& bytes);
// Nothing for no codes and the default share, where the class keeps no file.
std::optional<QByteArray> encode(const Contents& contents);
} // namespace CodesFile

// A student's codes file: by day, the code and reason of an entry that the absence file alone
// cannot tell (an E, T or L, or an A with a reason).
namespace StudentCodesFile {
// "<student>ab.codes", beside the absence file "<student>ab.txt".
QString path(const QString& classPath, const QString& student);
// Throws StoreError when the bytes are not a student's file of codes.
Days fromBytes(const QByteArray& bytes);
// Nothing for no codes, where the student keeps no file.
std::optional<QByteArray> encode(const Days& days);
} // namespace StudentCodesFile

// What one student's days are, read from the student's absence file and the class's codes.
struct StudentDays {
    Days days;
    // Why the student's absence file could not be read; the days are then empty.
    std::optional<StoreError> failure;
};

// The whole class's attendance for the register: one read of the class's codes file, one of each
// student's absence and codes files.
struct ClassDays {
    QHash<QString, StudentDays> byStudent;
    // Why the class's codes file could not be read: the codes it may keep are not shown (their
    // absences show as A), and nothing is written until the teacher has dealt with the file.
    std::optional<StoreError> codesFailure;
    int chronicPercent = kDefaultChronicPercent;
    // The class keeps a codes file of its own (read or not).
    bool codesKept = false;
};
ClassDays read(const QString& classPath, const QList<QString>& students);
// One student's days; throws StoreError when the absence or codes file cannot be read.
Days readStudent(const QString& classPath, const QString& student);

// Gives the student the entry on the day, writing the student's absence and codes files (and the
// class's, where it still keeps the student's codes) as one step, with the data folder held and
// each read afresh. Throws StoreError: InvalidValue for a
// name that cannot name a student's files or a reason the record files cannot hold, and the
// failures of a file that cannot be read (nothing is then written) or written (both files are
// then as they were).
void set(const QString& classPath, const QString& student, const QDate& day, const Entry& entry);

// One student's entry on one day, as set() gives it.
struct Marking {
    QString student;
    QDate day;
    Entry entry;
};
// Gives every marking as one step, as set() gives one: refused whole (nothing written) when any
// of them is. Returns each file the step wrote, as it was and as it is, for an undo journal.
QList<StepPlan::Change> setAll(const QString& classPath, const QList<Marking>& markings);

// The class's chronic share as a whole percent; the default where the class keeps none. Throws
// StoreError when the codes file cannot be read.
int chronicPercent(const QString& classPath);
// Keeps the class's chronic share (nothing or the default: none kept). Throws StoreError:
// InvalidValue for a percent outside kLeastChronicPercent..kMostChronicPercent, and the failures
// of a codes file that cannot be read (never written over) or written. Returns the file's change,
// none when it holds the share already.
std::optional<StepPlan::Change> setChronicPercent(const QString& classPath,
                                                  std::optional<int> percent);
// As set(), given the letter the teacher typed; InvalidValue, naming the allowed letters, for
// one that is none of the codes.
void setLetter(const QString& classPath, const QString& student, const QDate& day, QChar letter);

} // namespace Attendance
