/*
 * Each named WritePath pairs a setup, a step and the paths it changes. The test first runs the
 * step with no fault to record each watched path before and after. It then reruns the step in a
 * fresh TestEnv with HostFiles::Faults failing operation n, for n = 1, 2, … up to the first run
 * that reaches no fault. After every run it checks three things: no scratch file is left, each
 * watched path matches its before or after snapshot, and a change that falls short of the full
 * after state was reported.
 */
#include "delete_class_window.h"
#include "drives.h"
#include "flows.h"
#include "host_files.h"
#include "main_window.h"
#include "record_files.h"
#include "store_error.h"
#include "test_env.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Every way the program writes, failed at each of its file system operations in turn: the
// first, then the second, and so on until it runs to its end. Each time, every file it works on
// is byte for byte as it was or as the whole step leaves it, no file written half way is left
// anywhere, and the program tells what failed.
namespace {
const QString dataFolder = QStringLiteral("c:\\program files\\tvdata");
// Logical paths; math ends in a backslash so that file names can be appended directly.
const QString math = QStringLiteral("c:\\program files\\tvdata\\Math 7\\");

struct WritePath {
    // prepare runs again in a new TestEnv before every act, so it must build the same starting
    // state each time.
    std::function<void(TestEnv&)> prepare;
    // Runs the step; returns what the program told of a failure, empty when it told none.
    std::function<QString(TestEnv&)> act;
    // Logical paths (files or folders) each of which is either wholly old or wholly new.
    QStringList watched;
};

using Snapshot = QMap<QString, QByteArray>;

// A file as one entry, a folder as its tree, nothing when missing.
Snapshot state(const TestEnv& env, const QString& logical) {
    const QFileInfo info(env.host(logical));
    if (info.isDir()) {
        Snapshot folder = tree(info.filePath());
        // The "/" entry with an empty value marks that the folder exists, so an empty folder does
        // not compare equal to a missing one.
        folder.insert(QStringLiteral("/"), {});
        return folder;
    }
    if (info.isFile())
        return {{QString(), env.readFile(logical)}};
    return {};
}

QList<Snapshot> states(const TestEnv& env, const QStringList& watched) {
    // The snapshots keep the order of watched, so index i lines up with write.watched[i] in the
    // checks.
    QList<Snapshot> all;
    for (const QString& path : watched)
        all.append(state(env, path));
    return all;
}

QStringList scratchLeft(const TestEnv& env) {
    QStringList left;
    // The whole environment root is scanned, not just the watched paths. The returned list serves
    // both as the check and as the failure message.
    for (const QString& path : tree(env.root()).keys()) {
        if (path.contains(HostFiles::scratchPrefix()))
            left.append(path);
    }
    return left;
}

QString detailOf(const std::function<void()>& step) {
    try {
        // Only StoreError is caught, and its detail becomes the told text. A normal return yields
        // the empty string, meaning nothing was told.
        step();
    } catch (const StoreError& error) {
        return error.detail();
    }
    return {};
}

// The texts of the messages shown with a warning icon since the step began.
QString warnings(const TestEnv& env, qsizetype from) {
    QStringList texts;
    const auto& transcript = env.dialogs.transcript();
    // from is the transcript size taken before the step, so earlier messages are skipped. Messages
    // with no icon are ignored, and several warnings are joined by newlines.
    for (qsizetype i = from; i < transcript.size(); ++i) {
        if (transcript[i].icon != MsgIcon::None)
            texts.append(transcript[i].text);
    }
    return texts.join(QLatin1Char('\n'));
}

void makeClassData(const TestEnv& env) {
    // Two classes are made, but only Math 7 gets files. The calendar file sits in the data folder
    // itself.
    env.makeClasses({QStringLiteral("Math 7"), QStringLiteral("Art")});
    env.writeFile(math + QStringLiteral("students.txt"), "\"Ann\"\r\n\"Bo\"\r\n\"Cy\"\r\n");
    env.writeFile(math + QStringLiteral("mastergrades2.txt"), "\"Quiz 1\",10\r\n\"Test\",90\r\n");
    env.writeFile(math + QStringLiteral("Ann.txt"), "\"Quiz 1\",\" 8\"\r\n\"Test\",\"80\"\r\n");
    env.writeFile(math + QStringLiteral("Annab.txt"), "#2005-06-24#\r\n");
    env.writeFile(math + QStringLiteral("print.txt"), "\"old\",\"report\",\" \"\r\n");
    env.writeFile(dataFolder + QStringLiteral("\\calender.txt"),
                  "\" \",\"6/24/2005\",\"Trip\"\r\n");
}

// Earlier backups that differ from the data and hold a file the data no longer has.
void makeOldBackups(const TestEnv& env) {
    // The floppy is inserted before the loop writes the a: copy.
    env.insertFloppy();
    for (const QString& copy :
         {QStringLiteral("c:\\tvbackup\\tvdata"), QStringLiteral("a:\\tvdata")}) {
        env.writeFile(copy + QStringLiteral("\\classes.txt"), "\"Math 7\"\r\n");
        env.writeFile(copy + QStringLiteral("\\Math 7\\students.txt"), "\"Ann\"\r\n");
        env.writeFile(copy + QStringLiteral("\\Math 7\\Old.txt"), "\"Quiz 1\",\"5\"\r\n");
    }
}

MainWindow* showMain() {
    return TestEnv::show<MainWindow>(QStringLiteral("Form1"));
}

QMap<QString, WritePath> writePaths() {
    QMap<QString, WritePath> paths;
    paths.insert(QStringLiteral("append"),
                 {[](TestEnv& env) { makeClassData(env); },
                  [](TestEnv&) {
                      return detailOf([] {
                          // Appends one date record to Annab.txt, which is the only watched path.
                          RecordFiles::append(math + QStringLiteral("Annab.txt"),
                                              {Value::date(QDate(2005, 6, 27))});
                      });
                  },
                  {math + QStringLiteral("Annab.txt")}});
    paths.insert(QStringLiteral("record removal"),
                 {[](TestEnv& env) { makeClassData(env); },
                  [](TestEnv&) {
                      return detailOf([] {
                          // Removes the records matching "Bo" from students.txt, whose text field
                          // is checked as ValueKind::Text.
                          RecordFiles::removeRecords(math + QStringLiteral("students.txt"),
                                                     QStringLiteral("Bo"), {ValueKind::Text});
                      });
                  },
                  {math + QStringLiteral("students.txt")}});
    paths.insert(QStringLiteral("Add Class"),
                 {[](TestEnv& env) {
                      makeClassData(env);
                      showMain();
                      // The class name is queued in prepare because act only clicks the button.
                      // The whole data folder is watched, since adding a class touches more than
                      // one file there.
                      env.dialogs.type(QStringLiteral("History"));
                  },
                  [](TestEnv& env) {
                      const qsizetype from = env.dialogs.transcript().size();
                      QTest::mouseClick(showMain()->addClassButton, Qt::LeftButton);
                      return warnings(env, from);
                  },
                  {dataFolder}});
    paths.insert(
        QStringLiteral("Delete Class"),
        {[](TestEnv& env) {
             makeClassData(env);
             // The Yes answer is queued and the form is loaded in prepare; act looks the form up
             // again by its name.
             env.dialogs.answerYes();
             TestEnv::show<DeleteClassWindow>(QStringLiteral("Form5"));
         },
         [](TestEnv& env) {
             const qsizetype from = env.dialogs.transcript().size();
             auto* form = TestEnv::show<DeleteClassWindow>(QStringLiteral("Form5"));
             form->classBox->setCurrentIndex(form->classBox->findText(QStringLiteral("Math 7")));
             QTest::mouseClick(form->deleteClassButton, Qt::LeftButton);
             // The success message is cut out so that only a failure report is left in the told
             // text.
             return warnings(env, from).remove(QStringLiteral("Class Deleted."));
         },
         // The files go one by one; each is there whole or gone.
         {Paths::classesFile(), math + QStringLiteral("students.txt"),
          math + QStringLiteral("mastergrades2.txt"), math + QStringLiteral("Ann.txt"),
          math + QStringLiteral("Annab.txt"), math + QStringLiteral("print.txt"),
          dataFolder + QStringLiteral("\\Art"), dataFolder + QStringLiteral("\\calender.txt")}});
    paths.insert(QStringLiteral("report build"),
                 {[](TestEnv& env) {
                      makeClassData(env);
                      TestEnv::selectClass(QStringLiteral("Math 7"));
                      // Selects Math 7 and queues a No answer for the question the report flow
                      // asks.
                      env.dialogs.answerNo();
                  },
                  [](TestEnv& env) {
                      const qsizetype from = env.dialogs.transcript().size();
                      Flows::run(QStringLiteral("classReport"));
                      return warnings(env, from);
                  },
                  {math + QStringLiteral("print.txt")}});
    paths.insert(
        QStringLiteral("backup"),
        {[](TestEnv& env) {
             makeClassData(env);
             makeOldBackups(env);
             showMain();
             // The answers are queued in order, Yes then No, for the prompts shown on exit.
             env.dialogs.answerYes();
             env.dialogs.answerNo();
         },
         [](TestEnv& env) {
             const qsizetype from = env.dialogs.transcript().size();
             QTest::mouseClick(showMain()->exitButton, Qt::LeftButton);
             QStringList told;
             // Only messages starting with this text count as told. The unfaulted run must show
             // none of them, so the other prompts on exit are not counted.
             for (qsizetype i = from; i < env.dialogs.transcript().size(); ++i) {
                 if (env.dialogs.transcript()[i].text.startsWith(QStringLiteral("Would you like "
                                                                                "to backup")))
                     told.append(env.dialogs.transcript()[i].text);
             }
             return told.join(QLatin1Char('\n'));
         },
         {QStringLiteral("c:\\tvbackup\\tvdata"), QStringLiteral("a:\\tvdata"), dataFolder}});
    paths.insert(QStringLiteral("restore"),
                 {[](TestEnv& env) {
                      makeClassData(env);
                      makeOldBackups(env);
                      showMain();
                      env.dialogs.answerNo();
                  },
                  [](TestEnv& env) {
                      const qsizetype from = env.dialogs.transcript().size();
                      showMain()->restoreItem->trigger();
                      QStringList told;
                      for (qsizetype i = from; i < env.dialogs.transcript().size(); ++i) {
                          // Every message except "Data Restored" counts, and then the floppy
                          // question is cut from the joined text. The unfaulted run must leave an
                          // empty string.
                          if (env.dialogs.transcript()[i].text != QStringLiteral("Data Restored"))
                              told.append(env.dialogs.transcript()[i].text);
                      }
                      return told.join(QLatin1Char('\n'))
                          .remove(QStringLiteral("Would you like to restore from floppy?"));
                  },
                  {dataFolder, QStringLiteral("c:\\tvbackup\\tvdata")}});
    return paths;
}
} // namespace

class EveryFaultTest : public QObject {
    Q_OBJECT
private slots:
    void failsAtEveryOperation_data();
    void failsAtEveryOperation();
};

void EveryFaultTest::failsAtEveryOperation_data() {
    QTest::addColumn<QString>("path");
    // There is one row per step name, in the sorted key order of the QMap.
    for (const QString& name : writePaths().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void EveryFaultTest::failsAtEveryOperation() {
    QFETCH(QString, path);
    // value() returns a default WritePath for a name that is not in the map.
    const WritePath write = writePaths().value(path);

    QList<Snapshot> before;
    QList<Snapshot> after;
    {
        TestEnv env;
        write.prepare(env);
        before = states(env, write.watched);
        QCOMPARE(write.act(env), QString());
        after = states(env, write.watched);
        QVERIFY(before != after);
    }

    int injected = 0;
    for (int n = 1;; ++n) {
        // n is the index of the operation to fail. The cap stops the loop if every run keeps
        // reaching a fault.
        QVERIFY2(n < 2000, "the step never ran to its end");
        TestEnv env;
        write.prepare(env);
        // The fault is armed only around act, and failAt(0) is set before the checks below read
        // any files.
        HostFiles::Faults::failAt(n);
        const QString told = write.act(env);
        // When no fault was reached, the step ran to its end, so the result must equal the
        // reference after state, nothing must be told, and the loop stops.
        const bool failed = HostFiles::Faults::injected();
        HostFiles::Faults::failAt(0);
        const QString at = QStringLiteral("%1, operation %2").arg(path).arg(n);

        QVERIFY2(scratchLeft(env).isEmpty(), qPrintable(at + scratchLeft(env).join(u' ')));
        const QList<Snapshot> now = states(env, write.watched);
        for (qsizetype i = 0; i < now.size(); ++i)
            QVERIFY2(now[i] == before[i] || now[i] == after[i],
                     qPrintable(at + QStringLiteral(": ") + write.watched[i]));
        if (!failed) {
            QCOMPARE(now, after);
            QCOMPARE(told, QString());
            break;
        }
        // Counts the runs in which a fault struck, for the summary line.
        ++injected;
        // A failure that struck after the step was done (the last folder sync) may pass
        // unnoticed; any other is told.
        if (now != after)
            QVERIFY2(!told.isEmpty(), qPrintable(at + QStringLiteral(": nothing told")));
    }
    qInfo("%s: %d faults injected, every one survived", qPrintable(path), injected);
}

QTEST_MAIN(EveryFaultTest)
#include "tst_every_fault.moc"
