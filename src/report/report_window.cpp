/*
 * Shows the loaded class's report file as a list and prints it. The constructor builds the list,
 * two picture buttons and a File menu, and both Print entries lead to printReport. loadStep fills
 * the ReportRows model from the file; even when reading fails partway it shows what was read.
 * Printing passes the same model to ReportPrinter, so what prints is what the list holds.
 */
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

    reportRows = new ReportRows(this);
    reportList = makeListView("list1", reportRows, 120, 120, 5175, 6690);
    reportList->setAccessibleName(QStringLiteral("Report"));
    printButton =
        makePictureButton("Command1", QStringLiteral("Print"),
                          Artwork::buttonPicture(Artwork::Picture::Print), 5400, 960, 975, 615);
    exitButton =
        makePictureButton("Command2", QStringLiteral("E&xit"),
                          Artwork::buttonPicture(Artwork::Picture::Exit), 5400, 1680, 975, 615);

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    exitItem = makeMenuItem(file, "exit", QStringLiteral("&Exit"));
    // The outer size must be set before the clamp below, because that clamp reads the client
    // area's resulting height.
    setOuterSizeTwips(6465, 7320);
    // The list would reach below the window's bottom edge; it ends a margin above it instead.
    reportList->resize(reportList->width(),
                       qMin(reportList->height(), client()->height() - 2 * reportList->y()));

    setDefaultButton(printButton);
    on(printButton, &QAbstractButton::clicked, &ReportWindow::printReport);
    on(printItem, &QAction::triggered, &ReportWindow::printReport);
    on(exitButton, &QAbstractButton::clicked, &ReportWindow::exitWindow);
    on(exitItem, &QAction::triggered, &ReportWindow::exitWindow);
}

void ReportWindow::loadStep() {
    ReportFile::Rows read;
    try {
        // readRows may throw after filling part of `read`. The catch therefore still hands those
        // partial rows to the model before reporting.
        ReportFile::readRows(loadedClassPath(), read);
        reportRows->setRows(std::move(read));
    } catch (const StoreError& error) {
        reportRows->setRows(std::move(read));
        msgBox(QStringLiteral("The class report could not be read completely; the list shows "
                              "the rows that could be read.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void ReportWindow::printReport() {
    try {
        ReportPrinter::printList(*reportRows, loadedClass());
    } catch (const StoreError& error) {
        // Only a printer failure is answered here, as a cancelled print. Any other StoreError goes
        // on to the caller unchanged.
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}

void ReportWindow::exitWindow() {
    unload();
}
