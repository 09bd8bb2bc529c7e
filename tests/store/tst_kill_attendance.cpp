#include "attendance_codes.h"
#include "data_folder.h"
#include "drives.h"
#include "step_plan.h"
#include "store_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// A program killed at random moments while it marks a whole class on one day, step after step,
// as a paste or Mark All Present does: each step gives every student the same code and reason,
// writing every absence and codes file. After every kill and the next start, every
// student has the code and reason of one step, the same for all, never some of each. 10 kills
// here; set TALLIVOX_STEP_KILLS for more.
namespace {
const QString childMode = QStringLiteral("--mark-until-killed");
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");
constexpr int students = 60;
const QDate markedDay(2026, 12, 16);

QString student(int i) {
    return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
}

QStringList roster() {
    QStringList names;
    for (int i = 0; i < students; ++i)
        names.append(student(i));
    return names;
}

// Step s: the codes in turn, present among them, each with the step's number as its reason.
Attendance::Entry entryOfStep(int step) {
    using Attendance::Code;
    static const QList<Code> codes{Code::Absent, Code::Excused, Code::Tardy, Code::LeftEarly,
                                   Code::Present};
    const Code code = codes[step % codes.size()];
    return {code, code == Code::Present ? QString() : QString::number(step)};
}

int runChild(const QStringList& args) {
    const int progress =
        open(QFile::encodeName(args.value(2)).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const QStringList names = roster();
    for (int step = 0;; ++step) {
        QList<Attendance::Marking> markings;
        for (const QString& name : names)
            markings.append({name, markedDay, entryOfStep(step)});
        Attendance::setAll(classPath, markings);
        const QByteArray line = QByteArray::number(step) + '\n';
        if (write(progress, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}

// What is wrong with the class's attendance on the day ("" when every student has one entry).
QString mixedEntries() {
    const Attendance::ClassDays read = Attendance::read(classPath, roster());
    if (read.codesFailure)
        return read.codesFailure->detail();
    QSet<QString> seen;
    for (const QString& name : roster()) {
        const Attendance::StudentDays& days = read.byStudent.value(name);
        if (days.failure)
            return days.failure->detail();
        const Attendance::Entry entry = days.days.value(markedDay);
        seen.insert(QString(Attendance::letterOf(entry.code)) + QLatin1Char('/') + entry.reason);
    }
    return seen.size() == 1 ? QString() : QStringList(seen.values()).join(u',');
}
} // namespace

class KillAttendanceTest : public QObject {
    Q_OBJECT
private slots:
    void everyKillLeavesOneStepWhole();
};

void KillAttendanceTest::everyKillLeavesOneStepWhole() {
    const int kills = qEnvironmentVariableIsSet("TALLIVOX_STEP_KILLS")
                          ? qEnvironmentVariableIntValue("TALLIVOX_STEP_KILLS")
                          : 10;
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    QByteArray rosterFile;
    for (const QString& name : roster())
        rosterFile += '"' + name.toUtf8() + "\"\r\n";
    env.writeFile(Paths::studentsFile(classPath), rosterFile);

    const QString progressFile = env.root() + QStringLiteral("/progress");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());
    int stepsDone = 0;
    int takenBack = 0;
    QRandomGenerator random(20261216);
    for (int kill = 1; kill <= kills; ++kill) {
        QFile::remove(progressFile);
        const QString killed =
            runChildAndKill({childMode, progressFile}, environment, random.bounded(0, 800) * 1000);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        DataFolder::tidy();
        const auto taken = StepPlan::takeBackCutShort();
        if (taken) {
            QVERIFY2(!taken->planUnreadable && taken->notPutBack.isEmpty(),
                     qPrintable(taken->notPutBack.join(u'\n')));
            ++takenBack;
        }
        const QString mixed = mixedEntries();
        QVERIFY2(mixed.isEmpty(), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(mixed)));
        stepsDone += lastStepDone(progressFile, -1) + 1;
    }
    qInfo("%d kills after %d steps done, %d found cut short and taken back", kills, stepsDone,
          takenBack);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childMode)
        return runChild(app.arguments());
    KillAttendanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_attendance.moc"
