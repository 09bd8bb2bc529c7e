/*
 * Checks how a class's standards settings are kept. Settings with every field changed come back
 * equal from write and load, and encode to the same bytes. Settings with one broken rule get
 * exactly one problem from problemsWith, a StoreError from write with no file left behind, and a
 * StoreError from fromBytes. A file cut short loads as no settings plus a failure, and ClassGrades
 * then gathers the class without standards. The last slots run the default percentage bands, store
 * and refuse typed levels, and trace each student's evidence and level over the class that
 * makeClass writes.
 */
#include "class_grades.h"
#include "drives.h"
#include "standards.h"
#include "store_env.h"

#include <QtTest>
#include <functional>

using Standards::Settings;
// Registers Settings with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Standards::Settings)

// A class's standards: kept whole and read back, refused where they could not be worked out, and
// each student's evidence and level worked out of the class's grades, marks and typed levels.
class StandardsTest : public QObject {
    Q_OBJECT
private slots:
    void settingsAreKeptAndReadBack();
    // Each _data slot fills rows for the slot of the same name without the suffix, and QtTest runs
    // that slot once for every row.
    void badSettingsAreRefusedNamingTheField_data();
    void badSettingsAreRefusedNamingTheField();
    void damagedFileIsToldAndReadAsNone();
    void percentagesGoThroughTheBands();
    void typedLevelsAreStoredOrRefused();
    void levelsFromTheClassesWork_data();
    void levelsFromTheClassesWork();
};

namespace {
// The class folder path in the form the store's path helpers take, ending in a backslash; the
// tests pair it with the class "Math 7" that makeClasses creates.
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// Quiz 1 and Essay are due on 10 September, the Test on 1 September, Quiz 2 has no date.
void makeClass(const StoreEnv& env) {
    env.makeClasses({QStringLiteral("Math 7")});
    // Each piece of work with the points it is out of: both quizzes out of 10, the Test out of 50,
    // the Essay out of 40, so a grade becomes a percentage and, through the bands, a level.
    env.writeFile(Paths::masterGradesFile(classPath),
                  "\"Quiz 1\",10\r\n\"Quiz 2\",10\r\n\"Test\",50\r\n\"Essay\",40\r\n");
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Cy Adams\"\r\n");
    // Ann has no Essay grade; the policy below marks that Essay Missing, which the rows read
    // either as no evidence or as the lowest level.
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")),
                  "\"Quiz 1\",\"9\"\r\n\"Quiz 2\",\"7\"\r\n\"Test\",\"40\"\r\n");
    // Cy has no Quiz 2 grade, so his only Quiz 2 evidence is the level twoStandards types; his
    // 50/50 Test is marked excused below and gives no evidence.
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Cy Adams")),
                  "\"Quiz 1\",\"6\"\r\n\"Test\",\"50\"\r\n\"Essay\",\"38\"\r\n");
    // The policy keeps the class in points mode and holds the two marks, one record for each
    // student and piece of work.
    env.writeFile(GradingPolicy::path(classPath), "\"Tallivox grading policy\",1\r\n"
                                                  "\"mode\",\"points\"\r\n"
                                                  "\"mark\",\"Ann Lee\",\"Essay\",\"MI\"\r\n"
                                                  "\"mark\",\"Cy Adams\",\"Test\",\"EX\"\r\n");
    const QDate first(2026, 9, 1);
    const QDate tenth(2026, 9, 10);
    // Only the second date of each pair is set. Quiz 2 is left out and so has no date; the rows
    // expect it after every dated piece, with the Test, the earliest, first.
    env.writeFile(WorkDates::path(classPath),
                  *WorkDates::encode({{QStringLiteral("Essay"), {{}, tenth}},
                                      {QStringLiteral("Quiz 1"), {{}, tenth}},
                                      {QStringLiteral("Test"), {{}, first}}}));
}

// The settings most tests start from: two standards and an alignment for each piece of work. The
// scale, bands, mastery, method and report card bands stay at their defaults, and the rows below
// rely on those defaults: a scale of 1 to 4, and bands from 90%, 75%, 60% and 0%.
Settings twoStandards() {
    Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Understand ratio concepts")},
                          {QStringLiteral("RP.2"), QStringLiteral("Recognize proportions")}};
    settings.alignments = {
        {QStringLiteral("Quiz 1"), {QStringLiteral("RP.1")}},
        {QStringLiteral("Quiz 2"), {QStringLiteral("RP.1")}},
        {QStringLiteral("Test"), {QStringLiteral("RP.1"), QStringLiteral("RP.2")}},
        {QStringLiteral("Essay"), {QStringLiteral("RP.2")}}};
    // Cy did not take Quiz 2; the teacher saw his work on it in class.
    settings.typed.insert(
        {QStringLiteral("Cy Adams"), QStringLiteral("Quiz 2"), QStringLiteral("RP.1")}, 4);
    return settings;
}
} // namespace

void StandardsTest::settingsAreKeptAndReadBack() {
    const StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // With no file yet, load gives no settings and no failure, so a class without standards is not
    // an error.
    QVERIFY(!Standards::load(classPath).settings);
    QVERIFY(!Standards::load(classPath).failure);

    // Every field is moved off its default, so a field that the encoding drops or misreads makes
    // the comparison below fail.
    Settings settings = twoStandards();
    settings.levels = {{3, QStringLiteral("Secure")},
                       {2, QStringLiteral("Developing")},
                       {1, QStringLiteral("Emerging")}};
    settings.mastery = 2;
    // The scale now tops out at 3, so the level of 4 that twoStandards types is lowered to 3 to
    // stay on it.
    settings.typed[{QStringLiteral("Cy Adams"), QStringLiteral("Quiz 2"), QStringLiteral("RP.1")}] =
        3;
    // A weight of 0.4 is written as the whole percentage 40, as the method record checked below
    // shows.
    settings.choice = {StandardLevels::Method::DecayingAverage, 0.4, 2};
    // A band minimum with a fraction, 50.5, must come back unchanged.
    settings.bands = {{80, 3}, {50.5, 2}, {0, 1}};
    settings.missingGivesLowest = true;
    settings.markBands = {{2.5, 95, QStringLiteral("P")}, {0, 50, QStringLiteral("NP")}};
    settings.markRule = {QStringLiteral("P"), 2};
    Standards::write(classPath, settings);

    const Standards::Loaded loaded = Standards::load(classPath);
    QVERIFY(!loaded.failure);
    QVERIFY(loaded.settings);
    QCOMPARE(*loaded.settings, settings);
    const QByteArray bytes = env.readFile(Standards::path(classPath));
    // A header and three records are checked as bytes, each ended by CRLF, so the file's layout is
    // pinned and not only the round trip.
    QVERIFY(bytes.startsWith(QByteArrayLiteral("\"Tallivox standards\",2\r\n")));
    QVERIFY(bytes.contains(QByteArrayLiteral("\"mark band\",2.5,95,\"P\"\r\n")));
    QVERIFY(bytes.contains(QByteArrayLiteral("\"mark rule\",\"P\",2\r\n")));
    QVERIFY(bytes.contains(QByteArrayLiteral("\"method\",\"decaying average\",40,2\r\n")));
    // encode alone gives the very bytes that write put on disk.
    QCOMPARE(Standards::encode(*loaded.settings), bytes);
    // A class that never changed the defaults keeps them as they are.
    QCOMPARE(Standards::fromBytes(Standards::encode(Settings())), Settings());
}

void StandardsTest::badSettingsAreRefusedNamingTheField_data() {
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("problem");
    // Each row starts from twoStandards and makes one change, so the settings carry a single
    // fault. The expected text is only the start of the problem, because the check uses
    // startsWith.
    const auto row = [](const char* name, const std::function<void(Settings&)>& change,
                        const char* problem) {
        Settings settings = twoStandards();
        change(settings);
        QTest::newRow(name) << settings << QString::fromUtf8(problem);
    };
    row(
        "empty code",
        [](Settings& s) {
            // A code of only a space counts as no code; two standards come before it, so it is
            // standard 3.
            s.standards.append({QStringLiteral(" "), {}});
        },
        "Standard 3 needs a code.");
    row(
        "repeated code",
        [](Settings& s) {
            // Codes clash regardless of case: rp.1 repeats RP.1, and the message quotes the later
            // spelling.
            s.standards.append({QStringLiteral("rp.1"), {}});
        },
        "Two standards have the code \"rp.1\".");
    row(
        "quote in a description",
        [](Settings& s) { s.standards[0].description = QStringLiteral("the \"ratio\""); },
        "The description of \"RP.1\"");
    row(
        "alignment to no standard",
        [](Settings& s) { s.alignments[QStringLiteral("Essay")] = {QStringLiteral("G.1")}; },
        "\"Essay\" is aligned to the standard \"G.1\", which the class does not have.");
    row(
        "typed level off the scale",
        [](Settings& s) {
            // 5 is above the default scale's top level of 4.
            s.typed[{QStringLiteral("Ann Lee"), QStringLiteral("Test"), QStringLiteral("RP.2")}] =
                5;
        },
        "The level 5 typed for Ann Lee on \"Test\" (RP.2) is not on the scale (1 to 4).");
    // Mastery 0 is below the scale's lowest level, 1.
    row(
        "mastery off the scale", [](Settings& s) { s.mastery = 0; },
        "The mastery level 0 is not on the scale (1 to 4).");
    // The default scale is 4, 3, 2, 1; dropping its second entry leaves 2 right after 4.
    row(
        "scale skipping a level", [](Settings& s) { s.levels.removeAt(1); },
        "The levels of the scale go down one at a time from the highest: 2 cannot follow 4.");
    row(
        "scale from 0",
        [](Settings& s) {
            // Level 0 appended after 1 keeps the one-step rule but breaks the floor of 1.
            s.levels.append({0, QStringLiteral("None")});
        },
        "The lowest level of the scale must be at least 1.");
    // Entry 2 of the default scale is level 2.
    row(
        "level without a word", [](Settings& s) { s.levels[2].word.clear(); },
        "Level 2 of the scale needs a word.");
    // The weight must lie from 0.01 to 0.99; 0.005 falls under the range and 1 over it.
    row(
        "weight below 1%", [](Settings& s) { s.choice.weight = 0.005; },
        "The weight of the recent evidence must be from 1% to 99%.");
    row(
        "weight of 100%", [](Settings& s) { s.choice.weight = 1; },
        "The weight of the recent evidence must be from 1% to 99%.");
    // The times at mastery must be 1 to 5; the rows try 0 and 6.
    row(
        "n of 0", [](Settings& s) { s.choice.times = 0; },
        "The number of times at mastery must be from 1 to 5.");
    row(
        "n of 6", [](Settings& s) { s.choice.times = 6; },
        "The number of times at mastery must be from 1 to 5.");
    // The third band, from 60%, moved up to 75% starts where the band above it starts, which
    // counts as an overlap.
    row(
        "bands overlapping", [](Settings& s) { s.bands[2].minimum = 75; },
        "The bands overlap: the band from 75% must start below the band from 75% above it.");
    // Without the band from 0%, nothing covers percentages under 60%.
    row(
        "bands leaving a gap", [](Settings& s) { s.bands.removeLast(); },
        "The bands leave a gap below 60%");
    row(
        "band above 100%", [](Settings& s) { s.bands[0].minimum = 101; },
        "The band from 101% must start from 0% to 100%.");
    // The top band, from 90%, is made to give level 5.
    row(
        "band off the scale", [](Settings& s) { s.bands[0].level = 5; },
        "The band from 90% gives level 5, which is not on the scale (1 to 4).");
    // The second report card band, from 3.00, moved to 3.75 ties the band above it.
    row(
        "mark bands overlapping", [](Settings& s) { s.markBands[1].minimum = 3.75; },
        "The report card's bands overlap: the band from 3.75 must start below");
    // Dropping the lowest report card band leaves means under 2.00 without a letter.
    row(
        "mark bands leaving a gap", [](Settings& s) { s.markBands.removeLast(); },
        "The report card's bands leave a gap below 2");
    // The second band's percentage raised to 95 is no longer below the 90 of the band above it.
    row(
        "mark percentages not going down", [](Settings& s) { s.markBands[1].percent = 95; },
        "The percentage of the report card's band from 3 must be below");
    // The first report card band, from 3.75, loses its letter.
    row(
        "mark band without a letter", [](Settings& s) { s.markBands[0].letter = QString(); },
        "The report card's band from 3.75 needs a letter.");
    row(
        "rule of no band's letter",
        [](Settings& s) {
            // E is none of the default letters A, B, C, D and F.
            s.markRule = {QStringLiteral("E"), 3};
        },
        "The rule's letter \"E\" is not the letter of a report card's band.");
    row(
        "rule's level off the scale",
        [](Settings& s) {
            // A is a real letter here, so only the level 5 is at fault.
            s.markRule = {QStringLiteral("A"), 5};
        },
        "The rule's level 5 is not on the scale (1 to 4).");
}

void StandardsTest::badSettingsAreRefusedNamingTheField() {
    QFETCH(Settings, settings);
    QFETCH(QString, problem);
    const StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QStringList problems = Standards::problemsWith(settings);
    // Exactly one problem shows that the row's change was the only fault.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
    // write must throw InvalidValue before touching the disk, so the class has no standards file
    // afterwards.
    try {
        Standards::write(classPath, settings);
        QFAIL("refused settings were written");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), InvalidValue);
    }
    QVERIFY(!env.fileExists(Standards::path(classPath)));
    // Nor are they read from a file someone else wrote (one of a text the files cannot hold
    // cannot be written at all).
    if (QLatin1String(QTest::currentDataTag()) != QLatin1String("quote in a description"))
        QVERIFY_THROWS_EXCEPTION(StoreError, Standards::fromBytes(Standards::encode(settings)));
}

void StandardsTest::damagedFileIsToldAndReadAsNone() {
    const StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    QByteArray bytes = Standards::encode(twoStandards());
    // Its last records lost.
    bytes.chop(bytes.size() - bytes.indexOf(QByteArrayLiteral("\"level\"")));
    env.writeFile(Standards::path(classPath), bytes);
    const Standards::Loaded loaded = Standards::load(classPath);
    QVERIFY(!loaded.settings);
    QVERIFY(loaded.failure);
    QVERIFY2(
        loaded.failure->detail().startsWith(QStringLiteral("The file of standards is damaged")),
        qPrintable(loaded.failure->detail()));
    // Loading leaves the damaged file byte for byte as it was.
    QCOMPARE(env.readFile(Standards::path(classPath)), bytes);
    // The class is gathered as one without standards, and says why.
    const ClassGrades::Class gathered(classPath);
    QVERIFY(!gathered.standards());
    QVERIFY(gathered.standardsFailure());
    QVERIFY(gathered.student(QStringLiteral("Ann Lee")).standards.isEmpty());
}

void StandardsTest::percentagesGoThroughTheBands() {
    // Default bands: 90% and up gives 4, 75% gives 3, 60% gives 2, and anything lower gives 1.
    // Each minimum is inclusive, so 90 is 4 and 89.99 is 3; 100 stays 4, and a negative percentage
    // still gives 1.
    const Settings settings;
    const QList<std::pair<double, int>> cases = {{100, 4}, {90, 4},   {89.99, 3}, {75, 3},
                                                 {60, 2},  {59.9, 1}, {0, 1},     {-5, 1}};
    for (const auto& [percent, level] : cases)
        QCOMPARE(settings.levelOfPercent(percent), level);
}

void StandardsTest::typedLevelsAreStoredOrRefused() {
    const StoreEnv env;
    makeClass(env);
    // With no standards file yet, storing a typed level throws.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             Standards::storeTyped(classPath,
                                                   {QStringLiteral("Ann Lee"),
                                                    QStringLiteral("Test"), QStringLiteral("RP.1")},
                                                   3));
    Standards::write(classPath, twoStandards());
    const Standards::EvidenceKey annsTest{QStringLiteral("Ann Lee"), QStringLiteral("Test"),
                                          QStringLiteral("RP.2")};
    // A valid typed level is added to the saved settings' typed map, and nothing else in them
    // changes.
    Standards::storeTyped(classPath, annsTest, 2);
    Settings expected = twoStandards();
    expected.typed.insert(annsTest, 2);
    QCOMPARE(*Standards::load(classPath).settings, expected);

    // Refused, naming why, and nothing written.
    const QByteArray bytes = env.readFile(Standards::path(classPath));
    // 5 and 0 are off the 1 to 4 scale. The Essay is aligned only to RP.2, so a level on its RP.1
    // has no evidence to stand for.
    const QList<std::pair<Standards::EvidenceKey, int>> refused = {
        {annsTest, 5},
        {annsTest, 0},
        {{QStringLiteral("Ann Lee"), QStringLiteral("Essay"), QStringLiteral("RP.1")}, 3}};
    for (const auto& [key, level] : refused) {
        try {
            Standards::storeTyped(classPath, key, level);
            QFAIL("a level was stored that the class cannot hold");
        } catch (const StoreError& error) {
            QCOMPARE(error.number(), InvalidValue);
            QVERIFY2(error.detail().contains(QStringLiteral("scale (1 to 4)")) ||
                         error.detail().contains(QStringLiteral("gives no evidence on \"RP.1\"")),
                     qPrintable(error.detail()));
        }
    }
    QCOMPARE(env.readFile(Standards::path(classPath)), bytes);
    // Several at once are stored whole or not at all: one refused keeps the others out.
    const Standards::EvidenceKey annsEssay{QStringLiteral("Ann Lee"), QStringLiteral("Essay"),
                                           QStringLiteral("RP.2")};
    // In a batch, nullopt clears a key's typed level. The third entry is the refused Essay RP.1
    // key, so the whole batch throws and the file keeps its bytes.
    QVERIFY_THROWS_EXCEPTION(
        StoreError,
        Standards::storeTyped(
            classPath, {{annsTest, std::nullopt}, {annsEssay, 3}, {refused.last().first, 3}}));
    QCOMPARE(env.readFile(Standards::path(classPath)), bytes);
    // Without the refused entry the batch goes through: Ann's Test level of 2 is cleared and her
    // Essay's RP.2 gets 3.
    Standards::storeTyped(classPath, {{annsTest, std::nullopt}, {annsEssay, 3}});
    expected = twoStandards();
    expected.typed.insert(annsEssay, 3);
    QCOMPARE(*Standards::load(classPath).settings, expected);

    // Cleared, the grade gives the evidence again.
    Standards::storeTyped(classPath, annsEssay, std::nullopt);
    // Clearing the last level added leaves the settings equal to twoStandards again, whose own
    // typed level for Cy stays.
    QCOMPARE(*Standards::load(classPath).settings, twoStandards());
}

// Each row names a student and a standard. It gives the evidence expected in order, each piece as
// its description then its level digit, and the level as levelText shows it, or empty for none.
void StandardsTest::levelsFromTheClassesWork_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("missingLowest");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("evidence"); // description level, oldest first; * for typed
    QTest::addColumn<QString>("level");
    using M = StandardLevels::Method;
    const auto row = [](const char* name, M method, bool missingLowest, const char* student,
                        const char* code, QList<const char*> evidence, const char* level) {
        QStringList pieces;
        for (const char* piece : evidence)
            pieces.append(QString::fromUtf8(piece));
        QTest::newRow(name) << int(method) << missingLowest << QString::fromUtf8(student)
                            << QString::fromUtf8(code) << pieces << QString::fromUtf8(level);
    };
    // Ann: Test 40/50 = 80% (3), due first; Quiz 1 9/10 = 90% (4); Quiz 2 7/10 = 70% (2),
    // undated, last.
    row("mean", M::Mean, false, "Ann Lee", "RP.1", {"Test 3", "Quiz 1 4", "Quiz 2 2"}, "3.0");
    // Most recent takes the last piece in date order, and undated work sorts last, so Quiz 2's 2
    // wins over the dated Quiz 1.
    row("most recent: the undated last", M::MostRecent, false, "Ann Lee", "RP.1",
        {"Test 3", "Quiz 1 4", "Quiz 2 2"}, "2.0");
    // 3; 0.35 x 3 + 0.65 x 4 = 3.65; 0.35 x 3.65 + 0.65 x 2 = 2.5775.
    row("decaying average", M::DecayingAverage, false, "Ann Lee", "RP.1",
        {"Test 3", "Quiz 1 4", "Quiz 2 2"}, "2.6");
    // Her Essay is marked Missing.
    row("missing gives none", M::Mean, false, "Ann Lee", "RP.2", {"Test 3"}, "3.0");
    // The Missing Essay counts as level 1 after the Test: (3 + 1) / 2 = 2.0.
    row("missing gives the lowest", M::Mean, true, "Ann Lee", "RP.2", {"Test 3", "Essay 1"}, "2.0");
    // Cy: Quiz 1 6/10 = 60% (2), Quiz 2 typed 4 without a grade.
    row("typed without a grade", M::Highest, false, "Cy Adams", "RP.1", {"Quiz 1 2", "Quiz 2 4*"},
        "4.0");
    // His Test is excused, full marks and all; the Essay is 38/40 = 95%.
    row("excused gives none", M::Mean, true, "Cy Adams", "RP.2", {"Essay 4"}, "4.0");
    // G.1 is added in the test slot with no work aligned to it, so it has no evidence and no
    // level.
    row("a standard without work", M::Mean, false, "Cy Adams", "G.1", {}, "");
}

void StandardsTest::levelsFromTheClassesWork() {
    QFETCH(int, method);
    QFETCH(bool, missingLowest);
    QFETCH(QString, student);
    QFETCH(QString, code);
    QFETCH(QStringList, evidence);
    QFETCH(QString, level);
    const StoreEnv env;
    makeClass(env);
    Settings settings = twoStandards();
    // A third standard with no aligned work, so each student has three standards and one of them
    // stays empty.
    settings.standards.append({QStringLiteral("G.1"), QStringLiteral("Geometry")});
    // The method travels through the data table as an int and is cast back to the enum here.
    settings.choice.method = StandardLevels::Method(method);
    settings.missingGivesLowest = missingLowest;
    Standards::write(classPath, settings);
    // Gathered with the class, and worked out again as the sheet does after an edit.
    const ClassGrades::Class gathered(classPath);
    QVERIFY(gathered.standards());
    ClassGrades::Student worked = gathered.student(student);
    gathered.workOut(worked);
    QCOMPARE(worked.standards.size(), 3);
    const auto of =
        std::find_if(worked.standards.cbegin(), worked.standards.cend(),
                     [&](const Standards::StudentLevel& each) { return each.code == code; });
    QVERIFY(of != worked.standards.cend());

    QStringList found;
    // Each piece is shown as its description, the first character of its level text, and a star
    // when typed, as in "Quiz 2 4*". A whole level such as 3 reads "3.0", so that first character
    // is the digit.
    for (const Standards::Evidence& piece : of->evidence)
        found.append(QStringLiteral("%1 %2%3").arg(piece.description,
                                                   StandardLevels::levelText(piece.level).left(1),
                                                   piece.typed ? QStringLiteral("*") : QString()));
    QCOMPARE(found, evidence);
    // A standard without a level compares as an empty string.
    QCOMPARE(of->level ? StandardLevels::levelText(*of->level) : QString(), level);
}

QTEST_GUILESS_MAIN(StandardsTest)
#include "tst_standards.moc"
