#include "report_window.h"

#include "artwork.h"
#include "report_printer.h"
#include "report_rows.h"
#include "services.h"
#include "store_error.h"

#include <QListView>
#include <QMenu>
#include <QShortcut>

TV_REGISTER_WINDOW(ReportWindow, WindowIds::ClassReport);

ReportWindow::ReportWindow() : TvWindow(WindowIds::ClassReport, Scope::Class) {
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    rows = new ReportRows(this);
    list1 = makeListView("list1", rows, 120, 120, 5175, 6690);
    list1->setAccessibleName(QStringLiteral("Report"));
    Command1 =
        makePictureButton("Command1", QStringLiteral("Print"),
                          Artwork::buttonPicture(Artwork::Picture::Print), 5400, 960, 975, 615);
    Command2 =
        makePictureButton("Command2", QStringLiteral("E&xit"),
                          Artwork::buttonPicture(Artwork::Picture::Exit), 5400, 1680, 975, 615);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    print = makeMenuItem(file, "print", QStringLiteral("&Print"));
    exit = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    setOuterSizeTwips(6465, 7320);
    // The list would reach below the window's bottom edge; it ends a margin above it instead.
    list1->resize(list1->width(), qMin(list1->height(), client()->height() - 2 * list1->y()));

    setDefaultButton(Command1);
    on(Command1, &QAbstractButton::clicked, &ReportWindow::printReport);
    on(print, &QAction::triggered, &ReportWindow::printReport);
    on(Command2, &QAbstractButton::clicked, &ReportWindow::exitWindow);
    on(exit, &QAction::triggered, &ReportWindow::exitWindow);
}

void ReportWindow::loadStep() {
    ReportFile::Rows read;
    try {
        ReportFile::readRows(loadedClassPath(), read);
        rows->setRows(std::move(read));
    } catch (const StoreError& error) {
        rows->setRows(std::move(read));
        msgBox(QStringLiteral("The class report could not be read completely; the list shows "
                              "the rows that could be read.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void ReportWindow::printReport() {
    try {
        ReportPrinter::printList(*rows, loadedClass());
    } catch (const StoreError& error) {
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}

void ReportWindow::exitWindow() {
    unload();
}
