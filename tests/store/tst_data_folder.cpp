#include "application.h"
#include "data_folder.h"
#include "drives.h"
#include "record_files.h"
#include "record_reader.h"
#include "step_plan.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

// One program at a time on a data folder, tried with real processes on real folders: a second
// start is refused while the first runs and allowed once it is gone, also when it was killed;
// two programs appending at once lose no record.
namespace {
// Child modes of this test program.
const QString holdMode = QStringLiteral("--hold-data-folder");
const QString appendMode = QStringLiteral("--append-classes");

int runChild(const QStringList& args) {
    if (args.value(1) == holdMode) {
        if (!DataFolder::claim())
            return 2;
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    // Appends classes "<tag> 1" ... "<tag> <count>" without taking the folder for good.
    const QString tag = args.value(2);
    const int count = args.value(3).toInt();
    for (int i = 1; i <= count; ++i)
        RecordFiles::append(Paths::classesFile(),
                            {Value::text(tag + QStringLiteral(" %1").arg(i))});
    return 0;
}

QProcess* startChild(const TestEnv& env, const QStringList& args) {
    auto* child = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), args);
    return child;
}
} // namespace

class DataFolderTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartIsRefusedUntilTheFirstIsGone();
    void twoProgramsAppendingLoseNothing();
    void startTidiesWhatACrashLeft();
    void startTakesBackAStepCutShort();
};

void DataFolderTest::secondStartIsRefusedUntilTheFirstIsGone() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    std::unique_ptr<QProcess> first(startChild(env, {holdMode}));
    QVERIFY(first->waitForReadyRead(20000));
    QCOMPARE(first->readLine(), QByteArray("held\n"));

    QVERIFY(!claimDataFolder());
    QCOMPARE(env.dialogs.transcript().size(), 1);
    QVERIFY(env.dialogs.transcript().first().text.contains(QStringLiteral("open already")));
    QCOMPARE(env.dialogs.transcript().first().icon, MsgIcon::Exclamation);

    // Killed, it can release nothing itself: the system lets the lock go.
    ::kill(pid_t(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(20000));
    QVERIFY(claimDataFolder());
    QVERIFY(DataFolder::claimed());
    QCOMPARE(env.dialogs.transcript().size(), 1);

    // Now the second program is the one refused.
    std::unique_ptr<QProcess> third(startChild(env, {holdMode}));
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitCode(), 2);
}

void DataFolderTest::twoProgramsAppendingLoseNothing() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    constexpr int each = 150;
    std::unique_ptr<QProcess> one(
        startChild(env, {appendMode, QStringLiteral("One"), QString::number(each)}));
    std::unique_ptr<QProcess> two(
        startChild(env, {appendMode, QStringLiteral("Two"), QString::number(each)}));
    for (QProcess* child : {one.get(), two.get()}) {
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitCode(), 0);
    }

    QStringList ones;
    QStringList twos;
    const auto records = RecordReader::readAll(Paths::classesFile(), {ValueKind::Text});
    QCOMPARE(records.size(), 2 * each + 1);
    for (const auto& record : records) {
        const QString name = record.first().toText();
        (name.startsWith(QStringLiteral("One")) ? ones : twos).append(name);
    }
    QCOMPARE(ones.size(), each);
    QCOMPARE(ones.last(), QStringLiteral("One %1").arg(each));
    QCOMPARE(twos.last(), QStringLiteral("Two %1").arg(each));
}

void DataFolderTest::startTidiesWhatACrashLeft() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QByteArray classes = env.readFile(Paths::classesFile());
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\Math 7\\.~tv-12-1"), "\"half");
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\.~tv-12-2"), "\"Ma");
    // A step's plan cut short while it was written beside the data folder.
    env.writeFile(QStringLiteral("c:\\program files\\.~tv-12-3"), "Tallivox step");
    // A folder of the teacher's inside a class folder: the program writes nothing there, so what
    // looks like its scratch file there is the teacher's and stays.
    env.writeFile(QStringLiteral("c:\\program files\\tvdata\\Math 7\\notes\\.~tv-1-1"), "mine");
    // A backup killed between taking the old copy away and putting the new one in place.
    env.writeFile(QStringLiteral("c:\\tvbackup\\.~tv-old-tvdata\\classes.txt"), "\"Old\"\r\n");
    env.writeFile(QStringLiteral("c:\\tvbackup\\.~tv-new-tvdata\\classes.txt"), "\"Ne");
    const auto before = tree(env.root());

    QVERIFY(claimDataFolder());

    auto expected = before;
    expected.remove(QStringLiteral("c/program files/tvdata/Math 7/.~tv-12-1"));
    expected.remove(QStringLiteral("c/program files/tvdata/.~tv-12-2"));
    expected.remove(QStringLiteral("c/program files/.~tv-12-3"));
    for (const QString& key : before.keys()) {
        if (key.startsWith(QStringLiteral("c/tvbackup/.~tv-")))
            expected.remove(key);
    }
    expected.insert(QStringLiteral("c/tvbackup/tvdata/"), {});
    expected.insert(QStringLiteral("c/tvbackup/tvdata/classes.txt"), "\"Old\"\r\n");
    QCOMPARE(tree(env.root()), expected);
    QCOMPARE(env.readFile(Paths::classesFile()), classes);
}

void DataFolderTest::startTakesBackAStepCutShort() {
    TestEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const QString classPath = Paths::classPath(QStringLiteral("Math 7"));
    const QString ann = Paths::gradeFile(classPath, QStringLiteral("Ann Lee"));
    const QString policy = classPath + QStringLiteral("grading.policy");
    env.writeFile(ann, "\"Test 1\",\"9\"\r\n");
    env.writeFile(StepPlan::path(), StepPlan::encode({QStringLiteral("Import"),
                                                      {{ann, QByteArray("\"Test 1\",\"8\"\r\n")},
                                                       {policy, std::nullopt}}}));

    QVERIFY(claimDataFolder());
    QCOMPARE(env.readFile(ann), "\"Test 1\",\"8\"\r\n");
    QVERIFY(!QFile::exists(env.host(StepPlan::path())));
    QCOMPARE(env.dialogs.texts(),
             QStringList{QStringLiteral(
                 "Tallivox ended in the middle of \"Import\" in the class Math 7 last time, "
                 "before all of its files were written. The one file it had changed was put "
                 "back as it was before it, so that no part of it is kept. Please make the "
                 "change again.")});
    DataFolder::release();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == holdMode || args.value(1) == appendMode)
        return runChild(args);
    DataFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_data_folder.moc"
