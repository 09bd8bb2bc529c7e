#include "report_printer.h"

#include "report_file.h"
#include "services.h"

#include <QAbstractItemModel>

namespace ReportPrinter {
void printList(const QAbstractItemModel& list, const QString& className) {
    // The header lines start three character places in, the rows at the left margin.
    const int headerColumn = 4;
    Printer& printer = Services::printer();
    printer.printLine(QString(19, QLatin1Char(' ')) + QStringLiteral("Tallivox 3.0.2") +
                          QString(9, QLatin1Char(' ')) + productWebAddress(),
                      headerColumn);
    printer.printLine(QStringLiteral(" "), headerColumn);
    printer.printLine(className + QStringLiteral("  ") + shared().OwnerName, headerColumn);
    printer.printLine(QString());
    // A student's rows end with the rule row and the empty row under it; each student's rows
    // form one block, so that a page does not part them where they fit on one page.
    const QString rule = ReportFile::ruleLine();
    QString previous;
    bool startsStudent = true;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString text = list.data(list.index(row, 0)).toString();
        if (startsStudent)
            printer.startBlock();
        printer.printLine(text);
        startsStudent = previous.startsWith(rule);
        previous = text;
    }
    printer.endJob();
}
} // namespace ReportPrinter
