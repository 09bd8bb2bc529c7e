#include "data_folder.h"
#include "drives.h"
#include "standards.h"
#include "store_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// A program killed at random moments while it saves a class's standards over and over, one of
// two sets of settings each time: after every kill and the next start, the file holds one set
// whole, never a part of one. 10 kills here; set TALLIVOX_STEP_KILLS for more.
namespace {
const QString childMode = QStringLiteral("--save-standards-until-killed");
const QString classPath = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

// Many levels typed, so that a save takes long enough to be killed in the middle of it.
Standards::Settings settingsOf(int which) {
    Standards::Settings settings;
    settings.standards = {{QStringLiteral("RP.1"), QStringLiteral("Ratios")},
                          {QStringLiteral("RP.2"), QStringLiteral("Proportions")}};
    settings.alignments = {
        {QStringLiteral("Quiz"), {QStringLiteral("RP.1"), QStringLiteral("RP.2")}}};
    settings.choice.method =
        which == 0 ? StandardLevels::Method::Mean : StandardLevels::Method::DecayingAverage;
    for (int student = 0; student < 2000; ++student)
        settings.typed.insert({QStringLiteral("S%1").arg(student), QStringLiteral("Quiz"),
                               QStringLiteral("RP.%1").arg(1 + student % 2)},
                              1 + (student + which) % 4);
    return settings;
}

int runChild(const QStringList& args) {
    const int progress =
        open(QFile::encodeName(args.value(2)).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    const Standards::Settings both[] = {settingsOf(0), settingsOf(1)};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int step = 0;; ++step) {
        Standards::write(classPath, both[step % 2]);
        const QByteArray line = QByteArray::number(step) + '\n';
        if (write(progress, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}
} // namespace

class KillStandardsTest : public QObject {
    Q_OBJECT
private slots:
    void everyKillLeavesOneWholeFile();
};

void KillStandardsTest::everyKillLeavesOneWholeFile() {
    const int kills = qEnvironmentVariableIsSet("TALLIVOX_STEP_KILLS")
                          ? qEnvironmentVariableIntValue("TALLIVOX_STEP_KILLS")
                          : 10;
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const Standards::Settings first = settingsOf(0);
    const Standards::Settings second = settingsOf(1);
    Standards::write(classPath, first);

    const QString progressFile = env.root() + QStringLiteral("/progress");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());
    int savesDone = 0;
    QRandomGenerator random(20261215);
    for (int kill = 1; kill <= kills; ++kill) {
        QFile::remove(progressFile);
        const QString killed =
            runChildAndKill({childMode, progressFile}, environment, random.bounded(0, 1000) * 1000);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        DataFolder::tidy();
        const Standards::Loaded loaded = Standards::load(classPath);
        QVERIFY2(!loaded.failure,
                 qPrintable(loaded.failure ? loaded.failure->detail() : QString()));
        QVERIFY(loaded.settings);
        QVERIFY2(*loaded.settings == first || *loaded.settings == second,
                 qPrintable(QStringLiteral("kill %1: the file holds neither set").arg(kill)));
        // Nothing of a save cut short is left beside the file.
        const QStringList left =
            QDir(env.host(classPath))
                .entryList({QStringLiteral(".~tv-*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
        savesDone += lastStepDone(progressFile, -1) + 1;
    }
    qInfo("%d kills after %d saves done, each leaving one whole file", kills, savesDone);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childMode)
        return runChild(app.arguments());
    KillStandardsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_standards.moc"
