/*
 * Tests the step plan: a record, written before a step that changes several files, of what each
 * file held before or that it did not exist, so a start after a kill can put the files back.
 * decode accepts only a whole, unchanged encoding whose paths lie directly in the data folder or a
 * class folder. takeBackCutShort restores the files, keeps the plan while any file cannot be
 * restored, and sets an unreadable plan aside. EditJournal's Recording writes the plan once a step
 * spans two files, and the journal drops its oldest steps past its bounds.
 */
#include "drives.h"
#include "edit_journal.h"
#include "file_ops.h"
#include "step_plan.h"
#include "store_env.h"

#include <QtTest>

// The plan that keeps a step of several files whole across a kill, read back only when whole
// and of the data folder's files; what the next start does with it; and the undo journal that
// writes it, kept within its bounds.
namespace {
const QString ann = QStringLiteral("c:\\program files\\tvdata\\Math 7\\Ann.txt");
const QString policy = QStringLiteral("c:\\program files\\tvdata\\Math 7\\grading.policy");

// Ann's file with its bytes from before the step, and the policy with nullopt for a file that did
// not exist, so putting the policy back means removing it.
StepPlan::Plan twoFiles() {
    return {QStringLiteral("Undo Paste"),
            {{ann, QByteArray("\"Test 1\",\"8\"\r\nend 1 x\n")}, {policy, std::nullopt}}};
}
} // namespace

class StepPlanTest : public QObject {
    Q_OBJECT
private slots:
    void planReadsBackOnlyWhole_data();
    void planReadsBackOnlyWhole();
    void everyCutOrChangedPlanIsRefused();
    void nextStartPutsEveryFileBack();
    void unreadablePlanIsSetAside();
    void recordingPlansStepsOfSeveralFilesOnly();
    void journalKeepsWithinItsBounds();
};

// Paths directly in the data folder or a class folder are accepted, odd characters included. A
// path outside the folder, a .. step, a subfolder, a forward slash or the folder itself makes the
// whole plan unreadable.
void StepPlanTest::planReadsBackOnlyWhole_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("read");
    QTest::newRow("class file") << ann << true;
    QTest::newRow("data folder file")
        << QStringLiteral("c:\\program files\\tvdata\\classes.txt") << true;
    QTest::newRow("odd name") << QStringLiteral("c:\\program files\\tvdata\\Math 7\\Zoë 100%.txt")
                              << true;
    QTest::newRow("outside") << QStringLiteral("c:\\tvbackup\\tvdata\\classes.txt") << false;
    QTest::newRow("up") << QStringLiteral("c:\\program files\\tvdata\\..\\tvdata.lock") << false;
    QTest::newRow("deeper") << QStringLiteral("c:\\program files\\tvdata\\Math 7\\notes\\a.txt")
                            << false;
    QTest::newRow("slash") << QStringLiteral("c:\\program files\\tvdata\\Math 7/../../x") << false;
    QTest::newRow("the folder") << QStringLiteral("c:\\program files\\tvdata\\") << false;
}

void StepPlanTest::planReadsBackOnlyWhole() {
    QFETCH(QString, path);
    QFETCH(bool, read);
    StepPlan::Plan plan = twoFiles();
    // A third file is added, so one bad path refuses a plan whose other files are fine.
    plan.files.append({path, QByteArray("\n\n")});
    const std::optional<StepPlan::Plan> back = StepPlan::decode(StepPlan::encode(plan));
    QCOMPARE(back.has_value(), read);
    if (!read)
        return;
    QCOMPARE(back->what, plan.what);
    QCOMPARE(back->files.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back->files[i].path, plan.files[i].path);
        QCOMPARE(back->files[i].before, plan.files[i].before);
    }
}

void StepPlanTest::everyCutOrChangedPlanIsRefused() {
    const QByteArray bytes = StepPlan::encode(twoFiles());
    // Every shorter prefix, down to the empty one, is refused.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        QVERIFY2(!StepPlan::decode(bytes.first(size)), qPrintable(QString::number(size)));
    // Flipping bit 0x20 of any one byte, one position at a time, must be refused as well.
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0x20);
        QVERIFY2(!StepPlan::decode(changed), qPrintable(QString::number(at)));
    }
    // Even a single trailing newline after the whole encoding is refused.
    QVERIFY(!StepPlan::decode(bytes + "\n"));
}

void StepPlanTest::nextStartPutsEveryFileBack() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // With no plan on disk, the start has nothing to take back.
    QVERIFY(!StepPlan::takeBackCutShort());
    // The kill came after the grade file was written and the policy made; the master grades
    // were not reached.
    const QString master = Paths::masterGradesFile(Paths::classPath(QStringLiteral("Math 7")));
    env.writeFile(master, "\"Test 1\",100\r\n");
    StepPlan::Plan plan = twoFiles();
    plan.files.append({master, QByteArray("\"Test 1\",100\r\n")});
    env.writeFile(StepPlan::path(), StepPlan::encode(plan));
    env.writeFile(ann, "\"Test 1\",\"9\"\r\n");
    env.writeFile(policy, "made by the step");

    const std::optional<StepPlan::TakenBack> taken = StepPlan::takeBackCutShort();
    QVERIFY(taken);
    QCOMPARE(taken->what, QStringLiteral("Undo Paste"));
    // The class name is taken from the folder of the plan's files.
    QCOMPARE(taken->className, QStringLiteral("Math 7"));
    QCOMPARE(taken->filesPutBack, 2);
    QVERIFY(taken->notPutBack.isEmpty() && !taken->planUnreadable);
    QCOMPARE(env.readFile(ann), *plan.files[0].before);
    QVERIFY(!FileOps::exists(policy));
    QCOMPARE(env.readFile(master), "\"Test 1\",100\r\n");
    QVERIFY(!FileOps::exists(StepPlan::path()));

    // A file that cannot be put back keeps the plan for the next start.
    env.writeFile(StepPlan::path(), StepPlan::encode(plan));
    // A folder in place of Ann's file blocks writing it back. That file is listed under its path,
    // and the plan stays for another try.
    QVERIFY(QFile::remove(env.host(ann)));
    QVERIFY(QDir().mkpath(env.host(ann) + QStringLiteral("/in the way")));
    const std::optional<StepPlan::TakenBack> stuck = StepPlan::takeBackCutShort();
    QVERIFY(stuck);
    QCOMPARE(stuck->notPutBack.size(), 1);
    QVERIFY(stuck->notPutBack.first().startsWith(ann));
    QVERIFY(FileOps::exists(StepPlan::path()));
}

void StepPlanTest::unreadablePlanIsSetAside() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(ann, "\"Test 1\",\"9\"\r\n");
    const QByteArray whole = StepPlan::encode(twoFiles());
    // A plan missing its last 10 bytes cannot be decoded.
    env.writeFile(StepPlan::path(), whole.first(whole.size() - 10));

    const std::optional<StepPlan::TakenBack> taken = StepPlan::takeBackCutShort();
    // No class file is touched, the plan is moved to the .damaged name, and the next start finds
    // nothing to take back.
    QVERIFY(taken && taken->planUnreadable);
    QCOMPARE(env.readFile(ann), "\"Test 1\",\"9\"\r\n");
    QVERIFY(!FileOps::exists(StepPlan::path()));
    QCOMPARE(env.readFile(StepPlan::path() + QStringLiteral(".damaged")),
             whole.first(whole.size() - 10));
    QVERIFY(!StepPlan::takeBackCutShort());
}

void StepPlanTest::recordingPlansStepsOfSeveralFilesOnly() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    env.writeFile(ann, "\"Test 1\",\"8\"\r\n");
    EditJournal journal;
    {
        // One file alone writes no plan; addFiles brings the step to two files and writes the plan
        // with both files' states from before.
        EditJournal::Recording recording(journal, QStringLiteral("Typing"), {ann});
        QVERIFY(!FileOps::exists(StepPlan::path()));
        recording.addFiles({policy});
        const std::optional<StepPlan::Plan> plan = StepPlan::decode(env.readFile(StepPlan::path()));
        QVERIFY(plan);
        QCOMPARE(plan->files.size(), 2);
        QCOMPARE(plan->files[0].before, QByteArray("\"Test 1\",\"8\"\r\n"));
        QCOMPARE(plan->files[1].before, std::nullopt);
        env.writeFile(ann, "\"Test 1\",\"9\"\r\n");
        env.writeFile(policy, "marks");
    }
    // Ending the recording removes the plan.
    QVERIFY(!FileOps::exists(StepPlan::path()));
    // The undo of the two files is planned as well, with what the step left in them.
    QVERIFY(journal.undo().done);
    QVERIFY(!FileOps::exists(StepPlan::path()));
    QCOMPARE(env.readFile(ann), "\"Test 1\",\"8\"\r\n");
    QVERIFY(!FileOps::exists(policy));
}

void StepPlanTest::journalKeepsWithinItsBounds() {
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    const auto edit = [&](EditJournal& journal, const QByteArray& bytes) {
        EditJournal::Recording recording(journal, QStringLiteral("Comment"), {ann});
        env.writeFile(ann, bytes);
    };
    // The first bound counts steps and the second counts bytes.
    EditJournal bySteps({3, 1 << 20});
    // Five edits write 1 to 5, and only the last three steps are kept, so three undos return Ann's
    // file to 2.
    for (int i = 1; i <= 5; ++i)
        edit(bySteps, QByteArray::number(i));
    QVERIFY(bySteps.stepsLetGo());
    int undone = 0;
    while (bySteps.undo().done)
        ++undone;
    QCOMPARE(undone, 3);
    QCOMPARE(env.readFile(ann), "2");

    // Each step keeps its file before and after: 1,000 bytes a step here.
    EditJournal byBytes({100, 2500});
    edit(byBytes, QByteArray(500, 'a'));
    QVERIFY(!byBytes.stepsLetGo());
    // After the third edit the kept steps would pass 2500 bytes, so the oldest is let go and two
    // undos end at the a bytes.
    edit(byBytes, QByteArray(500, 'b'));
    edit(byBytes, QByteArray(500, 'c'));
    QVERIFY(byBytes.stepsLetGo());
    QVERIFY(byBytes.undo().done);
    QVERIFY(byBytes.undo().done);
    QVERIFY(!byBytes.canUndo());
    QCOMPARE(env.readFile(ann), QByteArray(500, 'a'));
    // A step larger than the bound alone is not kept at all.
    edit(byBytes, QByteArray(3000, 'd'));
    QVERIFY(!byBytes.canUndo());
    // clear also resets stepsLetGo.
    byBytes.clear();
    QVERIFY(!byBytes.stepsLetGo());
}

QTEST_GUILESS_MAIN(StepPlanTest)
#include "tst_step_plan.moc"
