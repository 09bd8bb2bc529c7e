#include "grade_sheet_csv.h"

#include "formats.h"
#include "grade_book.h"
#include "grade_sheet_model.h"
#include "grade_sheet_statistics.h"
#include "host_files.h"
#include "store_error.h"

#include <QStringList>

namespace GradeSheetCsv {
QByteArray bytes(const GradeSheetModel& sheet, const QList<int>& rowOrder,
                 const GradeSheetStatisticsModel& statistics) {
    const int columns = sheet.columnCount();
    QStringList lines;
    QStringList fields;
    const auto endLine = [&lines, &fields] {
        lines.append(fields.join(QLatin1Char(',')));
        fields.clear();
    };
    // The policy the Grade % and Letter columns follow, in a line of its own above the table.
    const QString policy = sheet.policySummary();
    if (!policy.isEmpty()) {
        fields.append(Formats::csvField(policy, true));
        endLine();
    }
    for (int column = 0; column < columns; ++column)
        fields.append(Formats::csvField(sheet.caption(column), true));
    endLine();
    fields.append(Formats::csvField(QStringLiteral("Points possible"), true));
    for (int column = 1; column < columns; ++column) {
        const QString points = sheet.pointsText(column);
        fields.append(Formats::csvField(points, points == GradeBook::notKnownMark()));
    }
    endLine();
    for (int row : rowOrder) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = sheet.index(row, column);
            fields.append(Formats::csvField(
                sheet.text(row, column), sheet.data(index, GradeSheetModel::IsTextRole).toBool()));
        }
        endLine();
    }
    for (int measure = 0; measure < GradeSheetStatisticsModel::MeasureCount; ++measure) {
        for (int column = 0; column < columns; ++column)
            fields.append(Formats::csvField(statistics.text(measure, column), column == 0));
        endLine();
    }
    // A byte order mark tells spreadsheets that the text is UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() +
           QByteArrayLiteral("\r\n");
}

QString defaultFileName(const QString& className, const QDate& date) {
    return className + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".csv");
}

void save(const QString& hostPath, const QByteArray& bytes) {
    HostFiles::AtomicWriter file(hostPath, hostPath);
    file.write(bytes);
    file.commit();
}
} // namespace GradeSheetCsv
