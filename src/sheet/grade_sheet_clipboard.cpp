/*
 * Turns rows of cells into tab-separated text and back. Writing quotes only the fields that need
 * it; reading is handed to the shared delimited-text parser with tab as the separator.
 */
#include "grade_sheet_clipboard.h"

#include "spreadsheet_file.h"

namespace GradeSheetClipboard {
QString text(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            QString field = row[i];
            if (field.contains(QLatin1Char('\t')) || field.contains(QLatin1Char('\n')) ||
                field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('"'))) {
                // Plain values such as 12.5 skip this branch and go out unquoted.
                field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            if (i > 0)
                text += QLatin1Char('\t');
            text += field;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QStringList> rows(const QString& text) {
    return SpreadsheetFile::parseDelimited(
        text, {.separator = u'\t', .emptyLineIsRow = true, .quoteOnlyAtFieldStart = true});
}
} // namespace GradeSheetClipboard
