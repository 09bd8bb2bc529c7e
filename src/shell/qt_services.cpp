#include "qt_services.h"

#include "store_error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

MsgAnswer QtDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon,
                             const std::optional<QString>& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.value_or(appTitle()));
    box.setText(text);
    box.setIcon(icon == MsgIcon::Critical      ? QMessageBox::Critical
                : icon == MsgIcon::Exclamation ? QMessageBox::Warning
                                               : QMessageBox::NoIcon);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Only Yes or No may answer: the close box and Esc are disabled.
        box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const int result = box.exec();
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return result == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

QString QtDialogs::input(const QString& prompt, const std::optional<QString>& title) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title.value_or(appTitle()));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString QtPrinter::nextPdfPath() {
    const QString folder = qEnvironmentVariable("TALLIVOX_PRINT_DIR");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    for (int n = 1;; ++n) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("%1.pdf").arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
}

namespace {
// A printer for one job, or a printer failure when there is neither a printer nor a folder.
std::unique_ptr<QPrinter> openPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString pdf = QtPrinter::nextPdfPath();
    if (!pdf.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw StoreError(PrinterFailure, QStringLiteral("No printer is set up."));
        printer->setPrinterName(info.printerName());
    }
    return printer;
}

void failed() {
    throw StoreError(PrinterFailure, QStringLiteral("The printer did not print."));
}
} // namespace

void QtPrinter::printLine(const QString& text, int column) {
    m_lines.append(QString(qMax(0, column - 1), QLatin1Char(' ')) + text);
}

void QtPrinter::endJob() {
    const QStringList lines = std::exchange(m_lines, {});
    auto printer = openPrinter();
    QPainter painter;
    if (!painter.begin(printer.get()))
        failed();
    // A fixed-pitch font keeps print columns lined up, as on a line printer.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleHint(QFont::TypeWriter);
    painter.setFont(font);
    const QFontMetrics metrics(font, printer.get());
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int lineHeight = metrics.lineSpacing();
    int y = metrics.ascent();
    for (const QString& line : lines) {
        if (y > page.height()) {
            if (!printer->newPage())
                failed();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    if (!painter.end())
        failed();
}

void QtPrinter::printImage(const QImage& image) {
    auto printer = openPrinter();
    QPainter painter;
    if (!painter.begin(printer.get()))
        failed();
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // The window's image at its own size on paper (96 pixels to the inch), smaller only when it
    // does not fit the page.
    const double scale =
        qMin(printer->resolution() / 96.0,
             qMin(double(page.width()) / image.width(), double(page.height()) / image.height()));
    painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
    if (!painter.end())
        failed();
}
