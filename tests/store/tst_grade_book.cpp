/*
 * Tests GradeBook's reading of student and master grade files, its checks on a new grade or new
 * points possible, its storing of a grade change, its file-name verdicts for a student name, and
 * StudentSheet's sorting of a student's records into master columns. Most tests build a class
 * folder with StoreEnv, write the raw bytes of one file, call one GradeBook entry, then compare
 * the totals, failure numbers and problem texts it returns. Each data-driven test pairs a _data
 * method that adds the columns and rows with a method of the same name that fetches them through
 * QFETCH. Student totals are 16-bit, and master totals come in 16- and 32-bit widths, so several
 * rows sit just past 32767 to show where each width fails.
 */
#include "drives.h"
#include "grade_book.h"
#include "student_sheet.h"
#include "store_env.h"

#include <QtTest>

// The one reading of grade files that every window's totals and percentages come from: what a
// window that stops at the first failure shows, what the report tells, and the check of a new
// grade.
class GradeBookTest : public QObject {
    Q_OBJECT
private slots:
    void studentGrades_data();
    void studentGrades();
    void masterTotalsInBothWidths_data();
    void masterTotalsInBothWidths();
    void newGradeChecks_data();
    void newGradeChecks();
    void totalsOfFiles();
    void masterTotalFailuresByWidth();
    void storeGrade_data();
    void storeGrade();
    void storeGradeKeepsUnreadableFile();
    void studentFilesVerdicts_data();
    void studentFilesVerdicts();
    void cellsOfStudent_data();
    void cellsOfStudent();
};

namespace {
// The trailing backslash lets classPath plus a file name form a path inside the class folder, and
// the Paths helpers take this string as the folder.
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
const QString gradeFile = classPath + QStringLiteral("Ann.txt");
} // namespace

void GradeBookTest::studentGrades_data() {
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("total"); // -99999 for none
    QTest::addColumn<int>("rowsBeforeStop");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("problems");
    // This sentinel must match the -99999 that studentGrades tests at its total check.
    const int none = -99999;
    QTest::newRow("no file") << QByteArray("-") << 0 << 0 << 0 << 0 << QStringList{};
    // Both grades end in .5, and with halves going to even the expected total is 170.
    QTest::newRow("halves to even") << QByteArray("\"A\",\"85.5\"\r\n\"B\",\"84.5\"\r\n") << 2
                                    << 170 << 2 << 0 << QStringList{};
    // A bare unquoted 85 and a quoted " 5 " with spaces both read as numbers, giving 85 + 5 = 90.
    QTest::newRow("bare number") << QByteArray("\"A\",85\r\n\"B\",\" 5 \"\r\n") << 2 << 90 << 2 << 0
                                 << QStringList{};
    // All three rows are kept and reading goes on after B, so C's empty grade is a second problem.
    // rowsBeforeStop counts A and B, up to and including the failing row, and the total is none.
    QTest::newRow("not a number stops after its row")
        << QByteArray("\"A\",\"5\"\r\n\"B\",\"abc\"\r\n\"C\",\"\"\r\n") << 3 << none << 2
        << int(TypeMismatch)
        << QStringList{QStringLiteral("the grade \"abc\" for \"B\" is not a number"),
                       QStringLiteral("the grade for \"C\" is empty")};
    // 32767 + 1 passes the 16-bit top at row B, so the stop comes after two rows with Overflow.
    // C's non-number is still collected as a later problem.
    QTest::newRow("overflow, then not a number")
        << QByteArray("\"A\",\"32767\"\r\n\"B\",\"1\"\r\n\"C\",\"x\"\r\n") << 3 << none << 2
        << int(Overflow)
        << QStringList{QStringLiteral("the grades add up to more than 32767"),
                       QStringLiteral("the grade \"x\" for \"C\" is not a number")};
    // B has no grade field, so it is not kept as a record. The total stays at A's 5, and running
    // out of input gives InputPastEnd.
    QTest::newRow("missing last grade")
        << QByteArray("\"A\",\"5\"\r\n\"B\"\r\n") << 1 << 5 << 1 << int(InputPastEnd)
        << QStringList{QStringLiteral("the grade for \"B\" is missing at the end of the "
                                      "grade file")};
}

void GradeBookTest::studentGrades() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(int, total);
    QFETCH(int, rowsBeforeStop);
    QFETCH(int, failure);
    QFETCH(QStringList, problems);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    if (bytes != "-")
        env.writeFile(gradeFile, bytes);

    const GradeBook::StudentGrades grades = GradeBook::readStudentGrades(gradeFile);
    QCOMPARE(grades.records.size(), records);
    // A total is expected exactly when the row gives a value other than the sentinel.
    QCOMPARE(grades.total.has_value(), total != -99999);
    if (grades.total)
        QCOMPARE(int(*grades.total), total);
    QCOMPARE(int(grades.rowsBeforeStop), rowsBeforeStop);
    // A read with no failure counts as 0, which is the failure column of the clean rows.
    QCOMPARE(grades.firstFailure ? grades.firstFailure->number() : 0, failure);
    QCOMPARE(grades.problems, problems);
    // Totalling the kept records again must agree with the read's own total, including having no
    // value when the read stopped on a failure.
    QVERIFY(GradeBook::totalOf(grades.records) == grades.total);
}

void GradeBookTest::masterTotalsInBothWidths_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("total16"); // -99999 for none
    QTest::addColumn<int>("total32");
    QTest::addColumn<QString>("problem");
    QTest::newRow("plain") << QByteArray("\"A\",10\r\n\"B\",10\r\n") << 20 << 20 << QString();
    // 30000 + 3000 = 33000 fits the 32-bit total but not the 16-bit one, so only the 16-bit total
    // is missing and the problem names 32767.
    QTest::newRow("past 16 bits") << QByteArray("\"A\",30000\r\n\"B\",3000\r\n") << -99999 << 33000
                                  << QStringLiteral("the points possible add up to more than "
                                                    "32767");
    // A non-number in the points leaves both widths without a total.
    QTest::newRow("points not a number")
        << QByteArray("\"A\",10\r\n\"B\",\"ten\"\r\n") << -99999 << -99999
        << QStringLiteral("the points \"ten\" for \"B\" are not a number");
    // A last master grade with no points field also leaves both widths empty, with its own problem
    // text.
    QTest::newRow("no points at the end")
        << QByteArray("\"A\",10\r\n\"B\"\r\n") << -99999 << -99999
        << QStringLiteral("the master grade \"B\" has no points possible");
}

void GradeBookTest::masterTotalsInBothWidths() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, total16);
    QFETCH(int, total32);
    QFETCH(QString, problem);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // masterGradesFile names the master file inside the class folder, and readMasterGrades takes
    // the folder rather than the file.
    env.writeFile(Paths::masterGradesFile(classPath), bytes);
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    // A missing total is mapped to the sentinel so one comparison covers both cases.
    QCOMPARE(master.total ? int(*master.total) : -99999, total16);
    QCOMPARE(master.total32 ? int(*master.total32) : -99999, total32);
    QCOMPARE(master.problem, problem);
}

void GradeBookTest::newGradeChecks_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("accepted");
    // 32760 leaves room for 7 more (32767) but not for 8.
    const QByteArray nearTop = "\"A\",\"32760\"\r\n";
    // The leading space is accepted, and 32760 + 7 lands exactly on 32767.
    QTest::newRow("number") << nearTop << QStringLiteral(" 7") << true;
    QTest::newRow("letters") << nearTop << QStringLiteral("A+") << false;
    // A double quote in the grade is refused even when no grade is stored yet.
    QTest::newRow("double quote") << QByteArray() << QStringLiteral("9\"") << false;
    // 32760 + 8 = 32768 is one past the 16-bit top.
    QTest::newRow("past the top") << nearTop << QStringLiteral("8") << false;
    // Stored grades that cannot be added up are told when they are shown.
    QTest::newRow("already broken")
        << QByteArray("\"A\",\"x\"\r\n") << QStringLiteral("99999") << true;
}

void GradeBookTest::newGradeChecks() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, grade);
    QFETCH(bool, accepted);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(gradeFile, stored);
    // The check gets the grade text, the read before the change and the record list with the new
    // grade B appended. An empty problem means the grade is accepted.
    const GradeBook::StudentGrades before = GradeBook::readStudentGrades(gradeFile);
    QList<GradeBook::GradeRecord> after = before.records;
    after.append(GradeBook::makeRecord(QStringLiteral("B"), grade));
    QCOMPARE(GradeBook::problemWithNewGrade(grade, before, after).isEmpty(), accepted);
}

// The totals of a grade file and a master file, in both widths, as the windows count them.
void GradeBookTest::totalsOfFiles() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // The quoted " 90.5" with a leading space still reads, and 85.5 + 90.5 totals 176 in 16 bits.
    env.writeFile(gradeFile, "\"Quiz 1\",\"85.5\"\r\n\"Quiz 2\",\" 90.5\"\r\n");
    QCOMPARE(GradeBook::readStudentGrades(gradeFile).total, std::optional<qint16>(176));
    const QString master = Paths::masterGradesFile(classPath);
    env.writeFile(master, "\"Quiz 1\",100\r\n\"Quiz 2\",50\r\n");
    // The Report width totals the master points, 100 + 50 = 150.
    QCOMPARE(GradeBook::readMasterGrades(classPath).totalOrThrow(GradeBook::TotalWidth::Report),
             150);
    // An empty master file gives a total of 0 rather than a failure.
    env.writeFile(master, QByteArray());
    QCOMPARE(GradeBook::readMasterGrades(classPath).totalOrThrow(GradeBook::TotalWidth::Report), 0);
    // 20000 + 20000 = 40000 is past 32767, so the 16-bit student total fails with Overflow.
    env.writeFile(gradeFile, "\"Quiz 1\",\"20000\"\r\n\"Quiz 2\",\"20000\"\r\n");
    QCOMPARE(GradeBook::readStudentGrades(gradeFile).firstFailure->number(), int(Overflow));
    env.writeFile(master, "\"Quiz 1\",20000\r\n\"Quiz 2\",20000\r\n");
    // The same 40000 in the master file comes back whole in the Sheet width.
    QCOMPARE(GradeBook::readMasterGrades(classPath).totalOrThrow(GradeBook::TotalWidth::Sheet),
             40000);
    // An empty quoted grade counts as TypeMismatch, the same failure as a non-number.
    env.writeFile(gradeFile, "\"Quiz 1\",\"\"\r\n");
    QCOMPARE(GradeBook::readStudentGrades(gradeFile).firstFailure->number(), int(TypeMismatch));
}

// What a window that counts the points possible in one width meets: the failure of that width,
// the read's failure first, and the Add Grade button's refusal before it stores anything.
void GradeBookTest::masterTotalFailuresByWidth() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString master = Paths::masterGradesFile(classPath);
    // The lambda returns the StoreError number that totalOrThrow throws for the given width, or 0
    // when it returns normally.
    const auto failureIn = [](RunningTotal::Width width) {
        try {
            GradeBook::readMasterGrades(classPath).totalOrThrow(width);
        } catch (const StoreError& error) {
            return error.number();
        }
        return 0;
    };
    // 40000 + 10 = 40010: the Add Grade button's width overflows and the student window's width
    // does not.
    env.writeFile(master, "\"Test\",40000\r\n\"Quiz\",10\r\n");
    QCOMPARE(failureIn(GradeBook::TotalWidth::AddGradeButton), int(Overflow));
    QCOMPARE(failureIn(GradeBook::TotalWidth::StudentWindow), 0);
    GradeBook::MasterGrades grades = GradeBook::readMasterGrades(classPath);
    // The Sheet width holds the whole 40010.
    QCOMPARE(grades.totalIn(GradeBook::TotalWidth::Sheet), std::optional<qint32>(40010));
    // problemWithMasterTotal follows the same widths: it gives a text for the button and none for
    // the student window.
    QVERIFY(!GradeBook::problemWithMasterTotal(grades, GradeBook::TotalWidth::AddGradeButton)
                 .isEmpty());
    QVERIFY(
        GradeBook::problemWithMasterTotal(grades, GradeBook::TotalWidth::StudentWindow).isEmpty());

    // A non-number in the points fails the Report and Sheet widths with TypeMismatch, yet the
    // button's check stays empty, as the next comment explains.
    env.writeFile(master, "\"Test\",10\r\n\"Quiz\",\"ten\"\r\n");
    QCOMPARE(failureIn(GradeBook::TotalWidth::Report), int(TypeMismatch));
    QCOMPARE(failureIn(GradeBook::TotalWidth::Sheet), int(TypeMismatch));
    // Told where the window loads, not as a refusal of the grade.
    grades = GradeBook::readMasterGrades(classPath);
    QVERIFY(
        GradeBook::problemWithMasterTotal(grades, GradeBook::TotalWidth::AddGradeButton).isEmpty());

    // Points missing at the end fail with InputPastEnd. The read still keeps Test as its one grade
    // and records the failure in readFailure.
    env.writeFile(master, "\"Test\",10\r\n\"Quiz\"\r\n");
    QCOMPARE(failureIn(GradeBook::TotalWidth::Sheet), int(InputPastEnd));
    grades = GradeBook::readMasterGrades(classPath);
    QCOMPARE(grades.grades.size(), 1);
    QVERIFY(grades.readFailure);

    // With 32000 stored, 800 more makes 32800 and is refused, while 700 more makes 32700 and is
    // allowed.
    env.writeFile(master, "\"Test\",32000\r\n");
    QVERIFY(!GradeBook::problemWithNewPoints(classPath, QStringLiteral("800")).isEmpty());
    QVERIFY(GradeBook::problemWithNewPoints(classPath, QStringLiteral("700")).isEmpty());
    // Points that are no number are told by the window's own check.
    QVERIFY(GradeBook::problemWithNewPoints(classPath, QStringLiteral("x")).isEmpty());
}

void GradeBookTest::storeGrade_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");
    // The change kind is kept as an int in the table and cast back when storeGrade is called.
    const int append = int(GradeBook::GradeChange::Append);
    const int replace = int(GradeBook::GradeChange::Replace);
    const int remove = int(GradeBook::GradeChange::Remove);
    // Quiz appears twice here, so replace and remove have more than one record to act on.
    const QByteArray two = "\"Quiz\",\"5\"\r\n\"Test\",\"8\"\r\n\"Quiz\",\"6\"\r\n";
    const QString quiz = QStringLiteral("Quiz");
    // Append writes the grade text exactly as given, leading space included.
    QTest::newRow("append") << two << append << quiz << QStringLiteral(" 7") << false << true
                            << two + "\"Quiz\",\" 7\"\r\n";
    // Appending when there is no file creates the file with that one record.
    QTest::newRow("append, no file") << QByteArray("-") << append << quiz << QStringLiteral("7")
                                     << false << true << QByteArray("\"Quiz\",\"7\"\r\n");
    // A refused grade leaves the file as it was, with nothing written.
    QTest::newRow("append, not a number")
        << two << append << quiz << QStringLiteral("A+") << true << false << two;
    // 32760 + 8 is past the 16-bit top, so the append is refused.
    QTest::newRow("append, total past 16 bits")
        << QByteArray("\"Test\",\"32760\"\r\n") << append << quiz << QStringLiteral("8") << true
        << false << QByteArray("\"Test\",\"32760\"\r\n");
    // Both Quiz records go and a single Quiz 9 takes the place of the first one, ahead of Test.
    QTest::newRow("replace, in place of every record of it")
        << two << replace << quiz << QStringLiteral("9") << false << true
        << QByteArray("\"Quiz\",\"9\"\r\n\"Test\",\"8\"\r\n");
    // Replacing a description that is not stored appends it at the end.
    QTest::newRow("replace, new description")
        << two << replace << QStringLiteral("Final") << QStringLiteral("9") << false << true
        << two + "\"Final\",\"9\"\r\n";
    // After both Quiz grades are replaced, 32760 + Test's 8 = 32768, so the change is refused.
    QTest::newRow("replace, total past 16 bits")
        << two << replace << quiz << QStringLiteral("32760") << true << false << two;
    // A grade of only spaces removes every record of the description.
    QTest::newRow("replace with nothing removes")
        << two << replace << quiz << QStringLiteral(" ") << false << true
        << QByteArray("\"Test\",\"8\"\r\n");
    // Replacing with nothing where no such record exists is neither refused nor written.
    QTest::newRow("replace with nothing, none there")
        << two << replace << QStringLiteral("Final") << QString() << false << false << two;
    QTest::newRow("remove") << two << remove << quiz << QString() << false << true
                            << QByteArray("\"Test\",\"8\"\r\n");
    // Lower-case "quiz" finds no record of "Quiz", so the file is not written.
    QTest::newRow("remove, not found")
        << two << remove << QStringLiteral("quiz") << QString() << false << false << two;
}

void GradeBookTest::storeGrade() {
    QFETCH(QByteArray, before);
    QFETCH(int, change);
    QFETCH(QString, description);
    QFETCH(QString, grade);
    QFETCH(bool, refused);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // "-" in the table means the grade file does not exist beforehand.
    if (before != "-")
        env.writeFile(gradeFile, before);
    const GradeBook::StoredGrade stored = GradeBook::storeGrade(
        gradeFile, description, grade, static_cast<GradeBook::GradeChange>(change));
    QCOMPARE(!stored.problem.isEmpty(), refused);
    QCOMPARE(stored.written, written);
    QCOMPARE(env.readFile(gradeFile), after);
    // A grade added or put in place hands on the bytes it checked and wrote, which an undo
    // journal keeps instead of reading the file again.
    if (change != int(GradeBook::GradeChange::Remove)) {
        // before holds no bytes when the file did not exist, and after holds bytes only when
        // something was written.
        QCOMPARE(stored.before, before == "-" ? std::nullopt : std::optional(before));
        QCOMPARE(stored.after, written ? std::optional(after) : std::nullopt);
    }
}

// A file read only in part is never written back without the rest.
void GradeBookTest::storeGradeKeepsUnreadableFile() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // Test has no grade, so reading this file stops with InputPastEnd.
    const QByteArray cut = "\"Quiz\",\"5\"\r\n\"Test\"\r\n";
    env.writeFile(gradeFile, cut);
    int failure = 0;
    // Here storeGrade throws rather than returning a problem, because the stored file itself
    // cannot be fully read.
    try {
        GradeBook::storeGrade(gradeFile, QStringLiteral("Quiz"), QStringLiteral("6"),
                              GradeBook::GradeChange::Replace);
    } catch (const StoreError& error) {
        failure = error.number();
    }
    QCOMPARE(failure, int(InputPastEnd));
    // The bytes on disk are exactly the ones written before the call.
    QCOMPARE(env.readFile(gradeFile), cut);
}

void GradeBookTest::studentFilesVerdicts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("other");
    using Verdict = GradeBook::StudentFiles::Verdict;
    QTest::newRow("plain") << QStringLiteral("Ann Lee") << int(Verdict::Open) << QString();
    // A name of 300 characters is too long to make a file of.
    QTest::newRow("too long") << QString(300, QLatin1Char('a')) << int(Verdict::TooLong)
                              << QString();
    // A path separator cannot be part of a file name.
    QTest::newRow("path separator")
        << QStringLiteral("a/b") << int(Verdict::NotAFileName) << QString();
    // "Print" is refused as a student name because it is the name of a class file.
    QTest::newRow("a class file") << QStringLiteral("Print") << int(Verdict::NotAFileName)
                                  << QString();
    // TOMab and Tom are both on the roster, and each verdict names the other student whose file
    // would clash.
    QTest::newRow("absence file of another")
        << QStringLiteral("TOMab") << int(Verdict::SharedWithAnother) << QStringLiteral("Tom");
    QTest::newRow("grade file of another")
        << QStringLiteral("Tom") << int(Verdict::SharedWithAnother) << QStringLiteral("TOMab");
}

void GradeBookTest::studentFilesVerdicts() {
    QFETCH(QString, name);
    QFETCH(int, verdict);
    QFETCH(QString, other);
    // The name under test is put on the roster too. In the plain row Ann Lee is then there twice
    // and the verdict is still Open.
    const Names::FileSharing roster(
        {QStringLiteral("Tom"), QStringLiteral("TOMab"), QStringLiteral("Ann Lee"), name});
    const GradeBook::StudentFiles files = GradeBook::studentFiles(name, roster);
    QCOMPARE(int(files.verdict), verdict);
    QCOMPARE(files.otherStudent, other);
    // The problem text is empty exactly when the files can be opened.
    QCOMPARE(files.problem.isEmpty(), files.open());
}

// A student's records ("description=grade", joined by "|") laid against the master descriptions
// A, B and C, whatever their order: each cell as "records:value:shown" ("-" for no value), the
// last one the grades of no master description. Several records add up as the totals do, halves
// to even after each addition.
void GradeBookTest::cellsOfStudent_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("cells");
    QTest::newRow("master order") << QStringLiteral("A=1|B=2|C=3")
                                  << QStringLiteral("1:1:|1:2:|1:3:|0:-:");
    QTest::newRow("other order") << QStringLiteral("C=3|A=1|B=2")
                                 << QStringLiteral("1:1:|1:2:|1:3:|0:-:");
    QTest::newRow("gaps and no master")
        << QStringLiteral("B=2|Quiz=4|A=1") << QStringLiteral("1:1:|1:2:|0:-:|1:4:");
    // A's grades add up as 1 + 2.5 = 3.5, which rounds to 4, then 4 + 3 = 7. Rounding only at the
    // end would give 6.5 and so 6.
    QTest::newRow("several of one")
        << QStringLiteral("A=1|A=2.5|B=2|A=3") << QStringLiteral("3:7:7|1:2:|0:-:|0:-:");
    // B's " x " is no number, so the cell has no value and shows the trimmed texts joined as "2 +
    // x". Cells of one record show nothing.
    QTest::newRow("several, one no number")
        << QStringLiteral("B=2|B= x |C=3") << QStringLiteral("0:-:|2:-:2 + x|1:3:|0:-:");
}

void GradeBookTest::cellsOfStudent() {
    QFETCH(QString, records);
    QFETCH(QString, cells);
    const QChar eq = QLatin1Char('=');
    // The master grades are built in memory as A, B and C of 10 points each, and no file is read.
    GradeBook::MasterGrades master;
    for (const char* description : {"A", "B", "C"})
        master.grades.append({QString::fromLatin1(description), Value::number(10)});
    GradeBook::StudentGrades grades;
    // Each record is split at its first '=': the description is the text before it and the grade
    // is everything after it.
    const QStringList given = records.split(QLatin1Char('|'));
    for (const QString& record : given)
        grades.records.append(
            GradeBook::makeRecord(record.section(eq, 0, 0), record.section(eq, 1)));
    // Columns follows the master order and adds one last cell for records matching no master
    // description.
    const StudentSheet::Columns columns(master);
    QStringList made;
    for (const StudentSheet::Cell& cell : columns.cellsOf(grades)) {
        made.append(
            QStringLiteral("%1:%2:%3")
                .arg(cell.records)
                .arg(cell.value ? QString::number(*cell.value) : QStringLiteral("-"), cell.shown));
        // A cell of one record shows that record as it is stored.
        if (cell.records == 1)
            QCOMPARE(StudentSheet::shownText(grades, cell),
                     given[cell.firstRecord].section(eq, 1).trimmed());
    }
    QCOMPARE(made.join(QLatin1Char('|')), cells);
}

QTEST_MAIN(GradeBookTest)
#include "tst_grade_book.moc"
