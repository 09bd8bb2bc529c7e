#include "qt_services.h"

#include "artwork.h"
#include "fonts.h"
#include "store_error.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <memory>

namespace {
// The width a title bar needs to show this title in full beside the window system's icon and
// buttons. A box sizes itself by its text alone, so a short text would cut its title to "Ta...".
int titleBarWidth(const QWidget& dialog, const QString& title) {
    if (title.isEmpty())
        return 0;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 12;
    const int iconAndButtons = 4 * button;
    const int padding = 48;
    const int screen = dialog.screen() ? dialog.screen()->availableGeometry().width() : 1024;
    return qMin(metrics.horizontalAdvance(title) + iconAndButtons + padding, screen - 40);
}

// What every box and prompt has: its owner window, its title shown in full and the program's
// icon, also when no window of the program owns it.
void dress(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    dialog.setWindowIcon(Artwork::windowIcon());
    dialog.setWindowModality(Qt::ApplicationModal);
}
} // namespace

namespace {
// A message box that a question without Cancel keeps open until Yes or No is pressed: Qt would
// otherwise take Escape and the close box for No.
class QuestionBox : public QMessageBox {
public:
    QuestionBox(QWidget* parent, bool mustAnswer) : QMessageBox(parent), m_mustAnswer(mustAnswer) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_mustAnswer && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (m_mustAnswer) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_mustAnswer;
};
} // namespace

MsgAnswer QtDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon,
                             const std::optional<QString>& title) {
    return show(text, buttons, icon, title, {});
}

void QtDialogs::messageWithDetails(const QString& text, const QString& details, MsgIcon icon,
                                   const std::optional<QString>& title) {
    show(text, MsgButtons::Ok, icon, title, details);
}

MsgAnswer QtDialogs::show(const QString& text, MsgButtons buttons, MsgIcon icon,
                          const std::optional<QString>& title, const QString& details) {
    QuestionBox box(WindowRegistry::instance().dialogOwner(), buttons == MsgButtons::YesNo);
    dress(box, title.value_or(appTitle()));
    box.setText(text);
    box.setDetailedText(details);
    box.setIcon(icon == MsgIcon::Critical      ? QMessageBox::Critical
                : icon == MsgIcon::Exclamation ? QMessageBox::Warning
                                               : QMessageBox::NoIcon);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Only Yes or No may answer: the close box and Esc do nothing.
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    } else if (buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == MsgButtons::ClearKeepCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Clear"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Keep"));
        // Keeping is what Enter chooses: nothing is emptied by a key pressed in haste.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A message box fixes its own size from its layout (made afresh when the icon is set), so
    // the room for the title goes in last, as a spacer under everything else.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int result = box.exec();
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    switch (result) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

QString QtDialogs::input(const QString& prompt, const std::optional<QString>& title) {
    QInputDialog dialog(WindowRegistry::instance().dialogOwner());
    dress(dialog, title.value_or(appTitle()));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    const QSize natural = dialog.sizeHint();
    dialog.resize(qMax(natural.width(), titleBarWidth(dialog, dialog.windowTitle())),
                  natural.height());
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
    // A printer that cannot print this close to the edge widens the margins to its own.
    const double margin = QtPrinter::marginMillimetres;
    printer->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    return printer;
}

void failed() {
    throw StoreError(PrinterFailure, QStringLiteral("The printer did not print."));
}
} // namespace

void QtPrinter::printLine(const QString& text, int column) {
    m_lines.append(QString(qMax(0, column - 1), QLatin1Char(' ')) + text);
}

void QtPrinter::startBlock() {
    m_blockStarts.append(m_lines.size());
}

QList<QStringList> QtPrinter::pages(const QStringList& lines, const QList<qsizetype>& blockStarts,
                                    int linesPerPage) {
    linesPerPage = qMax(1, linesPerPage);
    QList<QStringList> pages(1);
    qsizetype nextBlock = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        while (nextBlock < blockStarts.size() && blockStarts[nextBlock] < i)
            ++nextBlock;
        if (nextBlock < blockStarts.size() && blockStarts[nextBlock] == i) {
            const qsizetype end =
                nextBlock + 1 < blockStarts.size() ? blockStarts[nextBlock + 1] : lines.size();
            const qsizetype length = end - i;
            const qsizetype room = linesPerPage - pages.last().size();
            if (length > room && length <= linesPerPage && !pages.last().isEmpty())
                pages.append(QStringList());
        }
        if (pages.last().size() >= linesPerPage)
            pages.append(QStringList());
        pages.last().append(lines[i]);
    }
    return pages;
}

void QtPrinter::endJob() {
    const QStringList lines = std::exchange(m_lines, {});
    const QList<qsizetype> blockStarts = std::exchange(m_blockStarts, {});
    auto printer = openPrinter();
    QPainter painter;
    if (!painter.begin(printer.get()))
        failed();
    // A fixed-pitch font keeps print columns lined up, as on a line printer.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font = withoutLigatures(font);
    painter.setFont(font);
    const QFontMetrics metrics(font, printer.get());
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int lineHeight = metrics.lineSpacing();
    // The foot of the page keeps two lines: a gap and the page number.
    const int linesPerPage = page.height() / lineHeight - 2;
    const QList<QStringList> parted = pages(lines, blockStarts, linesPerPage);
    for (qsizetype number = 0; number < parted.size(); ++number) {
        if (number > 0 && !printer->newPage())
            failed();
        int y = metrics.ascent();
        for (const QString& line : parted[number]) {
            painter.drawText(0, y, line);
            y += lineHeight;
        }
        const QString foot = QStringLiteral("Page %1 of %2").arg(number + 1).arg(parted.size());
        painter.drawText(QRect(0, page.height() - lineHeight, page.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, foot);
    }
    if (!painter.end())
        failed();
}

void QtPrinter::printImage(const QImage& image) {
    auto printer = openPrinter();
    QPainter painter;
    if (!painter.begin(printer.get()))
        failed();
    // The painter starts at the top left corner inside the margins.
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

void QtPrinter::printPages(bool landscape, const PageDrawer& draw) {
    auto printer = openPrinter();
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(printer.get()))
        failed();
    draw(painter, *printer);
    if (!painter.end())
        failed();
}
