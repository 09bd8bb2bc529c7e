#include "data_folder.h"
#include "drives.h"
#include "folder_copy.h"
#include "host_files.h"
#include "record_files.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// A program killed at any moment while it appends records, removes them and makes backups:
// after every kill each file is exactly as before or after the step it was in, and the next
// start finds nothing in the data folder but the teacher's files. 50 kills here; set
// TALLIVOX_KILLS for more.
namespace {
const QString childMode = QStringLiteral("--work-until-killed");
const QString math = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// Step i appends "R<i>" to the class list (odd i) or the student list (even i), except that
// every tenth step backs the data folder up and the step five after it removes "R<i-4>".
enum class Step { Append, Remove, Backup };
Step stepKind(int i) {
    if (i % 10 == 0)
        return Step::Backup;
    return i % 10 == 5 ? Step::Remove : Step::Append;
}
QString classesFile() {
    return Paths::classesFile();
}
QString studentsFile() {
    return math + QStringLiteral("students.txt");
}
QString recordName(int i) {
    return QStringLiteral("R%1").arg(i);
}

void runStep(int i) {
    switch (stepKind(i)) {
    case Step::Append:
        RecordFiles::append(i % 2 ? classesFile() : studentsFile(), {Value::text(recordName(i))});
        break;
    case Step::Remove:
        RecordFiles::removeRecords(classesFile(), recordName(i - 4), {ValueKind::Text});
        break;
    case Step::Backup:
        FolderCopy::getFolder(QStringLiteral("c:\\program files\\tvdata"))
            .copy(QStringLiteral("c:\\tvbackup\\"));
        break;
    }
}

// Works from step `first` on, telling each step done on a line of the progress file.
int runChild(const QStringList& args) {
    const int progress =
        open(QFile::encodeName(args.value(2)).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int i = args.value(3).toInt();; ++i) {
        runStep(i);
        const QByteArray line = QByteArray::number(i) + '\n';
        if (write(progress, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}

QByteArray records(const QStringList& names) {
    QByteArray bytes;
    for (const QString& name : names)
        bytes += '"' + name.toUtf8() + "\"\r\n";
    return bytes;
}

// What the files hold after a number of steps.
struct Model {
    QStringList classes{QStringLiteral("Math 7")};
    QStringList students{QStringLiteral("Ann")};
    QMap<QString, QByteArray> backup{{QStringLiteral("extra.txt"), "from an older backup"}};

    QMap<QString, QByteArray> data() const {
        return {{QStringLiteral("classes.txt"), records(classes)},
                {QStringLiteral("Math 7/"), {}},
                {QStringLiteral("Math 7/students.txt"), records(students)}};
    }
    void apply(int i) {
        switch (stepKind(i)) {
        case Step::Append:
            (i % 2 ? classes : students).append(recordName(i));
            break;
        case Step::Remove:
            classes.removeAll(recordName(i - 4));
            break;
        case Step::Backup: {
            const auto copied = data();
            for (auto it = copied.cbegin(); it != copied.cend(); ++it)
                backup.insert(it.key(), it.value());
            break;
        }
        }
    }
};

} // namespace

class KillSoakTest : public QObject {
    Q_OBJECT
private slots:
    void everyKillLeavesOldOrNew();
};

void KillSoakTest::everyKillLeavesOldOrNew() {
    const int kills = qEnvironmentVariableIsSet("TALLIVOX_KILLS")
                          ? qEnvironmentVariableIntValue("TALLIVOX_KILLS")
                          : 50;
    TestEnv env;
    Model start;
    env.makeClasses(start.classes);
    env.writeFile(studentsFile(), records(start.students));
    env.writeFile(QStringLiteral("c:\\tvbackup\\tvdata\\extra.txt"), start.backup.first());
    const QString progressFile = env.root() + QStringLiteral("/progress");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());

    Model done;       // the state after the last step known to be done
    int nextStep = 1; // the step the next child starts with
    int midStep = 0;  // kills after which the step in progress was found done
    QMap<Step, int> killsIn;
    QRandomGenerator random(20260613);
    for (int kill = 1; kill <= kills; ++kill) {
        QFile::remove(progressFile);
        // Killed once it has started working, at a moment somewhere in its next few steps.
        const QString killed = runChildAndKill({childMode, progressFile, QString::number(nextStep)},
                                               environment, random.bounded(0, 150000));
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        const int last = lastStepDone(progressFile, nextStep - 1);
        for (int i = nextStep; i <= last; ++i)
            done.apply(i);
        Model after = done;
        after.apply(last + 1);

        // The next start puts back what the kill left half way.
        DataFolder::tidy();
        const auto data = tree(env.host(QStringLiteral("c:\\program files\\tvdata")));
        const auto backup = tree(env.host(QStringLiteral("c:\\tvbackup\\tvdata")));
        const QString at = QStringLiteral("kill %1, in step %2").arg(kill).arg(last + 1);
        ++killsIn[stepKind(last + 1)];
        QVERIFY2(data == done.data() || data == after.data(), qPrintable(at));
        QVERIFY2(backup == done.backup || backup == after.backup, qPrintable(at));
        for (const QString& entry : tree(env.root()).keys())
            QVERIFY2(!entry.contains(HostFiles::scratchPrefix()), qPrintable(at + u' ' + entry));

        const bool stepTookEffect = data == after.data() && backup == after.backup &&
                                    (data != done.data() || backup != done.backup);
        if (stepTookEffect)
            done = after;
        else if (data != done.data() || backup != done.backup)
            QFAIL(qPrintable(at + QStringLiteral(": a mix of old and new")));
        midStep += stepTookEffect ? 1 : 0;
        nextStep = last + (stepTookEffect ? 2 : 1);
        // A long run tells how far it got, in case it is stopped before its end.
        if (kill % 50 == 0 && kill < kills)
            qInfo("%d kills so far (%d in a backup), %d steps done, each file old or new", kill,
                  killsIn[Step::Backup], nextStep - 1);
    }
    qInfo("%d kills (%d in an append, %d in a removal, %d in a backup), %d steps done, %d found "
          "done after the kill, nothing lost",
          kills, killsIn[Step::Append], killsIn[Step::Remove], killsIn[Step::Backup], nextStep - 1,
          midStep);
}

int main(int argc, char** argv) {
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childMode) {
        QCoreApplication app(argc, argv);
        return runChild(app.arguments());
    }
    QApplication app(argc, argv);
    KillSoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_soak.moc"
