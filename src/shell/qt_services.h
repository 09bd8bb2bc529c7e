#pragma once

#include "services.h"

#include <QStringList>

class QtDialogs : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon,
                      const std::optional<QString>& title) override;
    void messageWithDetails(const QString& text, const QString& details, MsgIcon icon,
                            const std::optional<QString>& title) override;
    QString input(const QString& prompt, const std::optional<QString>& title) override;

private:
    static MsgAnswer show(const QString& text, MsgButtons buttons, MsgIcon icon,
                          const std::optional<QString>& title, const QString& details);
};

// Prints to the system's default printer without a dialog; when $TALLIVOX_PRINT_DIR is set,
// each job becomes the next numbered PDF file in that folder instead.
class QtPrinter : public Printer {
public:
    void printLine(const QString& text, int column = 1) override;
    void startBlock() override;
    void endJob() override;
    void printImage(const QImage& image) override;
    void printPages(bool landscape, const PageDrawer& draw) override;

    // The file the next job writes when printing to a folder ("" when printing to a printer).
    static QString nextPdfPath();
    // The margin on every side of a printed page.
    static constexpr double marginMillimetres = 19.05;

    // The job's lines parted into pages of at most linesPerPage lines; a block that does not
    // fit on the rest of a page starts the next page when it fits on a page of its own.
    static QList<QStringList> pages(const QStringList& lines, const QList<qsizetype>& blockStarts,
                                    int linesPerPage);

private:
    QStringList m_lines;
    // Where each block begins, as an index into m_lines.
    QList<qsizetype> m_blockStarts;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
