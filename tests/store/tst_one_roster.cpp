/*
 * Tests OneRoster::build, which turns a class's stored files into a OneRoster set: named CSV
 * files, a zip of them, a list of what was left out, and identifiers kept in a file of their own.
 * Each test makes a fresh StoreEnv, writes the class's files through it, saves the school and term
 * with OneRosterSettings::save and passes the settings save returns to build, together with a
 * fixed time. Some tests run an external Python checker on the zip and compare its report; others
 * split CSV files into rows and compare fields by position. The last tests cover the refusal and
 * keeping of settings and the reading of the identifiers file.
 */
#include "cell_comments.h"
#include "closed_periods.h"
#include "drives.h"
#include "grading_policy.h"
#include "host_files.h"
#include "one_roster.h"
#include "one_roster_ids.h"
#include "record_files.h"
#include "school_year.h"
#include "store_env.h"
#include "store_error.h"
#include "student_details.h"
#include "work_dates.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// A class's grades as a OneRoster set: read back by an importer's checks, with identifiers that
// stay the same from one export to the next, under the school and term the teacher saved once.
class OneRosterTest : public QObject {
    Q_OBJECT
private slots:
    void checkerAcceptsTheSet();
    void schoolYearGoesOutWithItsPeriods();
    void identifiersStayAcrossExports();
    void typedTextsGuardedAsFormulas();
    void studentIdIsTheIdentifier();
    void settingsRefused_data();
    void settingsRefused();
    void settingsKept();
    void idsRefused_data();
    void idsRefused();
};

namespace {
const QString className = QStringLiteral("Math 7");
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
// When the exports are made.
const QDateTime now(QDate(2005, 6, 24), QTime(15, 4, 5));

// Two weighted categories and the bonus in none; Anna's quiz of two records and her essay
// excused, Cher's test missing and her essay commented on, Bo's test no number.
void makeClass(const StoreEnv& env) {
    // Grade files may hold a description more than once; the first student's two quiz records are
    // summed.
    env.makeClasses({className});
    env.writeFile(Paths::masterGradesFile(classPath),
                  "\"Quiz 1\",10\r\n\"Test 1\",50\r\n\"Essay\",40\r\n\"Bonus\",5\r\n");
    env.writeFile(Paths::studentsFile(classPath),
                  "\"Anna van der Berg\"\r\n\"Cher\"\r\n\"Lee, Bo\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Anna van der Berg")),
                  "\"Quiz 1\",\"8\"\r\n\"Quiz 1\",\"1.5\"\r\n\"Test 1\",\"45\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Cher")),
                  "\"Quiz 1\",\"9\"\r\n\"Essay\",\"31.5\"\r\n");
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Lee, Bo")), "\"Test 1\",\"abc\"\r\n");
    // The policy marks one student's essay EX and another's test MI; the results below show them
    // as exempt and not submitted.
    env.writeFile(GradingPolicy::path(classPath),
                  "\"Tallivox grading policy\",1\r\n"
                  "\"mode\",\"weighted\"\r\n"
                  "\"category\",\"Tests\",60,0\r\n"
                  "\"category\",\"Work\",40,0\r\n"
                  "\"description\",\"Quiz 1\",\"Work\",0,0\r\n"
                  "\"description\",\"Test 1\",\"Tests\",0,0\r\n"
                  "\"description\",\"Essay\",\"Work\",0,0\r\n"
                  "\"mark\",\"Anna van der Berg\",\"Essay\",\"EX\"\r\n"
                  "\"mark\",\"Cher\",\"Test 1\",\"MI\"\r\n");
    env.writeFile(CellComments::path(classPath),
                  "\"Tallivox grade comments\",1\r\n"
                  "\"comment\",\"Cher\",\"Essay\",\"Well argued, mostly\"\r\n");
}

// The school name has blanks around it; settingsKept shows they are trimmed on saving.
OneRosterSettings::Settings lincolnFall() {
    OneRosterSettings::Settings settings;
    settings.schoolName = QStringLiteral("  Lincoln High ");
    settings.termName = QStringLiteral("Fall 2005");
    settings.termStart = QDate(2005, 9, 1);
    settings.termEnd = QDate(2006, 1, 31);
    return settings;
}

// Builds a QStringList from UTF-8 literals to keep the period rows below short.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

QByteArray fileOf(const OneRoster::Exported& exported, const QString& name) {
    for (const auto& [file, bytes] : exported.files) {
        if (file == name)
            return bytes;
    }
    return {};
}

// The rows of a file of the set, its header left out.
QList<QByteArray> rowsOf(const OneRoster::Exported& exported, const QString& name) {
    // The file ends in a newline, so splitting leaves an empty last piece, dropped along with the
    // header; each row keeps its carriage return.
    QList<QByteArray> rows = fileOf(exported, name).split('\n');
    rows.removeFirst();
    rows.removeLast();
    return rows;
}

// Builds a zip in memory; any failure to open the archive or an entry gives an empty array.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& files) {
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto& [name, bytes] : files) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return {};
        file.write(bytes);
        file.close();
    }
    zip.close();
    return buffer.data();
}

struct Checked {
    int exitCode = -1;
    QString output;
};

// A checker that does not finish within 60 seconds yields exit code -1 and no output, which no
// test here accepts.
Checked runChecker(const QString& zipPath) {
    QProcess checker;
    checker.start(QStringLiteral("python3"), {QStringLiteral(ONEROSTER_CHECKER), zipPath});
    if (!checker.waitForFinished(60000))
        return {};
    // Standard output and error are joined, so a message on either shows in the compared text.
    return {checker.exitCode(), QString::fromUtf8(checker.readAllStandardOutput()) +
                                    QString::fromUtf8(checker.readAllStandardError())};
}

// QVERIFY returns only from this helper on failure; the test goes on, and the checker run that
// follows fails instead.
void writeHostFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

void OneRosterTest::checkerAcceptsTheSet() {
    StoreEnv env;
    makeClass(env);
    // The settings returned by save are the ones passed to build; settingsKept shows that save
    // fills in the school and term identifiers.
    const OneRosterSettings::Settings settings = OneRosterSettings::save(lincolnFall());
    const OneRoster::Exported exported = OneRoster::build(classPath, className, settings, now);
    const QString zipPath = env.root() + QStringLiteral("/set.zip");
    HostFiles::writeFile(zipPath, zipPath, exported.zip);

    const Checked checked = runChecker(zipPath);
    // Six results: three for each of the first two students, the third student's only grade being
    // left out as no number; three categories although the policy defines two, the bonus going to
    // Other.
    QCOMPARE(checked.output, QStringLiteral("ok: 10 files; 1 orgs, 1 academicSessions, 1 courses, "
                                            "1 classes, 3 users, 3 enrollments, 3 categories, 4 "
                                            "lineItems, 6 results\n"));
    QCOMPARE(checked.exitCode, 0);
    QCOMPARE(exported.leftOut,
             QStringList{QStringLiteral("The grade \"abc\" of Lee, Bo for \"Test 1\": it is no "
                                        "number.")});

    // The names told apart, the surname's particles kept with it.
    const QList<QByteArray> users = rowsOf(exported, QStringLiteral("users.csv"));
    QCOMPARE(users.size(), 3);
    // Particles stay with the family name, "Surname, Given" is split at the comma, and a single
    // word serves as both given and family name.
    QVERIFY(users[0].endsWith(",,Anna,van der Berg,,,,,,,,\r"));
    QVERIFY(users[1].endsWith(",,Cher,Cher,,,,,,,,\r"));
    QVERIFY(users[2].endsWith(",,Bo,Lee,,,,,,,,\r"));
    QStringList categories;
    for (const QByteArray& row : rowsOf(exported, QStringLiteral("categories.csv")))
        categories.append(QString::fromUtf8(row).section(QLatin1Char(','), 3));
    QCOMPARE(categories, (QStringList{QStringLiteral("Tests\r"), QStringLiteral("Work\r"),
                                      QStringLiteral("Other\r")}));

    // A grade, the sum of several, an excused and a missing cell, and the comment.
    QStringList results;
    for (const QByteArray& row : rowsOf(exported, QStringLiteral("results.csv")))
        results.append(QString::fromUtf8(row).section(QLatin1Char(','), 5));
    // Two records in one cell are summed and rounded, so 8 + 1.5 = 9.5 goes out as 10, while a
    // single 31.5 stays as typed.
    QCOMPARE(results, (QStringList{
                          QStringLiteral("fully graded,10,2005-06-24,\r"),
                          QStringLiteral("fully graded,45,2005-06-24,\r"),
                          QStringLiteral("exempt,0,2005-06-24,\r"),
                          QStringLiteral("fully graded,9,2005-06-24,\r"),
                          QStringLiteral("not submitted,0,2005-06-24,\r"),
                          QStringLiteral("fully graded,31.5,2005-06-24,\"Well argued, mostly\"\r"),
                      }));

    // A set with a result of a student it does not hold is refused, and the checker says why.
    QList<std::pair<QString, QByteArray>> broken = exported.files;
    for (auto& [name, bytes] : broken) {
        if (name == QStringLiteral("users.csv"))
            bytes = bytes.left(bytes.indexOf(users[1]));
    }
    const QString brokenPath = env.root() + QStringLiteral("/broken.zip");
    writeHostFile(brokenPath, zipOf(broken));
    const Checked refused = runChecker(brokenPath);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains(QStringLiteral("results.csv:5: studentSourcedId ")) &&
                 refused.output.contains(QStringLiteral("is no row of users.csv")),
             qPrintable(refused.output));
}

// Texts beginning with a character a spreadsheet reads as a formula get a leading apostrophe; here
// the description begins with @ and the student name with =.
void OneRosterTest::typedTextsGuardedAsFormulas() {
    StoreEnv env;
    env.makeClasses({className});
    env.writeFile(Paths::masterGradesFile(classPath), "\"@SUM\",10\r\n");
    env.writeFile(Paths::studentsFile(classPath), "\"=cmd Lee\"\r\n");
    const OneRosterSettings::Settings settings = OneRosterSettings::save(lincolnFall());
    const OneRoster::Exported exported = OneRoster::build(classPath, className, settings, now);
    // What a spreadsheet would run is shown as text; the numbers and dates beside it stay plain.
    QVERIFY(
        rowsOf(exported, QStringLiteral("users.csv")).value(0).endsWith(",,'=cmd,Lee,,,,,,,,\r"));
    const QByteArray lineItem = rowsOf(exported, QStringLiteral("lineItems.csv")).value(0);
    QVERIFY2(lineItem.contains(",,,'@SUM,,2005-09-01,2006-01-31,"), lineItem.constData());
    QVERIFY(lineItem.endsWith(",0,10\r"));
}

// A stored student ID fills the users' identifier column, an ID beginning with a minus sign is
// guarded with an apostrophe, and a student without details leaves that column empty.
void OneRosterTest::studentIdIsTheIdentifier() {
    StoreEnv env;
    makeClass(env);
    StudentDetails::ByStudent details;
    details.insert(QStringLiteral("Cher"), {QStringLiteral("S-7"), {}, QString()});
    details.insert(QStringLiteral("Lee, Bo"), {QStringLiteral("-7"), {}, QString()});
    StudentDetails::store(classPath, details);
    const OneRosterSettings::Settings settings = OneRosterSettings::save(lincolnFall());
    const OneRoster::Exported exported = OneRoster::build(classPath, className, settings, now);
    const QList<QByteArray> users = rowsOf(exported, QStringLiteral("users.csv"));
    QVERIFY(users[0].endsWith(",,Anna,van der Berg,,,,,,,,\r"));
    QVERIFY(users[1].endsWith(",,Cher,Cher,,S-7,,,,,,\r"));
    QVERIFY(users[2].endsWith(",,Bo,Lee,,'-7,,,,,,\r"));
}

// The school year and its grading periods as sessions, each piece of work with its own dates
// (or the term's where it has none) and in the period of its due date.
void OneRosterTest::schoolYearGoesOutWithItsPeriods() {
    StoreEnv env;
    makeClass(env);
    // The school-year session spans the first period's start to the last period's end, and each
    // period's parent field holds the school year's sourcedId, ids[1].
    SchoolYear::save({{{QStringLiteral("Q1"), QDate(2005, 8, 29), QDate(2005, 10, 28), {}, false},
                       {QStringLiteral("Q2"), QDate(2005, 10, 31), QDate(2006, 1, 20), {}, false}},
                      {}});
    WorkDates::store(classPath, QStringLiteral("Quiz 1"), {QDate(2005, 9, 5), QDate(2005, 9, 9)});
    // The test has only a due date, so its assign date falls back to the term's start.
    WorkDates::store(classPath, QStringLiteral("Test 1"), {{}, QDate(2005, 11, 4)});
    const OneRosterSettings::Settings settings = OneRosterSettings::save(lincolnFall());
    const OneRoster::Exported exported = OneRoster::build(classPath, className, settings, now);
    const QString zipPath = env.root() + QStringLiteral("/set.zip");
    HostFiles::writeFile(zipPath, zipPath, exported.zip);
    const Checked checked = runChecker(zipPath);
    QCOMPARE(checked.output, QStringLiteral("ok: 10 files; 1 orgs, 4 academicSessions, 1 courses, "
                                            "1 classes, 3 users, 3 enrollments, 3 categories, 4 "
                                            "lineItems, 6 results\n"));

    // sourcedId, status, dateLastModified, then title, type, dates, parent, year.
    QStringList sessions;
    QStringList ids;
    // section from field 3 takes the rest of the row, which works only while no earlier field
    // holds a comma.
    for (const QByteArray& row : rowsOf(exported, QStringLiteral("academicSessions.csv"))) {
        sessions.append(QString::fromUtf8(row).section(QLatin1Char(','), 3));
        ids.append(QString::fromUtf8(row).section(QLatin1Char(','), 0, 0));
    }
    QCOMPARE(sessions,
             (QStringList{
                 QStringLiteral("Fall 2005,term,2005-09-01,2006-01-31,,2006\r"),
                 QStringLiteral("2005-2006,schoolYear,2005-08-29,2006-01-20,,2006\r"),
                 QStringLiteral("Q1,gradingPeriod,2005-08-29,2005-10-28,%1,2006\r").arg(ids[1]),
                 QStringLiteral("Q2,gradingPeriod,2005-10-31,2006-01-20,%1,2006\r").arg(ids[1]),
             }));
    // title, description, assign and due dates, class, category, then the period.
    QStringList lineItems;
    // Fields 3 to 6 are title, description and the two dates, and field 9 is the grading period:
    // ids[2] for the first period, ids[3] for the second.
    for (const QByteArray& row : rowsOf(exported, QStringLiteral("lineItems.csv"))) {
        const QString text = QString::fromUtf8(row);
        lineItems.append(text.section(QLatin1Char(','), 3, 6) + QLatin1Char(',') +
                         text.section(QLatin1Char(','), 9, 9));
    }
    QCOMPARE(lineItems, (QStringList{
                            QStringLiteral("Quiz 1,,2005-09-05,2005-09-09,") + ids[2],
                            QStringLiteral("Test 1,,2005-09-01,2005-11-04,") + ids[3],
                            // Undated work counts in the last period.
                            QStringLiteral("Essay,,2005-09-01,2006-01-31,") + ids[3],
                            QStringLiteral("Bonus,,2005-09-01,2006-01-31,") + ids[3],
                        }));

    // A period's set: its line items and their results alone, and the period's grade, that of
    // a closed period as kept. Q1 closed, then Cher's quiz changed: 90 kept rather than 50.
    // Q2: Anna's test 90%; Cher's test missing, her essay 31.5 of 40: 60% x 0 + 40% x 78.75%;
    // Bo's test no number.
    QVERIFY(ClosedPeriods::close(0, QDate(2005, 10, 29)).done);
    // ClosedPeriods::close is given the first period's index, and its done flag must be set before
    // the grade file is rewritten.
    env.writeFile(Paths::gradeFile(classPath, QStringLiteral("Cher")),
                  "\"Quiz 1\",\"5\"\r\n\"Essay\",\"31.5\"\r\n");
    const auto fields = [](const QList<QByteArray>& rows, int field) {
        QStringList texts;
        for (const QByteArray& row : rows)
            texts.append(QString::fromUtf8(row).section(QLatin1Char(','), field, field));
        return texts;
    };
    // Each tuple gives a period index, the expected line-item titles, the score field of each
    // result in order, and the expected leftOut messages; in the first period the quiz total of 10
    // gives a period grade of 100.
    for (const auto& [period, items, scores, leftOut] :
         {std::tuple{0, L({"Quiz 1", "Q1 Grade"}), L({"10", "100", "5", "90"}), QStringList()},
          std::tuple{1, L({"Test 1", "Essay", "Bonus", "Q2 Grade"}),
                     L({"45", "0", "90", "0", "31.5", "31.5"}),
                     L({"The grade \"abc\" of Lee, Bo for \"Test 1\": it is no number.",
                        "The Q2 grade of Lee, Bo: it cannot be worked out."})}}) {
        const OneRoster::Exported ofPeriod =
            OneRoster::build(classPath, className, settings, now, period);
        QCOMPARE(fields(rowsOf(ofPeriod, QStringLiteral("lineItems.csv")), 3), items);
        QCOMPARE(fields(rowsOf(ofPeriod, QStringLiteral("results.csv")), 6), scores);
        QCOMPARE(ofPeriod.leftOut, leftOut);
        // Sessions and users are the same whichever period is asked for; only line items and
        // results narrow to the period.
        for (const char* same : {"academicSessions.csv", "users.csv"})
            QCOMPARE(fileOf(ofPeriod, QString::fromLatin1(same)),
                     fileOf(exported, QString::fromLatin1(same)));
        HostFiles::writeFile(zipPath, zipPath, ofPeriod.zip);
        const Checked periodChecked = runChecker(zipPath);
        QVERIFY2(periodChecked.exitCode == 0, qPrintable(periodChecked.output));
    }
    // A period the year no longer has sends nothing.
    QVERIFY_THROWS_EXCEPTION(StoreError, OneRoster::build(classPath, className, settings, now, 2));
}

void OneRosterTest::identifiersStayAcrossExports() {
    StoreEnv env;
    makeClass(env);
    const OneRosterSettings::Settings settings = OneRosterSettings::save(lincolnFall());
    // The class's own files are read before any export so that the loop below can show no build
    // rewrote them.
    const QStringList classFiles = {Paths::studentsFile(classPath),
                                    Paths::masterGradesFile(classPath),
                                    Paths::gradeFile(classPath, QStringLiteral("Cher")),
                                    GradingPolicy::path(classPath), CellComments::path(classPath)};
    QList<QByteArray> before;
    for (const QString& file : classFiles)
        before.append(env.readFile(file));

    const OneRoster::Exported first = OneRoster::build(classPath, className, settings, now);
    const QByteArray ids = env.readFile(OneRosterIds::path(classPath));
    const OneRoster::Exported second = OneRoster::build(classPath, className, settings, now);
    QCOMPARE(second.files, first.files);
    // Nothing new, so the file of identifiers is not written again; the class's own files are
    // never written.
    QCOMPARE(env.readFile(OneRosterIds::path(classPath)), ids);
    for (qsizetype i = 0; i < classFiles.size(); ++i)
        QCOMPARE(env.readFile(classFiles[i]), before[i]);

    // A new student gets an identifier of her own; the others keep theirs. Cher, gone for a
    // while, comes back as herself.
    env.writeFile(Paths::studentsFile(classPath), "\"Anna van der Berg\"\r\n\"Lee, Bo\"\r\n");
    OneRoster::build(classPath, className, settings, now);
    env.writeFile(Paths::studentsFile(classPath),
                  "\"Anna van der Berg\"\r\n\"Cher\"\r\n\"Lee, Bo\"\r\n\"Dee Fox\"\r\n");
    const OneRoster::Exported third = OneRoster::build(classPath, className, settings, now);
    const QList<QByteArray> users = rowsOf(third, QStringLiteral("users.csv"));
    // The first three rows, identifiers included, must match the first export exactly; the new
    // student's identifier is 36 characters long and appears nowhere in the first export.
    QCOMPARE(users.mid(0, 3), rowsOf(first, QStringLiteral("users.csv")));
    const QByteArray deeId = users.value(3).left(users.value(3).indexOf(','));
    QCOMPARE(deeId.size(), 36);
    QVERIFY(!fileOf(first, QStringLiteral("users.csv")).contains(deeId));
    QCOMPARE(rowsOf(third, QStringLiteral("lineItems.csv")),
             rowsOf(first, QStringLiteral("lineItems.csv")));
    // The identifiers made before stand first as they were, before the closing record.
    QVERIFY(env.readFile(OneRosterIds::path(classPath))
                .startsWith(ids.left(ids.lastIndexOf("\"end\","))));

    // Identifiers that cannot be read are never made anew: the export stops, the file stays.
    const QByteArray damaged =
        env.readFile(OneRosterIds::path(classPath)) + "\"student\",\"X\"\r\n";
    env.writeFile(OneRosterIds::path(classPath), damaged);
    QVERIFY_THROWS_EXCEPTION(StoreError, OneRoster::build(classPath, className, settings, now));
    QCOMPARE(env.readFile(OneRosterIds::path(classPath)), damaged);
}

// Each row changes one setting of the saved term and expects exactly one problem message.
void OneRosterTest::settingsRefused_data() {
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("problem");
    const QDate end(2006, 1, 31);
    // A school name of only a blank counts as no name, since names are trimmed.
    QTest::newRow("no school") << QStringLiteral(" ") << QStringLiteral("Fall") << end
                               << QStringLiteral("Type the name of the school.");
    QTest::newRow("no term") << QStringLiteral("Lincoln") << QString() << end
                             << QStringLiteral("Type the name of the term.");
    QTest::newRow("ends first") << QStringLiteral("Lincoln") << QStringLiteral("Fall")
                                << QDate(2005, 8, 31)
                                << QStringLiteral("The term cannot end before it starts.");
    // A double quote is refused with the record files' general message for text they cannot store,
    // labelled with the field.
    QTest::newRow("quote") << QStringLiteral("\"Lincoln\"") << QStringLiteral("Fall") << end
                           << RecordFiles::unstorableTextMessage(QStringLiteral("The school name"));
}

void OneRosterTest::settingsRefused() {
    QFETCH(QString, school);
    QFETCH(QString, term);
    QFETCH(QDate, end);
    QFETCH(QString, problem);
    StoreEnv env;
    env.makeClasses({className});
    OneRosterSettings::Settings settings = lincolnFall();
    settings.schoolName = school;
    settings.termName = term;
    settings.termEnd = end;
    QCOMPARE(OneRosterSettings::problemsWith(settings), QStringList{problem});
    // save refuses the same settings by throwing and leaves no settings file behind.
    QVERIFY_THROWS_EXCEPTION(StoreError, OneRosterSettings::save(settings));
    QVERIFY(!env.fileExists(OneRosterSettings::path()));
}

void OneRosterTest::settingsKept() {
    StoreEnv env;
    env.makeClasses({className});
    // Before anything is saved, read gives no settings.
    QVERIFY(!OneRosterSettings::read());
    const OneRosterSettings::Settings saved = OneRosterSettings::save(lincolnFall());
    const std::optional<OneRosterSettings::Settings> read = OneRosterSettings::read();
    QVERIFY(read);
    QCOMPARE(read->schoolName, QStringLiteral("Lincoln High"));
    QCOMPARE(read->termName, QStringLiteral("Fall 2005"));
    QCOMPARE(read->termStart, QDate(2005, 9, 1));
    QCOMPARE(read->termEnd, QDate(2006, 1, 31));
    // The identifiers made by save come back on reading, and the school's differs from the term's.
    QCOMPARE(read->schoolId, saved.schoolId);
    QCOMPARE(read->termId, saved.termId);
    QVERIFY(!saved.schoolId.isEmpty() && saved.schoolId != saved.termId);

    // A school's name corrected and a term's spelt otherwise are the same school and term; a
    // term of another name is the next one.
    OneRosterSettings::Settings corrected = lincolnFall();
    corrected.schoolName = QStringLiteral("Lincoln High School");
    corrected.termName = QStringLiteral("FALL 2005");
    corrected.termEnd = QDate(2006, 1, 27);
    const OneRosterSettings::Settings same = OneRosterSettings::save(corrected);
    QCOMPARE(same.schoolId, saved.schoolId);
    QCOMPARE(same.termId, saved.termId);
    corrected.termName = QStringLiteral("Spring 2006");
    const OneRosterSettings::Settings next = OneRosterSettings::save(corrected);
    QCOMPARE(next.schoolId, saved.schoolId);
    QVERIFY(next.termId != saved.termId);
    QCOMPARE(OneRosterSettings::read()->termId, next.termId);
}

// An empty detail means the file must be read and the identifier returned as written; otherwise
// reading must throw a StoreError whose detail contains the given text.
void OneRosterTest::idsRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("detail");
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    QTest::newRow("as made") << id << QString();
    QTest::newRow("not one") << QStringLiteral("Ann") << QStringLiteral("is no identifier");
    // It would go to the other system as it stands.
    QTest::newRow("something after it")
        << id + QStringLiteral("%") << QStringLiteral("is no identifier");
    QTest::newRow("in braces") << QLatin1Char('{') + id + QLatin1Char('}')
                               << QStringLiteral("is no identifier");
}

void OneRosterTest::idsRefused() {
    QFETCH(QString, id);
    QFETCH(QString, detail);
    // A header, one student record carrying the row's identifier, and a closing end record.
    const QByteArray bytes = QStringLiteral("\"Tallivox OneRoster ids\",2\r\n"
                                            "\"student\",\"Bo\",\"%1\"\r\n\"end\",1\r\n")
                                 .arg(id)
                                 .toUtf8();
    // fromBytes either returns the ids or throws StoreError; the QVERIFY2 inside the try fails the
    // row when a damaged file is accepted.
    try {
        OneRosterIds::Ids ids = OneRosterIds::Ids::fromBytes(bytes);
        QVERIFY2(detail.isEmpty(), "a damaged file was read");
        QCOMPARE(ids.idOf(OneRosterIds::Kind::Student, QStringLiteral("Bo")), id);
    } catch (const StoreError& error) {
        QVERIFY2(!detail.isEmpty() && error.detail().contains(detail), qPrintable(error.detail()));
    }
}

QTEST_GUILESS_MAIN(OneRosterTest)
#include "tst_one_roster.moc"
