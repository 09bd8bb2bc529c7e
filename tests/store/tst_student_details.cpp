/*
 * Tests the per-class file of student details, which maps each student's name to an ID, up to two
 * contacts and a note. Each test makes a fresh StoreEnv holding a "Math 7" class, writes through
 * StudentDetails::store, and checks either the bytes on disk or what StudentDetails::load returns.
 * A store that refuses any value must throw StoreError with InvalidValue and leave the file byte
 * for byte as it was. A file whose closing record is missing loads as a failure with no details,
 * and a later store must fail rather than write over it. Renaming a student through Renames
 * carries that student's details to the new name.
 */
#include "drives.h"
#include "renames.h"
#include "store_checks.h"
#include "store_env.h"
#include "student_details.h"

#include <QtTest>

// The class's file of student details: what it keeps, what it refuses, a damaged file, and a
// renamed student's details.
namespace {
using StudentDetails::Contact;
using StudentDetails::Details;

// Used as map keys and as roster entries, so they must match the roster's names exactly for the
// rename test to find Ann.
const QString kAnn = QStringLiteral("Ann Lee");
const QString kBo = QStringLiteral("Bo Park");

QString mathPath() {
    return Paths::classPath(QStringLiteral("Math 7"));
}

// A baseline in which every field is used, and the second contact has no e-mail, which shows an
// empty address is allowed. The refusal rows change one field of this at a time, so only that
// field can be the one refused.
Details annDetails() {
    return {
        QStringLiteral("S-1001"),
        {{QStringLiteral("Mia Lee"), QStringLiteral("Mother"), QStringLiteral("mia@example.org")},
         {QStringLiteral("Tom Lee"), QStringLiteral("Father"), QString()}},
        QStringLiteral("Sits at the front")};
}

// store takes a map of changes, so a map with one entry touches only that student, as the tests
// below show.
StudentDetails::ByStudent detailsOf(const QString& student, const Details& details) {
    StudentDetails::ByStudent all;
    all.insert(student, details);
    return all;
}
} // namespace

// Lets QFETCH carry whole Details values through the data-driven refusal test.
Q_DECLARE_METATYPE(StudentDetails::Details)

class StudentDetailsTest : public QObject {
    Q_OBJECT
private slots:
    void detailsAreKeptAndReadBack();
    void emailForm_data();
    void emailForm();
    void badDetailsAreRefusedAndNothingWritten_data();
    void badDetailsAreRefusedAndNothingWritten();
    void damagedFileIsToldAndNeverWrittenOver();
    void detailsFollowARenamedStudent();
};

void StudentDetailsTest::detailsAreKeptAndReadBack() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // A class without details keeps no file.
    StudentDetails::store(path, detailsOf(kAnn, {}));
    QVERIFY(!env.fileExists(StudentDetails::path(path)));

    StudentDetails::ByStudent both = detailsOf(kAnn, annDetails());
    both.insert(kBo, {QStringLiteral("S-1002"), {}, QString()});
    StudentDetails::store(path, both);
    StudentDetails::Loaded loaded = StudentDetails::load(path);
    QVERIFY(!loaded.failure);
    QCOMPARE(loaded.details, both);
    // Every field is double-quoted and every line ends in CRLF. Each student record has ten
    // fields: name, ID, name, relation and e-mail of two contacts, then the note. Bo has no
    // contacts, so his record pads with six empty fields to keep that count. The closing record
    // holds 2, one for each student record.
    QCOMPARE(env.readFile(StudentDetails::path(path)),
             QByteArray("\"Tallivox student details\",1\r\n"
                        "\"student\",\"Ann Lee\",\"S-1001\",\"Mia Lee\",\"Mother\","
                        "\"mia@example.org\",\"Tom Lee\",\"Father\",\"\",\"Sits at the front\"\r\n"
                        "\"student\",\"Bo Park\",\"S-1002\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
                        "\"end\",2\r\n"));

    // Only the students named change; an empty contact is left out, empty details leave.
    Details bo = {QString(), {{}, {QStringLiteral("Al Park"), QString(), QString()}}, QString()};
    // Bo's first contact is empty and his second is Al Park. After loading, the empty one has been
    // dropped, so Al Park is Bo's only contact. Ann is not in this map, so her record is left as
    // it was.
    StudentDetails::store(path, detailsOf(kBo, bo));
    loaded = StudentDetails::load(path);
    QCOMPARE(loaded.details.value(kAnn), annDetails());
    QCOMPARE(loaded.details.value(kBo).contacts,
             QList<Contact>({{QStringLiteral("Al Park"), QString(), QString()}}));
    // Empty details remove the student from the file, so only Ann's key remains.
    StudentDetails::store(path, detailsOf(kBo, {}));
    QCOMPARE(StudentDetails::load(path).details.keys(), QStringList({kAnn}));
}

// An empty problem means the address must be accepted, and an empty address is accepted too.
// Otherwise, problem is a fragment that the message must contain.
void StudentDetailsTest::emailForm_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("problem");
    QTest::newRow("plain") << "mia@example.org"
                           << "";
    QTest::newRow("dots, plus and subdomain") << "mia.lee+school@mail.example.co.uk"
                                              << "";
    // Non-ASCII letters pass, so the letter rule is not limited to ASCII.
    QTest::newRow("letters of any script") << "zoë@exämple.de"
                                           << "";
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("no @") << "mia.example.org"
                          << "exactly one @";
    QTest::newRow("two @") << "mia@home@example.org"
                           << "exactly one @";
    QTest::newRow("nothing before @") << "@example.org"
                                      << "a name before the @";
    QTest::newRow("domain without dot") << "mia@localhost"
                                        << "a domain with a dot";
    QTest::newRow("empty label") << "mia@example..org"
                                 << "parted by single dots";
    QTest::newRow("trailing dot") << "mia@example.org."
                                  << "parted by single dots";
    QTest::newRow("space") << "mia lee@example.org"
                           << "only letters, digits";
    // A space in the domain is reported under the dotted-label rule, not under the character rule
    // that catches a space before the @.
    QTest::newRow("space in domain") << "mia@exam ple.org"
                                     << "parted by single dots";
    QTest::newRow("double quote") << "\"mia\"@example.org"
                                  << "only letters, digits";
    QTest::newRow("single quote") << "o'neil@example.org"
                                  << "only letters, digits";
    QTest::newRow("tab") << "mia\t@example.org"
                         << "only letters, digits";
    QTest::newRow("second address") << "mia@example.org,bo@example.org"
                                    << "exactly one @";
    // A mail program is handed a mailto: address: these would add to the message.
    QTest::newRow("query") << "mia?attach=x@example.org"
                           << "only letters, digits";
    QTest::newRow("ampersand") << "mia&cc=x@example.org"
                               << "only letters, digits";
    // Only the fragment "cannot begin" is compared, so rewording the rest of that message does not
    // break this row.
    QTest::newRow("leading hyphen, an option") << "-mia@example.org"
                                               << "cannot begin";
}

void StudentDetailsTest::emailForm() {
    QFETCH(QString, email);
    QFETCH(QString, problem);
    // The second argument is the label the message starts with, which lets callers name which
    // contact's address is wrong.
    const QString found = StudentDetails::problemWithEmail(email, QStringLiteral("The e-mail"));
    if (problem.isEmpty()) {
        QCOMPARE(found, QString());
        return;
    }
    // For example, "mia@localhost" must give a message that starts with `The e-mail
    // "mia@localhost"` and contains "a domain with a dot".
    QVERIFY2(found.startsWith(QStringLiteral("The e-mail \"%1\"").arg(email)), qPrintable(found));
    QVERIFY2(found.contains(problem), qPrintable(found));
}

// field is the opening of the expected error detail. contacts[1] is reported as the "second
// contact", and a third contact breaks the limit of two.
void StudentDetailsTest::badDetailsAreRefusedAndNothingWritten_data() {
    QTest::addColumn<Details>("details");
    QTest::addColumn<QString>("field");
    Details quote = annDetails();
    quote.studentId = QStringLiteral("S\"1");
    QTest::newRow("ID with a double quote") << quote << "The student ID of Ann Lee";
    Details mail = annDetails();
    mail.contacts[1].email = QStringLiteral("tom@lee");
    QTest::newRow("second contact's e-mail") << mail << "The e-mail of Ann Lee's second contact";
    Details relation = annDetails();
    relation.contacts[0].relation = QStringLiteral("Mo\"m");
    QTest::newRow("relation") << relation << "The relation of Ann Lee's first contact";
    Details three = annDetails();
    three.contacts.append({QStringLiteral("Uma"), QString(), QString()});
    QTest::newRow("three contacts") << three << "at most 2 contacts";
    Details note = annDetails();
    note.note = QStringLiteral("line\nbreak");
    QTest::newRow("note with a line break") << note << "The note on Ann Lee";
}

void StudentDetailsTest::badDetailsAreRefusedAndNothingWritten() {
    QFETCH(Details, details);
    QFETCH(QString, field);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // Seeds a file holding Bo's details, so there are earlier bytes to compare against.
    StudentDetails::store(path, detailsOf(kBo, {QStringLiteral("S-2"), {}, QString()}));
    const QByteArray before = env.readFile(StudentDetails::path(path));
    // Good details of another student in the same saving are not written either.
    StudentDetails::ByStudent changed = detailsOf(kAnn, details);
    // An empty entry would remove Bo. This checks that Ann's refusal stops the whole store, so
    // Bo's removal is not written either.
    changed.insert(kBo, {});
    try {
        StudentDetails::store(path, changed);
        // Reached only if store returned without throwing.
        QFAIL("the details were kept");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), int(InvalidValue));
        QVERIFY2(error.detail().contains(field), qPrintable(error.detail()));
    }
    // The file must be unchanged to the byte, not just load to the same details.
    QCOMPARE(env.readFile(StudentDetails::path(path)), before);
}

void StudentDetailsTest::damagedFileIsToldAndNeverWrittenOver() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // Encodes the exact bytes store would write for Ann alone, then chops off the closing record.
    // Its count is 1 because there is one student record.
    QByteArray damaged = *StudentDetails::encode(detailsOf(kAnn, annDetails()));
    // The closing record lost.
    damaged.chop(QByteArray("\"end\",1\r\n").size());
    env.writeFile(StudentDetails::path(path), damaged);
    const StudentDetails::Loaded loaded = StudentDetails::load(path);
    // Ann's student record is intact, yet load reports a failure and returns no details at all
    // rather than part of them.
    QVERIFY(loaded.failure);
    QVERIFY(loaded.details.isEmpty());
    QVERIFY2(loaded.failure->detail().contains(QStringLiteral("student details")),
             qPrintable(loaded.failure->detail()));
    // Any non-zero failure number counts. The point is that store will not replace a file it
    // cannot read.
    QVERIFY(failureNumberOf([&] { StudentDetails::store(path, detailsOf(kBo, annDetails())); }) !=
            0);
    QCOMPARE(env.readFile(StudentDetails::path(path)), damaged);
}

void StudentDetailsTest::detailsFollowARenamedStudent() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString path = mathPath();
    // The roster lists both students in the same quoted, CRLF form, so the rename can find Ann.
    env.writeFile(Paths::studentsFile(path), "\"Ann Lee\"\r\n\"Bo Park\"\r\n");
    StudentDetails::ByStudent both = detailsOf(kAnn, annDetails());
    both.insert(kBo, {QStringLiteral("S-2"), {}, QString()});
    StudentDetails::store(path, both);
    const QString cy = QStringLiteral("Cy Lee");
    // An empty refusal means the rename was accepted.
    QCOMPARE(Renames::renameStudent(path, kAnn, cy).refusal, QString());
    const StudentDetails::ByStudent renamed = StudentDetails::load(path).details;
    QCOMPARE(renamed.value(cy), annDetails());
    // Ann's details move to the new name rather than being copied, and Bo's entry stays as it was.
    QVERIFY(!renamed.contains(kAnn));
    QCOMPARE(renamed.value(kBo).studentId, QStringLiteral("S-2"));
}

QTEST_GUILESS_MAIN(StudentDetailsTest)
#include "tst_student_details.moc"
