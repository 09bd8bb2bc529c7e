#include "cell_comments.h"
#include "drives.h"
#include "grading_policy.h"
#include "one_roster_ids.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>
#include <functional>

// Every side file, whoever owns it, ends in a record that counts the records before it: a file
// that lost records is told as damaged and never written over, while a file written before
// files closed still reads, and closes when it is next written.
class SideFileTest : public QObject {
    Q_OBJECT
private slots:
    void writtenFileReadsBack_data() { addOwners(); }
    void writtenFileReadsBack();
    void damagedFileIsToldAndKept_data() { addOwners(); }
    void damagedFileIsToldAndKept();
    void olderFileReadsAndCloses_data() { addOwners(); }
    void olderFileReadsAndCloses();
    void recordsCountedAsRead();

private:
    static void addOwners();
};

namespace {
using GradingPolicy::Mark;

const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
const QStringList students = {QStringLiteral("Ann Lee"), QStringLiteral("Bo")};
const QStringList descriptions = {QStringLiteral("Quiz 1"), QStringLiteral("Essay")};

void makeClass(const StoreEnv& env) {
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n\"Bo\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath), "\"Quiz 1\",10\r\n\"Essay\",40\r\n");
}

// One owner of a side file, as the test drives it.
struct Owner {
    const char* name;
    QString path;
    // Writes a file of a few records through the owner; gives what read() then tells.
    std::function<QString()> write;
    // What the file holds, in a line; throws StoreError when it cannot be read.
    std::function<QString()> read;
    // A change that writes the file.
    std::function<void()> change;
    // A file as this program wrote it before files closed, and what it holds.
    QByteArray older;
    QString olderHolds;
    // How the owner's message of a damaged file begins.
    QString damaged;
};

QString commentsIn(const CellComments::Comments& comments) {
    QStringList held;
    for (auto student = comments.cbegin(); student != comments.cend(); ++student)
        for (auto comment = student->cbegin(); comment != student->cend(); ++comment)
            held.append(student.key() + QLatin1Char('/') + comment.key() + QLatin1Char('=') +
                        comment.value());
    held.sort();
    return held.join(QLatin1Char(';'));
}

QString policyIn(const GradingPolicy::Policy& policy) {
    QStringList held;
    for (const GradingPolicy::Category& category : policy.categories)
        held.append(category.name);
    for (const QString& student : students)
        for (const QString& description : descriptions)
            if (const Mark mark = policy.markOf(student, description); mark != Mark::None)
                held.append(
                    student + QLatin1Char('/') + description +
                    (mark == Mark::Excused ? QStringLiteral("=EX") : QStringLiteral("=MI")));
    return held.join(QLatin1Char(';'));
}

QString idsIn(const OneRosterIds::Ids& ids) {
    QStringList held;
    for (const QList<Value>& record : ids.records()) {
        QStringList fields;
        for (const Value& value : record)
            fields.append(value.textRef());
        held.append(fields.join(QLatin1Char(',')));
    }
    return held.join(QLatin1Char(';'));
}

QString settingsIn(const OneRosterSettings::Settings& settings) {
    return QStringList{settings.schoolName,
                       settings.schoolId,
                       settings.termName,
                       settings.termStart.toString(Qt::ISODate),
                       settings.termEnd.toString(Qt::ISODate),
                       settings.termId}
        .join(QLatin1Char(' '));
}

OneRosterSettings::Settings termOf(const QString& name) {
    OneRosterSettings::Settings settings;
    settings.schoolName = QStringLiteral("Lincoln High");
    settings.termName = name;
    settings.termStart = QDate(2005, 9, 1);
    settings.termEnd = QDate(2006, 1, 31);
    return settings;
}

const QString kIdA = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kIdB = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

const QList<Owner>& owners() {
    static const QList<Owner> owners = {
        {"grade comments", CellComments::path(classPath),
         [] {
             CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"),
                                 QStringLiteral("Retake"));
             CellComments::store(classPath, QStringLiteral("Bo"), QStringLiteral("Essay"),
                                 QStringLiteral("Late"));
             CellComments::store(classPath, QStringLiteral("Ann Lee"), QStringLiteral("Essay"),
                                 QStringLiteral("Good"));
             return QStringLiteral("Ann Lee/Essay=Good;Ann Lee/Quiz 1=Retake;Bo/Essay=Late");
         },
         [] {
             const CellComments::Loaded loaded = CellComments::read(classPath);
             if (loaded.failure)
                 throw *loaded.failure;
             return commentsIn(loaded.comments);
         },
         [] {
             CellComments::store(classPath, QStringLiteral("Bo"), QStringLiteral("Quiz 1"),
                                 QStringLiteral("Absent"));
         },
         "\"Tallivox grade comments\",1\r\n\"comment\",\"Bo\",\"Essay\",\"Late\"\r\n",
         QStringLiteral("Bo/Essay=Late"), QStringLiteral("The file of grade comments is damaged")},
        {"grading policy", GradingPolicy::path(classPath),
         [] {
             GradingPolicy::Policy policy;
             policy.categories = {{QStringLiteral("Tests"), 50, 0}};
             policy.setMark(QStringLiteral("Ann Lee"), QStringLiteral("Quiz 1"), Mark::Excused);
             policy.setMark(QStringLiteral("Bo"), QStringLiteral("Essay"), Mark::Missing);
             GradingPolicy::write(classPath, policy, students, descriptions);
             return QStringLiteral("Tests;Ann Lee/Quiz 1=EX;Bo/Essay=MI");
         },
         [] {
             const GradingPolicy::Loaded loaded = GradingPolicy::read(classPath);
             if (loaded.failure)
                 throw *loaded.failure;
             return loaded.policy ? policyIn(*loaded.policy) : QString();
         },
         [] {
             GradingPolicy::storeMark(classPath, QStringLiteral("Bo"), QStringLiteral("Quiz 1"),
                                      Mark::Missing);
         },
         "\"Tallivox grading policy\",1\r\n\"category\",\"Tests\",50,0\r\n"
         "\"mark\",\"Bo\",\"Essay\",\"MI\"\r\n",
         QStringLiteral("Tests;Bo/Essay=MI"), QStringLiteral("The grading policy file is damaged")},
        {"OneRoster identifiers", OneRosterIds::path(classPath),
         [] {
             return idsIn(OneRosterIds::extend(classPath, students, descriptions,
                                               {QStringLiteral("Tests")}));
         },
         [] { return idsIn(OneRosterIds::read(classPath)); },
         [] { OneRosterIds::extend(classPath, {QStringLiteral("Cy")}, {}, {}); },
         QStringLiteral("\"Tallivox OneRoster ids\",1\r\n\"class\",\"\",\"%1\"\r\n"
                        "\"student\",\"Bo\",\"%2\"\r\n")
             .arg(kIdA, kIdB)
             .toUtf8(),
         QStringLiteral("class,,%1;student,Bo,%2").arg(kIdA, kIdB),
         QStringLiteral("The file of OneRoster identifiers is damaged")},
        {"OneRoster settings", OneRosterSettings::path(),
         [] { return settingsIn(OneRosterSettings::save(termOf(QStringLiteral("Fall")))); },
         [] { return settingsIn(OneRosterSettings::read().value()); },
         [] { OneRosterSettings::save(termOf(QStringLiteral("Spring"))); },
         QStringLiteral("\"Tallivox OneRoster settings\",1\r\n\"school\",\"Lincoln\",\"%1\"\r\n"
                        "\"term\",\"Fall\",#2005-09-01#,#2006-01-31#,\"%2\"\r\n")
             .arg(kIdA, kIdB)
             .toUtf8(),
         QStringLiteral("Lincoln %1 Fall 2005-09-01 2006-01-31 %2").arg(kIdA, kIdB),
         QStringLiteral("The file of the OneRoster export's settings is damaged")},
    };
    return owners;
}

QString failureOf(const std::function<QString()>& read) {
    try {
        read();
    } catch (const StoreError& error) {
        return error.detail();
    }
    return QString();
}

QByteArray joined(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A file's lines, without their line ends.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    return QByteArray(bytes).replace("\r\n", "\n").trimmed().split('\n');
}

// Whether the file is of this version and ends in a closing record.
bool closes(const QByteArray& bytes, int version) {
    const QList<QByteArray> lines = linesOf(bytes);
    return lines.first().endsWith("," + QByteArray::number(version)) &&
           lines.last().startsWith("\"end\",");
}

QByteArray withVersion(const QByteArray& bytes, int version) {
    QList<QByteArray> lines = linesOf(bytes);
    lines[0] = lines[0].left(lines[0].lastIndexOf(',') + 1) + QByteArray::number(version);
    return joined(lines);
}
} // namespace

void SideFileTest::addOwners() {
    QTest::addColumn<int>("owner");
    for (int i = 0; i < owners().size(); ++i)
        QTest::newRow(owners()[i].name) << i;
}

void SideFileTest::writtenFileReadsBack() {
    QFETCH(int, owner);
    const Owner& file = owners()[owner];
    StoreEnv env;
    makeClass(env);
    const QString holds = file.write();
    QCOMPARE(file.read(), holds);
    const QByteArray bytes = env.readFile(file.path);
    QVERIFY2(closes(bytes, 2), bytes.constData());

    // Copied through another system: LF line ends, a blank line and a Ctrl-Z at the end.
    env.writeFile(file.path, QByteArray(bytes).replace("\r\n", "\n") + "\n\x1a");
    QCOMPARE(file.read(), holds);
}

void SideFileTest::damagedFileIsToldAndKept() {
    QFETCH(int, owner);
    const Owner& file = owners()[owner];
    StoreEnv env;
    makeClass(env);
    file.write();
    const QList<QByteArray> lines = linesOf(env.readFile(file.path));
    QVERIFY(lines.size() >= 4);

    QList<QByteArray> damaged;
    // Cut at every record boundary, down to the first record alone.
    for (qsizetype kept = 1; kept < lines.size(); ++kept)
        damaged.append(joined(lines.mid(0, kept)));
    // A record lost before the closing one, a count the records do not bear out, and a record
    // after the closing one.
    damaged.append(joined(lines.mid(0, 1) + lines.mid(2)));
    const int count = lines.last().mid(lines.last().indexOf(',') + 1).toInt();
    damaged.append(joined(lines.mid(0, lines.size() - 1) +
                          QList<QByteArray>{"\"end\"," + QByteArray::number(count + 1)}));
    damaged.append(joined(lines + lines.mid(1, 1)));

    for (const QByteArray& bytes : damaged) {
        env.writeFile(file.path, bytes);
        const QString why = failureOf(file.read);
        QVERIFY2(why.startsWith(file.damaged) && why.contains(QStringLiteral("seems cut short")),
                 qPrintable(why + QStringLiteral(" <- ") + QString::fromUtf8(bytes)));
        QCOMPARE(failureNumberOf(file.change), int(TypeMismatch));
        QCOMPARE(env.readFile(file.path), bytes);
    }
}

void SideFileTest::olderFileReadsAndCloses() {
    QFETCH(int, owner);
    const Owner& file = owners()[owner];
    StoreEnv env;
    makeClass(env);
    env.writeFile(file.path, file.older);
    QCOMPARE(file.read(), file.olderHolds);
    file.change();
    const QByteArray closed = env.readFile(file.path);
    QVERIFY2(closes(closed, 2), closed.constData());
    QVERIFY(failureOf(file.read).isEmpty());

    // A later version (the grading policy has a third) is refused as one, closing record or not.
    for (const QByteArray& later : {withVersion(file.older, 9), withVersion(closed, 9)}) {
        env.writeFile(file.path, later);
        QVERIFY2(failureOf(file.read).contains(QStringLiteral("version of Tallivox")),
                 qPrintable(failureOf(file.read)));
        QCOMPARE(failureNumberOf(file.change), int(TypeMismatch));
        QCOMPARE(env.readFile(file.path), later);
    }
}

// The closing record counts records as the reader takes them: a line break within a quoted text
// (a text a Windows program wrote) ends none, so that a file holding one still reads once written
// again; a file of no records closes too.
void SideFileTest::recordsCountedAsRead() {
    const CellComments::Comments comments =
        CellComments::fromBytes("\"Tallivox grade comments\",2\r\n"
                                "\"comment\",\"Bo\",\"Essay\",\"Late,\r\nbut well argued\"\r\n"
                                "\"comment\",\"Bo\",\"Quiz 1\",\"Retake\"\r\n\"end\",2\r\n");
    QCOMPARE(commentsIn(comments),
             QStringLiteral("Bo/Essay=Late,\r\nbut well argued;Bo/Quiz 1=Retake"));
    QVERIFY(CellComments::fromBytes("\"Tallivox grade comments\",2\r\n\"end\",0").isEmpty());
}

QTEST_GUILESS_MAIN(SideFileTest)
#include "tst_side_file.moc"
