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

// The codes file's records after its first: "code", student, day, letter, reason (or "").
namespace {
const QString kCode = QStringLiteral("code");

const SideFile kFile(
    QStringLiteral("Tallivox attendance codes"), {.current = 1, .closedFrom = 1},
    SideFile::Messages::fileOf(QStringLiteral("attendance codes"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

using Attendance::Code;

Attendance::Register readCodes(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    Attendance::Register codes;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind != kCode)
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        const QString student = field.text();
        const QDate day = field.date();
        const QString letter = field.text();
        const std::optional<Code> code =
            letter.size() == 1 ? Attendance::codeOfLetter(letter[0]) : std::nullopt;
        if (!code || *code == Code::Present || letter != letter.toUpper())
            throw kFile.damaged(QStringLiteral("\"%1\" is no attendance code").arg(letter));
        const QString reason = field.text();
        Attendance::Days& days = codes[student];
        if (days.contains(day))
            throw kFile.damaged(QStringLiteral("%1 is given two codes on %2")
                                    .arg(student, day.toString(Qt::ISODate)));
        days.insert(day, {*code, reason});
    }
    return codes;
}

// By student and day, so that the same codes always make the same bytes.
SideFile::Records recordsOf(const Attendance::Register& codes) {
    QStringList students = codes.keys();
    std::sort(students.begin(), students.end());
    SideFile::Records records;
    for (const QString& student : students) {
        const Attendance::Days& days = codes[student];
        QList<QDate> dates = days.keys();
        std::sort(dates.begin(), dates.end());
        for (const QDate& day : dates) {
            const Attendance::Entry& entry = days[day];
            records.append({Value::text(kCode), Value::text(student), Value::date(day),
                            Value::text(QString(Attendance::letterOf(entry.code))),
                            Value::text(entry.reason)});
        }
    }
    return records;
}

// Every value of an absence file, each a record of its own as the absences window writes them.
QList<Value> absenceValues(const std::optional<QByteArray>& bytes) {
    QList<Value> values;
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
        if (value.isDate())
            days.insert(value.date());
    }
    return days;
}

// The absence file's bytes with the day added after what it holds, as an append writes them.
QByteArray withDay(QByteArray bytes, const QDate& day) {
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    return bytes + RecordFiles::encodeRecord({Value::date(day)});
}

// Every record of the day out, the others kept in their order.
QByteArray withoutDay(const QList<Value>& values, const QDate& day) {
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
        const Attendance::Entry entry = coded.value(day);
        days.insert(day, Attendance::isAbsence(entry.code) ? entry
                                                           : Attendance::Entry{Code::Absent, {}});
    }
    for (auto it = coded.begin(); it != coded.end(); ++it) {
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

Attendance::Register codesOf(const std::optional<QByteArray>& bytes) {
    return bytes ? Attendance::CodesFile::fromBytes(*bytes) : Attendance::Register();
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
    return classPath + fileName();
}

Register fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readCodes);
}

std::optional<QByteArray> encode(const Register& codes) {
    if (codes.isEmpty())
        return std::nullopt;
    return kFile.encode(recordsOf(codes));
}
} // namespace CodesFile

ClassDays read(const QString& classPath, const QList<QString>& students) {
    // Every absence file lies in the class folder, which is checked once for them all.
    const Drives::ListingScope oneFolder;
    ClassDays read;
    auto loaded = kFile.load(CodesFile::path(classPath), readCodes);
    read.codesFailure = loaded.failure;
    const Register codes = loaded.value.value_or(Register());
    const Names::FileSharing roster(students);
    for (const QString& student : students) {
        if (read.byStudent.contains(student))
            continue;
        StudentDays& days = read.byStudent[student];
        try {
            checkStudent(student);
            // A student one of whose files is another student's takes no entry.
            const QString shared = roster.problem(student);
            if (!shared.isEmpty())
                throw StoreError(InvalidValue, shared);
            days.days = combined(
                absentDays(FileOps::readFileIfPresent(Paths::absenceFile(classPath, student))),
                codes.value(student));
        } catch (const StoreError& error) {
            days.failure = error;
        }
    }
    return read;
}

Days readStudent(const QString& classPath, const QString& student) {
    checkStudent(student);
    const Register codes = codesOf(FileOps::readFileIfPresent(CodesFile::path(classPath)));
    return combined(absentDays(FileOps::readFileIfPresent(Paths::absenceFile(classPath, student))),
                    codes.value(student));
}

void set(const QString& classPath, const QString& student, const QDate& day, const Entry& entry) {
    checkStudent(student);
    if (!day.isValid())
        throw StoreError(InvalidValue, QStringLiteral("Attendance is kept for dates only."));
    if (!RecordFiles::isStorableText(entry.reason))
        throw StoreError(InvalidValue,
                         RecordFiles::unstorableTextMessage(QStringLiteral("The reason")));
    const DataFolder::Scope held;
    const QString absencePath = Paths::absenceFile(classPath, student);
    const QString codesPath = CodesFile::path(classPath);
    const std::optional<QByteArray> absencesBefore = FileOps::readFileIfPresent(absencePath);
    const std::optional<QByteArray> codesBefore = FileOps::readFileIfPresent(codesPath);
    Register codes = codesOf(codesBefore);
    const QList<Value> absences = absenceValues(absencesBefore);

    std::optional<QByteArray> absencesAfter = absencesBefore;
    const bool wasAbsent = holdsDay(absences, day);
    if (isAbsence(entry.code) && !wasAbsent)
        absencesAfter = withDay(absencesBefore.value_or(QByteArray()), day);
    else if (!isAbsence(entry.code) && wasAbsent)
        absencesAfter = withoutDay(absences, day);

    Days& days = codes[student];
    if (entry.code == Code::Present || (entry.code == Code::Absent && entry.reason.isEmpty()))
        days.remove(day);
    else
        days.insert(day, entry);
    if (days.isEmpty())
        codes.remove(student);
    const std::optional<QByteArray> codesAfter = CodesFile::encode(codes);

    QList<StepPlan::Change> changes;
    if (absencesAfter != absencesBefore)
        changes.append({absencePath, absencesBefore, absencesAfter});
    if (codesAfter != codesBefore)
        changes.append({codesPath, codesBefore, codesAfter});
    if (!changes.isEmpty())
        StepPlan::write(QStringLiteral("Mark Attendance"), changes);
}

void setLetter(const QString& classPath, const QString& student, const QDate& day, QChar letter) {
    const std::optional<Code> code = codeOfLetter(letter);
    if (!code)
        throw StoreError(
            InvalidValue,
            QStringLiteral("\"%1\" is no attendance code: type %2.").arg(letter, allowedLetters()));
    set(classPath, student, day, {*code, {}});
}

} // namespace Attendance
