#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class GradeSheetModel;
class GradeSheetStatisticsModel;

// The sheet as a spreadsheet reads it: comma-separated values (RFC 4180, each field as
// Formats::csvField() writes it) in UTF-8, with the header row, the points possible, one row per
// student in the order shown, and the statistics.
namespace GradeSheetCsv {
QByteArray bytes(const GradeSheetModel& sheet, const QList<int>& rowOrder,
                 const GradeSheetStatisticsModel& statistics);
// "Math 7 2005-06-24.csv"
QString defaultFileName(const QString& className, const QDate& date);
// Writes beside the file and renames into place. Throws StoreError.
void save(const QString& hostPath, const QByteArray& bytes);
} // namespace GradeSheetCsv
