/*
 * Exercises Copy Class Setup from the roster window against a class filled as a term leaves it.
 * Each test builds Math 7 with makeUsedClass and opens both windows through openRoster. It queues
 * the typed name and the yes or no answer on env.dialogs, then triggers copyClassSetupItem and
 * reads the dialog transcript and the new folder's tree. The expected tree is built with the
 * program's own encoders, and everything that belongs to the term must be absent from it.
 */
#include "cell_comments.h"
#include "class_setup_copy.h"
#include "closed_periods.h"
#include "drives.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "main_window.h"
#include "one_roster_ids.h"
#include "roster_window.h"
#include "standards.h"
#include "step_plan.h"
#include "test_env.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QComboBox>
#include <QDir>
#include <QtTest>

namespace {
const QString mathClass = QStringLiteral("Math 7");
const QString mathPath = Paths::classPath(mathClass);
const QString newClass = QStringLiteral("Math 7 Spring");
const QString newPath = Paths::classPath(newClass);
const QString classesFile = Paths::classesFile();
const QString ann = QStringLiteral("Ann Lee");
const QString bob = QStringLiteral("Bob");
// The master grades are copied byte for byte, so the expected tree reuses these very bytes; their
// three descriptions match descriptions below, in the same order.
const QByteArray masterBytes =
    crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test 1\",50"),
          QStringLiteral("\"Bonus\",5")});
const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Test 1"),
                                  QStringLiteral("Bonus")};

// A policy whose setup should survive the copy, plus two per-student marks that belong to the
// term; the test takes it with marks cleared to build the expected file. The weights are 60 for
// Tests, 30 for Quizzes and 10 for otherWeight, 100 in all.
GradingPolicy::Policy sourcePolicy() {
    GradingPolicy::Policy policy;
    policy.mode = GradingPolicy::Mode::Weighted;
    policy.ungradedCountsZero = true;
    policy.otherWeight = 10;
    policy.categories = {{QStringLiteral("Tests"), 60, 1}, {QStringLiteral("Quizzes"), 30, 0}};
    // Quiz 1 is read back after the copy through ruleOf, whose neverDrop must still be true, so
    // this rule is the one that shows rules cross over.
    policy.rules.insert(QStringLiteral("Quiz 1"), {QStringLiteral("Quizzes"), false, true});
    policy.rules.insert(QStringLiteral("Test 1"), {QStringLiteral("Tests"), false, false});
    policy.rules.insert(QStringLiteral("Bonus"), {QString(), true, false});
    policy.letters = {{QStringLiteral("P"), 65}, {QStringLiteral("F"), 0}};
    policy.setMark(ann, QStringLiteral("Test 1"), GradingPolicy::Mark::Excused);
    policy.setMark(bob, QStringLiteral("Quiz 1"), GradingPolicy::Mark::Missing);
    return policy;
}

// Standards with a level typed for a student, which belongs to the term.
Standards::Settings sourceStandards() {
    Standards::Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")}};
    settings.alignments = {{QStringLiteral("Quiz 1"), {QStringLiteral("RP.1")}}};
    settings.choice.method = StandardLevels::Method::DecayingAverage;
    settings.bands = {{85, 4}, {70, 3}, {50, 2}, {0, 1}};
    settings.markRule = {QStringLiteral("A"), 3};
    // This typed level is the only part the copy drops; the test clears typed to get the expected
    // standards.
    settings.typed.insert({ann, QStringLiteral("Quiz 1"), QStringLiteral("RP.1")}, 2);
    return settings;
}

// Math 7 as a term leaves it: master grades, a policy with marks, standards with a typed level,
// two students with grades,
// absences, comments, dates, OneRoster ids, period grades and a printout.
void makeUsedClass(TestEnv& env) {
    // Art is listed beside Math 7 so there is another class to clash with by case, and a folder in
    // which to make a fresh grade file.
    env.makeClasses({mathClass, QStringLiteral("Art")});
    env.writeFile(Paths::masterGradesFile(mathPath), masterBytes);
    // Bob is written before Ann while the policy below is given Ann then Bob; the expected copy
    // names them Bob then Ann, as this file does.
    env.writeFile(Paths::studentsFile(mathPath), crlf({QLatin1Char('"') + bob + QLatin1Char('"'),
                                                       QLatin1Char('"') + ann + QLatin1Char('"')}));
    GradingPolicy::write(mathPath, sourcePolicy(), {ann, bob}, descriptions);
    Standards::write(mathPath, sourceStandards());
    // Grades and absences belong to the term, so none of these files may appear in the copy.
    for (const QString& student : {ann, bob}) {
        env.writeFile(Paths::gradeFile(mathPath, student), "\"Quiz 1\",\"9\"\r\n");
        env.writeFile(Paths::absenceFile(mathPath, student), "\"1/5/2026\"\r\n");
    }
    // Comments, work dates, OneRoster ids, closed periods and the printout stay with Math 7; none
    // is in the expected tree.
    const QList<QString> sideFiles = {CellComments::path(mathPath), WorkDates::path(mathPath),
                                      OneRosterIds::path(mathPath), ClosedPeriods::path(mathPath),
                                      Paths::reportFile(mathPath)};
    for (const QString& file : sideFiles)
        env.writeFile(file, "kept with Math 7\r\n");
}

struct Opened {
    MainWindow* main = nullptr;
    RosterWindow* roster = nullptr;
};

// Math 7 is selected after the main window opens and before the roster is shown.
Opened openRoster() {
    Opened opened;
    opened.main = TestEnv::show<MainWindow>(QStringLiteral("Form1"));
    TestEnv::selectClass(mathClass);
    opened.roster = TestEnv::show<RosterWindow>(QStringLiteral("Form2"));
    return opened;
}

QStringList dataFolderEntries(const TestEnv& env) {
    return QDir(env.host(Paths::dataRoot())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}
} // namespace

class CopyClassSetupTest : public QObject {
    Q_OBJECT
private slots:
    void copiesSetupWithoutWhatBelongsToTheTerm_data();
    void copiesSetupWithoutWhatBelongsToTheTerm();
    void refusesNamesAsAddClassDoes_data();
    void refusesNamesAsAddClassDoes();
    void studentsWhoseNamesCannotNameAFileGetNone();
    void unreadablePolicyAndStandardsAreToldAndLeftOut();
    void unwrittenSetupLeavesTheClassListedAndSaysSo();
};

void CopyClassSetupTest::copiesSetupWithoutWhatBelongsToTheTerm_data() {
    QTest::addColumn<bool>("withRoster");
    QTest::newRow("with the roster") << true;
    QTest::newRow("without the roster") << false;
}

void CopyClassSetupTest::copiesSetupWithoutWhatBelongsToTheTerm() {
    QFETCH(bool, withRoster);
    TestEnv env;
    makeUsedClass(env);
    const QMap<QString, QByteArray> before = tree(env.host(mathPath));
    const Opened opened = openRoster();
    QVERIFY(opened.roster);
    QVERIFY(opened.roster->copyClassSetupItem->isEnabled());

    // Answers are queued before the trigger: the typed name answers the prompt, and the yes or no
    // answers whether the roster comes along.
    env.dialogs.type(newClass);
    if (withRoster)
        env.dialogs.answerYes();
    else
        env.dialogs.answerNo();
    opened.roster->copyClassSetupItem->trigger();

    const QList<DialogRecord>& said = env.dialogs.transcript();
    // Three dialogs: the name prompt, the roster question and a closing note with no icon that
    // says what was left out.
    QCOMPARE(said.size(), 3);
    QCOMPARE(said.at(0),
             prompt(QStringLiteral("Please Enter New Class:"), QStringLiteral("Copy Class Setup")));
    QCOMPARE(said.at(2).icon, MsgIcon::None);
    QVERIFY2(said.at(2).text.contains(QStringLiteral("No grades, marks, comments")),
             qPrintable(said.at(2).text));

    // Each student's grade file as the program makes one for a student it has never seen.
    const QString fresh = Paths::gradeFile(Paths::classPath(QStringLiteral("Art")), ann);
    // Made in Art's folder so the expected grade file comes from the program's own routine rather
    // than from bytes typed here.
    QVERIFY(GradeBook::createStudentFileIfMissing(fresh));
    const QByteArray freshGradeFile = env.readFile(fresh);

    // The copy's policy is the source's in all but its marks, of which none is left.
    GradingPolicy::Policy unmarked = sourcePolicy();
    unmarked.marks.clear();
    // With the roster the policy names Bob then Ann, as students.txt lists them; without it the
    // policy is encoded with no students.
    const QStringList students = withRoster ? QStringList{bob, ann} : QStringList();
    // The standards go with all they say but the levels typed for the term's students.
    Standards::Settings untyped = sourceStandards();
    untyped.typed.clear();
    // The new folder must hold exactly these files: no grades, absences or side files of the term.
    QMap<QString, QByteArray> expected = {
        {QStringLiteral("mastergrades2.txt"), masterBytes},
        {GradingPolicy::fileName(), GradingPolicy::encode(unmarked, students, descriptions)},
        {Standards::fileName(), Standards::encode(untyped)}};
    if (withRoster) {
        // students.txt is copied unchanged, and each listed student gets the fresh grade file made
        // above.
        expected.insert(QStringLiteral("students.txt"),
                        env.readFile(Paths::studentsFile(mathPath)));
        expected.insert(ann + QStringLiteral(".txt"), freshGradeFile);
        expected.insert(bob + QStringLiteral(".txt"), freshGradeFile);
    }
    QCOMPARE(tree(env.host(newPath)), expected);
    const GradingPolicy::Loaded copied = GradingPolicy::read(newPath);
    QVERIFY(copied.policy);
    QVERIFY(copied.policy->marks.isEmpty());
    QCOMPARE(copied.policy->letters.first().letter, QStringLiteral("P"));
    QCOMPARE(copied.policy->ruleOf(QStringLiteral("Quiz 1")).neverDrop, true);

    // The class is listed as Add Class lists one, and the source is untouched.
    QCOMPARE(env.readFile(classesFile),
             crlf({QStringLiteral("\"Math 7\""), QStringLiteral("\"Art\""),
                   QStringLiteral("\"Math 7 Spring\"")}));
    // The new class is appended as the last row of the main window's class box.
    QCOMPARE(opened.main->classBox->itemText(opened.main->classBox->count() - 1), newClass);
    QCOMPARE(tree(env.host(mathPath)), before);
}

// Each row is a name Add Class refuses: a character no folder name may hold, a device name, a data
// folder file's name with a leading space and other case, the source class itself and an existing
// class in other case.
void CopyClassSetupTest::refusesNamesAsAddClassDoes_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("not a folder name") << QStringLiteral("Math*");
    QTest::newRow("device") << QStringLiteral("con");
    QTest::newRow("data folder file") << QStringLiteral(" Classes.TXT");
    QTest::newRow("the class itself") << mathClass;
    QTest::newRow("another class, other case") << QStringLiteral("ART");
}

void CopyClassSetupTest::refusesNamesAsAddClassDoes() {
    QFETCH(QString, name);
    TestEnv env;
    makeUsedClass(env);
    const Opened opened = openRoster();
    QVERIFY(opened.roster);
    const QStringList entries = dataFolderEntries(env);
    const QByteArray listed = env.readFile(classesFile);

    // The same name goes to Add Class first and then to Copy Class Setup, so dialogs 0 and 1 are
    // Add Class's prompt and refusal and 2 and 3 are the copy's.
    env.dialogs.type(name);
    QTest::mouseClick(opened.main->addClassButton, Qt::LeftButton);
    env.dialogs.type(name);
    opened.roster->copyClassSetupItem->trigger();

    // A prompt and a refusal each, saying the same; no question about the roster.
    const QList<DialogRecord>& said = env.dialogs.transcript();
    // Four dialogs in all shows the copy asked nothing about the roster once the name was refused.
    QCOMPARE(said.size(), 4);
    QCOMPARE(said.at(3).text, said.at(1).text);
    QCOMPARE(said.at(3).icon, MsgIcon::Exclamation);
    QCOMPARE(said.at(3).title, QStringLiteral("Copy Class Setup"));
    QCOMPARE(dataFolderEntries(env), entries);
    QCOMPARE(env.readFile(classesFile), listed);
    QCOMPARE(opened.main->classBox->count(), 2);
}

// A student list edited by hand may hold names that would put a grade file outside the class
// folder, or on one of the class's own files.
void CopyClassSetupTest::studentsWhoseNamesCannotNameAFileGetNone() {
    TestEnv env;
    makeUsedClass(env);
    // Bob appears twice, one name climbs out of the class folder and one would make students.txt;
    // only Bob gets a grade file.
    const QByteArray roster =
        crlf({QStringLiteral("\"Bob\""), QStringLiteral("\"..\\..\\classes\""),
              QStringLiteral("\"students\""), QStringLiteral("\"Bob\"")});
    env.writeFile(Paths::studentsFile(mathPath), roster);
    const Opened opened = openRoster();
    QVERIFY(opened.roster);
    env.dialogs.type(newClass);
    env.dialogs.answerYes();
    opened.roster->copyClassSetupItem->trigger();

    const DialogRecord told = env.dialogs.transcript().last();
    QCOMPARE(told.icon, MsgIcon::Exclamation);
    // The warning ends with the two refused names in roster order, joined by a comma.
    QVERIFY2(told.text.endsWith(QStringLiteral("..\\..\\classes, students")),
             qPrintable(told.text));
    const QMap<QString, QByteArray> copied = tree(env.host(newPath));
    QCOMPARE(copied.value(QStringLiteral("students.txt")), roster);
    // QMap keys come out sorted, so the list is in sorted order: one Bob.txt for two Bob rows and
    // no file for the others.
    QCOMPARE(
        copied.keys(),
        (QStringList{QStringLiteral("Bob.txt"), Standards::fileName(), GradingPolicy::fileName(),
                     QStringLiteral("mastergrades2.txt"), QStringLiteral("students.txt")}));
}

// Unreadable policy and standards are named in one warning and neither file is made; with the
// roster declined, only the master grades are copied.
void CopyClassSetupTest::unreadablePolicyAndStandardsAreToldAndLeftOut() {
    TestEnv env;
    makeUsedClass(env);
    env.writeFile(GradingPolicy::path(mathPath), "not a policy\r\n");
    env.writeFile(Standards::path(mathPath), "not standards\r\n");
    const Opened opened = openRoster();
    QVERIFY(opened.roster);
    env.dialogs.type(newClass);
    env.dialogs.answerNo();
    opened.roster->copyClassSetupItem->trigger();

    const DialogRecord told = env.dialogs.transcript().last();
    QCOMPARE(told.icon, MsgIcon::Exclamation);
    QVERIFY2(told.text.contains(QStringLiteral("grading policy of \"Math 7\" could not be read")),
             qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("standards of \"Math 7\" could not be read")),
             qPrintable(told.text));
    QCOMPARE(tree(env.host(newPath)),
             (QMap<QString, QByteArray>{{QStringLiteral("mastergrades2.txt"), masterBytes}}));
}

void CopyClassSetupTest::unwrittenSetupLeavesTheClassListedAndSaysSo() {
    TestEnv env;
    makeUsedClass(env);
    // The step's plan cannot be written where a folder stands in its place: no file of the
    // step is then written.
    env.makeFolder(StepPlan::path());
    const Opened opened = openRoster();
    QVERIFY(opened.roster);
    env.dialogs.type(newClass);
    env.dialogs.answerYes();
    opened.roster->copyClassSetupItem->trigger();

    const DialogRecord told = env.dialogs.transcript().last();
    // Critical, since the class now exists and is listed but holds none of the setup.
    QCOMPARE(told.icon, MsgIcon::Critical);
    QVERIFY2(told.text.startsWith(
                 QStringLiteral("The class \"Math 7 Spring\" was made and listed, but the setup")),
             qPrintable(told.text));
    QVERIFY(QDir(env.host(newPath)).exists());
    QCOMPARE(tree(env.host(newPath)), (QMap<QString, QByteArray>{}));
    QCOMPARE(opened.main->classBox->itemText(opened.main->classBox->count() - 1), newClass);
}

QTEST_MAIN(CopyClassSetupTest)
#include "tst_copy_class_setup.moc"
