#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>

// The rows of the report window: one text holding every row and where each row ends, so that a
// report of millions of rows costs two numbers a row beside its text, not an object a row. The
// text is kept in UTF-8, a byte a character for the plain text a report nearly always is; a row
// becomes a string only when it is shown or printed.
class ReportRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Gathers rows before they are shown: each row is built at the end of text() and closed
    // with endRow().
    class Builder {
    public:
        QByteArray& text() { return m_text; }
        void endRow() { m_ends.append(m_text.size()); }
        // Room for this many bytes, so that the text is not moved as it grows.
        void reserve(qsizetype bytes);

    private:
        friend class ReportRows;
        QByteArray m_text;
        QList<qsizetype> m_ends;
    };
    // Shows the gathered rows in place of the present ones.
    void setRows(Builder&& rows);

    QString row(int index) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Builder m_rows;
};
