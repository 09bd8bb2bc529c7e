#include "module1.h"

#include "services.h"

#include <QAbstractItemModel>

namespace Module1 {
void PrintList(const QAbstractItemModel& list, const QString& className) {
    // The header lines start three character places in, the rows at the left margin.
    const int headerColumn = 4;
    Printer& printer = Services::printer();
    printer.printLine(QString(19, QLatin1Char(' ')) + QStringLiteral("Tallivox 3.0.2") +
                          QString(9, QLatin1Char(' ')) + productWebAddress(),
                      headerColumn);
    printer.printLine(QStringLiteral(" "), headerColumn);
    printer.printLine(className + QStringLiteral("  ") + shared().OwnerName, headerColumn);
    printer.printLine(QString());
    for (int row = 0; row < list.rowCount(); ++row)
        printer.printLine(list.data(list.index(row, 0)).toString());
    printer.endJob();
}
} // namespace Module1
