// Sending reports to families beside its floor: every student's report locked into a PDF of its
// own with a fresh password, and the password slips, against the same reports saved one PDF a
// student without a lock. The generated classes keep no contacts, so no mail program is started:
// what is measured is the drawing, the locking and the writing.
#include "bench_support.h"
#include "family_sending.h"
#include "progress_report.h"
#include "report_output.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QString sizeName(int students, int grades) {
    return QStringLiteral("%1x%2/ab").arg(students).arg(grades);
}

void sendToFamilies(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    QTemporaryDir folder;
    Bench::timeWithPeak(state, [&] {
        const ProgressReport::ClassReports reports(made.classPath);
        const FamilySending::Sent sent = FamilySending::send(
            {{&reports, {made.className, QDate::currentDate(), QString(), reports.policyLine()}},
             made.classPath,
             reports.roster(),
             folder.path(),
             FamilySending::defaultLetter(made.className),
             QStringLiteral("/nonexistent/xdg-email")});
        return sent.failures.isEmpty() && sent.slipsFailure.isEmpty()
                   ? QString()
                   : QStringLiteral("a report was not sent");
    });
}

// The floor: the same reports, one unlocked PDF a student, as Save as PDF makes them.
void pdfPerStudent(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    QTemporaryDir folder;
    Bench::timeWithPeak(state, [&] {
        const ProgressReport::ClassReports reports(made.classPath);
        const ReportOutput::Job job{
            &reports, {made.className, QDate::currentDate(), QString(), reports.policyLine()}};
        const QStringList roster = reports.roster();
        const QStringList names = ReportOutput::fileNamesFor(made.className, roster);
        for (qsizetype i = 0; i < roster.size(); ++i) {
            const QString pdf = QDir(folder.path()).filePath(names[i]);
            ReportOutput::savePdf(job, {roster[i]}, pdf, pdf);
        }
        return QString();
    });
}
} // namespace

namespace Bench {
void registerFamilies() {
    const QList<int> sizes = smokeOnly() ? QList<int>{40} : QList<int>{40, 400};
    for (int students : sizes) {
        const QString size = sizeName(students, 60);
        add(QStringLiteral("sendToFamilies/") + size,
            [=](benchmark::State& state) { sendToFamilies(state, students, 60); });
        add(QStringLiteral("pdfPerStudent/") + size,
            [=](benchmark::State& state) { pdfPerStudent(state, students, 60); });
    }
}
} // namespace Bench
