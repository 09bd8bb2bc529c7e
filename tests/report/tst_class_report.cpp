/*
 * Tests the classReport flow, which asks whether to change the master total, writes print.txt in
 * the class folder as records of three quoted fields, and shows those records in the report
 * window. Each test writes the class files by hand and scripts the dialog answers on env.dialogs
 * before it runs the flow. It then compares the dialog transcript, the bytes of print.txt and the
 * window's rows. The failure cases check that problems are told in one exclamation message while
 * every record keeps its three fields, and that a failed write keeps the old report and opens no
 * window.
 */
#include "drives.h"
#include "flows.h"
#include "host_files.h"
#include "probes.h"
#include "record_files.h"
#include "report_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QListView>
#include <QtTest>

namespace {
const QString className = QStringLiteral("Math 7");

// Joins the name onto the class path by plain concatenation; no separator is added here.
QString classFile(const QString& name) {
    return Paths::classPath(className) + name;
}

// The transcript shows this question followed by the current master total, for example "20".
const QString modifyQuestion = QStringLiteral(
    "Would you like to modify master grade total scores? (This feature could be handy if you're "
    "dropping the lowest test score of a class).  Currently the total master grades equal up "
    "to: ");
const QString newTotalPrompt = QStringLiteral("Please enter new master grade total:");
// Sixty-nine underscores: the first field of the rule record that closes each student's block.
const QByteArray rule = QByteArray(69, '_');

// A class with two students: Ann Lee with two grades and two absences, Bob with an empty grade
// file and no absence file. The master points add up to 20.
void makeTwoStudentClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")),
                  "\"Test 1\",10\r\n\"Test 2\",10\r\n");
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann Lee\"\r\n\"Bob\"\r\n");
    // The grade " 8" keeps its leading space, so its row reads "Grade:   8" against "Grade:  9"
    // for the plain "9".
    env.writeFile(classFile(QStringLiteral("Ann Lee.txt")),
                  "\"Test 1\",\" 8\"\r\n\"Test 2\",\"9\"\r\n");
    // Two dated lines give Ann an absence count of 2.
    env.writeFile(classFile(QStringLiteral("Ann Leeab.txt")), "#2005-06-24#\r\n#2005-06-27#\r\n");
    // An empty grade file gives Bob a total of 0 and 0.00%, and no failure message.
    env.writeFile(classFile(QStringLiteral("Bob.txt")), "");
}

void buildReport() {
    // QVERIFY in a void helper returns only from the helper; the calling test still records the
    // failure and carries on.
    QVERIFY(Flows::run(QStringLiteral("classReport")));
}

ReportWindow* reportWindow() {
    // Returns null when the flow opened no report window; totalsRows and failedWriteKeepsOldReport
    // both depend on that.
    return WindowRegistry::instance().find<ReportWindow>(QStringLiteral("report"));
}

// The totals rows of print.txt, as the report window shows them.
QStringList totalsRows() {
    // Stays empty if no window exists, so callers that take first() need the window to be there.
    QStringList found;
    if (ReportWindow* window = reportWindow()) {
        for (const QString& row : rows(window->reportList)) {
            if (row.startsWith(QStringLiteral("Total Possible:")))
                found.append(row);
        }
    }
    return found;
}
} // namespace

class ClassReportTest : public QObject {
    Q_OBJECT
private slots:
    void writesReportAndShowsItsRows();
    void newTotalReplacesMasterPoints();
    void newTotalPromptRefusesBadEntries();
    void classWithoutStudents_data();
    void classWithoutStudents();
    void failuresAreToldAndMarked_data();
    void failuresAreToldAndMarked();
    void masterPointsThatDoNotAddUp();
    void nameWithPathSeparatorIsNotRead();
    void failedWriteKeepsOldReport();
};

void ClassReportTest::writesReportAndShowsItsRows() {
    TestEnv env;
    makeTwoStudentClass(env);
    // Declining the question keeps the master total of 20.
    env.dialogs.answerNo();
    buildReport();

    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{question(modifyQuestion + QStringLiteral("20"))});
    // A record of three single-space fields, used as the spacer between parts of each block.
    const QByteArray blankRecord = "\" \",\" \",\" \"\r\n";
    // Each block is the grade rows, a blank, the totals, a blank, the absences, the rule and a
    // blank; Bob has no grade rows, so his block starts with the blank. Ann scores 8+9=17 of 20,
    // which is 85.00%.
    const QByteArray expected = "\"Ann Lee  \",\"Test 1  \",\"Grade:   8\"\r\n"
                                "\"Ann Lee  \",\"Test 2  \",\"Grade:  9\"\r\n" +
                                blankRecord +
                                "\"Total Possible: 20  \",\"Total Student Grade: 17\",\"  "
                                "85.00%\"\r\n" +
                                blankRecord + "\"Absences:\",\" \",2\r\n\"" + rule +
                                "\",\" \",\" \"\r\n" + blankRecord + blankRecord +
                                "\"Total Possible: 20  \",\"Total Student Grade: 0\",\"  "
                                "0.00%\"\r\n" +
                                blankRecord + "\"Absences:\",\" \",0\r\n\"" + rule +
                                "\",\" \",\" \"\r\n" + blankRecord;
    QCOMPARE(env.readFile(classFile(QStringLiteral("print.txt"))), expected);
    // Counting absences never makes an absence file.
    QVERIFY(!env.fileExists(classFile(QStringLiteral("Bobab.txt"))));

    ReportWindow* window = reportWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QString five = QStringLiteral("     ");
    // The window joins the three fields with single spaces, so a blank record shows as five spaces
    // and the rule record as the rule plus four.
    const QString ruleRow = QString(69, QLatin1Char('_')) + QStringLiteral("    ");
    const QStringList expectedRows = {
        QStringLiteral("Ann Lee   Test 1   Grade:   8"),
        QStringLiteral("Ann Lee   Test 2   Grade:  9"),
        five,
        QStringLiteral("Total Possible: 20   Total Student Grade: 17   85.00%"),
        five,
        QStringLiteral("Absences:   2"),
        ruleRow,
        five,
        five,
        QStringLiteral("Total Possible: 20   Total Student Grade: 0   0.00%"),
        five,
        QStringLiteral("Absences:   0"),
        ruleRow,
        five,
    };
    QCOMPARE(rows(window->reportList), expectedRows);
}

void ClassReportTest::newTotalReplacesMasterPoints() {
    TestEnv env;
    makeTwoStudentClass(env);
    // The master points add up to 100, which the question shows; the typed 50 then replaces that
    // total for this report only.
    const QByteArray master = "\"Test 1\",60\r\n\"Test 2\",40\r\n";
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), master);
    env.writeFile(classFile(QStringLiteral("Bob.txt")), "\"Test 1\",\"55\"\r\n");
    env.dialogs.answerYes();
    env.dialogs.type(QStringLiteral("50"));
    buildReport();

    const QList<DialogRecord> expected = {question(modifyQuestion + QStringLiteral("100")),
                                          prompt(newTotalPrompt)};
    QCOMPARE(env.dialogs.transcript(), expected);
    // The percentages are not capped: Ann's 17 of 50 is 34.00%, and Bob's 55 of 50 is 110.00%.
    QCOMPARE(totalsRows(),
             (QStringList{QStringLiteral("Total Possible: 50   Total Student Grade: 17   34.00%"),
                          QStringLiteral("Total Possible: 50   Total Student Grade: 55   "
                                         "110.00%")}));
    // The new total leaves the master grades file untouched.
    QCOMPARE(env.readFile(classFile(QStringLiteral("mastergrades2.txt"))), master);
}

void ClassReportTest::newTotalPromptRefusesBadEntries() {
    TestEnv env;
    makeTwoStudentClass(env);
    env.dialogs.answerYes();
    // The first four entries fall outside 1 to 32767 or are not numbers; the empty fifth entry
    // acts as Cancel.
    for (const char* typed : {"abc", "0", "40000", "-5", ""})
        env.dialogs.type(QString::fromLatin1(typed));
    buildReport();

    const QList<DialogRecord> transcript = env.dialogs.transcript();
    // The question, then four refused entries (prompt and message each), then Cancel.
    QCOMPARE(transcript.size(), 1 + 4 * 2 + 1);
    // The prompts sit at indices 1, 3, 5 and 7, each followed by its refusal message at 2, 4, 6
    // and 8; the last prompt is at index 9.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(transcript.at(1 + 2 * i), prompt(newTotalPrompt));
        QCOMPARE(transcript.at(2 + 2 * i).icon, MsgIcon::Exclamation);
        QVERIFY(transcript.at(2 + 2 * i).text.contains(QStringLiteral("from 1 to 32767")));
    }
    QCOMPARE(transcript.last(), prompt(newTotalPrompt));
    // Cancel keeps the total of the master grades.
    QCOMPARE(totalsRows().first(),
             QStringLiteral("Total Possible: 20   Total Student Grade: 17   85.00%"));
}

void ClassReportTest::classWithoutStudents_data() {
    QTest::addColumn<bool>("studentsFileThere");
    QTest::addColumn<bool>("masterFileThere");
    QTest::newRow("empty students.txt") << true << true;
    QTest::newRow("no students.txt") << false << true;
    QTest::newRow("no files at all") << false << false;
}

void ClassReportTest::classWithoutStudents() {
    QFETCH(bool, studentsFileThere);
    QFETCH(bool, masterFileThere);
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    if (studentsFileThere)
        env.writeFile(classFile(QStringLiteral("students.txt")), "");
    if (masterFileThere)
        env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), "\"Quiz\",5\r\n");
    // An old report is written first, to show that the flow empties print.txt rather than just
    // leaving it as it was.
    env.writeFile(classFile(QStringLiteral("print.txt")), "\"old\",\"old\",\"old\"\r\n");
    env.dialogs.answerNo();
    buildReport();

    QCOMPARE(env.dialogs.transcript(),
             QList<DialogRecord>{question(
                 modifyQuestion + (masterFileThere ? QStringLiteral("5") : QStringLiteral("0")))});
    QCOMPARE(env.readFile(classFile(QStringLiteral("print.txt"))), QByteArray());
    QVERIFY(reportWindow());
    QCOMPARE(rows(reportWindow()->reportList).size(), 0);
    // Reading the class writes nothing but the report.
    QCOMPARE(env.fileExists(classFile(QStringLiteral("students.txt"))), studentsFileThere);
    QCOMPARE(env.fileExists(classFile(QStringLiteral("mastergrades2.txt"))), masterFileThere);
}

void ClassReportTest::failuresAreToldAndMarked_data() {
    QTest::addColumn<QByteArray>("master");
    // Each row of data adds one failure to Ann while Bob keeps an empty grade file.
    QTest::addColumn<QByteArray>("grades"); // Ann Lee's grade file; "-" for none
    QTest::addColumn<QString>("totalsRow"); // Ann Lee's
    QTest::addColumn<QStringList>("told");  // what the one message must say; empty: no message

    const QByteArray master = "\"Test 1\",10\r\n\"Test 2\",10\r\n";
    QTest::newRow("grade not a number")
        << master << QByteArray("\"Test 1\",\"abc\"\r\n\"Test 2\",\"\"\r\n")
        << QStringLiteral("Total Possible: 20   Total Student Grade: n/a   n/a")
        << QStringList{QStringLiteral("- Ann Lee: the grade \"abc\" for \"Test 1\" is not a "
                                      "number; the grade for \"Test 2\" is empty.")};
    // 30000 + 2767.5 = 32767.5, so fractional grades are summed before the total is checked
    // against 32767.
    QTest::newRow("total over 16 bits")
        << master << QByteArray("\"Test 1\",\"30000\"\r\n\"Test 2\",\"2767.5\"\r\n")
        << QStringLiteral("Total Possible: 20   Total Student Grade: n/a   n/a")
        << QStringList{QStringLiteral("- Ann Lee: the grades add up to more than 32767.")};
    // -30000 + -3000 = -33000, which is below -32768.
    QTest::newRow("total under 16 bits")
        << master << QByteArray("\"Test 1\",\"-30000\"\r\n\"Test 2\",\"-3000\"\r\n")
        << QStringLiteral("Total Possible: 20   Total Student Grade: n/a   n/a")
        << QStringList{QStringLiteral("- Ann Lee: the grades add up to less than -32768.")};
    // The student's total is still shown; only the percentage becomes n/a.
    QTest::newRow("total possible 0")
        << QByteArray("\"Bonus\",0\r\n") << QByteArray("\"Bonus\",\"3\"\r\n")
        << QStringLiteral("Total Possible: 0   Total Student Grade: 3   n/a")
        << QStringList{QStringLiteral("- The total possible is 0, so no percentage can be made.")};
    // With no master file the total possible is 0, yet Ann's grade of 7 is still added up.
    QTest::newRow("no master file")
        << QByteArray("-") << QByteArray("\"Test 1\",\"7\"\r\n")
        << QStringLiteral("Total Possible: 0   Total Student Grade: 7   n/a")
        << QStringList{QStringLiteral("- The total possible is 0, so no percentage can be made.")};
    // A missing grade file is not a failure and counts as 0 points.
    QTest::newRow("no grade file")
        << master << QByteArray("-")
        << QStringLiteral("Total Possible: 20   Total Student Grade: 0   0.00%") << QStringList{};
    // The second record has no grade field; the 10 already read still counts, giving 50.00%, and a
    // message is raised as well.
    QTest::newRow("grade file cut short")
        << master << QByteArray("\"Test 1\",\"10\"\r\n\"Test 2\"")
        << QStringLiteral("Total Possible: 20   Total Student Grade: 10   50.00%")
        << QStringList{QStringLiteral("- Ann Lee: the grade for \"Test 2\" is missing at the end "
                                      "of the grade file.")};
}

void ClassReportTest::failuresAreToldAndMarked() {
    QFETCH(QByteArray, master);
    QFETCH(QByteArray, grades);
    QFETCH(QString, totalsRow);
    QFETCH(QStringList, told);
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann Lee\"\r\n\"Bob\"\r\n");
    if (master != "-")
        env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), master);
    if (grades != "-")
        env.writeFile(classFile(QStringLiteral("Ann Lee.txt")), grades);
    env.writeFile(classFile(QStringLiteral("Bob.txt")), "");
    env.dialogs.answerNo();
    buildReport();

    const QList<DialogRecord> transcript = env.dialogs.transcript();
    // The transcript holds the modify question and, only when something failed, one message after
    // it.
    QCOMPARE(transcript.size(), told.isEmpty() ? 1 : 2);
    if (!told.isEmpty()) {
        const DialogRecord& message = transcript.last();
        QCOMPARE(message.icon, MsgIcon::Exclamation);
        QCOMPARE(message.title, QStringLiteral("Tallivox"));
        // Every expected item must appear in that single message, not spread over several
        // messages.
        for (const QString& item : told)
            QVERIFY2(message.text.contains(item), qPrintable(message.text));
        // Bob's empty grade file is not a failure.
        QVERIFY(!message.text.contains(QStringLiteral("Bob:")));
    }
    QVERIFY(reportWindow());
    QCOMPARE(totalsRows().first(), totalsRow);
    // The records are still whole: three values each, the absence count a number.
    QVERIFY(
        env.readFile(classFile(QStringLiteral("print.txt"))).contains("\"Absences:\",\" \",0\r\n"));
}

void ClassReportTest::masterPointsThatDoNotAddUp() {
    TestEnv env;
    makeTwoStudentClass(env);
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")),
                  "\"Test 1\",10\r\n\"Test 2\",abc\r\n");
    // Declining the question still leaves the total shown as n/a.
    env.dialogs.answerNo();
    buildReport();

    const QList<DialogRecord> transcript = env.dialogs.transcript();
    // The points message comes before the question, so the master file is read before the total is
    // offered.
    QCOMPARE(transcript.size(), 2);
    QCOMPARE(transcript.at(0).icon, MsgIcon::Exclamation);
    QVERIFY(transcript.at(0).text.contains(
        QStringLiteral("the points \"abc\" for \"Test 2\" are not a number")));
    QCOMPARE(transcript.at(1), question(modifyQuestion + QStringLiteral("n/a")));
    // Ann's grades still sum to 17, but with no total possible there is no percentage.
    QCOMPARE(totalsRows().first(),
             QStringLiteral("Total Possible: n/a   Total Student Grade: 17   n/a"));
}

void ClassReportTest::nameWithPathSeparatorIsNotRead() {
    TestEnv env;
    makeTwoStudentClass(env);
    // The student's name climbs out of the class folder with "..\".
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"..\\Ann Lee\"\r\n");
    // The files the name would reach outside the class folder.
    env.writeFile(Paths::dataRoot() + QStringLiteral("Ann Lee.txt"), "\"Test 1\",\"10\"\r\n");
    env.writeFile(Paths::dataRoot() + QStringLiteral("Ann Leeab.txt"), "#2005-06-24#\r\n");
    // Grades and absences are planted in the data root so the test can show they are never read.
    env.dialogs.answerNo();
    buildReport();

    const QList<DialogRecord> transcript = env.dialogs.transcript();
    QCOMPARE(transcript.size(), 2);
    QVERIFY(transcript.last().text.contains(QStringLiteral("- ..\\Ann Lee: the name holds")));
    const QByteArray report = env.readFile(classFile(QStringLiteral("print.txt")));
    // No grade row is written, and both the total and the absences come out as n/a.
    QVERIFY(!report.contains("\"Grade:  "));
    QVERIFY(report.contains("\"Total Possible: 20  \",\"Total Student Grade: n/a\",\"  n/a\""));
    QVERIFY(report.contains("\"Absences:\",\" \",\"n/a\"\r\n"));
}

void ClassReportTest::failedWriteKeepsOldReport() {
    TestEnv env;
    makeTwoStudentClass(env);
    const QByteArray old = "\"old\",\"report\",\"row\"\r\n";
    env.writeFile(classFile(QStringLiteral("print.txt")), old);
    env.dialogs.answerNo();
    // A write fault is set only around buildReport, so the report cannot be saved.
    HostFiles::Faults::failAt(1, HostFiles::Operation::Write);
    buildReport();
    HostFiles::Faults::failAt(0);

    // The old report survives byte for byte, a critical message follows the question, and no
    // window opens.
    QCOMPARE(env.readFile(classFile(QStringLiteral("print.txt"))), old);
    QCOMPARE(env.dialogs.transcript().size(), 2);
    QCOMPARE(env.dialogs.transcript().last().icon, MsgIcon::Critical);
    QVERIFY(!reportWindow());
}

QTEST_MAIN(ClassReportTest)
#include "tst_class_report.moc"
