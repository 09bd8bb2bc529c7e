#include "class_grades.h"
#include "data_folder.h"
#include "drives.h"
#include "grade_import.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_model.h"
#include "grade_sheet_sort_model.h"
#include "host_files.h"
#include "step_plan.h"
#include "test_env.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// A program killed at random moments while it imports a column of grades and marks into a class,
// pastes another column over it and undoes the paste, each a step of hundreds of files and the
// grading policy: after every kill and the next start, every student's cell is as the step found
// it or as the step leaves it, for the whole class at once. 20 kills here; set
// TALLIVOX_STEP_KILLS for more.
namespace {
const QString childMode = QStringLiteral("--step-until-killed");
const QString className = QStringLiteral("Math 7");
const QString test1 = QStringLiteral("Test 1");
constexpr int students = 300;

QString classPath() {
    return Paths::classPath(className);
}
QString student(int i) {
    return QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Step s is step s % 3 of round s / 3: the import, the paste, the undo of the paste. Every
// round begins with its import, which gives every cell a value of its own, so that a program
// started anew begins with one.
enum class Kind { Import, Paste, Undo };
Kind kindOf(int step) {
    return Kind(step % 3);
}
QString imported(int round, int i) {
    return i % 10 == round % 10 ? QStringLiteral("EX") : QString::number((round + i) % 90 + 1);
}
// Missing over a cell the import excused (a grade would show through the mark), and excused
// over another's grade.
QString pasted(int round, int i) {
    if (i % 10 == round % 10)
        return QStringLiteral("MI");
    if (i % 10 == (round + 5) % 10)
        return QStringLiteral("EX");
    return QString::number((round * 3 + i) % 90 + 1);
}
// What every student's cell shows after a step.
QStringList cellsAfter(int step) {
    QStringList cells;
    for (int i = 0; i < students; ++i)
        cells.append(kindOf(step) == Kind::Paste ? pasted(step / 3, i) : imported(step / 3, i));
    return cells;
}

// What every student's cell shows now, as the sheet reads it.
QStringList cellsNow() {
    QStringList cells;
    const ClassGrades::Class gathered(classPath());
    for (const ClassGrades::Student& one : gathered.students()) {
        switch (one.stateIn(0)) {
        case ClassGrades::CellState::Empty:
            cells.append(QString());
            break;
        case ClassGrades::CellState::Graded:
            cells.append(QString::number(*one.cells[0].value));
            break;
        case ClassGrades::CellState::Excused:
            cells.append(QStringLiteral("EX"));
            break;
        case ClassGrades::CellState::Missing:
            cells.append(QStringLiteral("MI"));
            break;
        case ClassGrades::CellState::Unreadable:
            cells.append(QStringLiteral("?"));
            break;
        }
    }
    return cells;
}

void runStep(GradeSheetEdits& edits, GradeSheetModel& model, int step) {
    const int round = step / 3;
    switch (kindOf(step)) {
    case Kind::Import: {
        QList<QStringList> rows{{QStringLiteral("Student"), test1}};
        for (int i = 0; i < students; ++i)
            rows.append({student(i), imported(round, i)});
        const GradeImport::Layout layout = GradeImport::layoutOf(rows);
        const GradeImport::Plan plan = GradeImport::plan(
            classPath(), rows, layout, GradeImport::suggested(rows, layout, {test1}));
        if (!plan.refused.isEmpty() || !plan.unknownNames.isEmpty())
            qFatal("the import refused: %s", qPrintable(plan.refused.join(u'\n')));
        edits.recordEdit(QStringLiteral("Import"), GradeImport::filesOf(classPath(), plan), {test1},
                         [&] { GradeImport::apply(classPath(), plan); });
        break;
    }
    case Kind::Paste: {
        QList<QStringList> block;
        for (int i = 0; i < students; ++i)
            block.append({pasted(round, i)});
        int column = 0;
        while (model.caption(column) != test1)
            ++column;
        edits.pasteAt(0, column, block);
        break;
    }
    case Kind::Undo:
        edits.undo();
        break;
    }
    // As the sheet does after each of these steps.
    model.load(classPath());
}

// Works from step `first` on, telling each step done on a line of the progress file.
int runChild(const QStringList& args) {
    const int progress =
        open(QFile::encodeName(args.value(2)).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    GradeSheetModel model;
    model.load(classPath());
    GradeSheetSortModel shown;
    shown.setSourceModel(&model);
    // The steps here ask nothing and refuse nothing: a message is a fault.
    GradeSheetEdits edits(&model, &shown, [](const QString& text, MsgButtons, MsgIcon) {
        qFatal("a message came up: %s", qPrintable(text));
        return MsgAnswer::No;
    });
    edits.openClass(className, classPath());
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int step = args.value(3).toInt();; ++step) {
        runStep(edits, model, step);
        const QByteArray line = QByteArray::number(step) + '\n';
        if (write(progress, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}

QString differences(const QStringList& now, const QStringList& before, const QStringList& after) {
    int asBefore = 0;
    int asAfter = 0;
    QStringList neither;
    for (int i = 0; i < students; ++i) {
        asBefore += now[i] == before[i] && now[i] != after[i] ? 1 : 0;
        asAfter += now[i] == after[i] && now[i] != before[i] ? 1 : 0;
        if (now[i] != before[i] && now[i] != after[i] && neither.size() < 5)
            neither.append(QStringLiteral("%1: %2 (before %3, after %4)")
                               .arg(student(i), now[i], before[i], after[i]));
    }
    return QStringLiteral("%1 cells as before, %2 as after; %3")
        .arg(asBefore)
        .arg(asAfter)
        .arg(neither.join(QStringLiteral("; ")));
}
} // namespace

class KillStepsTest : public QObject {
    Q_OBJECT
private slots:
    void everyKillLeavesTheWholeClassBeforeOrAfter();
};

void KillStepsTest::everyKillLeavesTheWholeClassBeforeOrAfter() {
    const int kills = qEnvironmentVariableIsSet("TALLIVOX_STEP_KILLS")
                          ? qEnvironmentVariableIntValue("TALLIVOX_STEP_KILLS")
                          : 20;
    TestEnv env;
    env.makeClasses({className});
    QByteArray roster;
    for (int i = 0; i < students; ++i) {
        roster += '"' + student(i).toUtf8() + "\"\r\n";
        env.writeFile(Paths::gradeFile(classPath(), student(i)), {});
    }
    env.writeFile(Paths::studentsFile(classPath()), roster);
    env.writeFile(Paths::masterGradesFile(classPath()), "\"Test 1\",100\r\n");
    const QString progressFile = env.root() + QStringLiteral("/progress");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_DRIVES"), env.root());

    QStringList done = cellsNow(); // the cells after the last step known to be done
    int nextStep = 0;              // the step the next program starts with: a round's import
    int takenBack = 0;             // steps found cut short and taken back at the next start
    QMap<Kind, int> killsIn;
    QRandomGenerator random(20261214);
    for (int kill = 1; kill <= kills; ++kill) {
        QFile::remove(progressFile);
        const QString killed = runChildAndKill({childMode, progressFile, QString::number(nextStep)},
                                               environment, random.bounded(0, 3000) * 1000);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        const int last = lastStepDone(progressFile, nextStep - 1);
        const QStringList before = last >= nextStep ? cellsAfter(last) : done;
        const QStringList after = cellsAfter(last + 1);
        ++killsIn[kindOf(last + 1)];

        // The next start.
        DataFolder::tidy();
        const auto taken = StepPlan::takeBackCutShort();
        if (taken) {
            QVERIFY2(!taken->planUnreadable && taken->notPutBack.isEmpty(),
                     qPrintable(taken->notPutBack.join(u'\n')));
            takenBack += 1;
        }
        QVERIFY(!QFile::exists(env.host(StepPlan::path())));
        for (const QString& entry : tree(env.root()).keys())
            QVERIFY2(!entry.contains(HostFiles::scratchPrefix()), qPrintable(entry));

        const QStringList now = cellsNow();
        const QString at = QStringLiteral("kill %1, in step %2").arg(kill).arg(last + 1);
        QVERIFY2(
            now == before || now == after,
            qPrintable(at +
                       (taken ? QStringLiteral(" (taken back: %1 files)").arg(taken->filesPutBack)
                              : QString()) +
                       QStringLiteral(": a mix of before and after: ") +
                       differences(now, before, after)));
        done = now;
        nextStep = ((last + 1) / 3 + 1) * 3;
    }
    qInfo("%d kills (%d in an import, %d in a paste, %d in an undo), %d steps found cut short "
          "and taken back, no cell half done",
          kills, killsIn[Kind::Import], killsIn[Kind::Paste], killsIn[Kind::Undo], takenBack);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childMode)
        return runChild(app.arguments());
    KillStepsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_steps.moc"
