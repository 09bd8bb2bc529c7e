/*
 * Checks how student names are read from a file and added to a roster. The table-driven tests call
 * StudentImport directly. decode turns raw bytes into text, needsJoin says whether the file has
 * separate last and first name columns, names draws the list under a chosen join, and fromBytes
 * reads an .xlsx workbook's first sheet. The other tests go through
 * RosterWindow::importStudentsFrom with a written host file. They compare the roster file byte for
 * byte, the list shown and the recorded dialogs: refusals, the Yes/No join question, and failures
 * that must leave the roster untouched.
 */
#include "drives.h"
#include "probes.h"
#include "roster_window.h"
#include "student_import.h"
#include "test_env.h"

#include <QBuffer>
#include <QFile>
#include <QListWidget>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
const QString className = QStringLiteral("Math 7");

QString rosterFile() {
    return Paths::classPath(className) + QStringLiteral("students.txt");
}

// Builds a QStringList from UTF-8 literals, so names with accented letters can be written as
// escaped bytes in the tables.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Makes the class, selects it, writes the roster bytes as given and shows the roster window; the
// result is null if the window cannot be shown.
RosterWindow* openRoster(const TestEnv& env, const QByteArray& roster) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(rosterFile(), roster);
    return TestEnv::show<RosterWindow>(QStringLiteral("Form2"));
}

QString writeHostFile(const TestEnv& env, const QByteArray& bytes) {
    // The host file always has the same name, so a second call in one test replaces the first
    // file's contents; the path comes back even if the open fails.
    const QString path = env.root() + QStringLiteral("/names.csv");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// An .xlsx workbook whose one sheet holds the rows, each cell an inline string.
QByteArray workbookOf(const QList<QStringList>& rows) {
    QByteArray sheetData;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Rows are numbered from 1, as spreadsheet cell references need.
        sheetData += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            // The column letter is 'A' plus the index, a single letter, which is enough for the
            // tests' three columns at most.
            const QByteArray reference = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            // Each cell is an inline string; HTML escaping keeps characters such as & and < from
            // breaking the XML.
            sheetData += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" +
                         rows[r][c].toHtmlEscaped().toUtf8() + "</t></is></c>";
        }
        sheetData += "</row>";
    }
    const QByteArray relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The workbook names one sheet by rId1, the relationships file maps rId1 to the worksheet's
    // path, and the worksheet holds the rows.
    const QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"" +
             relationships +
             "\"><sheets><sheet name=\"Names\" sheetId=\"1\" r:id=\"rId1\"/>"
             "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" +
             sheetData + "</sheetData></worksheet>"},
    };
    QBuffer buffer;
    // The archive is built in memory, in the buffer.
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("The test's workbook could not be made");
    for (const auto& [name, bytes] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            qFatal("The test's workbook could not be made");
        file.write(bytes);
        file.close();
    }
    // Closing finishes the archive, so the buffer is read only after this.
    zip.close();
    return buffer.data();
}
} // namespace

// Reading student names from a file and adding them to the roster through Add Student's checks.
class StudentImportTest : public QObject {
    Q_OBJECT
private slots:
    void namesInFile_data();
    void namesInFile();
    void addsThroughTheChecksAndSummarises();
    void askedHowToJoinLastAndFirst();
    void unreadableFileWritesNothing();
    void namesThatWouldMixFiles_data();
    void namesThatWouldMixFiles();
    void longSummaryKeepsToTheFirstNames();
    void namesInSheet_data();
    void namesInSheet();
    void importsFromAWorkbook();
};

void StudentImportTest::namesInFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("firstLast");
    QTest::addColumn<bool>("needsJoin");
    QTest::addColumn<QStringList>("names");
    // CRLF and LF endings are mixed, the blank line is dropped, spaces around a name are trimmed,
    // and the quoted field keeps its comma inside one name.
    QTest::newRow("one per line") << QByteArray(
                                         "Ann Lee\r\n\r\n  Bob Stone \n\"Lee, Cy\"\nZo\xc3\xab")
                                  << true << false
                                  << L({"Ann Lee", "Bob Stone", "Lee, Cy", "Zo\xc3\xab"});
    // The heading name is matched regardless of case. Row 2's empty name is skipped, and doubled
    // quotes inside a quoted field become a single quote.
    QTest::newRow("column headed Name")
        << QByteArray(
               "Id,name,Grade\r\n1,\"Lee, Ann\",7\r\n2,,7\r\n3,\"Bob \"\"B\"\" Stone\",8\r\n")
        << true << false << L({"Lee, Ann", "Bob \"B\" Stone"});
    // With Last Name and First Name columns, FirstLast puts the first name before the last; a row
    // with only a last name gives that name alone.
    QTest::newRow("last and first, first last")
        << QByteArray("Last Name,First Name\nLee,Ann\nStone,Bob\nCher,\n") << true << true
        << L({"Ann Lee", "Bob Stone", "Cher"});
    // LastCommaFirst writes the last name, a comma, then the first, whatever order the columns
    // have in the file.
    QTest::newRow("last and first, last comma first")
        << QByteArray("First,Last\nAnn,Lee\n") << false << true << L({"Lee, Ann"});
    // A single column headed Last Name is read as plain names, not as a pair needing a join.
    QTest::newRow("a lone heading heads the names")
        << QByteArray("\"Last Name\"\r\nLee\r\nStone\r\n") << true << false << L({"Lee", "Stone"});
    QTest::newRow("a lone First") << QByteArray("First\nAnn\n") << true << false << L({"Ann"});
    // The length is given because the data holds NUL bytes, at which a plain C string literal
    // would end.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFEN\0a\0m\0e\0\r\0\n\0Z\0o\0\xEB\0\r\0\n\0", 24) << true << false
        << L({"Zo\xc3\xab"});
    QTest::newRow("UTF-16, big end first")
        << QByteArray("\xFE\xFF\0A\0n\0n", 8) << true << false << L({"Ann"});
}

void StudentImportTest::namesInFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, firstLast);
    QFETCH(bool, needsJoin);
    QFETCH(QStringList, names);
    // decode is checked only through its result, which both needsJoin and names take.
    const QString text = StudentImport::decode(bytes);
    QCOMPARE(StudentImport::needsJoin(text), needsJoin);
    QCOMPARE(StudentImport::names(text, firstLast ? StudentImport::Join::FirstLast
                                                  : StudentImport::Join::LastCommaFirst),
             names);
}

void StudentImportTest::addsThroughTheChecksAndSummarises() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Ann Lee\"\r\n\"Cy\"\r\n");
    QVERIFY(roster);
    // Of these six names, only Bob and Di pass: Ann Lee is already listed, print is a reserved
    // file name, a/b holds a slash, and Cyab would share a file with Cy.
    const QString path = writeHostFile(env, "Bob\nAnn Lee\nprint\na/b\nCyab\nDi\n");
    roster->importStudentsFrom(path);

    // Added names are appended to the file in the order they were read, while the list shown is
    // sorted.
    QCOMPARE(env.readFile(rosterFile()),
             QByteArray("\"Ann Lee\"\r\n\"Cy\"\r\n\"Bob\"\r\n\"Di\"\r\n"));
    QCOMPARE(rows(roster->studentList), L({"Ann Lee", "Bob", "Cy", "Di"}));
    // One summary message covers the whole import, and its exclamation icon marks that some names
    // were refused.
    QCOMPARE(env.dialogs.transcript().size(), 1);
    const DialogRecord summary = env.dialogs.transcript().first();
    QCOMPARE(summary.title, QStringLiteral("Import Students"));
    QCOMPARE(summary.icon, MsgIcon::Exclamation);
    QCOMPARE(summary.text,
             QStringLiteral("From \"%1\":\n\nAdded 2 student(s): Bob, Di.\n\nRefused 4 name(s):\n"
                            "- Ann Lee: The student is already on the roster.\n"
                            "- print: A student cannot be named \"print\": the class keeps a file "
                            "of that name.\n"
                            "- a/b: The student name cannot contain any of these characters: \\ "
                            "/ : * ? \" < > |\n"
                            "- Cyab: A student cannot be named \"Cyab\": that name would share a "
                            "file with the student \"Cy\".")
                 .arg(path));
}

void StudentImportTest::askedHowToJoinLastAndFirst() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "");
    QVERIFY(roster);
    // Answering No to the join question gives last, comma, first, as the written Lee, Ann shows.
    env.dialogs.answerNo();
    roster->importStudentsFrom(writeHostFile(env, "Last,First\nLee,Ann\n"));
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QCOMPARE(env.readFile(rosterFile()), QByteArray("\"Lee, Ann\"\r\n"));
    QCOMPARE(env.dialogs.unscripted(), 0);
}

void StudentImportTest::unreadableFileWritesNothing() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Ann Lee\"\r\n");
    QVERIFY(roster);
    const QString missing = env.root() + QStringLiteral("/missing.txt");
    roster->importStudentsFrom(missing);
    // The root is a folder, so reading it fails just like a missing file; each attempt gives one
    // message and the roster stays unchanged.
    roster->importStudentsFrom(env.root());
    QCOMPARE(env.readFile(rosterFile()), QByteArray("\"Ann Lee\"\r\n"));
    QCOMPARE(env.dialogs.texts(),
             (QStringList{QStringLiteral("The file \"%1\" could not be read, so no student was "
                                         "added.")
                              .arg(missing),
                          QStringLiteral("The file \"%1\" could not be read, so no student was "
                                         "added.")
                              .arg(env.root())}));
    // A read failure uses the critical icon, unlike the exclamation icon of a partial import.
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Critical);
}

// Names whose files would be another student's, or hidden, through either way in.
void StudentImportTest::namesThatWouldMixFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byImport");
    QTest::addColumn<bool>("added");
    // Each case runs once through the import and once through Add Student, which takes its name
    // from env.dialogs.type, so both ways in are held to the same refusals.
    for (const bool byImport : {false, true}) {
        const char* way = byImport ? ", imported" : ", added";
        // ANN differs from the listed Ann only in its capitals.
        QTest::addRow("other capitals%s", way) << QStringLiteral("ANN") << byImport << false;
        QTest::addRow("begins with a dot%s", way) << QStringLiteral(".Ann") << byImport << false;
        QTest::addRow("temporary file's prefix%s", way)
            << QStringLiteral(".~tv-Ann") << byImport << false;
    }
    // One student listed twice is one student: Add Student allows it, the import does not.
    QTest::newRow("the same name, added") << QStringLiteral("Ann") << false << true;
    QTest::newRow("the same name, imported") << QStringLiteral("Ann") << true << false;
}

void StudentImportTest::namesThatWouldMixFiles() {
    QFETCH(QString, name);
    QFETCH(bool, byImport);
    QFETCH(bool, added);
    TestEnv env;
    const QByteArray before = "\"Ann\"\r\n";
    RosterWindow* roster = openRoster(env, before);
    QVERIFY(roster);
    if (byImport) {
        roster->importStudentsFrom(writeHostFile(env, name.toUtf8() + "\n"));
    } else {
        env.dialogs.type(name);
        roster->addStudentItem->trigger();
    }
    // An added name is appended quoted, with CRLF; otherwise the file must be exactly as before.
    QCOMPARE(env.readFile(rosterFile()), added ? before + "\"" + name.toUtf8() + "\"\r\n" : before);
    // The last dialog has no icon when the name was added and the exclamation icon when it was
    // refused.
    QCOMPARE(env.dialogs.transcript().last().icon, added ? MsgIcon::None : MsgIcon::Exclamation);
}

// A file of many names is summed up in a message that fits on the screen; every name is in the
// details beneath it.
void StudentImportTest::longSummaryKeepsToTheFirstNames() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Ann\"\r\n");
    QVERIFY(roster);
    QByteArray file;
    for (int i = 1; i <= 30; ++i)
        file += "Student " + QByteArray::number(i) + "\n.Hidden " + QByteArray::number(i) + "\n";
    roster->importStudentsFrom(writeHostFile(env, file));
    // Ann plus the 30 added names gives 31 lines, each ending in CRLF.
    QCOMPARE(env.readFile(rosterFile()).count("\r\n"), 31);
    QCOMPARE(roster->studentList->count(), 31);
    const DialogRecord summary = env.dialogs.transcript().last();
    QVERIFY(summary.text.contains(QStringLiteral("Added 30 student(s): Student 1, Student 2")));
    // The message lists the first ten added names and sums up the other 20; the refused names are
    // cut the same way, as the check of the ending shows.
    QVERIFY(summary.text.contains(QStringLiteral("Student 10, ... and 20 more.")));
    QVERIFY(summary.text.contains(QStringLiteral("Refused 30 name(s):\n- .Hidden 1:")));
    QVERIFY(summary.text.endsWith(QStringLiteral("\n... and 20 more")));
    QVERIFY(!summary.text.contains(QStringLiteral("Student 11")));
    // The details text carries every name, including the thirtieth of each kind.
    QVERIFY(summary.details.contains(QStringLiteral("Student 30")));
    QVERIFY(summary.details.contains(QStringLiteral("- .Hidden 30:")));
}

// A workbook's first sheet: its cells are the fields, so a comma never splits a name.
void StudentImportTest::namesInSheet_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("firstLast");
    QTest::addColumn<bool>("needsJoin");
    QTest::addColumn<QStringList>("names");
    // Cells are trimmed, and a row whose first cell is empty is skipped even when a later cell is
    // filled; the comma stays inside the cell's name.
    QTest::newRow("one per row, its first field")
        << QList<QStringList>{L({" Lee, Ann ", "7"}), L({"", "Bo"}), L({"Cy"})} << true << false
        << L({"Lee, Ann", "Cy"});
    QTest::newRow("a lone heading heads the names")
        << QList<QStringList>{L({"Last Name"}), L({"Lee"})} << true << false << L({"Lee"});
    // Row 3 has no cell under Name, so it gives no name.
    QTest::newRow("column headed Name")
        << QList<QStringList>{L({"Id", "Name"}), L({"1", "Lee, Ann"}), L({"2"})} << true << false
        << L({"Lee, Ann"});
    // Surname and Given Name count as last and first; a row with only a given name gives that name
    // alone.
    QTest::newRow("last and first, last comma first")
        << QList<QStringList>{L({"Surname", "Given Name"}), L({"Lee", "Ann"}), L({"", "Bo"})}
        << false << true << L({"Lee, Ann", "Bo"});
}

void StudentImportTest::namesInSheet() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, firstLast);
    QFETCH(bool, needsJoin);
    QFETCH(QStringList, names);
    const StudentImport::File file = StudentImport::fromBytes(workbookOf(rows));
    // The sheet must come back exactly as written, untrimmed, before any names are drawn from it.
    QCOMPARE(file.sheet.value_or(QList<QStringList>()), rows);
    QCOMPARE(StudentImport::needsJoin(file), needsJoin);
    QCOMPARE(StudentImport::names(file, firstLast ? StudentImport::Join::FirstLast
                                                  : StudentImport::Join::LastCommaFirst),
             names);
}

// The roster's import reads a workbook whatever the file is named, and one it cannot read adds
// nobody.
void StudentImportTest::importsFromAWorkbook() {
    TestEnv env;
    RosterWindow* roster = openRoster(env, "\"Bo\"\r\n");
    QVERIFY(roster);
    // Answering Yes to the join question puts the first name before the last, giving Ann Lee.
    env.dialogs.answerYes();
    // A workbook under a .csv name: Bo, alone in the last column, is refused as already listed,
    // and the row with only a first name adds that name.
    roster->importStudentsFrom(
        writeHostFile(env, workbookOf({L({"Last", "First"}), L({"Lee", "Ann"}), L({"Bo", ""}),
                                       L({"", "Zo\xc3\xab"})})));
    QCOMPARE(env.dialogs.transcript().first().buttons, MsgButtons::YesNo);
    QCOMPARE(env.readFile(rosterFile()), QByteArray("\"Bo\"\r\n\"Ann Lee\"\r\n\"Zo\xc3\xab\"\r\n"));
    QCOMPARE(rows(roster->studentList), L({"Ann Lee", "Bo", "Zo\xc3\xab"}));
    QVERIFY(env.dialogs.transcript().last().text.contains(
        QStringLiteral("- Bo: The student is already on the roster.")));

    const int shown = int(env.dialogs.transcript().size());
    const QByteArray before = env.readFile(rosterFile());
    // The bytes begin like a zip archive but stop at once; reading them must fail and leave the
    // roster as before.
    const QString path = writeHostFile(env, "PK\x03\x04 cut short");
    roster->importStudentsFrom(path);
    QCOMPARE(env.readFile(rosterFile()), before);
    // Exactly one more message appears: the critical failure naming the path and the damaged
    // workbook.
    QCOMPARE(env.dialogs.transcript().size(), shown + 1);
    const DialogRecord failure = env.dialogs.transcript().last();
    QCOMPARE(failure.icon, MsgIcon::Critical);
    QVERIFY(failure.text.startsWith(
        QStringLiteral("The file \"%1\" could not be read, so no student was added.\n\nThe file "
                       "looks like an .xlsx workbook, but it is damaged")
            .arg(path)));
    QCOMPARE(env.dialogs.unscripted(), 0);
}

QTEST_MAIN(StudentImportTest)
#include "tst_student_import.moc"
