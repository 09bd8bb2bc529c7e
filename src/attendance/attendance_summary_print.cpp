/*
 * Lays out the printed attendance summary as plain text lines and sends them to the printer.
 * lines() first measures every column, comparing the student names and each heading with the
 * figures of each readable row. It then pads names on the left and figures on the right to those
 * widths, so the columns line up on a fixed-width print. print() builds all the lines first, hands
 * them one by one to the shared printer and then ends the job.
 */
#include "attendance_summary_print.h"

#include "services.h"

#include <QLocale>

namespace {
// The long date is always written in US English form, whatever the machine's locale, so the
// printed heading does not change with system settings.
QString longDate(const QDate& day) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QLocale::LongFormat);
}

// The figures of a row, in the order of the headings.
QStringList figuresOf(const AttendanceSummary::Summary& summary) {
    // The rate is a fraction shown as a percentage with one decimal, so 0.925 prints as "92.5%"; a
    // summary with no rate prints "-". The last figure is empty for a student who is not
    // chronically absent.
    return {QString::number(summary.daysAbsent),
            QString::number(summary.excused),
            QString::number(summary.tardies),
            QString::number(summary.leftEarly),
            QString::number(summary.schoolDaysSoFar),
            summary.rate ? QString::number(*summary.rate * 100, 'f', 1) + QLatin1Char('%')
                         : QStringLiteral("-"),
            summary.chronic ? QStringLiteral("Chronic") : QString()};
}
} // namespace

namespace AttendanceSummaryPrint {

QStringList lines(const Page& page) {
    const QStringList headings{QStringLiteral("Days Absent"), QStringLiteral("Excused"),
                               QStringLiteral("Tardies"),     QStringLiteral("Left Early"),
                               QStringLiteral("School Days"), QStringLiteral("Rate"),
                               QStringLiteral("Chronic")};
    const QString studentHeading = QStringLiteral("Student");
    // Each width starts at its heading's length, so no column is ever narrower than its heading.
    qsizetype nameWidth = studentHeading.size();
    QList<qsizetype> widths;
    for (const QString& heading : headings)
        widths.append(heading.size());
    QList<QStringList> figures;
    for (const Row& row : page.rows) {
        nameWidth = qMax(nameWidth, row.student.size());
        // A row whose attendance could not be read adds an empty list. This keeps figures in step
        // with page.rows by index and leaves the widths untouched.
        figures.append(row.refusal.isEmpty() ? figuresOf(row.summary) : QStringList());
        for (qsizetype i = 0; i < figures.last().size(); ++i)
            widths[i] = qMax(widths[i], figures.last()[i].size());
    }
    const auto line = [&](const QString& name, const QStringList& texts) {
        QString text = name.leftJustified(nameWidth);
        for (qsizetype i = 0; i < texts.size(); ++i)
            text += QStringLiteral("  ") + texts[i].rightJustified(widths[i]);
        // An empty last column leaves no spaces at the end of the line.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    QStringList printed{
        QStringLiteral("Attendance Summary"),
        page.className,
        QStringLiteral("%1: %2 to %3")
            .arg(page.rangeName, longDate(page.first), longDate(page.last)),
        QStringLiteral("School days counted to %1; chronically absent at %2% of them or more.")
            .arg(longDate(qMin(page.today, page.last)))
            .arg(page.chronicPercent),
        QString(),
        line(studentHeading, headings)};
    for (qsizetype i = 0; i < page.rows.size(); ++i) {
        const Row& row = page.rows[i];
        // A refused row prints its reason in place of the figures, right after the padded name.
        if (!row.refusal.isEmpty())
            printed.append(row.student.leftJustified(nameWidth) + QStringLiteral("  ") +
                           row.refusal);
        else
            printed.append(line(row.student, figures[i]));
    }
    return printed;
}

void print(const Page& page) {
    Printer& printer = Services::printer();
    for (const QString& text : lines(page))
        printer.printLine(text);
    printer.endJob();
}

} // namespace AttendanceSummaryPrint
