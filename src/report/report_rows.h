#pragma once

#include "report_file.h"

#include <QAbstractListModel>
#include <QString>

// The rows of the report window: one text holding every row and where each row ends, so that a
// report of millions of rows costs two numbers a row beside its text, not an object a row. The
// text is kept in UTF-8, a byte a character for the plain text a report nearly always is; a row
// becomes a string only when it is shown or printed.
class ReportRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows these rows in place of the present ones.
    void setRows(ReportFile::Rows&& rows);

    QString row(int index) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ReportFile::Rows m_rows;
};
