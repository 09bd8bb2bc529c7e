// Draws every window of the program, filled with a small made-up grade book, into PNG files:
// <folder>/<name>.png at scale 1, or <name>@2x.png when started with QT_SCALE_FACTOR=2 (the
// name the help pages and Qt look for on a high-density screen). Run by scripts/screenshots.sh
// under Xvfb.
#include "application.h"
#include "backup_drive_window.h"
#include "drives.h"
#include "grade_sheet_chart.h"
#include "grade_sheet_window.h"
#include "grading_policy.h"
#include "help.h"
#include "main_window.h"
#include "services.h"
#include "web_window.h"
#include "window.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {
// Nothing may wait for an answer while the windows are drawn: every box is logged and answered
// No, and nothing is printed.
class SilentDialogs : public Dialogs {
public:
    // Each message is logged to stderr and answered No, so any Yes/No question takes its No path.
    MsgAnswer message(const QString& text, MsgButtons, MsgIcon,
                      const std::optional<QString>&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgAnswer::No;
    }
    // Each prompt is logged and answered with an empty string.
    QString input(const QString& prompt, const std::optional<QString>&) override {
        std::fprintf(stderr, "prompt: %s\n", qPrintable(prompt));
        return {};
    }
};

class FixedClock : public Clock {
public:
    // A fixed moment, Monday 5 October 2026 at 9:30, so the dates the windows show are the same on
    // every run.
    QDateTime now() const override { return QDateTime(QDate(2026, 10, 5), QTime(9, 30)); }
};

// Paths are the program's own drive paths, mapped to real files by Drives::hostPath. Parent
// folders are created first. A failed open or a short write stops the tool through qFatal.
void write(const QString& logicalPath, const QByteArray& records) {
    const QString path = Drives::hostPath(logicalPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(records) != records.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A teacher's grade book a few weeks into the school year.
void seedGradeBook() {
    Drives::prepare();
    QDir().mkpath(Drives::hostPath(QStringLiteral("c:\\tvbackup\\")));
    const QString data = Paths::dataRoot();
    // One quoted class name per line, each ending in CRLF.
    write(Paths::classesFile(), "\"Math 7\"\r\n\"Science 8\"\r\n\"History 6\"\r\n");
    for (const char* name : {"Science 8", "History 6"})
        QDir().mkpath(Drives::hostPath(Paths::classPath(QString::fromLatin1(name))));
    write(Paths::calendarFile(), "\" \",\"9/14/2026\",\"Parent night, 7 pm\"\r\n"
                                 "\" \",\"10/9/2026\",\"Field trip to the science museum\"\r\n"
                                 "\" \",\"10/23/2026\",\"Grades due\"\r\n");
    const QString math = Paths::classPath(QStringLiteral("Math 7"));
    write(Paths::studentsFile(math), "\"Ann Lee\"\r\n\"Ben Ortiz\"\r\n\"Chloe Park\"\r\n"
                                     "\"David Kim\"\r\n\"Emma Stone\"\r\n\"Farah Haddad\"\r\n");
    write(Paths::masterGradesFile(math), "\"Quiz 1\",20\r\n\"Homework 1\",10\r\n"
                                         "\"Test 1\",100\r\n\"Project\",50\r\n");
    // Each list holds four scores, in the order of the assignments list below.
    const QList<QPair<QString, QList<int>>> grades = {
        {QStringLiteral("Ann Lee"), {18, 9, 92, 45}},
        {QStringLiteral("Ben Ortiz"), {15, 10, 78, 40}},
        {QStringLiteral("Chloe Park"), {20, 8, 88, 47}},
        {QStringLiteral("David Kim"), {12, 7, 71, 38}},
        {QStringLiteral("Emma Stone"), {19, 10, 95, 49}},
        {QStringLiteral("Farah Haddad"), {17, 9, 84, 44}},
    };
    const QStringList assignments = {QStringLiteral("Quiz 1"), QStringLiteral("Homework 1"),
                                     QStringLiteral("Test 1"), QStringLiteral("Project")};
    // One record per score, pairing scores[i] with assignments[i]. Ann Lee's first record is "Quiz
    // 1"," 18" followed by CRLF, with a space before the number inside the quotes.
    for (const auto& [student, scores] : grades) {
        QByteArray records;
        for (qsizetype i = 0; i < scores.size(); ++i)
            records += "\"" + assignments[i].toUtf8() + "\",\" " + QByteArray::number(scores[i]) +
                       "\"\r\n";
        write(Paths::gradeFile(math, student), records);
    }
    // Absence dates written between # signs, one per line.
    write(Paths::absenceFile(math, QStringLiteral("Ann Lee")),
          "#2026-09-14#\r\n#2026-09-30#\r\n#2026-10-02#\r\n");
    write(Paths::absenceFile(math, QStringLiteral("Ben Ortiz")), "#2026-09-21#\r\n");
}

// Five rounds of event processing with 20 ms waits between them, about 100 ms in all. This lets
// layouts, paints and queued calls finish before a window is grabbed.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// A window that cannot be shown is fatal, since the casts and findChild calls after it need it.
TvWindow* show(const QString& name) {
    TvWindow* window = WindowRegistry::instance().show(name);
    if (!window)
        qFatal("the window %s could not be shown", qPrintable(name));
    settle();
    return window;
}

bool save(QWidget* window, const QString& folder, const QString& name) {
    window->raise();
    window->activateWindow();
    settle();
    const QPixmap picture = window->grab();
    const qreal scale = picture.devicePixelRatio();
    const QString file =
        QStringLiteral("%1/%2%3.png")
            .arg(folder, name, scale > 1 ? QStringLiteral("@%1x").arg(scale) : QString());
    const bool saved = picture.save(file, "PNG");
    std::printf("%s %s (%dx%d)\n", saved ? "drew" : "could not write", qPrintable(file),
                picture.width(), picture.height());
    return saved;
}
} // namespace

int main(int argc, char** argv) {
    // Without exactly one folder argument the tool exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The program as installed for a teacher: the drives below the data home, no
    // TALLIVOX_DRIVES, the settings beside them; all of it removed at the end.
    const QString home = QDir::tempPath() + QStringLiteral("/tallivox-screenshots");
    // A folder left over from an earlier run is removed so each run starts from nothing.
    QDir(home).removeRecursively();
    qunsetenv("TALLIVOX_DRIVES");
    // The data home and the settings both point inside the temporary home, so the drives and
    // settings are made there.
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/home/teacher/.local/share")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       home + QStringLiteral("/home/teacher/.config"));
    // US English, so dates show in the month/day/year form that the seeded files and help pages
    // use.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TvApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    SilentDialogs dialogs;
    NullPrinter printer;
    FixedClock clock;
    // Installed before seeding and before any window shows, so the windows use these dialogs, this
    // printer and this clock.
    Services::install(&dialogs, &printer, &clock);
    seedGradeBook();

    // Cleared by any failed picture. Each update calls save first and only then combines with
    // saved, so a failure never skips the pictures that follow.
    bool saved = true;
    const auto draw = [&](const QString& window, const QString& file,
                          const std::function<void(TvWindow*)>& prepare = {}) {
        // Windows not registered are skipped.
        if (!WindowRegistry::isRegistered(window))
            return;
        TvWindow* shown = show(window);
        if (prepare)
            prepare(shown);
        saved = save(shown, folder, file) && saved;
    };

    // The main window, then the class it opens, then a student of the class.
    auto* form = static_cast<MainWindow*>(show(QStringLiteral("Form1")));
    saved = save(form, folder, QStringLiteral("main-window")) && saved;
    // Index 0 is Math 7, the first line of the classes file. chooseClass sets it as the class
    // before the class windows open.
    form->classBox->setCurrentIndex(0);
    form->chooseClass();
    // Row 0 is made current, and the selection is then cleared so no row is drawn highlighted.
    draw(QStringLiteral("Form2"), QStringLiteral("class-roster"), [](TvWindow* roster) {
        auto* list = roster->findChild<QListWidget*>(QStringLiteral("List1"));
        list->setCurrentRow(0);
        list->clearSelection();
    });
    // Ann Lee is set as the current student directly in the shared values, as choosing her would
    // do.
    shared().CurrentStudent = QStringLiteral("Ann Lee");
    shared().StudentFile = Paths::gradeFile(shared().ClassPath, shared().CurrentStudent);
    draw(QStringLiteral("Students"), QStringLiteral("student-grades"));
    draw(QStringLiteral("Form3"), QStringLiteral("master-grades"));
    draw(QStringLiteral("absent"), QStringLiteral("absences"));
    // The report opens through the roster's Command4 button, so it is drawn only when registered.
    if (WindowRegistry::isRegistered(QStringLiteral("report"))) {
        WindowRegistry::instance()
            .find(QStringLiteral("Form2"))
            ->findChild<QAbstractButton*>(QStringLiteral("Command4"))
            ->click();
        draw(QStringLiteral("report"), QStringLiteral("class-report"));
    }
    // The chart is saved as its own picture first, then draw saves the whole sheet.
    draw(QStringLiteral("GradeSheetWindow"), QStringLiteral("grade-sheet"), [&](TvWindow* shown) {
        saved = save(static_cast<GradeSheetWindow*>(shown)->histogram, folder,
                     QStringLiteral("grade-sheet-chart")) &&
                saved;
    });
    // The class with a grading policy: two weighted categories, the lower of the classwork
    // dropped, an excused homework and a missing project.
    write(shared().ClassPath + GradingPolicy::fileName(),
          "\"Tallivox grading policy\",1\r\n\"mode\",\"weighted\"\r\n"
          "\"ungraded\",\"left out\"\r\n\"other\",0\r\n"
          "\"category\",\"Classwork\",40,1\r\n\"category\",\"Tests\",60,0\r\n"
          "\"description\",\"Quiz 1\",\"Classwork\",0,0\r\n"
          "\"description\",\"Homework 1\",\"Classwork\",0,0\r\n"
          "\"description\",\"Test 1\",\"Tests\",0,0\r\n"
          "\"description\",\"Project\",\"Tests\",0,0\r\n"
          "\"letter\",\"A\",90\r\n\"letter\",\"B\",80\r\n\"letter\",\"C\",70\r\n"
          "\"letter\",\"D\",60\r\n\"letter\",\"F\",0\r\n"
          "\"mark\",\"Chloe Park\",\"Homework 1\",\"EX\"\r\n");
    write(Paths::gradeFile(shared().ClassPath, QStringLiteral("Chloe Park")),
          "\"Quiz 1\",\" 20\"\r\n\"Test 1\",\" 88\"\r\n\"Project\",\" 47\"\r\n");
    // The grade sheet is unloaded so that showing it again builds a new window with the policy.
    // The policy window is unloaded before it for the same reason.
    WindowRegistry::instance().unload(QStringLiteral("GradeSheetWindow"));
    draw(QStringLiteral("GradingPolicyWindow"), QStringLiteral("grading-policy"));
    WindowRegistry::instance().unload(QStringLiteral("GradingPolicyWindow"));
    draw(QStringLiteral("GradeSheetWindow"), QStringLiteral("grade-sheet-policy"));
    draw(QStringLiteral("Form5"), QStringLiteral("delete-class"));
    // 10/9 is the day the calendar file gives the field trip.
    draw(QStringLiteral("Cal"), QStringLiteral("calendar-entry"), [](TvWindow* window) {
        window->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 10, 9));
    });
    draw(QStringLiteral("Calview"), QStringLiteral("calendar-view"));
    draw(QStringLiteral("BackupDriveWindow"), QStringLiteral("backup-drive"), [](TvWindow* shown) {
        // Two drives as a desktop mounts them; nothing is chosen yet.
        auto* window = static_cast<BackupDriveWindow*>(shown);
        // The drive listing is replaced by two made-up drives (sizes in bytes).
        // listRemovableDrives fills the list from it, and row 1 is STICK.
        window->listDrives = [] {
            return QList<BackupDrive::Drive>{
                {QStringLiteral("SD CARD"), QStringLiteral("/media/teacher/SD CARD"),
                 7'948'000'000},
                {QStringLiteral("STICK"), QStringLiteral("/media/teacher/STICK"), 16'008'000'000}};
        };
        window->listRemovableDrives();
        window->driveList->setCurrentRow(1);
    });
    draw(QStringLiteral("backup"), QStringLiteral("backup-restore"));
    draw(QStringLiteral("frmAbout"), QStringLiteral("about"));
    // The page shows in the browser's own window, which draws its picture itself.
    if (auto* web = static_cast<WebWindow*>(show(QStringLiteral("web")))) {
        // The file name is built the way save builds it, from the application's pixel ratio,
        // because the browser writes this picture itself.
        const QString file =
            QStringLiteral("%1/web-page%2.png")
                .arg(folder, qApp->devicePixelRatio() > 1
                                 ? QStringLiteral("@%1x").arg(qApp->devicePixelRatio())
                                 : QString());
        bool loaded = false;
        bool pictured = false;
        // The browser reports through JSON messages: "loaded" once the page is up, and "pictured"
        // with an ok flag once the picture is written.
        QObject::connect(web, &WebWindow::browserSaid, [&](const QJsonObject& message) {
            const QString event = message.value(QStringLiteral("event")).toString();
            if (event == QStringLiteral("loaded"))
                loaded = true;
            else if (event == QStringLiteral("pictured"))
                pictured = message.value(QStringLiteral("ok")).toBool();
        });
        // The page gets up to 60 s to load and 3 s more to settle before the picture is asked for.
        // The picture then gets 10 s.
        if (!QTest::qWaitFor([&] { return loaded; }, 60000))
            std::fprintf(stderr, "the web page did not load\n");
        QTest::qWait(3000);
        web->tellBrowser(
            {{QStringLiteral("do"), QStringLiteral("picture")}, {QStringLiteral("file"), file}});
        const bool drawn = QTest::qWaitFor([&] { return pictured; }, 10000);
        std::printf("%s %s\n", drawn ? "drew" : "could not write", qPrintable(file));
        saved = drawn && saved;
        web->unload();
    }

    // The Tools menu with the items that find the data and choose the backup drive.
    QMenu* tools = form->findChild<QMenu*>(QStringLiteral("tools"));
    form->raise();
    form->activateWindow();
    // The menu pops up at the bottom-left corner of its item in the menu bar, as a click would
    // open it, and is hidden after it is saved.
    tools->popup(
        form->mapToGlobal(form->menuBar()->actionGeometry(tools->menuAction()).bottomLeft()));
    settle();
    saved = save(tools, folder, QStringLiteral("tools-menu")) && saved;
    tools->hide();

    // The help window is found among the top-level widgets by its object name, "HelpWindow".
    Help::showPage(QStringLiteral("backup"));
    settle();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("HelpWindow"))
            saved = save(top, folder, QStringLiteral("help")) && saved;

    // The windows are reset before the temporary home is removed. The exit code is 1 if any
    // picture could not be written.
    WindowRegistry::instance().reset();
    QDir(home).removeRecursively();
    return saved ? 0 : 1;
}
