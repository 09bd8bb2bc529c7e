// Progress reports beside their floor: every student's report into one PDF against a bare
// QPdfWriter drawing the same texts and lines at the same places on as many pages, each with its
// peak memory above what was in use before. Printing the grade sheet of the same class is timed
// beside them. The reports are read and drawn one student at a time, so their memory should not
// grow with the students.
#include "bench_support.h"
#include "drives.h"
#include "grade_sheet_window.h"
#include "progress_report.h"
#include "qt_services.h"
#include "report_output.h"
#include "report_pages.h"
#include "services.h"
#include "window_registry.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextItem>
#include <benchmark/benchmark.h>

namespace {
const QString sheetName = QStringLiteral("GradeSheetWindow");

QString sizeName(int students, int grades) {
    return QStringLiteral("%1x%2/ab").arg(students).arg(grades);
}

// What the reports draw, as the painter hands it to the device: each text at its baseline and
// each line, with the page, transform, pen and font it was drawn with.
struct Drawn {
    int page = 0;
    QTransform transform;
    QPen pen;
    QFont font;
    QPointF at;
    QString text;
    QList<QLineF> lines;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<Drawn> drawn;
    int page = 0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        drawn.append({page, m_transform, m_pen, item.font(), at, item.text(), {}});
    }
    void drawLines(const QLineF* lines, int count) override {
        drawn.append({page, m_transform, m_pen, QFont(), QPointF(), QString(),
                      QList<QLineF>(lines, lines + count)});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    QTransform m_transform;
    QPen m_pen;
};

// A PDF writer whose pages are recorded rather than written: the reports lay out on it exactly as
// on the real writer, its measures and fonts being the same.
class RecordingWriter : public QPdfWriter {
public:
    explicit RecordingWriter(QIODevice* nowhere) : QPdfWriter(nowhere) {}
    RecordingEngine engine;
    bool newPage() override {
        ++engine.page;
        return true;
    }

protected:
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }
};

void setUpReportPdf(QPdfWriter& pdf, const QString& className) {
    pdf.setCreator(QStringLiteral("Tallivox"));
    pdf.setTitle(QStringLiteral("Progress Reports - ") + className);
    pdf.setPageLayout(QPageLayout(ReportPages::paperSize(), QPageLayout::Portrait, QMarginsF(),
                                  QPageLayout::Millimeter));
}

QList<Drawn> recordReports(const GeneratedClass& made) {
    const ProgressReport::ClassReports reports(made.classPath);
    const ReportOutput::Job job{
        &reports, {made.className, QDate::currentDate(), QString(), reports.policyLine()}};
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    RecordingWriter recorder(&nowhere);
    setUpReportPdf(recorder, made.className);
    QPainter painter(&recorder);
    ReportOutput::draw(job, reports.roster(), painter, recorder);
    painter.end();
    return recorder.engine.drawn;
}

// The floor of the reports: the texts and lines they draw, drawn by a bare QPdfWriter on as many
// pages, with no reading, figuring or laying out.
void plainReportPdf(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    const QList<Drawn> drawn = recordReports(made);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("reports.pdf"));
    Bench::timeWithPeak(state, [&] {
        QPdfWriter writer(pdf);
        setUpReportPdf(writer, made.className);
        QPainter painter(&writer);
        int page = 0;
        for (const Drawn& item : drawn) {
            for (; page < item.page; ++page)
                writer.newPage();
            painter.setTransform(item.transform);
            painter.setPen(item.pen);
            if (item.lines.isEmpty()) {
                painter.setFont(item.font);
                painter.drawText(item.at, item.text);
            } else {
                painter.drawLines(item.lines);
            }
        }
        return painter.end() ? QString() : QStringLiteral("The plain PDF could not be written.");
    });
    state.counters["pdf_MiB"] = Bench::mebibytes(QFileInfo(pdf).size());
}

// The reports as Save as PDF makes them: the class read afresh, then every student's report.
void progressReports(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("reports.pdf"));
    Bench::timeWithPeak(state, [&] {
        const ProgressReport::ClassReports reports(made.classPath);
        const ReportOutput::Job job{
            &reports, {made.className, QDate::currentDate(), QString(), reports.policyLine()}};
        ReportOutput::savePdf(job, reports.roster(), pdf, pdf);
        return QString();
    });
    state.counters["pdf_MiB"] = Bench::mebibytes(QFileInfo(pdf).size());
}

// The open grade sheet printed, by the program's printer, to a PDF file.
void gradeSheetPrint(benchmark::State& state, int students, int grades) {
    const GeneratedClass& made = Bench::classOf(students, grades, true);
    shared().CurrentClass = made.className;
    shared().ClassPath = made.classPath;
    auto* sheet = static_cast<GradeSheetWindow*>(WindowRegistry::instance().show(sheetName));
    Bench::runEvents();
    QTemporaryDir folder;
    qputenv("TALLIVOX_PRINT_DIR", folder.path().toLocal8Bit());
    QtPrinter printer;
    Printer& before = Services::printer();
    Services::install(&Services::dialogs(), &printer, &Services::clock());
    const QString pdf = QtPrinter::nextPdfPath();
    Bench::timeWithPeak(state, [&] {
        sheet->printSheet();
        state.PauseTiming();
        QFile::remove(pdf);
        state.ResumeTiming();
        return QString();
    });
    Services::install(&Services::dialogs(), &before, &Services::clock());
    qunsetenv("TALLIVOX_PRINT_DIR");
    WindowRegistry::instance().unload(sheetName);
    Bench::runEvents();
}
} // namespace

namespace Bench {
void registerProgress() {
    const QList<int> sizes = smokeOnly() ? QList<int>{40} : QList<int>{40, 400};
    for (int students : sizes) {
        const QString size = sizeName(students, 60);
        add(QStringLiteral("progressReports/") + size,
            [=](benchmark::State& state) { progressReports(state, students, 60); });
        add(QStringLiteral("plainReportPdf/") + size,
            [=](benchmark::State& state) { plainReportPdf(state, students, 60); });
        add(QStringLiteral("gradeSheetPrint/") + size,
            [=](benchmark::State& state) { gradeSheetPrint(state, students, 60); });
    }
}
} // namespace Bench
