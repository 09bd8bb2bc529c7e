#pragma once

#include "services.h"

#include <QStringList>

class QtDialogs : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon,
                      const std::optional<QString>& title) override;
    QString input(const QString& prompt, const std::optional<QString>& title) override;
};

// Prints to the system's default printer without a dialog; when $TALLIVOX_PRINT_DIR is set,
// each job becomes the next numbered PDF file in that folder instead.
class QtPrinter : public Printer {
public:
    void printLine(const QString& text, int column = 1) override;
    void endJob() override;
    void printImage(const QImage& image) override;

    // The file the next job writes when printing to a folder ("" when printing to a printer).
    static QString nextPdfPath();

private:
    QStringList m_lines;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
