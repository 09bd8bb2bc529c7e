#pragma once

#include "recent_texts.h"
#include "spreadsheet_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// Delimited text split into rows as it comes, a piece at a time, so that a large file is never
// held as one decoded text beside its table: each row is handed on as it ends. A piece may end
// anywhere, between a doubled quote or a CR and its LF too.
class DelimitedParser {
public:
    // How far a row may reach, checked as the text comes rather than after: a value past
    // `columns` fields is refused while the empty fields past them are dropped (a spreadsheet
    // saves a row up to its last used column), and a field longer than `cellCharacters` is
    // refused.
    struct Bounds {
        qsizetype columns;
        qsizetype cellCharacters;
    };
    using RowSink = std::function<void(QStringList row)>;

    DelimitedParser(const SpreadsheetFile::Delimiting& delimiting, RowSink sink,
                    std::optional<Bounds> bounds = std::nullopt);
    void feed(QStringView piece);
    // Ends the last row, which may have no line end.
    void finish();

private:
    void append(QStringView text);
    void endField();
    void endRow();

    SpreadsheetFile::Delimiting m_delimiting;
    RowSink m_sink;
    std::optional<Bounds> m_bounds;
    // The field and the row being read: buffers that keep their room from one to the next, each
    // handed on as a copy of its own size.
    QString m_field;
    QStringList m_row;
    qsizetype m_fieldsInRow = 0;
    // Counted as a spreadsheet counts its rows, from 1 and with the empty lines.
    qint64 m_rowNumber = 1;
    bool m_quoted = false;
    bool m_fieldStarted = false;
    bool m_rowHasContent = false;
    // The last piece ended on a quote inside quotes or on a CR: the next one's first character
    // tells whether the quote was doubled and whether the CR had its LF.
    bool m_quoteAtEnd = false;
    bool m_afterCr = false;
    RecentTexts m_recent;
};
