/*
 * Drives the family-sending path of the Progress Reports window from end to end. makeClass writes
 * a three-student class with contacts, and openFromRoster opens the window through the roster's
 * menu item. Each test then replaces the window's folder picker, letter editor and mail program
 * with lambdas or a shell script before sending. The results are read back from disk: the folder's
 * file names, the password slips through slipsOf, each locked PDF through the qpdf command line,
 * the arguments the script recorded through mailCalls, and the last dialog text TestEnv kept. One
 * test checks LockedPdf's password generator alone, and the others cover a missing or failing mail
 * program and a file whose rename fails.
 */
#include "drives.h"
#include "family_letter_dialog.h"
#include "host_files.h"
#include "locked_pdf.h"
#include "pdf_pages.h"
#include "progress_reports_window.h"
#include "roster_window.h"
#include "student_details.h"
#include "test_env.h"
#include "window_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Each ticked student's report sent to that student's family: locked with a password of its own,
// the slips for the teacher, a message a contact handed to a stand-in mail program, and what is
// left when there is no mail program or a file cannot be written.
namespace {
const QString className = QStringLiteral("Math 7");
const QString ann = QStringLiteral("Ann Lee");
const QString bob = QStringLiteral("Bob Ray");
const QString cy = QStringLiteral("Cy Noone");
// Listed in roster order; used both as the set of names the slips must hold and to check that no
// other student's name leaks into a report.
const QStringList everyone = {ann, bob, cy};

QString classPath() {
    return Paths::classPath(className);
}

// Every line gets its own CRLF, the last one included: {"a", "b"} becomes "a\r\nb\r\n", the line
// ending the class files are written with here.
QByteArray crlf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Ann has two contacts with e-mail, Bob one with and one without, Cy none at all.
void makeClass(const TestEnv& env) {
    // The class must exist and be selected before Paths::classPath can give the folder the files
    // below are written into.
    env.makeClasses({className});
    TestEnv::selectClass(className);
    env.writeFile(classPath() + QStringLiteral("mastergrades2.txt"),
                  crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test 1\",50")}));
    env.writeFile(Paths::studentsFile(classPath()),
                  crlf({QStringLiteral("\"Ann Lee\""), QStringLiteral("\"Bob Ray\""),
                        QStringLiteral("\"Cy Noone\"")}));
    // Only Ann and Bob get grade files; Cy has none.
    env.writeFile(Paths::gradeFile(classPath(), ann),
                  crlf({QStringLiteral("\"Quiz 1\",\"8\""), QStringLiteral("\"Test 1\",\"45\"")}));
    env.writeFile(Paths::gradeFile(classPath(), bob),
                  crlf({QStringLiteral("\"Quiz 1\",\"6\""), QStringLiteral("\"Test 1\",\"31\"")}));
    // Each contact is written as name, relation and e-mail address.
    StudentDetails::ByStudent details;
    details.insert(
        ann,
        {QStringLiteral("S-1"),
         {{QStringLiteral("Mia Lee"), QStringLiteral("Mother"), QStringLiteral("mia@example.org")},
          {QStringLiteral("Tom Lee"), QStringLiteral("Father"), QStringLiteral("tom@example.org")}},
         QString()});
    // Pat's name starts with '=' so the CSV test can check that the name is written as text, and
    // Lu has no address, so Bob's family gets one message, not two.
    details.insert(bob,
                   {QString(),
                    {{QStringLiteral("=Pat Ray"), QString(), QStringLiteral("pat@example.net")},
                     {QStringLiteral("Lu Ray"), QString(), QString()}},
                    QString()});
    // Cy gets no entry at all, which is why the final dialog lists Cy as having no contact with an
    // address.
    StudentDetails::store(classPath(), details);
}

// Returns nullptr when the roster cannot be shown or no Progress Reports window was registered
// after the menu item fired; every caller checks the result with QVERIFY.
ProgressReportsWindow* openFromRoster() {
    auto* roster = TestEnv::show<RosterWindow>(WindowIds::Roster);
    if (!roster)
        return nullptr;
    roster->progressReportsItem->trigger();
    return WindowRegistry::instance().find<ProgressReportsWindow>(WindowIds::ProgressReports);
}

// A mail program that keeps the arguments of each call, one file a call, and ends as told.
QString standInMailProgram(const QString& root, int exitCode) {
    const QString calls = root + QStringLiteral("/mail-calls");
    // The folder must exist before the first call, because the script's ls counts its entries to
    // pick the next file name.
    QDir().mkpath(calls);
    const QString path = root + QStringLiteral("/fake-xdg-email");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // QString::arg fills only the numbered markers %1 and %2; printf's %s is left for the shell.
    // Each argument is written followed by a NUL byte, so arguments holding spaces or newlines,
    // like the letter body, come back intact.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "n=$(ls '%1' | wc -l)\n"
                                "printf '%s\\0' \"$@\" > '%1/'$n\n"
                                "exit %2\n")
                     .arg(calls)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    // Owner execute permission lets QProcess start the script by its path alone.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Reads the records back as one argument list per call; it gives an empty list when no call was
// made and also when any record cannot be opened.
QList<QStringList> mailCalls(const QString& root) {
    const QDir calls(root + QStringLiteral("/mail-calls"));
    QList<QStringList> all;
    QStringList names = calls.entryList(QDir::Files);
    // Names are compared as numbers: a plain string sort would put "10" before "2" and scramble
    // the call order once there are ten or more calls.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& name : names) {
        QFile file(calls.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Every argument ends in a NUL, so splitting leaves one empty string after the last;
        // removeLast drops it.
        QStringList args = QString::fromUtf8(file.readAll()).split(QChar(0));
        args.removeLast();
        all.append(args);
    }
    return all;
}

struct Run {
    // -1 marks a run that timed out or crashed, which no qpdf exit code can be mistaken for.
    int exitCode = -1;
    QString output;
};

// Waits up to 60 seconds; a timeout returns the default Run (exit code -1, no output). Standard
// output and error are joined so checks find a line in either.
Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The text of every page of a PDF, one string.
QString textOf(const QString& pdf) {
    QStringList lines;
    for (const PdfPage& page : readPdfPages(pdf))
        lines += page.lines();
    return lines.join(QLatin1Char('\n'));
}

// The passwords on the slips, by student.
QHash<QString, QString> slipsOf(const QString& pdf) {
    QHash<QString, QString> passwords;
    const QStringList lines = textOf(pdf).split(QLatin1Char('\n'));
    static const QRegularExpression password(QStringLiteral("^Password: (\\S+)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = password.match(lines[i]);
        if (found.hasMatch() && i >= 2)
            passwords.insert(lines[i - 2], found.captured(1));
    }
    return passwords;
}

QStringList filesIn(const QString& folder) {
    // Hidden files are listed too, so a temporary file left behind by a failed write would make
    // the exact comparisons fail; results are sorted by name.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class FamilySendingTest : public QObject {
    Q_OBJECT
private slots:
    void passwordsAreFreshAndOfTheirForm();
    void eachFamilyGetsOnlyItsOwnLockedReport();
    void withoutAMailProgramTheFilesAndAListStay();
    void aFileThatCannotBeWrittenIsListedAndTheOthersStand();
};

void FamilySendingTest::passwordsAreFreshAndOfTheirForm() {
    // The password's characters are put into a regex character class: four groups of four, joined
    // by hyphens.
    static const QRegularExpression form(
        QStringLiteral("^([%1]{4}-){3}[%1]{4}$").arg(LockedPdf::passwordCharacters()));
    QSet<QString> seen;
    QSet<QChar> used;
    // 2000 passwords of 16 characters each make the 32000 draws of the last check.
    for (int i = 0; i < 2000; ++i) {
        const QString password = LockedPdf::newPassword();
        QVERIFY2(form.match(password).hasMatch(), qPrintable(password));
        seen.insert(password);
        // The hyphens are collected here as well, which is why the last check expects one more
        // than the size of the character set.
        for (QChar c : password)
            used.insert(c);
    }
    // A duplicate among 2000 would shrink the set below 2000.
    QCOMPARE(seen.size(), 2000);
    for (QChar lookalike : QStringLiteral("0Oo1lI"))
        QVERIFY(!LockedPdf::passwordCharacters().contains(lookalike));
    // Every character of the set turns up in 32000 draws.
    QCOMPARE(qsizetype(used.size()), LockedPdf::passwordCharacters().size() + 1);
}

void FamilySendingTest::eachFamilyGetsOnlyItsOwnLockedReport() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    const QString folder = env.root() + QStringLiteral("/families");
    QDir().mkpath(folder);
    // The lambda replaces the folder dialog, and the capture by reference needs folder to outlive
    // the send, which it does within this test.
    form->pickFolder = [&folder](QWidget*, const QString&) { return folder; };
    form->mailProgram = standInMailProgram(env.root(), 0);
    int shownFor = 0;
    // Records how many students the letter dialog was shown for and sets the subject that every
    // mail call is later expected to carry; returning true lets sending go on.
    form->editLetter = [&shownFor](QWidget*, FamilySending::Letter& letter, int students) {
        shownFor = students;
        letter.subject = QStringLiteral("Report from Ms. Vega");
        return true;
    };
    form->sendButton->click();
    // Three: all students are ticked by default, Cy included, even though Cy has no address to
    // send to.
    QCOMPARE(shownFor, 3);

    // Exactly one locked file for each student plus the slips; no Families.csv, since the mail
    // program succeeded, and no hidden leftovers.
    QCOMPARE(filesIn(folder), QStringList({QStringLiteral("Math 7 - Ann Lee.pdf"),
                                           QStringLiteral("Math 7 - Bob Ray.pdf"),
                                           QStringLiteral("Math 7 - Cy Noone.pdf"),
                                           QStringLiteral("Math 7 - Password Slips.pdf")}));
    const QHash<QString, QString> passwords =
        slipsOf(QDir(folder).filePath(QStringLiteral("Math 7 - Password Slips.pdf")));
    QCOMPARE(QSet<QString>(passwords.keyBegin(), passwords.keyEnd()),
             QSet<QString>(everyone.begin(), everyone.end()));
    QVERIFY(textOf(QDir(folder).filePath(QStringLiteral("Math 7 - Password Slips.pdf")))
                .contains(QStringLiteral("Never attach this sheet to a message")));

    for (const QString& student : everyone) {
        const QString locked =
            QDir(folder).filePath(QStringLiteral("Math 7 - %1.pdf").arg(student));
        const QString open = env.root() + QStringLiteral("/open.pdf");
        // Without its password, or with another student's, it does not open.
        QCOMPARE(run(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), locked, open}).exitCode,
                 2);
        // Ann's file is tried with Bob's password and every other file with Ann's, so each file
        // meets a real password that is not its own.
        const QString other = passwords.value(student == ann ? bob : ann);
        QCOMPARE(run(QStringLiteral("qpdf"), {QStringLiteral("--password=") + other,
                                              QStringLiteral("--decrypt"), locked, open})
                     .exitCode,
                 2);
        const QString password = QStringLiteral("--password=") + passwords.value(student);
        const Run shown =
            run(QStringLiteral("qpdf"), {password, QStringLiteral("--show-encryption"), locked});
        QCOMPARE(shown.exitCode, 0);
        // The file must use revision 6 with AESv3 stream encryption, allow high-resolution
        // printing and forbid other changes and changes to annotations.
        for (const char* line :
             {"R = 6", "print high resolution: allowed", "modify other: not allowed",
              "modify annotations: not allowed", "stream encryption method: AESv3"})
            QVERIFY2(shown.output.contains(QLatin1String(line)), qPrintable(shown.output));
        QCOMPARE(run(QStringLiteral("qpdf"), {password, QStringLiteral("--decrypt"), locked, open})
                     .exitCode,
                 0);
        const QString text = textOf(open);
        QVERIFY2(text.contains(student), qPrintable(text));
        for (const QString& someoneElse : everyone) {
            if (someoneElse != student)
                QVERIFY2(!text.contains(someoneElse), qPrintable(text));
        }
    }

    // One message a contact with an address, each with only that student's file; the text is
    // the teacher's, the same for every family, without a grade or a name.
    const QString body = FamilySending::defaultLetter(className).body;
    // The expected arguments in the order the window passes them: subject, body, the one
    // attachment, then the single recipient last.
    const auto call = [&](const QString& student, const QString& address) {
        return QStringList({QStringLiteral("--subject"), QStringLiteral("Report from Ms. Vega"),
                            QStringLiteral("--body"), body, QStringLiteral("--attach"),
                            QDir(folder).filePath(QStringLiteral("Math 7 - %1.pdf").arg(student)),
                            address});
    };
    const QList<QStringList> calls = mailCalls(env.root());
    // Exactly three calls in this order: Ann's two contacts, then Pat; Lu has no address and Cy no
    // contact, so neither gets a message.
    QCOMPARE(calls, QList<QStringList>({call(ann, QStringLiteral("mia@example.org")),
                                        call(ann, QStringLiteral("tom@example.org")),
                                        call(bob, QStringLiteral("pat@example.net"))}));
    // Ann's figures on her report: 8 and 45 of 60, 53 points.
    for (const QString& text : {calls[0][1], calls[0][3]}) {
        // 53 of 60 is 88.33%, so "88" would catch the percentage, "53" and "45" the points, and
        // "%" any percentage at all.
        for (const char* figure : {"%", "53", "45", "88"})
            QVERIFY(!text.contains(QLatin1String(figure)));
        for (const QString& student : everyone)
            QVERIFY(!text.contains(student));
    }

    // The last dialog is the summary shown after sending.
    const QString told = env.dialogs.texts().constLast();
    QVERIFY2(told.contains(QStringLiteral("3 locked report(s) and the Password Slips")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("never attach them to a message")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("3 message(s) were handed to your mail program")),
             qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("no contact with an e-mail address (see Student Details "
                                          "in the roster):\n- Cy Noone")),
             qPrintable(told));

    // A second sending makes new passwords.
    form->sendInto(folder);
    // The slips are rewritten by the second send, so reading them again gives the new passwords.
    const QHash<QString, QString> again =
        slipsOf(QDir(folder).filePath(QStringLiteral("Math 7 - Password Slips.pdf")));
    for (const QString& student : everyone)
        QVERIFY(again.value(student) != passwords.value(student));
}

void FamilySendingTest::withoutAMailProgramTheFilesAndAListStay() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    const QString folder = env.root() + QStringLiteral("/families");
    QDir().mkpath(folder);
    // -1 points the window at a program path that does not exist; 3 runs the recording script,
    // which then exits with error 3.
    for (const int exitCode : {-1, 3}) {
        // Cleared each round so that constLast is this round's summary, not the previous one's.
        env.dialogs.clear();
        form->mailProgram = exitCode < 0 ? env.root() + QStringLiteral("/no-such-program")
                                         : standInMailProgram(env.root(), exitCode);
        form->sendInto(folder);
        QVERIFY(filesIn(folder).contains(QStringLiteral("Math 7 - Families.csv")));
        QFile list(QDir(folder).filePath(QStringLiteral("Math 7 - Families.csv")));
        // The list has one row for each contact with an address: Lu and Cy are absent, as in the
        // mail calls of the first test.
        QVERIFY(list.open(QIODevice::ReadOnly));
        // A name a spreadsheet would take for a formula is written as text.
        QCOMPARE(list.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "Contact,E-mail,File\r\n"
                                            "Mia Lee,mia@example.org,Math 7 - Ann Lee.pdf\r\n"
                                            "Tom Lee,tom@example.org,Math 7 - Ann Lee.pdf\r\n"
                                            "'=Pat Ray,pat@example.net,Math 7 - Bob Ray.pdf\r\n"));
        list.close();
        const QString told = env.dialogs.texts().constLast();
        QVERIFY2(told.contains(exitCode < 0 ? QStringLiteral("No mail program")
                                            : QStringLiteral("ended with error 3")),
                 qPrintable(told));
        QVERIFY2(
            told.contains(QStringLiteral("3 message(s) were not made. The files and a list "
                                         "of who gets which file (\"Math 7 - Families.csv\")")),
            qPrintable(told));
        // Removing the list lets the next round prove it was written again rather than left over.
        QVERIFY(QFile::remove(list.fileName()));
    }
}

void FamilySendingTest::aFileThatCannotBeWrittenIsListedAndTheOthersStand() {
    TestEnv env;
    makeClass(env);
    ProgressReportsWindow* form = openFromRoster();
    QVERIFY(form);
    // The mail program works here, so any missing message comes from the failed file and not from
    // mailing.
    form->mailProgram = standInMailProgram(env.root(), 0);
    const QString folder = env.root() + QStringLiteral("/families");
    QDir().mkpath(folder);
    // A file of an earlier sending, whose password the new slips would not give.
    QFile earlier(QDir(folder).filePath(QStringLiteral("Math 7 - Bob Ray.pdf")));
    // Bob's old file is in the folder before sending, so the check below shows it is gone as well
    // and not left behind under a password the new slips do not give.
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Bob's file fails as it is put in place.
    HostFiles::Faults::failAt(2, HostFiles::Operation::Rename);
    form->sendInto(folder);
    // Read before failAt(0) so that the fault setting is reset before any QVERIFY can end the test
    // early.
    const bool injected = HostFiles::Faults::injected();
    HostFiles::Faults::failAt(0);
    QVERIFY(injected);
    // Ann's rename is the first and Bob's the second, so only Bob's file is missing, together with
    // his earlier one.
    QCOMPARE(filesIn(folder), QStringList({QStringLiteral("Math 7 - Ann Lee.pdf"),
                                           QStringLiteral("Math 7 - Cy Noone.pdf"),
                                           QStringLiteral("Math 7 - Password Slips.pdf")}));
    // The slips leave Bob out, since no file of his is in the folder to be opened.
    QCOMPARE(
        QSet<QString>(
            slipsOf(QDir(folder).filePath(QStringLiteral("Math 7 - Password Slips.pdf")))
                .keyBegin(),
            slipsOf(QDir(folder).filePath(QStringLiteral("Math 7 - Password Slips.pdf"))).keyEnd()),
        QSet<QString>({ann, cy}));
    // Bob's family is not sent a message without the file.
    for (const QStringList& call : mailCalls(env.root()))
        QVERIFY(!call.contains(QStringLiteral("pat@example.net")));
    const QString told = env.dialogs.texts().constLast();
    QVERIFY2(told.contains(QStringLiteral("These reports could not be made; no file of these "
                                          "students is in the folder:\n- Bob Ray: ")),
             qPrintable(told));
    // The summary is shown with the exclamation icon once a report could not be made.
    QCOMPARE(env.dialogs.transcript().constLast().icon, MsgIcon::Exclamation);
}

QTEST_MAIN(FamilySendingTest)
#include "tst_family_sending.moc"
