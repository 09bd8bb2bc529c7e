/*
 * Checks where attendance codes are stored and how they are read back: absences live in a
 * student's absence file, other codes in that student's own codes file, and an older class-wide
 * codes file is read and emptied of a student once that student is marked. Bad letters, names or
 * notes are refused with InvalidValue before anything is written, and a damaged codes file is
 * reported and never written over. setAll returns each file's before and after bytes, and
 * AttendanceSummary counts absences, tardies and the attendance rate over the school days up to a
 * given day.
 */
#include "absence_file.h"
#include "attendance_codes.h"
#include "attendance_summary.h"
#include "drives.h"
#include "renames.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>

// Attendance codes kept across a student's absence file and codes file, and the class's codes
// file; what each refuses, and the summary counted from them.
namespace {
using Attendance::Code;

// Every date is in 2026, so the December weekday counts used below are fixed.
QDate day(int month, int dayOfMonth) {
    return QDate(2026, month, dayOfMonth);
}

const QString kAnn = QStringLiteral("Ann Lee");
const QString kBo = QStringLiteral("Bo Park");

QString mathPath() {
    return Paths::classPath(QStringLiteral("Math 7"));
}

// Each date gets its code with an empty note, the form readStudent returns for codes given without
// a note.
Attendance::Days daysOf(std::initializer_list<std::pair<QDate, Code>> coded) {
    Attendance::Days days;
    for (const auto& [date, code] : coded)
        days.insert(date, {code, {}});
    return days;
}
} // namespace

class AttendanceTest : public QObject {
    Q_OBJECT
private slots:
    void codesAreKeptBesideTheAbsenceFile();
    void codesOfTheClassFileMoveToTheStudentsOwn();
    void absenceFileIsTheTruthForAbsences();
    void badInputIsRefusedAndNothingWritten_data();
    void badInputIsRefusedAndNothingWritten();
    void damagedCodesFileIsToldAndNeverWrittenOver();
    void codesFollowARenamedStudent();
    void markingsAreOneStepRefusedWhole();
    void chronicShareIsKeptWithTheCodes();
    void summaryCountsTheSchoolDaysSoFar_data();
    void summaryCountsTheSchoolDaysSoFar();
    void schoolDaysFollowTheYearOrTheWeekdays();
};

void AttendanceTest::codesAreKeptBesideTheAbsenceFile() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // Bo's absence marked by the absences window, Ann's by the register: the same bytes.
    AbsenceFile::add(path, kBo, day(12, 14));
    Attendance::setLetter(path, kAnn, day(12, 14), QLatin1Char('a'));
    QCOMPARE(env.readFile(Paths::absenceFile(path, kAnn)),
             env.readFile(Paths::absenceFile(path, kBo)));
    // An absence alone writes no class codes file.
    QVERIFY(!env.fileExists(Attendance::CodesFile::path(path)));

    Attendance::setLetter(path, kAnn, day(12, 15), QLatin1Char('E'));
    // The code goes to Ann's own codes file, never to a file of the whole class.
    QVERIFY(env.fileExists(Attendance::StudentCodesFile::path(path, kAnn)));
    QVERIFY(!env.fileExists(Attendance::CodesFile::path(path)));
    Attendance::setLetter(path, kAnn, day(12, 16), QLatin1Char('t'));
    Attendance::set(path, kAnn, day(12, 17), {Code::LeftEarly, QStringLiteral("Dentist")});
    // Two absences: the 14th and the excused 15th; the tardy 16th and the left-early 17th are not
    // absences.
    QCOMPARE(AbsenceFile::count(path, kAnn), 2);
    QCOMPARE(AbsenceFile::days(path, kAnn)->size(), 2);

    Attendance::Days expected = daysOf(
        {{day(12, 14), Code::Absent}, {day(12, 15), Code::Excused}, {day(12, 16), Code::Tardy}});
    expected.insert(day(12, 17), {Code::LeftEarly, QStringLiteral("Dentist")});
    QCOMPARE(Attendance::readStudent(path, kAnn), expected);
    // read takes the student list and gives each student's days, with codesFailure false when
    // every codes file was readable.
    const Attendance::ClassDays read = Attendance::read(path, {kAnn, kBo});
    QVERIFY(!read.codesFailure);
    QCOMPARE(read.byStudent[kAnn].days, expected);
    QCOMPARE(read.byStudent[kBo].days, daysOf({{day(12, 14), Code::Absent}}));

    // An excused absence made tardy leaves the absence file; the file keeps the others in order.
    Attendance::setLetter(path, kAnn, day(12, 15), QLatin1Char('T'));
    // Ann's absence file now holds only the 14th, the same bytes as Bo's.
    QCOMPARE(AbsenceFile::days(path, kAnn), AbsenceFile::days(path, kBo));
    // Every code taken back: the absence file stays, empty, and the codes file goes.
    for (int dayOfMonth : {14, 15, 16, 17})
        Attendance::set(path, kAnn, day(12, dayOfMonth), {});
    QCOMPARE(env.readFile(Paths::absenceFile(path, kAnn)), QByteArray());
    QVERIFY(!env.fileExists(Attendance::StudentCodesFile::path(path, kAnn)));
    QVERIFY(!env.fileExists(Attendance::CodesFile::path(path)));
    QVERIFY(Attendance::readStudent(path, kAnn).isEmpty());
}

void AttendanceTest::codesOfTheClassFileMoveToTheStudentsOwn() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // A class file as the first versions kept it: every student's codes, and the share.
    Attendance::Register codes;
    codes[kAnn].insert(day(12, 14), {Code::Excused, QStringLiteral("Ill")});
    codes[kBo].insert(day(12, 15), {Code::Tardy, {}});
    env.writeFile(Attendance::CodesFile::path(path), *Attendance::CodesFile::encode({codes, 15}));
    AbsenceFile::add(path, kAnn, day(12, 14));
    Attendance::Days annDays;
    annDays.insert(day(12, 14), {Code::Excused, QStringLiteral("Ill")});
    const Attendance::Days boDays = daysOf({{day(12, 15), Code::Tardy}});
    QCOMPARE(Attendance::readStudent(path, kAnn), annDays);
    QCOMPARE(Attendance::read(path, {kAnn, kBo}).byStudent[kBo].days, boDays);

    // Marking Ann moves her codes to her own file in the same step; Bo's stay where they were.
    const QList<StepPlan::Change> changes =
        Attendance::setAll(path, {{kAnn, day(12, 16), {Code::LeftEarly, {}}}});
    // Two changes in order: Ann's own codes file written, then the class file rewritten without
    // her.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].path, Attendance::StudentCodesFile::path(path, kAnn));
    QCOMPARE(changes[1].path, Attendance::CodesFile::path(path));
    annDays.insert(day(12, 16), {Code::LeftEarly, {}});
    QCOMPARE(Attendance::readStudent(path, kAnn), annDays);
    const Attendance::CodesFile::Contents left =
        Attendance::CodesFile::fromBytes(env.readFile(Attendance::CodesFile::path(path)));
    QCOMPARE(left.codes.keys(), QList<QString>{kBo});
    // The share stays in the class file along with Bo's codes.
    QCOMPARE(left.chronicPercent, std::optional<int>(15));
    const Attendance::ClassDays read = Attendance::read(path, {kAnn, kBo});
    QCOMPARE(read.byStudent[kAnn].days, annDays);
    QCOMPARE(read.byStudent[kBo].days, boDays);
}

void AttendanceTest::absenceFileIsTheTruthForAbsences() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // A code file left beside absence files changed by hand: an E without its absence is no
    // absence, a T on a day the absence file holds is an absence, unexcused.
    Attendance::Register codes;
    codes[kAnn].insert(day(12, 14), {Code::Excused, QStringLiteral("Ill")});
    codes[kAnn].insert(day(12, 15), {Code::Tardy, {}});
    env.writeFile(Attendance::CodesFile::path(path),
                  *Attendance::CodesFile::encode({codes, std::nullopt}));
    AbsenceFile::add(path, kAnn, day(12, 15));
    // The same day added twice; readStudent still gives the day once.
    AbsenceFile::add(path, kAnn, day(12, 15));
    QCOMPARE(Attendance::readStudent(path, kAnn), daysOf({{day(12, 15), Code::Absent}}));
    // Marked present, the day leaves the absence file however often it was marked.
    Attendance::set(path, kAnn, day(12, 15), {});
    // Setting the day to no code removes it however many times it was added.
    QCOMPARE(AbsenceFile::count(path, kAnn), 0);
}

void AttendanceTest::badInputIsRefusedAndNothingWritten_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("inMessage");
    // Only A, E, T and L are accepted; a name with a path part or an empty name is refused with a
    // message naming the reason.
    QTest::newRow("another letter") << kAnn << QChar(u'X') << QStringLiteral("A, E, T or L");
    QTest::newRow("a space") << kAnn << QChar(u' ') << QStringLiteral("A, E, T or L");
    QTest::newRow("a name leaving the folder")
        << QStringLiteral("../Ann") << QChar(u'A') << QStringLiteral("cannot contain");
    QTest::newRow("an empty name") << QString() << QChar(u'A') << QStringLiteral("empty");
}

void AttendanceTest::badInputIsRefusedAndNothingWritten() {
    QFETCH(QString, student);
    QFETCH(QChar, letter);
    QFETCH(QString, inMessage);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    try {
        Attendance::setLetter(mathPath(), student, day(12, 14), letter);
        QFAIL("not refused");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), int(InvalidValue));
        QVERIFY2(error.detail().contains(inMessage), qPrintable(error.detail()));
    }
    // The class folder stays empty, so the refusal came before any file was made.
    QCOMPARE(tree(env.host(mathPath())).size(), 0);
}

namespace {
// The bytes cut short by their last record.
QByteArray cutShort(QByteArray bytes) {
    // Drops the last CRLF record: for "r1\r\nr2\r\n" (8 bytes) the search starts at index 5,
    // skipping the final CRLF, finds the CRLF at 2, and chops 8 - 2 - 2 = 4 bytes, leaving
    // "r1\r\n".
    bytes.chop(bytes.size() - bytes.lastIndexOf("\r\n", bytes.size() - 3) - 2);
    return bytes;
}
} // namespace

void AttendanceTest::damagedCodesFileIsToldAndNeverWrittenOver() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    AbsenceFile::add(path, kAnn, day(12, 14));
    const QByteArray absences = env.readFile(Paths::absenceFile(path, kAnn));
    Attendance::Register codes;
    codes[kAnn].insert(day(12, 16), {Code::Tardy, {}});
    const QByteArray damaged = cutShort(*Attendance::CodesFile::encode({codes, std::nullopt}));
    env.writeFile(Attendance::CodesFile::path(path), damaged);

    // The damaged bytes fail to decode, and a marking that needs the codes fails too without
    // writing either file.
    QVERIFY(failureNumberOf([&] { Attendance::CodesFile::fromBytes(damaged); }) != 0);
    QVERIFY(failureNumberOf(
                [&] { Attendance::setLetter(path, kAnn, day(12, 15), QLatin1Char('E')); }) != 0);
    QCOMPARE(env.readFile(Attendance::CodesFile::path(path)), damaged);
    QCOMPARE(env.readFile(Paths::absenceFile(path, kAnn)), absences);
    // The register still shows every absence, as unexcused.
    const Attendance::ClassDays read = Attendance::read(path, {kAnn});
    // The failure is reported, and the absence file alone still gives the absences, read as
    // unexcused.
    QVERIFY(read.codesFailure);
    QCOMPARE(read.byStudent[kAnn].days, daysOf({{day(12, 14), Code::Absent}}));

    // A student's own file damaged refuses that student alone, and is never written over.
    QVERIFY(QFile::remove(env.host(Attendance::CodesFile::path(path))));
    const QByteArray damagedOwn =
        cutShort(*Attendance::StudentCodesFile::encode(daysOf({{day(12, 16), Code::Tardy}})));
    env.writeFile(Attendance::StudentCodesFile::path(path, kAnn), damagedOwn);
    QVERIFY(failureNumberOf([&] { Attendance::StudentCodesFile::fromBytes(damagedOwn); }) != 0);
    QVERIFY(failureNumberOf(
                [&] { Attendance::setLetter(path, kAnn, day(12, 15), QLatin1Char('E')); }) != 0);
    QCOMPARE(env.readFile(Attendance::StudentCodesFile::path(path, kAnn)), damagedOwn);
    QCOMPARE(env.readFile(Paths::absenceFile(path, kAnn)), absences);
    // Bo's marking still works: a damaged own file refuses that one student, setting byStudent's
    // failure for Ann but not codesFailure.
    Attendance::setLetter(path, kBo, day(12, 15), QLatin1Char('T'));
    const Attendance::ClassDays second = Attendance::read(path, {kAnn, kBo});
    QVERIFY(!second.codesFailure);
    QVERIFY(second.byStudent[kAnn].failure);
    QCOMPARE(second.byStudent[kBo].days, daysOf({{day(12, 15), Code::Tardy}}));
}

void AttendanceTest::codesFollowARenamedStudent() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    env.writeFile(Paths::studentsFile(path), "\"Ann Lee\"\r\n\"Bo Park\"\r\n");
    Attendance::set(path, kAnn, day(12, 14), {Code::Excused, QStringLiteral("Ill")});
    Attendance::setLetter(path, kBo, day(12, 15), QLatin1Char('T'));
    const QString cy = QStringLiteral("Cy Lee");
    // An empty refusal means the rename went through; the codes file moves to the new name and the
    // old name reads empty.
    QCOMPARE(Renames::renameStudent(path, kAnn, cy).refusal, QString());
    Attendance::Days excused;
    excused.insert(day(12, 14), {Code::Excused, QStringLiteral("Ill")});
    QCOMPARE(Attendance::readStudent(path, cy), excused);
    QVERIFY(!env.fileExists(Attendance::StudentCodesFile::path(path, kAnn)));
    QVERIFY(Attendance::readStudent(path, kAnn).isEmpty());
    QCOMPARE(Attendance::readStudent(path, kBo), daysOf({{day(12, 15), Code::Tardy}}));
}

void AttendanceTest::markingsAreOneStepRefusedWhole() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // One reason the record files cannot hold refuses the whole step.
    const QList<Attendance::Marking> refused{
        {kAnn, day(12, 14), {Code::Absent, {}}},
        {kBo, day(12, 14), {Code::Excused, QStringLiteral("Said \"ill\"")}}};
    QCOMPARE(failureNumberOf([&] { Attendance::setAll(path, refused); }), int(InvalidValue));
    QCOMPARE(tree(env.host(mathPath())).size(), 0);

    // Two days of Ann and one of Bo: Ann's absence file and both codes files change, and what
    // the step tells of each is what it wrote, so that putting the befores back undoes it.
    const QList<StepPlan::Change> changes =
        Attendance::setAll(path, {{kAnn, day(12, 14), {Code::Absent, {}}},
                                  {kAnn, day(12, 15), {Code::Excused, QStringLiteral("Ill")}},
                                  {kBo, day(12, 14), {Code::Tardy, {}}}});
    // Ann's absence file, then Ann's and Bo's codes files; Bo's tardy is no absence, so his
    // absence file does not change.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].path, Paths::absenceFile(path, kAnn));
    QCOMPARE(changes[1].path, Attendance::StudentCodesFile::path(path, kAnn));
    QCOMPARE(changes[2].path, Attendance::StudentCodesFile::path(path, kBo));
    for (const StepPlan::Change& change : changes) {
        // No file existed before, so each before is empty and each after is exactly what is now on
        // disk.
        QVERIFY(!change.before);
        QCOMPARE(env.readFile(change.path), *change.after);
    }
    QCOMPARE(AbsenceFile::count(path, kAnn), 2);
    QCOMPARE(Attendance::readStudent(path, kBo), daysOf({{day(12, 14), Code::Tardy}}));
    // A day marked twice in one step ends as the last marking gives it.
    Attendance::setAll(path, {{kBo, day(12, 16), {Code::Absent, {}}}, {kBo, day(12, 16), {}}});
    QCOMPARE(AbsenceFile::count(path, kBo), 0);
}

void AttendanceTest::chronicShareIsKeptWithTheCodes() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    env.writeFile(Paths::studentsFile(path), "\"Ann Lee\"\r\n");
    // With no codes file the default share is read.
    QCOMPARE(Attendance::chronicPercent(path), Attendance::kDefaultChronicPercent);
    for (const int outside : {0, 101})
        QCOMPARE(failureNumberOf([&] { Attendance::setChronicPercent(path, outside); }),
                 int(InvalidValue));
    // setChronicPercent reports whether the share changed: setting 15 again gives false, going
    // back to the default gives true.
    QVERIFY(Attendance::setChronicPercent(path, 15));
    QCOMPARE(Attendance::chronicPercent(path), 15);
    // The share outlasts the codes and follows a rename; only the default leaves no file.
    Attendance::set(path, kAnn, day(12, 14), {Code::Tardy, {}});
    QCOMPARE(Renames::renameStudent(path, kAnn, kBo).refusal, QString());
    Attendance::set(path, kBo, day(12, 14), {});
    // The share outlasts Bo's last code after the rename, so the class file is still there.
    QCOMPARE(Attendance::read(path, {kBo}).chronicPercent, 15);
    QVERIFY(!Attendance::setChronicPercent(path, 15));
    QVERIFY(Attendance::setChronicPercent(path, std::nullopt));
    // Back at the default with no codes left, no class codes file is kept.
    QVERIFY(!env.fileExists(Attendance::CodesFile::path(path)));

    // 2 of 23 school days is under the default share and at or above 5%.
    const Attendance::Days twoDays =
        daysOf({{day(12, 1), Code::Absent}, {day(12, 2), Code::Excused}});
    // Two absences in 23 school days are about 8.7%: chronic at a share of 5, not at 9 or at the
    // default.
    const QList<QDate> december =
        AttendanceSummary::schoolDays(day(12, 1), day(12, 31), std::nullopt);
    QVERIFY(!AttendanceSummary::of(twoDays, december, day(12, 31)).chronic);
    QVERIFY(AttendanceSummary::of(twoDays, december, day(12, 31), 5).chronic);
    QVERIFY(!AttendanceSummary::of(twoDays, december, day(12, 31), 9).chronic);
}

void AttendanceTest::summaryCountsTheSchoolDaysSoFar_data() {
    QTest::addColumn<Attendance::Days>("days");
    QTest::addColumn<QDate>("today");
    // Summary fields in order: days absent, excused, tardies, left early, school days so far,
    // attendance rate, chronic.
    QTest::addColumn<AttendanceSummary::Summary>("expected");
    // The weekdays of December 2026: 23, from Tuesday the 1st to Thursday the 31st.
    const Attendance::Days mixed = daysOf({{day(12, 1), Code::Absent},
                                           {day(12, 2), Code::Excused},
                                           {day(12, 3), Code::Tardy},
                                           {day(12, 4), Code::LeftEarly},
                                           {day(12, 5), Code::Absent}, // a Saturday
                                           {day(12, 21), Code::Absent}});
    // Absences on the 1st, 2nd (excused) and 21st make 3; the Saturday is no school day; the rate
    // is (23 - 3) / 23.
    QTest::newRow("the whole month")
        << mixed << day(12, 31) << AttendanceSummary::Summary{2 + 1, 1, 1, 1, 23, 20.0 / 23, true};
    // The first 10 weekdays: 1 to 4, 7 to 11, 14.
    QTest::newRow("so far") << mixed << day(12, 14)
                            << AttendanceSummary::Summary{2, 1, 1, 1, 10, 0.8, true};
    QTest::newRow("2 of 23 is under the share")
        << daysOf({{day(12, 1), Code::Absent}, {day(12, 2), Code::Excused}}) << day(12, 31)
        << AttendanceSummary::Summary{2, 1, 0, 0, 23, 21.0 / 23, false};
    // One absence in ten school days is 10% and counts as chronic.
    QTest::newRow("1 of 10 is at the share")
        << daysOf({{day(12, 14), Code::Absent}}) << day(12, 14)
        << AttendanceSummary::Summary{1, 0, 0, 0, 10, 0.9, true};
    // A tardy counts as present, so two tardy days give a rate of 1.0.
    QTest::newRow("late every day is present")
        << daysOf({{day(12, 1), Code::Tardy}, {day(12, 2), Code::Tardy}}) << day(12, 2)
        << AttendanceSummary::Summary{0, 0, 2, 0, 2, 1.0, false};
    // No school day has come, so the summary is the default one with no rate.
    QTest::newRow("before the first day") << mixed << day(11, 30) << AttendanceSummary::Summary{};
}

void AttendanceTest::summaryCountsTheSchoolDaysSoFar() {
    QFETCH(Attendance::Days, days);
    QFETCH(QDate, today);
    QFETCH(AttendanceSummary::Summary, expected);
    const QList<QDate> december =
        AttendanceSummary::schoolDays(day(12, 1), day(12, 31), std::nullopt);
    const AttendanceSummary::Summary summary = AttendanceSummary::of(days, december, today);
    QCOMPARE(summary.daysAbsent, expected.daysAbsent);
    QCOMPARE(summary.excused, expected.excused);
    QCOMPARE(summary.tardies, expected.tardies);
    QCOMPARE(summary.leftEarly, expected.leftEarly);
    QCOMPARE(summary.schoolDaysSoFar, expected.schoolDaysSoFar);
    // The rate is optional; when present it is compared within 1e-12, since values like 20.0 / 23
    // are not exact.
    QCOMPARE(summary.rate.has_value(), expected.rate.has_value());
    if (expected.rate)
        QVERIFY(qAbs(*summary.rate - *expected.rate) < 1e-12);
    QCOMPARE(summary.chronic, expected.chronic);
}

void AttendanceTest::schoolDaysFollowTheYearOrTheWeekdays() {
    SchoolYear::Year year;
    year.periods = {{QStringLiteral("Q2"), day(10, 26), day(12, 23), std::nullopt, false}};
    year.daysOff = {{day(12, 21), day(12, 22), QStringLiteral("Winter break")}};
    // With a year, school days are the period's weekdays minus days off: 19 and 20 are a weekend,
    // 21 and 22 a break, and the period ends on the 23rd.
    QCOMPARE(AttendanceSummary::schoolDays(day(12, 17), day(12, 25), year),
             (QList<QDate>{day(12, 17), day(12, 18), day(12, 23)}));
    // With no year every weekday counts, the 17th to the 25th less the weekend.
    QCOMPARE(AttendanceSummary::schoolDays(day(12, 17), day(12, 25), std::nullopt),
             (QList<QDate>{day(12, 17), day(12, 18), day(12, 21), day(12, 22), day(12, 23),
                           day(12, 24), day(12, 25)}));
}

// These types must be known to the meta-type system to be used as test data columns.
Q_DECLARE_METATYPE(Attendance::Days)
Q_DECLARE_METATYPE(AttendanceSummary::Summary)

QTEST_GUILESS_MAIN(AttendanceTest)
#include "tst_attendance.moc"
