#include "report_rows.h"

#include "large_pages.h"

void ReportRows::Builder::reserve(qsizetype bytes) {
    m_text.reserve(bytes);
    LargePages::prefer(m_text.data(), m_text.capacity());
}

void ReportRows::setRows(Builder&& rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_rows.m_text.squeeze();
    endResetModel();
}

QString ReportRows::row(int index) const {
    const qsizetype start = index == 0 ? 0 : m_rows.m_ends.at(index - 1);
    return QString::fromUtf8(
        QByteArrayView(m_rows.m_text).sliced(start, m_rows.m_ends.at(index) - start));
}

int ReportRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.m_ends.size());
}

QVariant ReportRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return row(index.row());
}
