/*
 * Draws the chosen students' reports onto any paged device and saves them as one PDF through the
 * store's atomic writer. draw asks ClassReports for one student at a time and begins a new page
 * between students. savePdf points a QPdfWriter at a device that hands its bytes to the
 * AtomicWriter in 64 KiB pieces, ends the painter, finishes the device, and commits only then.
 * fileNamesFor makes one distinct file name per student for the per-student PDFs.
 */
#include "report_output.h"

#include "host_files.h"
#include "store_error.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <optional>

namespace ReportOutput {

// Returns the total pages drawn; a new page is begun before every student but the first, so the
// output never opens on a blank page.
int draw(const Job& job, const QStringList& students, QPainter& painter,
         QPagedPaintDevice& device) {
    int pages = 0;
    for (const QString& name : students) {
        if (pages > 0 && !device.newPage())
            throw StoreError(PrinterFailure, QStringLiteral("A new page could not be begun."));
        // The student's figures live only while that student's pages are drawn.
        pages += ReportPages::draw(job.reports->student(name), job.heading, painter, device);
    }
    return pages;
}

namespace {
// The PDF writer's output, handed to the store's atomic writer in pieces. The writer's failure
// cannot pass through the PDF engine, so it is kept and thrown once the engine has finished.
class AtomicDevice : public QIODevice {
public:
    explicit AtomicDevice(HostFiles::AtomicWriter& writer) : m_writer(writer) {
        open(QIODevice::WriteOnly);
    }
    // Sends what is left to the writer; throws the first failure met.
    void finish() {
        send();
        if (m_failure)
            throw *m_failure;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Once the writer has failed, -1 tells the PDF engine its writes fail; the StoreError itself
    // waits for finish().
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failure)
            return -1;
        m_pending.append(data, size);
        if (m_pending.size() >= chunk)
            send();
        return m_failure ? -1 : size;
    }

private:
    // 65536 bytes gathered before each hand-over to the writer.
    static constexpr qsizetype chunk = 1 << 16;

    void send() {
        if (m_failure || m_pending.isEmpty())
            return;
        try {
            m_writer.write(m_pending);
        } catch (const StoreError& error) {
            m_failure = error;
        }
        m_pending.clear();
    }

    HostFiles::AtomicWriter& m_writer;
    QByteArray m_pending;
    std::optional<StoreError> m_failure;
};
} // namespace

void savePdf(const Job& job, const QStringList& students, const QString& hostPath,
             const QString& shown) {
    HostFiles::AtomicWriter writer(hostPath, shown);
    AtomicDevice output(writer);
    {
        QPdfWriter pdf(&output);
        pdf.setCreator(QStringLiteral("Tallivox"));
        pdf.setTitle(QStringLiteral("Progress Reports - ") + job.heading.className);
        pdf.setPageLayout(QPageLayout(ReportPages::paperSize(), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1").arg(shown));
        try {
            draw(job, students, painter, pdf);
        } catch (...) {
            painter.end();
            throw;
        }
        painter.end();
    }
    output.finish();
    // Reached only when drawing and every write succeeded; any earlier throw skips the commit.
    writer.commit();
}

// Unsafe characters become "_": two students "Ana" and "ana" in class "Math" give "Math - Ana.pdf"
// and "Math - ana (2).pdf", since names are compared case-folded.
QStringList fileNamesFor(const QString& className, const QStringList& students) {
    // The longest file name most file systems take, in bytes.
    constexpr qsizetype longestName = 255;
    auto fit = [](const QString& text) {
        QString safe;
        safe.reserve(text.size());
        for (const QChar c : text)
            safe.append(c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)
                            ? QLatin1Char('_')
                            : c);
        return safe.trimmed();
    };
    const QString front = fit(className) + QStringLiteral(" - ");
    QStringList names;
    QSet<QString> taken;
    for (const QString& student : students) {
        QString name = fit(student);
        for (int copy = 1;; ++copy) {
            const QString suffix =
                copy == 1 ? QStringLiteral(".pdf") : QStringLiteral(" (%1).pdf").arg(copy);
            QString candidate = front + name + suffix;
            // Shortens the student part, never the class part or suffix, until the UTF-8 name fits
            // in 255 bytes; a surrogate pair is chopped whole so no half character is left.
            while (candidate.toUtf8().size() > longestName && !name.isEmpty()) {
                name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
                candidate = front + name + suffix;
            }
            if (!taken.contains(candidate.toCaseFolded())) {
                taken.insert(candidate.toCaseFolded());
                names.append(candidate);
                break;
            }
        }
    }
    return names;
}

} // namespace ReportOutput
