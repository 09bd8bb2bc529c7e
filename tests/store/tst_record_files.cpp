/*
 * Exercises RecordFiles against a fresh StoreEnv for every test: init builds a store with one
 * class, "Math 7", and cleanup disarms any injected write fault before dropping the environment.
 * Each test seeds raw bytes with env->writeFile, then calls append, createEmpty, removeRecords or
 * a Writer, and compares the bytes read back. Failures are checked through the number
 * failureNumberOf reports for the call. Most removal and Writer tests also list the class folder,
 * so a failed or empty rewrite must leave the original bytes and no leftover file beside them.
 */
#include "drives.h"
#include "host_files.h"
#include "record_files.h"
#include "store_checks.h"
#include "store_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

// Appending records, refusing texts the encoding cannot hold, and record removal, which must
// never lose or damage the file it rewrites.
class RecordFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void appendCreatesAndAppends();
    void appendAfterWindowsEnding_data();
    void appendAfterWindowsEnding();
    void appendFailures_data();
    void appendFailures();
    void refusesUnstorableText_data();
    void refusesUnstorableText();
    void createEmptyKeepsExistingFile();

    void removesEveryMatchingRecord();
    void comparesKeysExactly();
    void noMatchLeavesBytesUnchanged();
    void keepsPointsBare();
    void removalAcrossEncodings();
    void injectedWriteFailureLeavesOriginal();
    void fullDiskLeavesOriginal();
    void unreadableFileLeavesOriginal_data();
    void unreadableFileLeavesOriginal();
    void readOnlyFileLeftWhole();
    void noScratchFileInWorkingDirectory();

    void writerReplacesOnlyOnCommit();
    void writerTextsTakeEveryCharacterWherever_data();
    void writerTextsTakeEveryCharacterWherever();

private:
    std::unique_ptr<StoreEnv> env;
    QString classPath;
};

namespace {
// Field kinds handed to the reader: one text; a text and a 16-bit whole number, which is why 99999
// gives Overflow below; or two texts, so a quoted "90" stays text.
const QList<ValueKind> textOnly = {ValueKind::Text};
const QList<ValueKind> master = {ValueKind::Text, ValueKind::Whole16};
const QList<ValueKind> grades = {ValueKind::Text, ValueKind::Text};

// Every entry of a folder, hidden ones included, so that a leftover scratch file shows.
QStringList entries(const QString& hostFolder) {
    // Hidden and System make dot files and special entries show, NoDotAndDotDot drops . and ..,
    // and sorting by name keeps the comparison with one-name lists stable.
    return QDir(hostFolder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}
} // namespace

void RecordFilesTest::init() {
    env = std::make_unique<StoreEnv>();
    env->makeClasses({QStringLiteral("Math 7")});
    classPath = Paths::classPath(QStringLiteral("Math 7"));
}

void RecordFilesTest::cleanup() {
    // Cleared before the environment goes, so a fault armed but never reached in one test cannot
    // hit the next.
    HostFiles::Faults::failAt(0);
    env.reset();
}

void RecordFilesTest::appendCreatesAndAppends() {
    const QString file = Paths::studentsFile(classPath);
    RecordFiles::append(file, {Value::text(QStringLiteral("Ann Lee"))});
    RecordFiles::append(file, {Value::text(QStringLiteral("Bo"))});
    // The first call makes the file, and each record is a quoted text ended by CR LF.
    QCOMPARE(env->readFile(file), QByteArray("\"Ann Lee\"\r\n\"Bo\"\r\n"));
}

void RecordFilesTest::appendAfterWindowsEnding_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A trailing Ctrl-Z is dropped rather than left in the middle, and a last line without its CR
    // LF is ended before the new record goes on.
    QTest::newRow("final Ctrl-Z") << QByteArray("\"A\"\r\n\x1A")
                                  << QByteArray("\"A\"\r\n\"B\"\r\n");
    QTest::newRow("no final line end") << QByteArray("\"A\"") << QByteArray("\"A\"\r\n\"B\"\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("\"B\"\r\n");
}

void RecordFilesTest::appendAfterWindowsEnding() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = Paths::studentsFile(classPath);
    env->writeFile(file, before);
    RecordFiles::append(file, {Value::text(QStringLiteral("B"))});
    QCOMPARE(env->readFile(file), after);
    // One record per LF read back shows no half line or stray Ctrl-Z became a record of its own.
    QCOMPARE(RecordReader::readAll(file, textOnly).size(), after.count('\n'));
}

void RecordFilesTest::appendFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure");
    // The folder "Gone" was never made by init, so the path fails as not found.
    QTest::newRow("class folder missing")
        << QStringLiteral("c:\\program files\\tvdata\\Gone\\students.txt") << int(PathNotFound);
    // The class folder itself given as a file name is an access failure, not a missing path.
    QTest::newRow("a folder") << QStringLiteral("c:\\program files\\tvdata\\Math 7")
                              << int(PathFileAccess);
    QTest::newRow("drive not ready")
        << QStringLiteral("a:\\tvdata\\classes.txt") << int(DiskNotReady);
    // The ".." parts climb above the drive root; this must fail as not found rather than reach a
    // host folder.
    QTest::newRow("leads out of the drive")
        << QStringLiteral("c:\\program files\\tvdata\\..\\..\\..\\escaped.txt")
        << int(PathNotFound);
}

void RecordFilesTest::appendFailures() {
    QFETCH(QString, path);
    QFETCH(int, failure);
    QCOMPARE(
        failureNumberOf([&] { RecordFiles::append(path, {Value::text(QStringLiteral("x"))}); }),
        failure);
    // Checked on every row: nothing named escaped.txt appeared in the host root, so no path led
    // out of the store.
    QVERIFY(!QFileInfo::exists(env->root() + QStringLiteral("/escaped.txt")));
}

void RecordFilesTest::refusesUnstorableText_data() {
    QTest::addColumn<QString>("text");
    // A quote or either line-break character cannot sit inside a quoted text.
    QTest::newRow("double quote") << QStringLiteral("6\" ruler");
    QTest::newRow("CR") << QStringLiteral("a\rb");
    QTest::newRow("LF") << QStringLiteral("a\nb");
}

void RecordFilesTest::refusesUnstorableText() {
    QFETCH(QString, text);
    QVERIFY(!RecordFiles::isStorableText(text));
    const QString file = Paths::masterGradesFile(classPath);
    // An existing file, which both append and writeAll must refuse to touch.
    env->writeFile(file, "\"Quiz 1\",100\r\n");
    QCOMPARE(failureNumberOf([&] {
                 RecordFiles::append(file, {Value::text(text), Value::number(5)});
             }),
             int(InvalidValue));
    QCOMPARE(failureNumberOf([&] { RecordFiles::writeAll(file, {{Value::text(text)}}); }),
             int(InvalidValue));
    QCOMPARE(env->readFile(file), QByteArray("\"Quiz 1\",100\r\n"));
    // Nothing is made for a file that did not exist either.
    const QString fresh = Paths::studentsFile(classPath);
    // Only that some failure is reported is checked here, and that no empty file was left behind.
    QVERIFY(failureNumberOf([&] { RecordFiles::append(fresh, {Value::text(text)}); }) != 0);
    QVERIFY(!env->fileExists(fresh));
    const QString message = RecordFiles::unstorableTextMessage(QStringLiteral("The description"));
    // The message starts with the caller's description followed by a space.
    QVERIFY(message.startsWith(QStringLiteral("The description ")));
    // Apostrophes, commas and # are fine; only the three characters above are refused.
    QVERIFY(RecordFiles::isStorableText(QStringLiteral("O'Brien, 6' ruler #1")));
}

void RecordFilesTest::createEmptyKeepsExistingFile() {
    const QString file = Paths::gradeFile(classPath, QStringLiteral("Ann Lee"));
    // A missing file is made with zero bytes; the second call shows an existing file keeps its
    // content.
    RecordFiles::createEmpty(file);
    QCOMPARE(env->readFile(file), QByteArray());
    env->writeFile(file, "\"Quiz 1\",\"90\"\r\n");
    RecordFiles::createEmpty(file);
    QCOMPARE(env->readFile(file), QByteArray("\"Quiz 1\",\"90\"\r\n"));
}

void RecordFilesTest::removesEveryMatchingRecord() {
    const QString file = Paths::studentsFile(classPath);
    env->writeFile(file, crlf({QStringLiteral("\"Ann\""), QStringLiteral("\"Bo\""),
                               QStringLiteral("\"Ann\""), QStringLiteral("\"Cy\"")}));
    // Returns true when a record matched, and every match goes, not just the first; the others
    // keep their order.
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Ann"), textOnly));
    QCOMPARE(env->readFile(file), crlf({QStringLiteral("\"Bo\""), QStringLiteral("\"Cy\"")}));
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Bo"), textOnly));
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Cy"), textOnly));
    // Removing the last records leaves a zero-byte file, not a missing one.
    QCOMPARE(env->readFile(file), QByteArray());
}

void RecordFilesTest::comparesKeysExactly() {
    const QString file = Paths::studentsFile(classPath);
    const QByteArray bytes = crlf({QStringLiteral("\"ann\""), QStringLiteral("\" Ann\""),
                                   QStringLiteral("\"Ann \""), QStringLiteral("\"Ann\"")});
    env->writeFile(file, bytes);
    // The key compares exactly: case and spaces inside the quotes count, so only the plain "Ann"
    // goes.
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Ann"), textOnly));
    QCOMPARE(env->readFile(file), crlf({QStringLiteral("\"ann\""), QStringLiteral("\" Ann\""),
                                        QStringLiteral("\"Ann \"")}));
}

void RecordFilesTest::noMatchLeavesBytesUnchanged() {
    // Written on Windows: 8-bit text, a final Ctrl-Z. Found nothing, so not one byte moves.
    const QString file = Paths::studentsFile(classPath);
    // The 0xE9 byte is 8-bit text, not UTF-8, and the file ends in Ctrl-Z; both would change on a
    // rewrite.
    const QByteArray bytes = "\"Jos\xE9\"\r\n\"Bo\"\r\n\x1A";
    env->writeFile(file, bytes);
    // No match returns false and skips the rewrite, so neither the 8-bit byte nor the Ctrl-Z is
    // touched and no other file appears.
    QVERIFY(!RecordFiles::removeRecords(file, QStringLiteral("Ann"), textOnly));
    QCOMPARE(env->readFile(file), bytes);
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("students.txt")}));
}

void RecordFilesTest::keepsPointsBare() {
    const QString file = Paths::masterGradesFile(classPath);
    env->writeFile(file, "\"Quiz 1\",100\r\n\"Quiz 2\",50\r\n\"Final\",\"100\"\r\n");
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Quiz 2"), master));
    // Points are written back unquoted, even the "100" that the file held in quotes.
    QCOMPARE(env->readFile(file), QByteArray("\"Quiz 1\",100\r\n\"Final\",100\r\n"));
}

void RecordFilesTest::removalAcrossEncodings() {
    // A grade file from Windows keeps its names when another record goes; it is written back
    // as this program writes files.
    const QString file = Paths::gradeFile(classPath, QStringLiteral("Ann Lee"));
    env->writeFile(file, "\"Caf\xE9 quiz\",\"90\"\r\n\"Test 1\", 85 \r\n\x1A");
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Test 1"), grades));
    // The 8-bit 0xE9 comes back as the UTF-8 pair C3 A9, the Ctrl-Z is gone, and the unquoted
    // record is removed.
    QCOMPARE(env->readFile(file), QByteArray("\"Caf\xC3\xA9 quiz\",\"90\"\r\n"));
}

void RecordFilesTest::injectedWriteFailureLeavesOriginal() {
    const QString file = Paths::masterGradesFile(classPath);
    const QByteArray bytes = "\"Quiz 1\",100\r\n\"Quiz 2\",50\r\n";
    env->writeFile(file, bytes);
    // Arms the seam to fail the first write; removal must report an access failure.
    HostFiles::Faults::failAt(1, HostFiles::Operation::Write);
    QCOMPARE(failureNumberOf(
                 [&] { RecordFiles::removeRecords(file, QStringLiteral("Quiz 1"), master); }),
             int(PathFileAccess));
    QCOMPARE(env->readFile(file), bytes);
    // Only the class file under its host name remains, so the scratch file of the failed rewrite
    // was removed.
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("mastergrades2.txt")}));
    // The seam fails one write only.
    QVERIFY(RecordFiles::removeRecords(file, QStringLiteral("Quiz 1"), master));
    QCOMPARE(env->readFile(file), QByteArray("\"Quiz 2\",50\r\n"));
}

void RecordFilesTest::fullDiskLeavesOriginal() {
    // A file size limit makes every write past it fail as a full disk does.
    const QString file = Paths::studentsFile(classPath);
    QStringList names;
    // 200 lines make the file far larger than the 512-byte limit below, so any rewrite, append or
    // report past it fails.
    for (int i = 0; i < 200; ++i)
        names << QStringLiteral("\"Student %1\"").arg(i);
    const QByteArray bytes = crlf(names);
    env->writeFile(file, bytes);
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write
    // returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Only the soft limit drops, so the old limit can be set back.
    tight.rlim_cur = 512;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    const int removeFailure = failureNumberOf(
        [&] { RecordFiles::removeRecords(file, QStringLiteral("Student 0"), textOnly); });
    const int appendFailure =
        failureNumberOf([&] { RecordFiles::append(file, {Value::text(QStringLiteral("New"))}); });
    const int writerFailure = failureNumberOf([&] {
        RecordFiles::Writer writer(file);
        for (int i = 0; i < 20000; ++i)
            writer.write({Value::text(QStringLiteral("Student %1").arg(i))});
        writer.commit();
    });
    // Restored before any QCOMPARE, since a failing compare returns from the test and would leave
    // the limit and handler in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(removeFailure, int(PathFileAccess));
    QCOMPARE(appendFailure, int(PathFileAccess));
    QCOMPARE(writerFailure, int(PathFileAccess));
    // After all three failures the original bytes stand and no scratch file is left.
    QCOMPARE(env->readFile(file), bytes);
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("students.txt")}));
}

void RecordFilesTest::unreadableFileLeavesOriginal_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failure");
    // "abc" in the number field is a type mismatch, 99999 does not fit 16 bits, and the last row's
    // second record lacks its points; the bad record follows the match there, so the whole file
    // must read before any rewrite.
    QTest::newRow("points that are no number")
        << QByteArray("\"Quiz 1\",abc\r\n\"Quiz 2\",50\r\n") << int(TypeMismatch);
    QTest::newRow("points out of range")
        << QByteArray("\"Quiz 1\",99999\r\n\"Quiz 2\",50\r\n") << int(Overflow);
    QTest::newRow("last record cut short")
        << QByteArray("\"Quiz 1\",100\r\n\"Quiz 2\"\r\n") << int(InputPastEnd);
}

void RecordFilesTest::unreadableFileLeavesOriginal() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, failure);
    const QString file = Paths::masterGradesFile(classPath);
    env->writeFile(file, bytes);
    QCOMPARE(failureNumberOf(
                 [&] { RecordFiles::removeRecords(file, QStringLiteral("Quiz 1"), master); }),
             failure);
    QCOMPARE(env->readFile(file), bytes);
    // The students file was never written in this test, so removal reports FileNotFound rather
    // than returning false.
    QCOMPARE(failureNumberOf([&] {
                 RecordFiles::removeRecords(Paths::studentsFile(classPath), QStringLiteral("x"),
                                            textOnly);
             }),
             int(FileNotFound));
}

void RecordFilesTest::readOnlyFileLeftWhole() {
    const QString file = Paths::studentsFile(classPath);
    const QByteArray bytes = crlf({QStringLiteral("\"Ann\""), QStringLiteral("\"Bo\"")});
    env->writeFile(file, bytes);
    // Read-only for owner and group; removal must refuse with an access failure rather than
    // replace the file, and append likewise.
    QFile::setPermissions(env->host(file), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QCOMPARE(
        failureNumberOf([&] { RecordFiles::removeRecords(file, QStringLiteral("Ann"), textOnly); }),
        int(PathFileAccess));
    QCOMPARE(
        failureNumberOf([&] { RecordFiles::append(file, {Value::text(QStringLiteral("Cy"))}); }),
        int(PathFileAccess));
    QCOMPARE(env->readFile(file), bytes);
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("students.txt")}));
}

void RecordFilesTest::noScratchFileInWorkingDirectory() {
    QTemporaryDir workDir;
    const QString before = QDir::currentPath();
    // An empty working directory, so a scratch file made relative to it would show in the listing.
    QVERIFY(QDir::setCurrent(workDir.path()));
    const QString file = Paths::studentsFile(classPath);
    env->writeFile(file, crlf({QStringLiteral("\"Ann\""), QStringLiteral("\"Bo\"")}));
    const bool found = RecordFiles::removeRecords(file, QStringLiteral("Ann"), textOnly);
    // The second removal is made to fail at its first write, so the failure path is covered as
    // well.
    HostFiles::Faults::failAt(1, HostFiles::Operation::Write);
    failureNumberOf([&] { RecordFiles::removeRecords(file, QStringLiteral("Bo"), textOnly); });
    const QStringList left = entries(workDir.path());
    // Set back before any check, since a failing check returns early and the temporary directory
    // is then deleted.
    QDir::setCurrent(before);
    QVERIFY(found);
    QCOMPARE(left, QStringList());
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("students.txt")}));
}

void RecordFilesTest::writerReplacesOnlyOnCommit() {
    const QString file = Paths::reportFile(classPath);
    const QByteArray old = "\"old\",\"report\",\"row\"\r\n";
    env->writeFile(file, old);
    // Enough records that some reach the disk before the end.
    QByteArray expected;
    {
        // Over 60000 records in all, yet the file holds the old report until commit.
        RecordFiles::Writer writer(file);
        for (int i = 0; i < 20000; ++i) {
            const QList<Value> record = {Value::text(QStringLiteral("Student %1  ").arg(i)),
                                         Value::text(QStringLiteral(" ")), Value::number(i)};
            writer.write(record);
            // The expected bytes come from encodeRecord, so write must encode exactly as it does.
            expected += RecordFiles::encodeRecord(record);
            // A record of texts given in pieces is the record of the joined texts, whether
            // they are plain ASCII or not.
            const QString plain = QStringLiteral("Ann %1").arg(i);
            // Each inner list is one field given in pieces that are joined, here "Ann 0" and two
            // spaces.
            writer.writeTexts({{plain, QStringLiteral("  ")}, {QStringLiteral("Grade:  "), plain}});
            expected +=
                RecordFiles::encodeRecord({Value::text(plain + QStringLiteral("  ")),
                                           Value::text(QStringLiteral("Grade:  ") + plain)});
            const QString name = QStringLiteral("Zoë %1").arg(i);
            // An empty piece list gives an empty text field.
            writer.writeTexts(
                {{name, QStringLiteral("  ")}, {}, {QStringLiteral("Grade:  "), name}});
            expected += RecordFiles::encodeRecord({Value::text(name + QStringLiteral("  ")),
                                                   Value::text(QString()),
                                                   Value::text(QStringLiteral("Grade:  ") + name)});
        }
        QCOMPARE(env->readFile(file), old);
        writer.commit();
    }
    QCOMPARE(env->readFile(file), expected);
    // Commit left only the report file under its host name, with no scratch file beside it.
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("print.txt")}));

    // Dropped before its commit, or stopped by a text it cannot store: the file stays.
    {
        // Destroyed without commit, so the file must stay as it was.
        RecordFiles::Writer writer(file);
        writer.write({Value::text(QStringLiteral("a"))});
    }
    QCOMPARE(failureNumberOf([&] {
                 RecordFiles::Writer writer(file);
                 // A quote is refused with InvalidValue and the file is left as the last commit
                 // made it.
                 writer.write({Value::text(QStringLiteral("say \"hi\""))});
                 writer.commit();
             }),
             int(InvalidValue));
    QCOMPARE(failureNumberOf([&] {
                 RecordFiles::Writer writer(file);
                 // A line feed in a later field's piece is refused the same way.
                 writer.writeTexts({{QStringLiteral("two")}, {QStringLiteral("lines\n")}});
                 writer.commit();
             }),
             int(InvalidValue));
    QCOMPARE(env->readFile(file), expected);
    QCOMPARE(entries(env->host(classPath)), (QStringList{QStringLiteral("print.txt")}));
}

void RecordFilesTest::writerTextsTakeEveryCharacterWherever_data() {
    QTest::addColumn<QString>("odd");
    QTest::addColumn<bool>("storable");
    // The storable rows lie on both sides of the 8-bit edge and above 0x7FFF; the rest are the
    // three refused characters.
    QTest::newRow("accented") << QStringLiteral("\u00EB") << true;
    QTest::newRow("above 0x7FFF") << QStringLiteral("\uAC00") << true;
    QTest::newRow("last of 8 bits") << QStringLiteral("\u00FF") << true;
    QTest::newRow("first past 8 bits") << QStringLiteral("\u0100") << true;
    QTest::newRow("quote") << QStringLiteral("\"") << false;
    QTest::newRow("carriage return") << QStringLiteral("\r") << false;
    QTest::newRow("line feed") << QStringLiteral("\n") << false;
}

// A character that is not plain ASCII is written as UTF-8, and one a quoted text cannot hold is
// refused, at any place in a text: at either end, and where texts are taken many at a time.
void RecordFilesTest::writerTextsTakeEveryCharacterWherever() {
    QFETCH(QString, odd);
    QFETCH(bool, storable);
    const QString file = Paths::reportFile(classPath);
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // Positions in the 26-letter text: both ends, and either side of 8 and 16.
    for (const qsizetype at : {0, 1, 7, 8, 9, 15, 16, 25}) {
        const QString text = QString(plain).replace(at, 1, odd);
        const int failure = failureNumberOf([&] {
            RecordFiles::Writer writer(file);
            writer.writeTexts(
                {{QStringLiteral("Ann  ")}, {text.first(at + 1), text.sliced(at + 1)}});
            writer.commit();
        });
        if (storable) {
            // Each commit replaces the file, so it holds only this record, encoded as if the text
            // had been whole.
            QCOMPARE(failure, 0);
            QCOMPARE(env->readFile(file),
                     RecordFiles::encodeRecord(
                         {Value::text(QStringLiteral("Ann  ")), Value::text(text)}));
        } else {
            QCOMPARE(failure, int(InvalidValue));
        }
    }
}

// QTEST_MAIN gives a main that runs every slot, with init and cleanup around each.
QTEST_MAIN(RecordFilesTest)
#include "tst_record_files.moc"
