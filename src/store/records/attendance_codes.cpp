/*
 * Keeps attendance codes beside the absence files: a class codes file with the chronic share and
 * codes stored per student, and a student's own codes file which, once present, is the only place
 * read for that student's codes. The absence file alone decides which days are absences, and
 * combined() merges it with the codes so that a code only names the kind. setAll applies markings
 * to in-memory copies of each affected file, starting from their current bytes, and writes just
 * the files whose bytes change as one step. Encoding sorts by student and day, and contents
 * holding nothing encode to no file at all.
 */
#include "attendance_codes.h"

#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "names.h"
#include "record_files.h"
#include "record_reader.h"
#include "side_file.h"
#include "step_plan.h"

#include <QSet>
#include <algorithm>

// The class's codes file's records after its first: "chronic", percent; and in the first files
// of it "code", student, day, letter, reason (or ""). A student's codes file's: "code", day,
// letter, reason.
namespace {
const QString kCode = QStringLiteral("code");
const QString kNotText = QStringLiteral("it holds a number or a date where a text belongs");

// The two side files differ only in their name and message wording; both take the same version
// settings and the same complaint about a field that is no text.
const SideFile kFile(QStringLiteral("Tallivox attendance codes"), {.current = 1, .closedFrom = 1},
                     SideFile::Messages::fileOf(QStringLiteral("attendance codes"), kNotText));
const SideFile kStudentFile(
    QStringLiteral("Tallivox student attendance codes"), {.current = 1, .closedFrom = 1},
    SideFile::Messages::fileOf(QStringLiteral("a student's attendance codes"), kNotText));

using Attendance::Code;

const QString kChronic = QStringLiteral("chronic");

// A whole number in the allowed range: 12.5 fails the first test because int(12.5) is 12.
bool isChronicPercent(double percent) {
    return percent == int(percent) && percent >= Attendance::kLeastChronicPercent &&
           percent <= Attendance::kMostChronicPercent;
}

// A code's day, letter and reason, into the days of one student.
void readEntry(SideFile::Fields& field, const SideFile& file, const QString& student,
               Attendance::Days& days) {
    const QDate day = field.date();
    const QString letter = field.text();
    // Fields come in the order day, letter, reason. The letter must be one upper-case character
    // naming a code other than Present: "a" is refused here even though codeOfLetter accepts it,
    // because it differs from its upper case.
    const std::optional<Code> code =
        letter.size() == 1 ? Attendance::codeOfLetter(letter[0]) : std::nullopt;
    if (!code || *code == Code::Present || letter != letter.toUpper())
        throw file.damaged(QStringLiteral("\"%1\" is no attendance code").arg(letter));
    const QString reason = field.text();
    // A second code on one student's day damages the file instead of overwriting the first.
    if (days.contains(day))
        throw file.damaged(
            QStringLiteral("%1 is given two codes on %2").arg(student, day.toString(Qt::ISODate)));
    days.insert(day, {*code, reason});
}

// By day, so that the same days always make the same bytes.
void appendEntries(SideFile::Records& records, const Attendance::Days& days,
                   const std::optional<QString>& student) {
    QList<QDate> dates = days.keys();
    // The days are sorted here, so the written order does not depend on how the Days container
    // orders its keys.
    std::sort(dates.begin(), dates.end());
    for (const QDate& day : dates) {
        const Attendance::Entry& entry = days[day];
        QList<Value> record{Value::text(kCode)};
        // Only the class file names the student in each record; a student's own file leaves that
        // field out.
        if (student)
            record.append(Value::text(*student));
        record.append({Value::date(day), Value::text(QString(Attendance::letterOf(entry.code))),
                       Value::text(entry.reason)});
        records.append(record);
    }
}

Attendance::Days readStudentCodes(RecordReader& reader) {
    SideFile::Fields field(reader, kStudentFile);
    Attendance::Days days;
    while (!field.atEnd()) {
        const QString kind = field.text();
        // Every record must begin with "code"; a student's file has no chronic record.
        if (kind != kCode)
            throw kStudentFile.damaged(
                QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        readEntry(field, kStudentFile, QStringLiteral("The student"), days);
    }
    return days;
}

Attendance::CodesFile::Contents readCodes(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    Attendance::CodesFile::Contents contents;
    Attendance::Register& codes = contents.codes;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind == kChronic) {
            const double percent = field.number();
            // A second chronic record damages the file even when it repeats the same value.
            if (contents.chronicPercent || !isChronicPercent(percent))
                throw kFile.damaged(QStringLiteral("it gives the chronic share twice, or as no "
                                                   "whole percent from %1 to %2")
                                        .arg(Attendance::kLeastChronicPercent)
                                        .arg(Attendance::kMostChronicPercent));
            // The cast is exact, since isChronicPercent has checked that the value is whole.
            contents.chronicPercent = int(percent);
            continue;
        }
        if (kind != kCode)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString student = field.text();
        // One student's code records need not be adjacent: codes[student] makes the student's days
        // at the first record and adds to them after.
        readEntry(field, kFile, student, codes[student]);
    }
    return contents;
}

// The share first, then by student and day, so that the same contents always make the same
// bytes.
SideFile::Records recordsOf(const Attendance::CodesFile::Contents& contents) {
    const Attendance::Register& codes = contents.codes;
    QStringList students = codes.keys();
    std::sort(students.begin(), students.end());
    SideFile::Records records;
    // No chronic record is written when no share is set, which is how the default share is kept.
    if (contents.chronicPercent)
        records.append({Value::text(kChronic), Value::number(*contents.chronicPercent)});
    for (const QString& student : students)
        appendEntries(records, codes[student], student);
    return records;
}

// Every value of an absence file, each a record of its own as the absences window writes them.
QList<Value> absenceValues(const std::optional<QByteArray>& bytes) {
    QList<Value> values;
    // A missing file gives no values. The rest are read in general form so that withoutDay can
    // write back the numbers and texts it keeps.
    if (!bytes)
        return values;
    RecordReader reader = RecordReader::fromBytes(*bytes);
    while (!reader.atEnd())
        values.append(reader.readGeneral());
    return values;
}

bool holdsDay(const QList<Value>& values, const QDate& day) {
    return std::any_of(values.begin(), values.end(),
                       [&](const Value& value) { return value.isDate() && value.date() == day; });
}

QSet<QDate> absentDays(const std::optional<QByteArray>& bytes) {
    QSet<QDate> days;
    for (const Value& value : absenceValues(bytes)) {
        // Values that are not dates are ignored, and a day recorded twice counts once.
        if (value.isDate())
            days.insert(value.date());
    }
    return days;
}

// The absence file's bytes with the day added after what it holds, as an append writes them.
QByteArray withDay(QByteArray bytes, const QDate& day) {
    // A trailing Ctrl-Z is dropped and a line end added where the last record lacks one, so the
    // new date starts a record of its own instead of running into the last value.
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    return bytes + RecordFiles::encodeRecord({Value::date(day)});
}

// Every record of the day out, the others kept in their order.
QByteArray withoutDay(const QList<Value>& values, const QDate& day) {
    // Rebuilt from the values, one record each, so every kept record is written again in
    // RecordFiles' encoding and every copy of the day is left out.
    QByteArray bytes;
    for (const Value& value : values) {
        if (!(value.isDate() && value.date() == day))
            bytes += RecordFiles::encodeRecord({value});
    }
    return bytes;
}

// The absence file is the truth for absences; a code beside it only tells which kind.
Attendance::Days combined(const QSet<QDate>& absent, const Attendance::Days& coded) {
    Attendance::Days days;
    for (const QDate& day : absent) {
        // A day in the absence file keeps its code only where that code is itself an absence; a
        // Tardy code on such a day gives way to Absent with no reason.
        const Attendance::Entry entry = coded.value(day);
        days.insert(day, Attendance::isAbsence(entry.code) ? entry
                                                           : Attendance::Entry{Code::Absent, {}});
    }
    for (auto it = coded.begin(); it != coded.end(); ++it) {
        // A coded day missing from the absence file survives only as a tardy or an early leaving;
        // an absence code without its absence-file day is dropped.
        if (!absent.contains(it.key()) && !Attendance::isAbsence(it->code))
            days.insert(it.key(), *it);
    }
    return days;
}

void checkStudent(const QString& student) {
    const QString problem = Names::problemWithStudentFileName(student);
    if (!problem.isEmpty())
        throw StoreError(InvalidValue, problem);
}

Attendance::CodesFile::Contents contentsOf(const std::optional<QByteArray>& bytes) {
    return bytes ? Attendance::CodesFile::fromBytes(*bytes) : Attendance::CodesFile::Contents();
}

void checkMarking(const Attendance::Marking& marking) {
    checkStudent(marking.student);
    // A date that is not valid, such as a default-constructed one, is refused.
    if (!marking.day.isValid())
        throw StoreError(InvalidValue, QStringLiteral("Attendance is kept for dates only."));
    if (!RecordFiles::isStorableText(marking.entry.reason))
        throw StoreError(InvalidValue,
                         RecordFiles::unstorableTextMessage(QStringLiteral("The reason")));
}

// A student's files through a step, each as it was and as the markings so far leave it, and the
// codes they hold.
struct StudentChange {
    // absences and codesFile each carry a path with before and after bytes; codes is the map from
    // which codesFile's after bytes are encoded once all markings are applied.
    StepPlan::Change absences;
    StepPlan::Change codesFile;
    Attendance::Days codes;
};

void markAbsenceFile(StepPlan::Change& file, const Attendance::Marking& marking) {
    // Reads file.after, not file.before, so an earlier marking of the same student in the batch is
    // taken into account.
    const QList<Value> absences = absenceValues(file.after);
    const bool wasAbsent = holdsDay(absences, marking.day);
    // An absence code adds the day only where it is missing; any other code removes every record
    // of that day, e.g. marking Tardy on an absent day takes the day out of the absence file.
    if (Attendance::isAbsence(marking.entry.code) && !wasAbsent)
        file.after = withDay(file.after.value_or(QByteArray()), marking.day);
    else if (!Attendance::isAbsence(marking.entry.code) && wasAbsent)
        file.after = withoutDay(absences, marking.day);
}

void markCodes(Attendance::Days& days, const Attendance::Marking& marking) {
    const Attendance::Entry& entry = marking.entry;
    // Present needs no stored code, and neither does Absent with no reason, since the absence file
    // alone already records that day as an absence.
    if (entry.code == Code::Present || (entry.code == Code::Absent && entry.reason.isEmpty()))
        days.remove(marking.day);
    else
        days.insert(marking.day, entry);
}

// The student's codes: the student's own file, or where the student has none, what the class's
// file keeps of them from before codes had a file a student.
Attendance::Days codesOf(const std::optional<QByteArray>& ownFile,
                         const Attendance::Register& classCodes, const QString& student) {
    return ownFile ? Attendance::StudentCodesFile::fromBytes(*ownFile) : classCodes.value(student);
}
} // namespace

namespace Attendance {

QChar letterOf(Code code) {
    switch (code) {
    case Code::Absent:
        return QLatin1Char('A');
    case Code::Excused:
        return QLatin1Char('E');
    case Code::Tardy:
        return QLatin1Char('T');
    case Code::LeftEarly:
        return QLatin1Char('L');
    case Code::Present:
        break;
    }
    return QLatin1Char(' ');
}

std::optional<Code> codeOfLetter(QChar letter) {
    // Case does not matter here; readEntry is stricter about stored letters.
    switch (letter.toUpper().unicode()) {
    case u'A':
        return Code::Absent;
    case u'E':
        return Code::Excused;
    case u'T':
        return Code::Tardy;
    case u'L':
        return Code::LeftEarly;
    default:
        return std::nullopt;
    }
}

QString wordOf(Code code) {
    switch (code) {
    case Code::Absent:
        return QStringLiteral("Unexcused absence");
    case Code::Excused:
        return QStringLiteral("Excused absence");
    case Code::Tardy:
        return QStringLiteral("Tardy");
    case Code::LeftEarly:
        return QStringLiteral("Left early");
    case Code::Present:
        break;
    }
    return QStringLiteral("Present");
}

QString allowedLetters() {
    return QStringLiteral("A, E, T or L");
}

bool isAbsence(Code code) {
    return code == Code::Absent || code == Code::Excused;
}

// Steps Present, A, E, T, L and back to Present.
Code nextCode(Code code) {
    switch (code) {
    case Code::Present:
        return Code::Absent;
    case Code::Absent:
        return Code::Excused;
    case Code::Excused:
        return Code::Tardy;
    case Code::Tardy:
        return Code::LeftEarly;
    case Code::LeftEarly:
        break;
    }
    return Code::Present;
}

namespace CodesFile {
QString fileName() {
    return QStringLiteral("attendance.codes");
}

QString path(const QString& classPath) {
    // The class path is joined with no separator in between, so it must already end with one.
    return classPath + fileName();
}

Contents fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readCodes);
}

std::optional<QByteArray> encode(const Contents& contents) {
    // Nothing to keep means no file: encode gives none instead of an empty file.
    if (contents.codes.isEmpty() && !contents.chronicPercent)
        return std::nullopt;
    return kFile.encode(recordsOf(contents));
}
} // namespace CodesFile

namespace StudentCodesFile {
QString path(const QString& classPath, const QString& student) {
    return classPath + student + QStringLiteral("ab.codes");
}

Days fromBytes(const QByteArray& bytes) {
    return kStudentFile.fromBytes(bytes, readStudentCodes);
}

std::optional<QByteArray> encode(const Days& days) {
    if (days.isEmpty())
        return std::nullopt;
    SideFile::Records records;
    appendEntries(records, days, std::nullopt);
    return kStudentFile.encode(records);
}
} // namespace StudentCodesFile

ClassDays read(const QString& classPath, const QList<QString>& students) {
    // Every absence and codes file lies in the class folder, which is checked once for them all.
    const Drives::ListingScope oneFolder;
    ClassDays read;
    auto loaded = kFile.load(CodesFile::path(classPath), readCodes);
    // A class file that cannot be read does not stop the read: its failure is recorded and its
    // contents taken as empty. codesKept is set when that file failed or held anything.
    read.codesFailure = loaded.failure;
    read.codesKept = loaded.failure || loaded.value;
    const CodesFile::Contents contents = loaded.value.value_or(CodesFile::Contents());
    read.chronicPercent = contents.chronicPercent.value_or(kDefaultChronicPercent);
    const Names::FileSharing roster(students);
    for (const QString& student : students) {
        // A name given twice gets one entry, from its first appearance.
        if (read.byStudent.contains(student))
            continue;
        // The entry is made before the try, so a student whose files fail still appears, with the
        // failure and no days.
        StudentDays& days = read.byStudent[student];
        try {
            checkStudent(student);
            // A student one of whose files is another student's takes no entry.
            const QString shared = roster.problem(student);
            if (!shared.isEmpty())
                throw StoreError(InvalidValue, shared);
            const std::optional<QByteArray> ownCodes =
                FileOps::readFileIfPresent(StudentCodesFile::path(classPath, student));
            read.codesKept = read.codesKept || ownCodes;
            days.days = combined(
                absentDays(FileOps::readFileIfPresent(Paths::absenceFile(classPath, student))),
                codesOf(ownCodes, contents.codes, student));
        } catch (const StoreError& error) {
            // Caught per student, so one damaged or misnamed student's files do not keep the
            // others from being read.
            days.failure = error;
        }
    }
    return read;
}

Days readStudent(const QString& classPath, const QString& student) {
    // Unlike read(), a failure throws here instead of being kept with the student.
    checkStudent(student);
    const std::optional<QByteArray> ownCodes =
        FileOps::readFileIfPresent(StudentCodesFile::path(classPath, student));
    // The class's file is read only for a student whose codes may still be kept there.
    const Register classCodes =
        ownCodes ? Register()
                 : contentsOf(FileOps::readFileIfPresent(CodesFile::path(classPath))).codes;
    return combined(absentDays(FileOps::readFileIfPresent(Paths::absenceFile(classPath, student))),
                    codesOf(ownCodes, classCodes, student));
}

void set(const QString& classPath, const QString& student, const QDate& day, const Entry& entry) {
    setAll(classPath, {{student, day, entry}});
}

QList<StepPlan::Change> setAll(const QString& classPath, const QList<Marking>& markings) {
    // Every marking is checked before the data folder is held or any file read, so one bad marking
    // writes nothing.
    for (const Marking& marking : markings)
        checkMarking(marking);
    const DataFolder::Scope held;
    // Read even where it keeps no student's codes: a file that cannot be read may keep them, and
    // then nothing is written.
    const QString classFile = CodesFile::path(classPath);
    const std::optional<QByteArray> classBefore = FileOps::readFileIfPresent(classFile);
    CodesFile::Contents contents = contentsOf(classBefore);
    QList<StudentChange> students;
    QHash<QString, qsizetype> changeOfStudent;
    for (const Marking& marking : markings) {
        // Markings are grouped by student: each student's files are read once, and later markings
        // of the same student build on earlier ones in list order.
        auto found = changeOfStudent.constFind(marking.student);
        if (found == changeOfStudent.cend()) {
            StudentChange student;
            student.absences.path = Paths::absenceFile(classPath, marking.student);
            student.absences.before = FileOps::readFileIfPresent(student.absences.path);
            student.absences.after = student.absences.before;
            student.codesFile.path = StudentCodesFile::path(classPath, marking.student);
            student.codesFile.before = FileOps::readFileIfPresent(student.codesFile.path);
            // Taken from the class file's contents before the student's entry is removed from
            // them.
            student.codes = codesOf(student.codesFile.before, contents.codes, marking.student);
            // The student's codes leave the class's file for the student's own.
            contents.codes.remove(marking.student);
            // An index into students is kept, not a reference, because append may move the list's
            // items.
            found = changeOfStudent.insert(marking.student, students.size());
            students.append(student);
        }
        StudentChange& student = students[*found];
        markAbsenceFile(student.absences, marking);
        markCodes(student.codes, marking);
    }

    QList<StepPlan::Change> changes;
    for (StudentChange& student : students) {
        student.codesFile.after = StudentCodesFile::encode(student.codes);
        // Only files whose bytes differ are written: each student's absence file before that
        // student's codes file, and the class file last.
        for (const StepPlan::Change& file : {student.absences, student.codesFile}) {
            if (file.after != file.before)
                changes.append(file);
        }
    }
    const std::optional<QByteArray> classAfter = CodesFile::encode(contents);
    // The class file also changes when a student's codes moved out of it into the student's own
    // file, even where the markings change nothing else.
    if (classAfter != classBefore)
        changes.append({classFile, classBefore, classAfter});
    // All changed files go in one step; the returned list is empty when nothing was written.
    if (!changes.isEmpty())
        StepPlan::write(QStringLiteral("Mark Attendance"), changes);
    return changes;
}

int chronicPercent(const QString& classPath) {
    return contentsOf(FileOps::readFileIfPresent(CodesFile::path(classPath)))
        .chronicPercent.value_or(kDefaultChronicPercent);
}

std::optional<StepPlan::Change> setChronicPercent(const QString& classPath,
                                                  std::optional<int> percent) {
    // No percent means the default; a given one must be whole and in range.
    if (percent && !isChronicPercent(*percent))
        throw StoreError(InvalidValue,
                         QStringLiteral("The chronic share is a whole percent from %1 to %2.")
                             .arg(kLeastChronicPercent)
                             .arg(kMostChronicPercent));
    // The default is stored as no share, so a class with no codes keeps no file: encode then gives
    // none, which equals a missing file, and nothing is written.
    if (percent == kDefaultChronicPercent)
        percent.reset();
    const DataFolder::Scope held;
    const QString path = CodesFile::path(classPath);
    const std::optional<QByteArray> before = FileOps::readFileIfPresent(path);
    CodesFile::Contents contents = contentsOf(before);
    contents.chronicPercent = percent;
    const std::optional<QByteArray> after = CodesFile::encode(contents);
    if (after == before)
        return std::nullopt;
    // Written straight to the file, not through StepPlan; the returned change describes what was
    // written.
    FileOps::putContents(path, after);
    return StepPlan::Change{path, before, after};
}

void setLetter(const QString& classPath, const QString& student, const QDate& day, QChar letter) {
    // Lower case is accepted here, since codeOfLetter ignores case; the reason is left empty, so
    // an A records a bare absence.
    const std::optional<Code> code = codeOfLetter(letter);
    if (!code)
        throw StoreError(
            InvalidValue,
            QStringLiteral("\"%1\" is no attendance code: type %2.").arg(letter, allowedLetters()));
    set(classPath, student, day, {*code, {}});
}

} // namespace Attendance
