/*
 * Splits delimited text, fed in pieces, into rows. Between calls it keeps the state a piece
 * boundary can cut: being inside quotes, a quote at the end that may start a doubled pair, and a
 * CR whose LF may open the next piece. Unquoted text is copied in runs up to the next quote,
 * separator or line end. Separators end fields, and CR, LF or CR LF end rows, each row going to
 * the sink. finish() must follow the last piece, to settle a pending quote and send the final row;
 * bounds, when given, are checked as text is appended and fields end.
 */
#include "delimited_parser.h"

#include "spreadsheet_refusal.h"

DelimitedParser::DelimitedParser(const SpreadsheetFile::Delimiting& delimiting, RowSink sink,
                                 std::optional<Bounds> bounds)
    : m_delimiting(delimiting), m_sink(std::move(sink)), m_bounds(bounds) {}

void DelimitedParser::feed(QStringView piece) {
    const qsizetype size = piece.size();
    qsizetype i = 0;
    // An LF opening this piece belongs to the CR that ended the last one, whose row has already
    // ended, so it is skipped.
    if (size > 0 && m_afterCr) {
        m_afterCr = false;
        if (piece[0] == u'\n')
            i = 1;
    }
    // If the last piece ended on a quote inside quotes, a quote here makes the pair one literal
    // quote; any other character means that quote closed the quoted part.
    if (size > 0 && m_quoteAtEnd) {
        m_quoteAtEnd = false;
        if (piece[0] == u'"') {
            append(u"\"");
            i = 1;
        } else {
            m_quoted = false;
        }
    }
    const QChar separator = m_delimiting.separator;
    while (i < size) {
        if (m_quoted) {
            const qsizetype quote = piece.indexOf(u'"', i);
            if (quote < 0) {
                append(piece.sliced(i));
                return;
            }
            append(piece.sliced(i, quote - i));
            // A quote as the piece's last character cannot be judged yet, so it is left for the
            // next piece or finish().
            if (quote + 1 == size) {
                m_quoteAtEnd = true;
                return;
            }
            if (piece[quote + 1] == u'"') {
                append(u"\"");
                i = quote + 2;
            } else {
                m_quoted = false;
                i = quote + 1;
            }
            continue;
        }
        qsizetype stop = i;
        // Example with separator ',': a,"b""c"\r\n appends "a", and ',' ends the field. The quote
        // opens quotes, "b" is appended, the doubled quote gives '"' and "c" follows. The closing
        // quote ends the quoted part, and CR with its LF ends the row ["a", "b\"c"].
        while (stop < size && piece[stop] != u'"' && piece[stop] != separator &&
               piece[stop] != u'\r' && piece[stop] != u'\n')
            ++stop;
        if (stop > i) {
            append(piece.sliced(i, stop - i));
            m_fieldStarted = true;
        }
        if (stop == size)
            return;
        const QChar c = piece[stop];
        i = stop + 1;
        if (c == u'"') {
            // With quoteOnlyAtFieldStart, a quote after text in the field is kept as a character:
            // 5"5 stays 5"5.
            if (m_delimiting.quoteOnlyAtFieldStart && m_fieldStarted) {
                append(u"\"");
            } else {
                m_quoted = true;
                m_fieldStarted = true;
                // An opened quote marks the row as having content, so a row holding only "" is
                // still sent when emptyLineIsRow is false.
                m_rowHasContent = true;
            }
        } else if (c == separator) {
            endField();
        } else {
            if (c == u'\r') {
                if (i == size)
                    m_afterCr = true;
                else if (piece[i] == u'\n')
                    ++i;
            }
            endRow();
        }
    }
}

void DelimitedParser::finish() {
    // A quote still pending at the end of the text closes the quoted part; a pending CR needs
    // nothing, since its row has already ended.
    if (m_quoteAtEnd)
        m_quoted = false;
    m_quoteAtEnd = m_afterCr = false;
    // A last line with no characters and no separator sends no row.
    if (!m_field.isEmpty() || m_fieldsInRow > 0 || m_rowHasContent)
        endRow();
}

void DelimitedParser::append(QStringView text) {
    // The limit is checked before appending, so a field never grows past cellCharacters; the
    // refusal names the current row number.
    if (m_bounds && m_field.size() + text.size() > m_bounds->cellCharacters)
        SpreadsheetRefusal::cellTooLong(m_rowNumber);
    m_field.append(text);
}

void DelimitedParser::endField() {
    const qsizetype column = m_fieldsInRow++;
    // A field past the last column is dropped when empty and refused otherwise, with column + 1 as
    // the spreadsheet's count from 1.
    if (m_bounds && column >= m_bounds->columns) {
        if (!m_field.isEmpty())
            SpreadsheetRefusal::pastLastColumn(column + 1, m_rowNumber);
    } else {
        m_row.append(m_recent.shared(m_field));
    }
    m_field.resize(0);
    m_fieldStarted = false;
}

void DelimitedParser::endRow() {
    endField();
    // A row is sent when empty lines count as rows, or when it had a quoted part, a separator or a
    // non-empty first field. Otherwise a blank line gives no row, though its row number is still
    // counted.
    if (m_delimiting.emptyLineIsRow || m_rowHasContent || m_fieldsInRow > 1 ||
        (!m_row.isEmpty() && !m_row.first().isEmpty()))
        m_sink(QStringList(m_row.cbegin(), m_row.cend()));
    // Cut back without giving up its room, which the next row takes.
    m_row.resize(0);
    m_fieldsInRow = 0;
    m_rowHasContent = false;
    ++m_rowNumber;
}
