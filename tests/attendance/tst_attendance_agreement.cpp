#include "absences_window.h"
#include "attendance_codes.h"
#include "attendance_register_model.h"
#include "attendance_register_window.h"
#include "drives.h"
#include "flows.h"
#include "progress_report.h"
#include "test_env.h"
#include "window_ids.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <algorithm>

// Every window that counts absences agrees with the register on every absence typed in it: the
// absences window's count and days, the class report's "Absences:" line and the progress
// reports' days absent and attendance block.
namespace {
const QString kClass = QStringLiteral("Math 7");
const QStringList kStudents{QStringLiteral("Ann Lee"), QStringLiteral("Bo Li"),
                            QStringLiteral("Zoe Park")};
// The week typed: Monday 7 to Friday 11 December 2026; today is Wednesday 16 December.
const QDate kMonday(2026, 12, 7);

QString classPath() {
    return Paths::classPath(kClass);
}

// The "Absences:" figures of print.txt, student by student.
QList<int> classReportAbsences(const QByteArray& report) {
    QList<int> found;
    const QByteArray label = "\"Absences:\",\" \",";
    for (qsizetype at = report.indexOf(label); at >= 0; at = report.indexOf(label, at + 1)) {
        const qsizetype start = at + label.size();
        found.append(report.mid(start, report.indexOf("\r\n", start) - start).toInt());
    }
    return found;
}

QStringList weeksOf(std::initializer_list<const char*> weeks) {
    QStringList list;
    for (const char* week : weeks)
        list.append(QString::fromLatin1(week));
    return list;
}

int absencesIn(const QString& week) {
    return int(week.count(QLatin1Char('A')) + week.count(QLatin1Char('E')));
}
} // namespace

class AttendanceAgreementTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowCountsTheRegistersAbsences_data();
    void everyWindowCountsTheRegistersAbsences();
};

void AttendanceAgreementTest::everyWindowCountsTheRegistersAbsences_data() {
    // A week per student, a letter a day, "." present; typed in the register in that order, so
    // that a later letter of a day overtypes an earlier one.
    QTest::addColumn<QStringList>("weeks");
    QTest::newRow("unexcused only: no codes file") << weeksOf({"A.A..", ".....", "AAAAA"});
    QTest::newRow("no absence") << weeksOf({".....", "T.L..", "....."});
    QTest::newRow("each code once") << weeksOf({"AETL.", ".A.E.", "TTTTT"});
    QTest::newRow("whole week away") << weeksOf({"AAAAA", "EEEEE", "AEAEA"});
    QTest::newRow("absences taken back") << weeksOf({"A.A.A", "E...E", ".L.T."});
}

void AttendanceAgreementTest::everyWindowCountsTheRegistersAbsences() {
    QFETCH(QStringList, weeks);
    TestEnv env;
    env.makeClasses({kClass});
    TestEnv::selectClass(kClass);
    env.writeFile(Paths::studentsFile(classPath()), "\"Ann Lee\"\r\n\"Bo Li\"\r\n\"Zoe Park\"\r\n");
    env.writeFile(Paths::masterGradesFile(classPath()), "\"Test 1\",10\r\n");
    env.clock.time = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
    auto* window = env.show<AttendanceRegisterWindow>(WindowIds::AttendanceRegister);
    QVERIFY(window);
    auto* model = static_cast<AttendanceRegisterModel*>(window->registerTable->model());
    window->registerTable->setFocus();
    // "Absences taken back" first marks every day absent, then types the week over it.
    const bool overtype =
        QString::fromLatin1(QTest::currentDataTag()).contains(QStringLiteral("taken back"));
    for (int student = 0; student < kStudents.size(); ++student) {
        for (int dayOfWeek = 0; dayOfWeek < 5; ++dayOfWeek) {
            const int column = model->columnNearest(kMonday.addDays(dayOfWeek));
            window->registerTable->setCurrentIndex(model->index(student, column));
            if (overtype) {
                QTest::keyClick(window->registerTable, Qt::Key_A);
                window->registerTable->setCurrentIndex(model->index(student, column));
            }
            const QChar letter = weeks[student][dayOfWeek];
            if (letter == QLatin1Char('.'))
                QTest::keyClick(window->registerTable, Qt::Key_Delete);
            else
                QTest::keyClicks(window->registerTable, QString(letter));
        }
    }
    QVERIFY(env.dialogs.texts().isEmpty());

    env.dialogs.answerNo();
    QVERIFY(Flows::run(QStringLiteral("classReport")));
    const QList<int> reported =
        classReportAbsences(env.readFile(classPath() + QStringLiteral("print.txt")));
    QCOMPARE(reported.size(), kStudents.size());

    ProgressReport::ClassReports reports(classPath());
    reports.attendanceAsOf(env.clock.time.date());

    // The class keeps codes where any student has a code beyond a plain absence.
    const bool keepsCodes =
        std::any_of(kStudents.begin(), kStudents.end(), [&](const QString& name) {
            return env.fileExists(Attendance::StudentCodesFile::path(classPath(), name));
        });
    QVERIFY(!env.fileExists(Attendance::CodesFile::path(classPath())));

    auto* absences = env.show<AbsencesWindow>(QStringLiteral("absent"));
    QVERIFY(absences);
    for (int student = 0; student < kStudents.size(); ++student) {
        const QString& name = kStudents[student];
        const int expected = absencesIn(weeks[student]);
        const QString why = name + QStringLiteral(": ") + weeks[student];
        // The register's own count of the month so far.
        QVERIFY2(model->summaryOf(student).daysAbsent == expected, qPrintable(why));

        absences->studentList->setCurrentRow(student);
        absences->showAbsencesButton->click();
        QVERIFY2(absences->daysAbsentList->count() == expected, qPrintable(why));
        QVERIFY2(absences->totalDaysAbsentLabel->text() ==
                     (expected ? QString::number(expected) : QString()),
                 qPrintable(why));

        QVERIFY2(reported[student] == expected, qPrintable(why));

        const ProgressReport::Student report = reports.student(name);
        QVERIFY2(report.absentDays.size() == expected, qPrintable(why));
        // Where the class keeps codes, the attendance block counts the same absences.
        QCOMPARE(report.attendance.has_value(), keepsCodes);
        if (report.attendance) {
            QCOMPARE(report.attendance->codes.size(), 4);
            QVERIFY2(report.attendance->codes[0].dates.size() +
                             report.attendance->codes[1].dates.size() ==
                         expected,
                     qPrintable(why));
        }
    }
    QVERIFY(env.dialogs.unscripted() == 0);
}

QTEST_MAIN(AttendanceAgreementTest)
#include "tst_attendance_agreement.moc"
