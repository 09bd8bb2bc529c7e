/*
 * Carries the grade sheet's grades to and from files the teacher picks. Each export asks for a
 * path with a save dialog, builds the bytes from the window's loaded class and the shown period,
 * writes them through HostFiles or XlsxWriter, and reports a StoreError in a message box. The
 * sheet's own export writes the rows in the sort model's order and, when shownColumns is set, only
 * those columns. An import reads a spreadsheet and lets GradeImportDialog build a plan. It then
 * applies the plan inside GradeSheetEdits::recordEdit as one step that can be undone, emits
 * imported, and sums up what was written.
 */
#include "grade_sheet_exchange.h"

#include "grade_import.h"
#include "grade_import_dialog.h"
#include "grade_sheet_csv.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_model.h"
#include "grade_sheet_sort_model.h"
#include "host_files.h"
#include "learning_platform_export.h"
#include "one_roster.h"
#include "one_roster_dialog.h"
#include "services.h"
#include "spreadsheet_file.h"
#include "store_error.h"
#include "window.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The file an export goes to, suggested in the teacher's documents; "" on Cancel. A name typed
// without the suffix still gets it, so that the file opens where it is taken.
QString askSavePath(QWidget* parent, const QString& title, const QString& suggestedName,
                    const QString& filter, const QString& suffix) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, title, QDir(folder).filePath(suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Cancel, and an accepted dialog that names no file, both give "", which every caller takes as
    // nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

// The exchange becomes a child of the window, so Qt deletes it with the window; the model, sort
// model, statistics and edits are only kept as given and never deleted here.
GradeSheetExchange::GradeSheetExchange(TvWindow* window, const GradeSheetModel* model,
                                       const GradeSheetSortModel* shown,
                                       const GradeSheetStatisticsModel* statistics,
                                       GradeSheetEdits* edits)
    : QObject(window), m_window(window), m_model(model), m_shown(shown), m_statistics(statistics),
      m_edits(edits) {}

// The class comes from the window as it loaded, not from the model, so exports and imports work on
// the files at that path.
QString GradeSheetExchange::className() const {
    return m_window->loadedClass();
}

QString GradeSheetExchange::classPath() const {
    return m_window->loadedClassPath();
}

std::optional<int> GradeSheetExchange::period() const {
    // Without a shownPeriod callback the exports are not limited to a period, the same as a
    // callback that answers nullopt.
    return shownPeriod ? shownPeriod() : std::nullopt;
}

QString GradeSheetExchange::titleFor(const QString& exportName) const {
    const std::optional<int> shown = period();
    // For example, with a period shown whose name is "Q2", "Export OneRoster" becomes "Export
    // OneRoster: Q2"; with no period the name is left as it is.
    return shown ? exportName + QStringLiteral(": ") + m_model->periodName(*shown) : exportName;
}

bool GradeSheetExchange::exportCsvTo(const QString& hostPath) {
    return exportTo(hostPath, ExportKind::Csv);
}

bool GradeSheetExchange::exportWorkbookTo(const QString& hostPath) {
    return exportTo(hostPath, ExportKind::Workbook);
}

bool GradeSheetExchange::exportTo(const QString& hostPath, ExportKind kind) {
    try {
        // The rows go out in the sort model's order, as its source rows; the columns are the shown
        // ones only when shownColumns is set, otherwise those of the overload without columns.
        const GradeSheetCsv::Table table =
            shownColumns ? GradeSheetCsv::table(*m_model, m_shown->sourceRows(), *m_statistics,
                                                shownColumns())
                         : GradeSheetCsv::table(*m_model, m_shown->sourceRows(), *m_statistics);
        // A StoreError from building the table or from either writer ends in the catch below.
        // Nothing after it runs, so true means the write returned.
        if (kind == ExportKind::Workbook)
            XlsxWriter::save(hostPath, hostPath, GradeSheetCsv::workbook(table, className()));
        else
            HostFiles::writeFile(hostPath, hostPath, GradeSheetCsv::bytes(table));
        return true;
    } catch (const StoreError& error) {
        // Only StoreError is caught; any other exception passes to the caller.
        msgBox(QStringLiteral("The grade sheet could not be saved as \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(QDir::toNativeSeparators(hostPath), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
}

void GradeSheetExchange::chooseCsvFileAndExport() {
    // These texts are also the values compared in filterSelected and with selectedNameFilter, so
    // they must stay the same strings that setNameFilters is given.
    static const QString csvFilter = QStringLiteral("CSV (*.csv)");
    static const QString workbookFilter = QStringLiteral("Excel workbook (*.xlsx)");
    const QString csv = QStringLiteral("csv");
    const QString xlsx = QStringLiteral("xlsx");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        GradeSheetCsv::defaultFileName(className(), Services::clock().now().date()));
    QFileDialog dialog(m_window, QStringLiteral("Export to CSV"), suggested);
    dialog.setNameFilters({csvFilter, workbookFilter});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension still makes a file a spreadsheet opens.
    dialog.setDefaultSuffix(csv);
    // The name in the box follows the kind chosen, as long as it ends in the other's extension.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // The suffix a bare name gains follows the filter from now on, so that accepting "grades"
        // with the workbook filter gives "grades.xlsx".
        const bool toWorkbook = filter == workbookFilter;
        dialog.setDefaultSuffix(toWorkbook ? xlsx : csv);
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return;
        const QFileInfo name(chosen.constFirst());
        // Only a name ending in the other kind's extension is renamed. For example, "grades.csv"
        // becomes "grades.xlsx" when the workbook filter is chosen, while "grades.txt" is left as
        // it is.
        if (name.suffix().compare(toWorkbook ? csv : xlsx, Qt::CaseInsensitive) == 0)
            dialog.selectFile(name.absolutePath() + QLatin1Char('/') + name.completeBaseName() +
                              QLatin1Char('.') + (toWorkbook ? xlsx : csv));
    });
    // The lambda captures the dialog and the suffix strings by reference; it can only run during
    // exec, while all of them still exist.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The name's extension decides; a name with neither takes the kind chosen.
    const QString path = dialog.selectedFiles().constFirst();
    const QString extension = QFileInfo(path).suffix();
    // For example, "report.xlsx" under the CSV filter is written as a workbook, "report.csv" under
    // the workbook filter as CSV, and "report.txt" under the workbook filter as a workbook.
    const bool asWorkbook = extension.compare(xlsx, Qt::CaseInsensitive) == 0 ||
                            (extension.compare(csv, Qt::CaseInsensitive) != 0 &&
                             dialog.selectedNameFilter() == workbookFilter);
    // exportTo's result is not needed here: a failure has already been told in its message box.
    exportTo(path, asWorkbook ? ExportKind::Workbook : ExportKind::Csv);
}

void GradeSheetExchange::exportForLearningPlatform() {
    const QString path = askSavePath(
        m_window, titleFor(QStringLiteral("Export for Learning Platform")),
        LearningPlatformExport::defaultFileName(className(), Services::clock().now().date()),
        QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    try {
        // The bytes are built from the class's files at classPath rather than from the sheet's
        // model, limited to the shown period when there is one.
        HostFiles::writeFile(path, path,
                             LearningPlatformExport::bytes(classPath(), className(), period()));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The grades could not be saved as \"%1\"; nothing was written there."
                              "\n\n%2")
                   .arg(QDir::toNativeSeparators(path), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void GradeSheetExchange::exportOneRoster() {
    // The settings are asked for before the file, so Cancel in the OneRoster dialog ends the
    // export before any save dialog appears.
    const std::optional<OneRosterSettings::Settings> settings = OneRosterDialog::ask(m_window);
    if (!settings)
        return;
    // One reading of the clock serves both the suggested file name and the build, so the date in
    // the name matches the set.
    const QDateTime now = Services::clock().now();
    const QString path = askSavePath(m_window, titleFor(QStringLiteral("Export OneRoster")),
                                     OneRoster::defaultFileName(className(), now.date()),
                                     QStringLiteral("Zip files (*.zip)"), QStringLiteral("zip"));
    if (path.isEmpty())
        return;
    try {
        // The build is inside the try, so a failure while building the set and a failure while
        // writing it are told in the same way, and neither leaves a file.
        const OneRoster::Exported exported =
            OneRoster::build(classPath(), className(), *settings, now, period());
        HostFiles::writeFile(path, path, exported.zip);
        // The zip is already written when this is shown, so the message is a warning with the
        // left-out parts listed one per line, not an error.
        if (!exported.leftOut.isEmpty())
            msgBox(QStringLiteral("The OneRoster set was saved without:\n\n") +
                       exported.leftOut.join(QLatin1Char('\n')),
                   MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The OneRoster set could not be saved as \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(QDir::toNativeSeparators(path), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
    }
}

void GradeSheetExchange::chooseFileAndImportGrades() {
    const QString path = QFileDialog::getOpenFileName(
        m_window, QStringLiteral("Import Grades"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Spreadsheets (*.csv *.txt *.xlsx);;All files (*)"));
    if (!path.isEmpty())
        importGradesFrom(path);
}

bool GradeSheetExchange::importGradesFrom(const QString& hostPath) {
    const QString shown = QDir::toNativeSeparators(hostPath);
    SpreadsheetFile::Table table;
    try {
        // A file that cannot be read ends the import before the dialog is opened, and the caller
        // gets false.
        table = SpreadsheetFile::read(hostPath, shown);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("\"%1\" could not be read, so no grade was imported.\n\n%2")
                   .arg(shown, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // The dialog gets the rows read and whether the file was read with a decimal comma; Cancel
    // there writes nothing and returns false.
    GradeImportDialog dialog(classPath(), table.rows, table.decimalComma, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const GradeImport::Plan& plan = dialog.plan();
    // The files are taken from the plan before it is applied, so that recordEdit can take hold of
    // them as the step to undo.
    const QStringList files = GradeImport::filesOf(classPath(), plan);
    GradeImport::Applied applied;
    try {
        QStringList descriptions;
        for (const GradeImport::Change& change : plan.changes)
            descriptions.append(change.description);
        // Each description is named once, so changes of several students under "Quiz 1" give a
        // single "Quiz 1".
        descriptions.removeDuplicates();
        // `applied` is captured by reference and filled while recordEdit runs the edit. Only a
        // StoreError escaping recordEdit reaches the catch; failures of apply itself come back in
        // applied.notWritten and applied.failure.
        m_edits->recordEdit(QStringLiteral("Import"), files, descriptions,
                            [&] { applied = GradeImport::apply(classPath(), plan); });
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("No grade was imported: the record that keeps a change of several "
                              "files whole could not be written.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // Emitted before the summary box, and also when the import stopped part way, so the sheet is
    // read afresh while the teacher reads the result.
    emit imported(files);

    QStringList summary;
    int added = 0;
    int replaced = 0;
    int marked = 0;
    // The counts are of the plan's changes, not of what was written, so they appear only in the
    // summary of an import that wrote everything.
    for (const GradeImport::Change& change : plan.changes) {
        added += change.kind == GradeImport::Change::Kind::Added ? 1 : 0;
        replaced += change.kind == GradeImport::Change::Kind::Replaced ? 1 : 0;
        marked += change.kind == GradeImport::Change::Kind::Marked ? 1 : 0;
    }
    // An import counts as complete only when no file was left unwritten and apply reported no
    // failure.
    if (applied.notWritten.isEmpty() && applied.failure.isEmpty()) {
        summary.append(QStringLiteral("Grades imported from \"%1\": %2 added, %3 replaced; "
                                      "marks set: %4; new master grades: %5; students written: "
                                      "%6.")
                           .arg(shown)
                           .arg(added)
                           .arg(replaced)
                           .arg(marked)
                           .arg(plan.newMasters.size())
                           .arg(applied.written.size()));
    } else {
        // A partial import lists the students written and those not written, each joined with
        // commas, followed by the failure text when there is one.
        summary.append(QStringLiteral("The import from \"%1\" stopped part way.").arg(shown));
        if (!applied.written.isEmpty())
            summary.append(QStringLiteral("Written: ") +
                           applied.written.join(QStringLiteral(", ")) + QLatin1Char('.'));
        if (!applied.notWritten.isEmpty())
            summary.append(QStringLiteral("Not written: ") +
                           applied.notWritten.join(QStringLiteral(", ")) + QLatin1Char('.'));
        if (!applied.failure.isEmpty())
            summary.append(applied.failure);
    }
    // The note about the new grading policy is added whether the import was complete or not.
    if (applied.policyMade)
        summary.append(QStringLiteral("The class now has a grading policy, so that the marks EX "
                                      "and MI count."));
    // The paragraphs are separated by a blank line; the icon is plain for a complete import and a
    // warning otherwise.
    msgBox(summary.join(QStringLiteral("\n\n")), MsgButtons::Ok,
           applied.notWritten.isEmpty() && applied.failure.isEmpty() ? MsgIcon::None
                                                                     : MsgIcon::Exclamation);
    // True when any student's file was written or the plan holds new master grades, even if the
    // import stopped part way.
    return !applied.written.isEmpty() || !plan.newMasters.isEmpty();
}
