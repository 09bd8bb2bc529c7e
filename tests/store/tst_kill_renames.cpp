#include "data_folder.h"
#include "drives.h"
#include "grade_book.h"
#include "grading_policy.h"
#include "renames.h"
#include "roster.h"
#include "step_plan.h"
#include "store_env.h"
#include "student_details.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// A program killed at random moments while it renames an assignment of a class of hundreds of
// students back and forth, and the first student too (with student details): after every kill
// and the next start, every file of the class names the assignment and the student by one name, the
// old or the new, never some by each. 10 kills here; set TALLIVOX_STEP_KILLS for more.
namespace {
const QString childMode = QStringLiteral("--rename-until-killed");
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
constexpr int students = 300;
const QStringList descriptions = {QStringLiteral("Test A"), QStringLiteral("Test B")};
const QStringList firstNames = {QStringLiteral("S000"), QStringLiteral("T000")};

QString student(int i) {
    return QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString otherOf(const QStringList& pair, const QString& name) {
    return pair.value(1 - pair.indexOf(name));
}

// Step s renames the assignment (even s) or the first student (odd s) from the name the files
// hold to the other.
void runStep(int step) {
    if (step % 2 == 0) {
        const QString now = GradeBook::readMasterGrades(classPath).grades.value(0).description;
        Renames::renameDescription(classPath, now, otherOf(descriptions, now), 100);
    } else {
        const QString now = Roster::names(classPath).value(0);
        Renames::renameStudent(classPath, now, otherOf(firstNames, now));
    }
}

int runChild(const QStringList& args) {
    const int progress =
        open(QFile::encodeName(args.value(2)).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int step = args.value(3).toInt();; ++step) {
        runStep(step);
        const QByteArray line = QByteArray::number(step) + '\n';
        if (write(progress, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}

// What the class's files say of the assignment's and the first student's name; a file that
// says otherwise than the others is a fault, told in `mixed`.
struct Held {
    QString description;
    QString first;
    QStringList mixed;
};

Held namesNow() {
    Held now;
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(classPath);
    now.description = master.grades.value(0).description;
    const QStringList roster = Roster::names(classPath);
    now.first = roster.value(0);
    const GradingPolicy::Policy policy = *GradingPolicy::read(classPath).policy;
    if (!policy.rules.contains(now.description) || policy.rules.size() != 1)
        now.mixed.append(QStringLiteral("the policy's rules: %1")
                             .arg(QStringList(policy.rules.keys()).join(u',')));
    if (policy.markOf(now.first, now.description) != GradingPolicy::Mark::Excused)
        now.mixed.append(QStringLiteral("the first student's mark"));
    if (StudentDetails::load(classPath).details.keys() != QStringList{now.first})
        now.mixed.append(QStringLiteral("the first student's details"));
    for (const QString& name : roster) {
        const GradeBook::StudentGrades grades =
            GradeBook::readStudentGrades(Paths::gradeFile(classPath, name));
        if (grades.records.size() != 1 || grades.records[0].description != now.description)
            now.mixed.append(name);
    }
    if (!descriptions.contains(now.description) || !firstNames.contains(now.first))
        now.mixed.append(QStringLiteral("names of neither kind"));
    const QString other = otherOf(firstNames, now.first);
    if (GradeBook::readStudentGrades(Paths::gradeFile(classPath, other)).records.size() != 0)
        now.mixed.append(QStringLiteral("a grade file of %1").arg(other));
    return now;
}
} // namespace

class KillRenamesTest : public QObject {
    Q_OBJECT
private slots:
    void everyKillLeavesOneName();
};

void KillRenamesTest::everyKillLeavesOneName() {
    const int kills = qEnvironmentVariableIsSet("TALLIVOX_STEP_KILLS")
                          ? qEnvironmentVariableIntValue("TALLIVOX_STEP_KILLS")
                          : 10;
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    QByteArray roster;
    QStringList names;
    for (int i = 0; i < students; ++i) {
        names.append(student(i));
        roster += '"' + student(i).toUtf8() + "\"\r\n";
        env.writeFile(Paths::gradeFile(classPath, student(i)),
                      "\"Test A\",\"" + QByteArray::number(i % 100) + "\"\r\n");
    }
    env.writeFile(Paths::studentsFile(classPath), roster);
    env.writeFile(Paths::masterGradesFile(classPath), "\"Test A\",100\r\n");
    GradingPolicy::Policy policy;
    policy.rules.insert(descriptions[0], {QString(), false, true});
    policy.setMark(student(0), descriptions[0], GradingPolicy::Mark::Excused);
    GradingPolicy::write(classPath, policy, names, {descriptions[0]});
    StudentDetails::ByStudent details;
    details.insert(student(0), {QStringLiteral("S-0"), {}, QString()});
    StudentDetails::store(classPath, details);

    const QString progressFile = env.root() + QStringLiteral("/progress");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());
    int renamesDone = 0;
    int takenBack = 0;
    QRandomGenerator random(20261214);
    for (int kill = 1; kill <= kills; ++kill) {
        QFile::remove(progressFile);
        const QString killed = runChildAndKill({childMode, progressFile, QStringLiteral("0")},
                                               environment, random.bounded(0, 2000) * 1000);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        DataFolder::tidy();
        const auto taken = StepPlan::takeBackCutShort();
        if (taken) {
            QVERIFY2(!taken->planUnreadable && taken->notPutBack.isEmpty(),
                     qPrintable(taken->notPutBack.join(u'\n')));
            ++takenBack;
        }
        const Held now = namesNow();
        QVERIFY2(now.mixed.isEmpty(),
                 qPrintable(QStringLiteral("kill %1: %2 and %3, but %4")
                                .arg(kill)
                                .arg(now.description, now.first, now.mixed.join(u','))));
        renamesDone += lastStepDone(progressFile, -1) + 1;
    }
    qInfo("%d kills after %d renames done, %d found cut short and taken back, no file of the "
          "other name",
          kills, renamesDone, takenBack);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childMode)
        return runChild(app.arguments());
    KillRenamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_renames.moc"
