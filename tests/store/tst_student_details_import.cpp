/*
 * Tests the import of student details from a spreadsheet's rows. suggested picks a Field for each
 * column from its heading, and detailsOf reads one Row through a Mapping. mergedOver lays the
 * non-empty imported values over the details the class already keeps. plan checks each merged row
 * by the store's rules and splits the rows into imported details and numbered refusals. write adds
 * new names to the roster and stores the details as one step. Fault injection through
 * HostFiles::Faults makes a chosen file operation fail, and cleanup switches it off after every
 * test function.
 */
#include "drives.h"
#include "host_files.h"
#include "step_plan.h"
#include "store_checks.h"
#include "store_env.h"
#include "student_details_import.h"

#include <QtTest>

// The details an imported student list brings: the columns the headings suggest, each row's
// details checked and merged over what the class keeps, and the one step that adds the students
// and stores their details.
namespace {
using StudentDetails::Contact;
using StudentDetails::Details;
using StudentDetailsImport::Field;
using StudentDetailsImport::Mapping;
using StudentDetailsImport::Row;

QString mathPath() {
    return Paths::classPath(QStringLiteral("Math 7"));
}

// Builds a QStringList from UTF-8 literals, so the rows and headings in the data tables stay
// short.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Builds a Contact from UTF-8 literals, in the order name, relation, e-mail.
Contact contact(const char* name, const char* relation, const char* email) {
    return {QString::fromUtf8(name), QString::fromUtf8(relation), QString::fromUtf8(email)};
}

// Name, ID, contact 1's name and e-mail, note.
const Mapping kMapping = {Field::LeaveOut, Field::StudentId, Field::Contact1Name,
                          Field::Contact1Email, Field::Note};
} // namespace

using Refusals = QList<QPair<int, QString>>;
// Registers these types so that QFETCH can carry them. Refusals holds row number and message pairs
// in the order plan gives them.
Q_DECLARE_METATYPE(StudentDetailsImport::Mapping)
Q_DECLARE_METATYPE(StudentDetails::ByStudent)
Q_DECLARE_METATYPE(Refusals)

class StudentDetailsImportTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function. failAt(0) turns injection off, so an injected fault cannot
    // reach a later test.
    void cleanup() { HostFiles::Faults::failAt(0); }
    void suggestedFromHeadings_data();
    void suggestedFromHeadings();
    void rowsArePlanned_data();
    void rowsArePlanned();
    void mergeKeepsWhatAnEmptyCellDoesNotGive();
    void namesAndDetailsAreWrittenInOneStep();
    void failureAnywhereLeavesBothFilesOrNeither();
};

void StudentDetailsImportTest::suggestedFromHeadings_data() {
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<Mapping>("mapping");
    // The name column is left out because each Row carries its student separately. "Parent Email"
    // fills the first contact's e-mail before "Guardian" fills that contact's name.
    QTest::newRow("a school system's export")
        << L({"Name", "SIS ID", "Parent Email", "Guardian", "Relation", "Notes"})
        << Mapping{Field::LeaveOut,     Field::StudentId,        Field::Contact1Email,
                   Field::Contact1Name, Field::Contact1Relation, Field::Note};
    // Headings are matched after trimming and ignoring case. "E-MAIL" and "email" both count as
    // e-mail, so the second goes to contact 2.
    QTest::newRow("capitals, blanks and spellings of e-mail")
        << L({" student id ", "E-MAIL", "email"})
        << Mapping{Field::StudentId, Field::Contact1Email, Field::Contact2Email};
    // Each field is taken once. The second ID column is left out, two "Contact" headings fill both
    // contact names, and the third is left out.
    QTest::newRow("a second contact fills the second, each field once")
        << L({"ID", "Student ID", "Contact", "Contact", "Contact"})
        << Mapping{Field::StudentId, Field::LeaveOut, Field::Contact1Name, Field::Contact2Name,
                   Field::LeaveOut};
    // A number in the heading chooses the contact whatever the column order, so "Guardian 2" comes
    // first and still fills contact 2.
    QTest::newRow("numbered contacts go where their number says")
        << L({"Guardian 2", "guardian2_email", "Parent 1 E-mail", "Contact 1 relation"})
        << Mapping{Field::Contact2Name, Field::Contact2Email, Field::Contact1Email,
                   Field::Contact1Relation};
    // None of these headings maps to anything, so all five columns are LeaveOut.
    QTest::newRow("headings of no detail")
        << L({"Name", "Grade", "Student email", "ID number", "3"}) << Mapping(5, Field::LeaveOut);
}

void StudentDetailsImportTest::suggestedFromHeadings() {
    QFETCH(QStringList, headings);
    QFETCH(Mapping, mapping);
    QCOMPARE(StudentDetailsImport::suggested(headings), mapping);
    // mapsAny must be true exactly when at least one column is not LeaveOut.
    QCOMPARE(StudentDetailsImport::mapsAny(mapping),
             mapping != Mapping(mapping.size(), Field::LeaveOut));
}

void StudentDetailsImportTest::rowsArePlanned_data() {
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<StudentDetails::ByStudent>("present");
    QTest::addColumn<StudentDetails::ByStudent>("imported");
    QTest::addColumn<Refusals>("refused");
    // Ann's rows carry sheet row 2. Bo's row is row 3 and holds the malformed address "bo@".
    const auto ann = [](QStringList fields) { return Row{2, QStringLiteral("Ann"), fields}; };
    const Row bo = {3, QStringLiteral("Bo"), L({"Bo", "S-2", "", "bo@", ""})};

    StudentDetails::ByStudent annOnly;
    annOnly.insert(QStringLiteral("Ann"),
                   {QStringLiteral("S-1"), {contact("Mia", "", "mia@example.org")}, QString()});
    // " S-1 " is kept as "S-1", so cells are trimmed. The refusal carries Bo's sheet row number,
    // 3, not his position in the list.
    QTest::newRow("one row kept, one with a malformed e-mail refused")
        << QList<Row>{ann(L({"Ann", " S-1 ", "Mia", "mia@example.org"})), bo}
        << StudentDetails::ByStudent() << annOnly
        << Refusals{{3, QStringLiteral("The e-mail of Bo's first contact \"bo@\" is not an "
                                       "e-mail address: after the @ it needs a domain with a "
                                       "dot, as in example.org.")}};
    // Cells that are empty or blank, and a row shorter than the mapping, give no entry for the
    // student at all.
    QTest::newRow("a row of empty cells gives nothing")
        << QList<Row>{ann(L({"Ann", "", " ", ""})), ann(L({"Ann"}))} << StudentDetails::ByStudent()
        << StudentDetails::ByStudent() << Refusals();

    StudentDetails::ByStudent quoted;
    quoted.insert(QStringLiteral("Ann"), {QStringLiteral("S-1"), {}, QString()});
    // Row 4's note is refused, while Ann's row 2 still brings her ID. Refusal is per row, not per
    // student.
    QTest::newRow("a double quote refuses its row, not the student's other rows")
        << QList<Row>{ann(L({"Ann", "S-1"})),
                      Row{4, QStringLiteral("Ann"), L({"Ann", "", "", "", "say \"hi\""})}}
        << StudentDetails::ByStudent() << quoted
        << Refusals{{4, QStringLiteral("The note on Ann cannot hold a double quote (\") or a "
                                       "line break. Please type it again without them.")}};

    // A file kept by hand may hold an address of a bad form; a row that keeps it is refused.
    StudentDetails::ByStudent badFile;
    badFile.insert(QStringLiteral("Bo"), {QString(), {contact("Al", "", "al@@x.org")}, QString()});
    // Bo's imported ID is fine, but it is checked after being merged over the class's details,
    // which hold a malformed address. The merged result is refused, so nothing of Bo's row is
    // imported.
    QTest::newRow("checked as it would be stored, over the class's details")
        << QList<Row>{Row{3, QStringLiteral("Bo"), L({"Bo", "S-2"})}} << badFile
        << StudentDetails::ByStudent()
        << Refusals{{3, QStringLiteral("The e-mail of Bo's first contact \"al@@x.org\" is not an "
                                       "e-mail address: it must hold exactly one @.")}};
}

void StudentDetailsImportTest::rowsArePlanned() {
    QFETCH(QList<Row>, rows);
    QFETCH(StudentDetails::ByStudent, present);
    QFETCH(StudentDetails::ByStudent, imported);
    QFETCH(Refusals, refused);
    // The class's present details are passed in so each row can be checked as it would be stored.
    const StudentDetailsImport::Plan plan = StudentDetailsImport::plan(rows, kMapping, present);
    QCOMPARE(plan.imported, imported);
    Refusals got;
    for (const StudentDetailsImport::Refusal& refusal : plan.refused)
        got.append({refusal.row, refusal.problem});
    QCOMPARE(got, refused);
    // refusalLines must hold one line per refusal in the form "Row 3, Bo: The e-mail …".
    for (const StudentDetailsImport::Refusal& refusal : plan.refused)
        QVERIFY(StudentDetailsImport::refusalLines(plan).contains(
            QStringLiteral("Row %1, %2: %3")
                .arg(refusal.row)
                .arg(refusal.student, refusal.problem)));
}

void StudentDetailsImportTest::mergeKeepsWhatAnEmptyCellDoesNotGive() {
    const Details present = {QStringLiteral("S-1"),
                             {contact("Mia", "Mother", "mia@example.org"), contact("Tom", "", "")},
                             QStringLiteral("Front row")};
    // The second contact's e-mail only, and a new ID.
    const Mapping mapping = {Field::StudentId, Field::Contact1Name, Field::Contact2Email};
    const Details imported = StudentDetailsImport::detailsOf(
        {2, QStringLiteral("Ann"), L({"S-9", "", "t@x.org"})}, mapping);
    const Details merged = StudentDetailsImport::mergedOver(present, imported);
    QCOMPARE(merged,
             (Details{QStringLiteral("S-9"),
                      {contact("Mia", "Mother", "mia@example.org"), contact("Tom", "", "t@x.org")},
                      QStringLiteral("Front row")}));
    // A second contact of a student who had none stays the second until stored.
    const Details onlySecond = StudentDetailsImport::detailsOf(
        {2, QStringLiteral("Ann"), L({"", "", "t@x.org"})}, mapping);
    QCOMPARE(onlySecond.contacts, (QList<Contact>{{}, contact("", "", "t@x.org")}));
}

void StudentDetailsImportTest::namesAndDetailsAreWrittenInOneStep() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // The roster ends with a stray trailing byte after its last line. The expected roster below
    // shows it gone, with the new names after Ann.
    env.writeFile(Paths::studentsFile(path), "\"Ann\"\r\n\x1A");
    StudentDetails::ByStudent kept;
    kept.insert(QStringLiteral("Ann"), {QStringLiteral("S-1"), {}, QStringLiteral("Front row")});
    StudentDetails::store(path, kept);

    StudentDetails::ByStudent imported;
    imported.insert(QStringLiteral("Ann"), {QString(), {contact("Mia", "", "")}, QString()});
    imported.insert(QStringLiteral("Bo"), {QStringLiteral("S-2"), {}, QString()});
    // Cy is added to the roster without details. Ann's imported contact is merged over her kept ID
    // and note.
    StudentDetailsImport::write(path, L({"Bo", "Cy"}), imported);
    QCOMPARE(env.readFile(Paths::studentsFile(path)),
             QByteArray("\"Ann\"\r\n\"Bo\"\r\n\"Cy\"\r\n"));
    StudentDetails::ByStudent expected;
    expected.insert(QStringLiteral("Ann"),
                    {QStringLiteral("S-1"), {contact("Mia", "", "")}, QStringLiteral("Front row")});
    expected.insert(QStringLiteral("Bo"), {QStringLiteral("S-2"), {}, QString()});
    QCOMPARE(StudentDetails::load(path).details, expected);
    // Once the step is done, its plan file is gone.
    QVERIFY(!env.fileExists(StepPlan::path()));

    // Details that cannot be kept refuse the whole step: no name is added either.
    const QByteArray roster = env.readFile(Paths::studentsFile(path));
    const QByteArray details = env.readFile(StudentDetails::path(path));
    StudentDetails::ByStudent bad;
    // "di at home" has no @, so the details are refused. The test checks that Di is not added to
    // the roster either.
    bad.insert(QStringLiteral("Di"), {QString(), {contact("", "", "di at home")}, QString()});
    QCOMPARE(failureNumberOf([&] { StudentDetailsImport::write(path, L({"Di"}), bad); }),
             int(InvalidValue));
    QCOMPARE(env.readFile(Paths::studentsFile(path)), roster);
    QCOMPARE(env.readFile(StudentDetails::path(path)), details);
}

// Whichever operation of the step fails, the student list and the details are both as they
// were or both as the step leaves them.
void StudentDetailsImportTest::failureAnywhereLeavesBothFilesOrNeither() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    const QString rosterPath = Paths::studentsFile(path);
    const QString detailsPath = StudentDetails::path(path);
    StudentDetails::ByStudent imported;
    imported.insert(QStringLiteral("Bo"), {QStringLiteral("S-2"), {}, QString()});
    const QByteArray rosterBefore = "\"Ann\"\r\n";

    bool succeeded = false;
    int failures = 0;
    // n chooses which file operation fails. The loop runs until a round finishes with no fault
    // injected, which means n has passed every operation the step does; it stops at 99.
    for (int n = 1; !succeeded && n < 100; ++n) {
        env.writeFile(rosterPath, rosterBefore);
        // The details file is removed each round, so hasDetails shows whether this round wrote it.
        QFile::remove(env.host(detailsPath));
        HostFiles::Faults::failAt(n);
        const int failure =
            failureNumberOf([&] { StudentDetailsImport::write(path, L({"Bo"}), imported); });
        // Read before the reset, then injection is turned off so the test's own file reads below
        // cannot fail.
        const bool injected = HostFiles::Faults::injected();
        HostFiles::Faults::failAt(0);
        const QByteArray roster = env.readFile(rosterPath);
        const bool hasDetails = env.fileExists(detailsPath);
        if (failure != 0) {
            ++failures;
            // A failure must come from the injected fault, and it must leave the roster as it was
            // with no details file.
            QVERIFY2(injected, qPrintable(QString::number(n)));
            QCOMPARE(roster, rosterBefore);
            QVERIFY2(!hasDetails, qPrintable(QString::number(n)));
        } else {
            // A success that still had a fault injected, one the step got past, does not end the
            // loop. Either way, both files must show the finished step.
            succeeded = !injected;
            QCOMPARE(roster, QByteArray("\"Ann\"\r\n\"Bo\"\r\n"));
            QCOMPARE(StudentDetails::load(path).details, imported);
        }
        // A plan that could not be taken away is the step's own affair (the next start puts
        // its files back); past it, no plan stays.
        if (!injected)
            QVERIFY(!env.fileExists(StepPlan::path()));
    }
    QVERIFY(succeeded);
    // The plan, two files and their scratch files: a step of several operations.
    QVERIFY2(failures >= 4, qPrintable(QString::number(failures)));
}

QTEST_GUILESS_MAIN(StudentDetailsImportTest)
#include "tst_student_details_import.moc"
