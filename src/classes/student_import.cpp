/*
 * Turns an imported file's bytes into a list of student names. fromBytes tells a workbook (zip
 * bytes) from text; the public functions then pick the sheet's rows or the text's comma-split
 * rows, and headings() looks in the first row for a "Name" column or a pair of last/first-name
 * columns. With such headings the names come from those columns, joined as Join chooses; without
 * them a sheet gives each row's first field and text gives each whole line. needsJoin lets the
 * caller ask about the join before calling names().
 */
#include "student_import.h"

#include <QRegularExpression>

namespace {
struct Columns {
    int name = -1;
    int last = -1;
    int first = -1;
};

// Matching is trimmed and case-blind, and the first matching column of each kind wins. For example
// ["Last Name", "First", "Name"] gives last 0, first 1 and name 2.
Columns headings(const QStringList& row) {
    static const QStringList lastNames = {QStringLiteral("last"), QStringLiteral("last name"),
                                          QStringLiteral("surname"), QStringLiteral("family name")};
    static const QStringList firstNames = {QStringLiteral("first"), QStringLiteral("first name"),
                                           QStringLiteral("given name")};
    Columns columns;
    for (int i = 0; i < row.size(); ++i) {
        const QString heading = row[i].trimmed().toLower();
        if (heading == QStringLiteral("name") && columns.name < 0)
            columns.name = i;
        else if (lastNames.contains(heading) && columns.last < 0)
            columns.last = i;
        else if (firstNames.contains(heading) && columns.first < 0)
            columns.first = i;
    }
    return columns;
}

QString fieldOf(const QStringList& row, int column) {
    // A row shorter than the column index reads as empty.
    return column < row.size() ? row[column].trimmed() : QString();
}

// The rows of a text file, split at commas only, as the import always has: a text file gives the
// same names as it did before workbooks could be imported.
QList<QStringList> rowsOf(const QString& text) {
    return SpreadsheetFile::parseDelimited(text);
}

bool headsNames(const Columns& columns) {
    // A "Name" column alone is enough; last and first names count only as a pair.
    return columns.name >= 0 || (columns.last >= 0 && columns.first >= 0);
}

bool joinNeeded(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return false;
    const Columns columns = headings(rows.first());
    // For example ["Surname", "Given name"] needs a join, but adding a "Name" column removes the
    // need, since that column is used instead.
    return columns.name < 0 && columns.last >= 0 && columns.first >= 0;
}

// A first row that is only a heading ("First", "Last Name") heads the names, as in a
// spreadsheet.
bool isLoneHeading(const QList<QStringList>& rows) {
    // Only a first row of exactly one field can be a lone heading: ["First"] is one, while
    // ["Smith"] and ["First", "Last"] are not.
    const Columns lone =
        rows.isEmpty() || rows.first().size() != 1 ? Columns{} : headings(rows.first());
    return lone.name >= 0 || lone.last >= 0 || lone.first >= 0;
}

QList<StudentImport::NamedRow> rowsInColumns(const QList<QStringList>& rows, const Columns& columns,
                                             StudentImport::Join join) {
    QList<StudentImport::NamedRow> found;
    // Starts at 1 to skip the heading row; `row` in each NamedRow is this index into `rows`.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QString name;
        if (columns.name >= 0) {
            name = fieldOf(rows[i], columns.name);
        } else {
            const QString last = fieldOf(rows[i], columns.last);
            const QString first = fieldOf(rows[i], columns.first);
            // When one part is empty the other stands alone, and both empty gives an empty name
            // that is dropped. With last "Lee" and first "Ann", FirstLast gives "Ann Lee" and
            // LastCommaFirst gives "Lee, Ann".
            if (last.isEmpty() || first.isEmpty())
                name = last + first;
            else if (join == StudentImport::Join::FirstLast)
                name = first + QLatin1Char(' ') + last;
            else
                name = last + QStringLiteral(", ") + first;
        }
        if (!name.isEmpty())
            found.append({int(i), name});
    }
    return found;
}

QStringList namesInColumns(const QList<QStringList>& rows, const Columns& columns,
                           StudentImport::Join join) {
    QStringList found;
    for (const StudentImport::NamedRow& row : rowsInColumns(rows, columns, join))
        found.append(row.name);
    return found;
}

QStringList namesInSheet(const QList<QStringList>& rows, StudentImport::Join join) {
    const Columns columns = rows.isEmpty() ? Columns{} : headings(rows.first());
    if (headsNames(columns))
        return namesInColumns(rows, columns, join);
    QStringList found;
    // Without name headings each row's first field is a name, after skipping a lone heading row.
    for (qsizetype i = isLoneHeading(rows) ? 1 : 0; i < rows.size(); ++i) {
        const QString name = fieldOf(rows[i], 0);
        if (!name.isEmpty())
            found.append(name);
    }
    return found;
}
} // namespace

namespace StudentImport {
File fromBytes(const QByteArray& bytes) {
    File file;
    // Zip bytes are read as a workbook and keep only the sheet's rows; anything else is decoded as
    // text and `sheet` stays empty.
    if (SpreadsheetFile::isZip(bytes))
        file.sheet = SpreadsheetFile::fromBytes(bytes).rows;
    else
        file.text = decode(bytes);
    return file;
}

bool needsJoin(const QString& text) {
    return joinNeeded(rowsOf(text));
}

bool needsJoin(const File& file) {
    return file.sheet ? joinNeeded(*file.sheet) : needsJoin(file.text);
}

QList<QStringList> rows(const File& file) {
    return file.sheet ? *file.sheet : rowsOf(file.text);
}

QList<int> nameColumns(const QList<QStringList>& rows) {
    const Columns columns = rows.isEmpty() ? Columns{} : headings(rows.first());
    // A "Name" column wins over a last/first pair, matching rowsInColumns.
    if (columns.name >= 0)
        return {columns.name};
    if (headsNames(columns))
        return {columns.last, columns.first};
    return {};
}

QList<NamedRow> namedRows(const QList<QStringList>& rows, Join join) {
    const Columns columns = rows.isEmpty() ? Columns{} : headings(rows.first());
    return headsNames(columns) ? rowsInColumns(rows, columns, join) : QList<NamedRow>();
}

QStringList names(const File& file, Join join) {
    return file.sheet ? namesInSheet(*file.sheet, join) : names(file.text, join);
}

QStringList names(const QString& text, Join join) {
    const QList<QStringList> rows = rowsOf(text);
    const Columns columns = rows.isEmpty() ? Columns{} : headings(rows.first());
    if (headsNames(columns))
        return namesInColumns(rows, columns, join);
    // One name per line, as it stands; a line wholly in double quotes loses them.
    QStringList found;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Without headings the raw lines are used rather than the comma-split rows, so "Lee, Ann"
    // stays one name.
    QStringList lines = text.split(lineEnd);
    if (isLoneHeading(rows)) {
        // Blank lines before the heading are skipped so the line dropped is the heading itself.
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        if (!lines.isEmpty())
            lines.removeFirst();
    }
    for (const QString& line : std::as_const(lines)) {
        QString name = line.trimmed();
        // Needs at least two characters, so a lone quote is kept. For example "Say ""Al"" Lee" in
        // quotes becomes Say "Al" Lee.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"'))) {
            name =
                name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            name = name.trimmed();
        }
        if (!name.isEmpty())
            found.append(name);
    }
    return found;
}
} // namespace StudentImport
