/*
 * Serves report rows to views from one UTF-8 text plus the byte offset where each row ends. A row
 * becomes a string only when asked for, and setRows replaces all rows inside a model reset.
 */
#include "report_rows.h"

void ReportRows::setRows(ReportFile::Rows&& rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // Drops spare capacity left over from reading, since the text may be very large.
    m_rows.text.squeeze();
    endResetModel();
}

QString ReportRows::row(int index) const {
    // Row i runs from the end of row i-1 (0 for the first) to ends[i]. With ends {3, 7}, row 1 is
    // the four bytes from 3 to 6. index must be within rowCount().
    const qsizetype start = index == 0 ? 0 : m_rows.ends.at(index - 1);
    return QString::fromUtf8(
        QByteArrayView(m_rows.text).sliced(start, m_rows.ends.at(index) - start));
}

int ReportRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.ends.size());
}

QVariant ReportRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return row(index.row());
}
