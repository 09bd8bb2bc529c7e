// Timings of the attendance register: opening it on a class whose students are absent on one
// school day in ten, against a plain read of the same absence and code files; and typing one
// code against one file's rewrite, both a code that changes the student's codes file alone and
// one that changes the absence file as well (a step of two files under a plan).
#include "attendance_codes.h"
#include "attendance_summary.h"
#include "bench_support.h"
#include "drives.h"
#include "record_files.h"
#include "record_reader.h"

#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>

namespace {
constexpr int kDays = 60;

struct RegisterClass {
    const GeneratedClass* made = nullptr;
    QList<QDate> days;
};

// The class of this many students, its absence files and codes written on first use: one cell
// in ten an absence, every third of them excused, and one late arrival a student.
const RegisterClass& registerOf(int students) {
    static QHash<int, RegisterClass> made;
    if (made.contains(students))
        return made[students];
    RegisterClass& shaped = made[students];
    shaped.made = &Bench::classOf(students, 1, false);
    shaped.days =
        AttendanceSummary::schoolDays(QDate(2026, 9, 1), QDate(2026, 12, 31), std::nullopt)
            .first(kDays);
    for (int s = 0; s < shaped.made->students.size(); ++s) {
        const QString& student = shaped.made->students[s];
        QList<QList<Value>> absences;
        Attendance::Days codes;
        for (int d = 0; d < kDays; ++d) {
            if ((s + d) % 10 != 0)
                continue;
            absences.append({Value::date(shaped.days[d])});
            if (absences.size() % 3 == 0)
                codes.insert(shaped.days[d], {Attendance::Code::Excused, {}});
        }
        codes.insert(shaped.days[(s + 5) % kDays], {Attendance::Code::Tardy, {}});
        RecordFiles::writeAll(Paths::absenceFile(shaped.made->classPath, student), absences);
        QFile file(
            Bench::host(Attendance::StudentCodesFile::path(shaped.made->classPath, student)));
        if (file.open(QIODevice::WriteOnly))
            file.write(*Attendance::StudentCodesFile::encode(codes));
    }
    return shaped;
}

// What the register's window reads and counts when it opens.
void attendanceRegister(benchmark::State& state, int students) {
    const RegisterClass& shaped = registerOf(students);
    const QDate today = shaped.days.last();
    for (auto _ : state) {
        const Attendance::ClassDays read =
            Attendance::read(shaped.made->classPath, shaped.made->students);
        int absent = 0;
        for (const Attendance::StudentDays& days : read.byStudent)
            absent += AttendanceSummary::of(days.days, shaped.days, today).daysAbsent;
        benchmark::DoNotOptimize(absent);
    }
}

// The floor: every absence file and codes file read with open/read/close, and the class's codes
// file looked for.
void plainAttendanceRead(benchmark::State& state, int students) {
    const RegisterClass& shaped = registerOf(students);
    const QString classPath = shaped.made->classPath;
    QList<QByteArray> files;
    for (const QString& student : shaped.made->students) {
        files.append(QFile::encodeName(Bench::host(Paths::absenceFile(classPath, student))));
        files.append(
            QFile::encodeName(Bench::host(Attendance::StudentCodesFile::path(classPath, student))));
    }
    files.append(QFile::encodeName(Bench::host(Attendance::CodesFile::path(classPath))));
    for (auto _ : state) {
        std::int64_t bytes = 0;
        for (const QByteArray& file : files)
            bytes += Bench::plainReadFile(file);
        benchmark::DoNotOptimize(bytes);
    }
}

// One code typed over another, as the register does on a key, and the student's row read again
// to show it. Tardy and left early change the student's codes file alone; excused and tardy
// change the absence file as well, the two as one step.
void typeCodes(benchmark::State& state, int students, Attendance::Code one,
               Attendance::Code other) {
    const RegisterClass& shaped = registerOf(students);
    const QString& student = shaped.made->students.at(1);
    const QDate day = shaped.days.at(3);
    bool first = false;
    for (auto _ : state) {
        first = !first;
        Attendance::set(shaped.made->classPath, student, day, {first ? one : other, {}});
        benchmark::DoNotOptimize(Attendance::readStudent(shaped.made->classPath, student));
    }
}

// The floor of a code typed: the student's absence file read and written back once.
void attendanceRewrite(benchmark::State& state, int students) {
    const RegisterClass& shaped = registerOf(students);
    const QString file = Paths::absenceFile(shaped.made->classPath, shaped.made->students.at(2));
    for (auto _ : state)
        RecordFiles::writeAll(file, RecordReader::readAll(file, {ValueKind::Date}));
}
} // namespace

namespace Bench {
void registerAttendance() {
    const QList<int> sizes = smokeOnly() ? QList<int>{40} : QList<int>{40, 400, 4000};
    for (const int students : sizes) {
        const QString size = QStringLiteral("%1x%2").arg(students).arg(kDays);
        add(QStringLiteral("attendanceRegister/") + size,
            [=](benchmark::State& state) { attendanceRegister(state, students); });
        add(QStringLiteral("plainAttendanceRead/") + size,
            [=](benchmark::State& state) { plainAttendanceRead(state, students); });
        add(QStringLiteral("attendanceType/") + size, [=](benchmark::State& state) {
            typeCodes(state, students, Attendance::Code::Tardy, Attendance::Code::LeftEarly);
        });
        add(QStringLiteral("attendanceTypeAbsence/") + size, [=](benchmark::State& state) {
            typeCodes(state, students, Attendance::Code::Excused, Attendance::Code::Tardy);
        });
        add(QStringLiteral("attendanceRewrite/") + size,
            [=](benchmark::State& state) { attendanceRewrite(state, students); });
    }
}
} // namespace Bench
