/*
 * Drives the class report window through the test environment. Each test writes a class's files,
 * runs the classReport flow with its question answered No, and looks the window up in the window
 * registry. Printing normally goes to the environment's fake printer, whose jobs record the
 * printed lines and where each student's block starts. Two tests instead install the real Qt
 * printer aimed at a temporary folder and read the PDF back. The rows shown in the list are the
 * reference that every printed result is compared with.
 */
#include "drives.h"
#include "flows.h"
#include "pdf_pages.h"
#include "probes.h"
#include "qt_services.h"
#include "report_window.h"
#include "test_env.h"
#include "window_registry.h"

#include <QAction>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {
// Every class file path below is built from this name, and the report's class line prints it.
const QString className = QStringLiteral("Math 7");

QString classFile(const QString& name) {
    return Paths::classPath(className) + name;
}

// A class whose report holds one grade row and the six summary rows of each of two students.
void makeClass(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    // The master file lists one description worth 20, and each student file then holds one quoted
    // grade for it; every line ends in CRLF.
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), "\"Test 1\",20\r\n");
    env.writeFile(classFile(QStringLiteral("students.txt")), "\"Ann Lee\"\r\n\"Bob\"\r\n");
    env.writeFile(classFile(QStringLiteral("Ann Lee.txt")), "\"Test 1\",\"17\"\r\n");
    env.writeFile(classFile(QStringLiteral("Bob.txt")), "\"Test 1\",\"15\"\r\n");
}

ReportWindow* buildAndShow(TestEnv& env) {
    // Queues a No answer before the flow runs so it never waits on a dialog; later tests count
    // this one dialog in the transcript.
    env.dialogs.answerNo();
    Flows::run(QStringLiteral("classReport"));
    // Null when the flow left no window named report, which is why every caller checks the result
    // with QVERIFY first.
    return WindowRegistry::instance().find<ReportWindow>(QStringLiteral("report"));
}

// The product line with its 19-space lead; the printed header puts three more spaces in front of
// it.
const QString productLine = QStringLiteral("                   Tallivox 3.0.2         "
                                           "www.corvantis.example");
} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void printsHeaderAndRows_data();
    void printsHeaderAndRows();
    void printerFailureKeepsWindow();
    void classWithoutStudentsPrintsHeaderOnly();
    void exitUnloads_data();
    void exitUnloads();
    void newBuildReloadsOpenWindow();
    void showsReportOfEveryEncoding();
    void showsLargeReportWhole();
    void printedPdfReadsBack();
    void printedPagesHaveMarginsNumbersAndWholeStudents();
};

void ReportWindowTest::layout() {
    TestEnv env;
    makeClass(env);
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    // The Exit button's text carries an ampersand for its shortcut, so its accessible name is
    // checked separately as the plain word.
    QCOMPARE(window->windowTitle(), QStringLiteral("Report"));
    QCOMPARE(window->printButton->text(), QStringLiteral("Print"));
    QCOMPARE(window->exitButton->text(), QStringLiteral("E&xit"));
    QVERIFY(!window->printButton->icon().isNull());
    QCOMPARE(window->exitButton->accessibleName(), QStringLiteral("Exit"));
    QCOMPARE(window->printItem->text(), QStringLiteral("&Print"));
    QCOMPARE(window->exitItem->text(), QStringLiteral("&Exit"));
    // The whole list lies inside the window.
    QVERIFY(window->reportList->geometry().bottom() < window->reportList->parentWidget()->height());
}

// Runs the print test once for each of the three ways to start printing.
void ReportWindowTest::printsHeaderAndRows_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Print button") << QStringLiteral("button");
    QTest::newRow("Print menu item") << QStringLiteral("menu");
    QTest::newRow("Enter key") << QStringLiteral("enter");
}

void ReportWindowTest::printsHeaderAndRows() {
    QFETCH(QString, how);
    TestEnv env;
    makeClass(env);
    shared().OwnerName = QStringLiteral("Ms Vale");
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    if (how == QStringLiteral("button")) {
        QTest::mouseClick(window->printButton, Qt::LeftButton);
    } else if (how == QStringLiteral("menu")) {
        window->printItem->trigger();
    } else {
        // The Enter key only reaches the list once the window is active and the list has focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->reportList->setFocus();
        QTest::keyClick(window->reportList, Qt::Key_Return);
    }

    QCOMPARE(env.printer.jobs.size(), 1);
    // The four header lines are the indented product line, a line of four spaces, the class name
    // followed by the owner name, and an empty line; the list's rows follow unchanged.
    const QStringList expected =
        QStringList{QStringLiteral("   ") + productLine, QStringLiteral("    "),
                    QStringLiteral("   Math 7  Ms Vale"), QString()} +
        rows(window->reportList);
    QCOMPARE(env.printer.jobs.first().lines, expected);
    QCOMPARE(rows(window->reportList).size(), 14);
    // Each student's seven rows are one block.
    QCOMPARE(env.printer.jobs.first().blockStarts, (QList<qsizetype>{4, 11}));
    // Only the dialog from building the report appears; printing adds none.
    QCOMPARE(env.dialogs.transcript().size(), 1);
}

void ReportWindowTest::printerFailureKeepsWindow() {
    TestEnv env;
    makeClass(env);
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    // The next print job fails, so the window must report the failure and stay open.
    env.printer.failing = true;
    QTest::mouseClick(window->printButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript().last(), msg(QStringLiteral("Printing cancelled")));
    // The registry still holds the very same window object, so the failure neither unloaded nor
    // rebuilt it.
    QCOMPARE(WindowRegistry::instance().find(QStringLiteral("report")), window);
    QVERIFY(window->isVisible());
    // A later print sends a whole job of its own.
    env.printer.failing = false;
    window->printItem->trigger();
    // One job after two attempts: the failed attempt left none, and the retry holds 4 header lines
    // plus 14 rows.
    QCOMPARE(env.printer.jobs.size(), 1);
    QCOMPARE(env.printer.jobs.first().lines.size(), 4 + 14);
}

void ReportWindowTest::classWithoutStudentsPrintsHeaderOnly() {
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    QCOMPARE(env.printer.jobs.size(), 1);
    // With no students the job holds only the four header lines; no owner name is set here, so the
    // class line ends with the two spaces that precede it.
    QCOMPARE(env.printer.jobs.first().lines,
             (QStringList{QStringLiteral("   ") + productLine, QStringLiteral("    "),
                          QStringLiteral("   Math 7  "), QString()}));
}

void ReportWindowTest::exitUnloads_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Exit button") << false;
    QTest::newRow("Exit menu item") << true;
}

void ReportWindowTest::exitUnloads() {
    QFETCH(bool, byMenu);
    TestEnv env;
    makeClass(env);
    // Another window keeps the program running once the report is closed.
    QVERIFY(env.showWindow(QStringLiteral("Form1")));
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    if (byMenu)
        window->exitItem->trigger();
    else
        QTest::mouseClick(window->exitButton, Qt::LeftButton);
    // Exit unloads the report window and prints nothing, while the other window still shown keeps
    // the program from ending.
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("report")));
    QVERIFY(!WindowRegistry::instance().ended());
    QVERIFY(env.printer.jobs.isEmpty());
}

void ReportWindowTest::newBuildReloadsOpenWindow() {
    TestEnv env;
    makeClass(env);
    QVERIFY(env.showWindow(QStringLiteral("Form1")));
    ReportWindow* first = buildAndShow(env);
    QVERIFY(first);
    QCOMPARE(rows(first->reportList).first(), QStringLiteral("Ann Lee   Test 1   Grade:  17"));

    // Changing the grade on disk and building again while the first window is still open must show
    // the new grade.
    env.writeFile(classFile(QStringLiteral("Ann Lee.txt")), "\"Test 1\",\"19\"\r\n");
    ReportWindow* second = buildAndShow(env);
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(rows(second->reportList).first(), QStringLiteral("Ann Lee   Test 1   Grade:  19"));
    // Still 14 rows, so the rebuilt list replaces the old rows instead of adding to them.
    QCOMPARE(rows(second->reportList).size(), 14);
    QVERIFY(!WindowRegistry::instance().ended());
}

void ReportWindowTest::showsReportOfEveryEncoding() {
    // A report file copied in from Windows: a UTF-8 line, a Windows-1252 line and a date.
    TestEnv env;
    makeClass(env);
    // The report file is written directly and the window is shown without running the flow, so the
    // window reads this file as written.
    env.writeFile(classFile(QStringLiteral("print.txt")),
                  "\"Zo\xC3\xAB  \",\"Test 1  \",\"Grade:  17\"\r\n"
                  "\"Ren\xE9"
                  "e  \",#2005-06-24#,\"Grade:  15\"\r\n");
    QVERIFY(env.showWindow(QStringLiteral("report")));
    const auto* window = WindowRegistry::instance().find<ReportWindow>(QStringLiteral("report"));
    QVERIFY(window);
    // Fields are joined by one space, so a field's two trailing spaces become three before the
    // next column; the #-quoted date field is shown in month/day/year order, and both lines come
    // out as the same Unicode text whatever encoding they were stored in.
    QCOMPARE(rows(window->reportList),
             (QStringList{QString::fromUtf8("Zo\xC3\xAB   Test 1   Grade:  17"),
                          QString::fromUtf8("Ren\xC3\xA9"
                                            "e   6/24/2005 Grade:  15")}));
}

void ReportWindowTest::showsLargeReportWhole() {
    // A report larger than one piece the window reads at a time, with a row from Windows in
    // the middle of it.
    TestEnv env;
    makeClass(env);
    const int rowCount = 20000;
    QByteArray bytes;
    for (int i = 0; i < rowCount; ++i) {
        // Only row 10000 of 20000 carries the non-UTF-8 byte; every other row is plain ASCII with
        // its index in the name.
        bytes += i == rowCount / 2 ? QByteArray("\"Ren\xE9") : QByteArray("\"Ann");
        bytes += " " + QByteArray::number(i) + "  \",\"Test 1  \",\"Grade:  17\"\r\n";
    }
    env.writeFile(classFile(QStringLiteral("print.txt")), bytes);
    QVERIFY(env.showWindow(QStringLiteral("report")));
    const auto* window = WindowRegistry::instance().find<ReportWindow>(QStringLiteral("report"));
    QVERIFY(window);
    const QStringList shown = rows(window->reportList);
    // All 20000 rows arrive, so none is dropped or split where one piece of the file ends and the
    // next begins.
    QCOMPARE(shown.size(), rowCount);
    // Checks the first row, the row just before the odd one, and the last row.
    for (const int i : {0, rowCount / 2 - 1, rowCount - 1})
        QCOMPARE(shown.at(i), QStringLiteral("Ann %1   Test 1   Grade:  17").arg(i));
    QCOMPARE(shown.at(rowCount / 2),
             QStringLiteral("Ren\u00E9 %1   Test 1   Grade:  17").arg(rowCount / 2));
}

void ReportWindowTest::printedPdfReadsBack() {
    TestEnv env;
    QTemporaryDir printDir;
    // The environment variable sends the Qt printer's output into the temporary folder, where this
    // first job is expected as 001.pdf.
    qputenv("TALLIVOX_PRINT_DIR", printDir.path().toLocal8Bit());
    QtPrinter qtPrinter;
    // Swaps in the real printer but keeps the fake dialogs and clock; the fake printer is put back
    // right after the click.
    Services::install(&env.dialogs, &qtPrinter, &env.clock);
    makeClass(env);
    shared().OwnerName = QStringLiteral("Ms Vale");
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    qunsetenv("TALLIVOX_PRINT_DIR");
    Services::install(&env.dialogs, &env.printer, &env.clock);
    QCOMPARE(env.dialogs.transcript().size(), 1);

    const QString pdf = printDir.filePath(QStringLiteral("001.pdf"));
    QVERIFY(QFileInfo::exists(pdf));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds; the - argument makes pdftotext write the text to standard output.
    QVERIFY(pdftotext.waitForFinished(60000));
    QCOMPARE(pdftotext.exitCode(), 0);
    // Form feeds between pages are removed and trailing blank lines dropped, so index 0 is the
    // product line and index 2 the class line.
    QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput())
                            .remove(QLatin1Char('\f'))
                            .split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    // pdftotext places text by its position, so the spacing it gives back is close to the
    // printed one but not exact: compare the words and check the header's indent.
    auto words = [](const QString& line) { return line.simplified(); };
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(words(lines.at(0)), QStringLiteral("Tallivox 3.0.2 www.corvantis.example"));
    // The product name must still start at least 19 columns in, since pdftotext keeps the indent
    // only roughly.
    QVERIFY(lines.at(0).indexOf(QStringLiteral("Tallivox")) >= 19);
    QCOMPARE(words(lines.at(2)), QStringLiteral("Math 7 Ms Vale"));
    QVERIFY(lines.at(2).startsWith(QStringLiteral(" ")));
    // Rows are compared as words only, and blank lines are skipped on both sides.
    QStringList printedRows;
    for (const QString& line : lines.mid(3)) {
        if (!line.trimmed().isEmpty())
            printedRows.append(words(line));
    }
    QStringList expectedRows;
    for (const QString& row : rows(window->reportList)) {
        if (!row.trimmed().isEmpty())
            expectedRows.append(words(row));
    }
    // The single page ends with its page footer, which the list does not contain.
    expectedRows.append(QStringLiteral("Page 1 of 1"));
    QCOMPARE(printedRows, expectedRows);
    // The 14 list rows hold 8 that are not blank, and the footer makes 9.
    QCOMPARE(expectedRows.size(), 9);
    // The row after the header's empty line starts at the left text edge, unlike the indented
    // header lines.
    QVERIFY(!lines.at(3 + 1).startsWith(QLatin1Char(' ')));
}

void ReportWindowTest::printedPagesHaveMarginsNumbersAndWholeStudents() {
    // A class of 25 students with 15 grades each: 21 rows a student, several pages.
    TestEnv env;
    env.makeClasses({className});
    TestEnv::selectClass(className);
    QByteArray master, grades, students;
    for (int test = 1; test <= 15; ++test) {
        // Descriptions are numbered with two digits, Test 01 to Test 15, so each student's first
        // grade row can be found by Test 01; each is worth 10 and graded 8.
        master += QStringLiteral("\"Test %1\",10\r\n").arg(test, 2, 10, QLatin1Char('0')).toUtf8();
        grades +=
            QStringLiteral("\"Test %1\",\"8\"\r\n").arg(test, 2, 10, QLatin1Char('0')).toUtf8();
    }
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")), master);
    for (int student = 1; student <= 25; ++student) {
        const QString name = QStringLiteral("Student%1").arg(student, 2, 10, QLatin1Char('0'));
        students += QStringLiteral("\"%1\"\r\n").arg(name).toUtf8();
        env.writeFile(classFile(name + QStringLiteral(".txt")), grades);
    }
    env.writeFile(classFile(QStringLiteral("students.txt")), students);

    QTemporaryDir printDir;
    qputenv("TALLIVOX_PRINT_DIR", printDir.path().toLocal8Bit());
    QtPrinter qtPrinter;
    Services::install(&env.dialogs, &qtPrinter, &env.clock);
    ReportWindow* window = buildAndShow(env);
    QVERIFY(window);
    // 15 grade rows plus 6 summary rows make 21 per student, so 25 × 21 = 525 rows in all.
    QCOMPARE(rows(window->reportList).size(), 25 * 21);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    qunsetenv("TALLIVOX_PRINT_DIR");
    Services::install(&env.dialogs, &env.printer, &env.clock);

    const QList<PdfPage> pages = readPdfPages(printDir.filePath(QStringLiteral("001.pdf")));
    // 525 rows need more than two pages.
    QVERIFY(pages.size() > 2);
    QStringList printed;
    QHash<QString, qsizetype> pageOfStudent;
    for (qsizetype number = 0; number < pages.size(); ++number) {
        const PdfPage& page = pages[number];
        // Half an inch of paper at least on every side.
        const QRectF text = page.textBox();
        QVERIFY2(text.left() >= leastMarginPoints && text.top() >= leastMarginPoints &&
                     text.right() <= page.size.width() - leastMarginPoints &&
                     text.bottom() <= page.size.height() - leastMarginPoints,
                 qPrintable(QStringLiteral("page %1: %2,%3 to %4,%5")
                                .arg(number + 1)
                                .arg(text.left())
                                .arg(text.top())
                                .arg(text.right())
                                .arg(text.bottom())));
        // The page number is the last line, at the foot below everything else.
        QStringList lines = page.lines();
        // takeLast removes the footer, so only report lines remain for the checks below and for
        // the final comparison.
        QCOMPARE(lines.takeLast(),
                 QStringLiteral("Page %1 of %2").arg(number + 1).arg(pages.size()));
        // The text's lowest edge, the footer, sits within 1.5 margins plus 20 points of the
        // paper's bottom.
        QVERIFY(page.size.height() - text.bottom() < 1.5 * leastMarginPoints + 20);
        // Every student's rows are on one page: after the header, a page begins with a
        // student's first grade and ends with the rule under the student's summary.
        QVERIFY2(lines.last().startsWith(QStringLiteral("_____")), qPrintable(lines.last()));
        // Pages after the first carry no header, so their first line is a student's first grade.
        if (number > 0)
            QVERIFY2(lines.first().contains(QStringLiteral("Test 01")), qPrintable(lines.first()));
        for (const QString& line : lines) {
            // A row's first word names its student; rows whose first word does not start with
            // Student are skipped.
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            if (!name.startsWith(QStringLiteral("Student")))
                continue;
            // On a student's first sighting the default is the current page, so the check fails
            // only when the same student appears on a second page.
            QVERIFY2(pageOfStudent.value(name, number) == number, qPrintable(name));
            pageOfStudent.insert(name, number);
        }
        printed += lines;
    }
    // All 25 students were seen.
    QCOMPARE(pageOfStudent.size(), 25);
    // Nothing is lost at the page breaks.
    QStringList expected;
    for (const QString& row : rows(window->reportList)) {
        if (!row.trimmed().isEmpty())
            expected.append(row.simplified());
    }
    // Only the first page's two header lines are dropped; the page lines joined in order must
    // equal the list's non-blank rows, so nothing is lost or repeated at a break.
    QCOMPARE(printed.mid(2), expected);
}

QTEST_MAIN(ReportWindowTest)
#include "tst_report_window.moc"
