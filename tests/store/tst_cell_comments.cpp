/*
 * Tests that the teacher's grade comments are kept in their own class file, with a header count,
 * one "comment" record per student and assignment, and a closing "end" count. The records are
 * ordered by the roster and the master grades, and the comment text is trimmed. An empty comment
 * removes a record, and the next write drops the comments of students who have left. Input that is
 * refused or damaged fails with a failure number and leaves the file as it was.
 */
#include "cell_comments.h"
#include "drives.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>

// The teacher's comments on grades: stored, replaced and removed one at a time in their own
// file, the comments of students and assignments that are gone dropped, and a file that cannot
// be read never written over.
class CellCommentsTest : public QObject {
    Q_OBJECT
private slots:
    void storeReplaceAndRemove();
    void refusals();
};

namespace {
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// The order of the roster and of the master grades here decides the order of the records in the
// comments file.
void makeClass(const StoreEnv& env) {
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Bo\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz 1\",10\r\n\"Essay\",40\r\n");
}
} // namespace

void CellCommentsTest::storeReplaceAndRemove() {
    StoreEnv env;
    makeClass(env);
    // The spaces around this text are dropped, as the expected file shows.
    CellComments::store(classPath, QStringLiteral("Bo"), QStringLiteral("Essay"),
                        QStringLiteral("  Late, but well argued. "));
    CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Essay"),
                        QStringLiteral("Revise the ending"));
    CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"),
                        QStringLiteral("Retake"));
    // In the roster's and the master grades' order, whatever the order they were typed in.
    QCOMPARE(env.readFile(CellComments::path(classPath)),
             QByteArray("\"Tallivox grade comments\",2\r\n"
                        "\"comment\",\"Ann Lee\",\"Quiz 1\",\"Retake\"\r\n"
                        "\"comment\",\"Ann Lee\",\"Essay\",\"Revise the ending\"\r\n"
                        "\"comment\",\"Bo\",\"Essay\",\"Late, but well argued.\"\r\n"
                        "\"end\",3\r\n"));

    // Replaced, then removed by an empty comment; Bo has left the class and goes with the
    // next write.
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n");
    // The roster now lists only Ann Lee, so this write drops Bo's Essay comment.
    CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"),
                        QStringLiteral("Retake on Friday"));
    // An empty comment removes Ann Lee's Essay record instead of storing an empty one.
    CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Essay"), QString());
    const CellComments::Loaded loaded = CellComments::read(classPath);
    QVERIFY(!loaded.failure);
    // Counts students, not comments: only Ann Lee is left, with her one Quiz 1 comment.
    QCOMPARE(loaded.comments.size(), 1);
    QCOMPARE(
        loaded.comments.value(QStringLiteral("Ann Lee")),
        (QHash<QString, QString>{{QStringLiteral("Quiz 1"), QStringLiteral("Retake on Friday")}}));

    // Written on Windows.
    const CellComments::Comments windows = CellComments::fromBytes(
        "\"Tallivox grade comments\",1\n\"comment\",\"Zo\xeb\",\"Quiz 1\",\"Tr\xe8s bien\"\n\x1a");
    // The file has LF line endings, no "end" record and a trailing 0x1a byte, and it still parses.
    // Its single-byte characters come back as the characters compared here.
    QCOMPARE(windows.value(QStringLiteral("Zo\u00eb")).value(QStringLiteral("Quiz 1")),
             QStringLiteral("Tr\u00e8s bien"));
    // A class folder with no comments file reads as no comments, not as a failure.
    QVERIFY(
        CellComments::read(QStringLiteral("c:\\program files\\tvdata\\None\\")).comments.isEmpty());
}

void CellCommentsTest::refusals() {
    StoreEnv env;
    makeClass(env);
    QCOMPARE(failureNumberOf([] {
                 CellComments::store(classPath, QStringLiteral("Bo"), QStringLiteral("Essay"),
                                     QStringLiteral("Said \"no\""));
             }),
             int(InvalidValue));
    // The refused store did not create the file.
    QVERIFY(!env.fileExists(CellComments::path(classPath)));

    // The comment record is short one field, so the whole file counts as unreadable.
    const QByteArray damaged = "\"Tallivox grade comments\",1\r\n\"comment\",\"Bo\",\"Essay\"\r\n";
    env.writeFile(CellComments::path(classPath), damaged);
    QVERIFY(CellComments::read(classPath).failure);
    QCOMPARE(failureNumberOf([] {
                 CellComments::store(classPath, QStringLiteral("Bo"), QStringLiteral("Essay"),
                                     QStringLiteral("Fine"));
             }),
             int(TypeMismatch));
    // The store was refused, and the damaged bytes were left exactly as they were.
    QCOMPARE(env.readFile(CellComments::path(classPath)), damaged);
    // These also fail with TypeMismatch: empty bytes, a header count of 3 followed by an "end" of
    // 0, and an unknown record kind.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\"Tallivox grade comments\",3\r\n\"end\",0\r\n"),
          QByteArray("\"Tallivox grade comments\",1\r\n\"note\",\"a\",\"b\",\"c\"\r\n")})
        QCOMPARE(failureNumberOf([&] { CellComments::fromBytes(bytes); }), int(TypeMismatch));
}

QTEST_MAIN(CellCommentsTest)
#include "tst_cell_comments.moc"
