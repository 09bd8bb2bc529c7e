#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class GradeSheetEdits;
class GradeSheetModel;
class GradeSheetSortModel;
class GradeSheetStatisticsModel;
class TvWindow;

// The grade sheet's grades in from and out to other programs: the sheet as a spreadsheet (CSV or
// Excel workbook), the class's grades for a learning platform's gradebook and for a student
// information system as a OneRoster set, each saved where the teacher chooses, and grades
// imported from a spreadsheet through the import dialog as one step that can be undone. The
// dialogs belong to the sheet's window, whose class they work on.
class GradeSheetExchange : public QObject {
    Q_OBJECT
public:
    GradeSheetExchange(TvWindow* window, const GradeSheetModel* model,
                       const GradeSheetSortModel* shown,
                       const GradeSheetStatisticsModel* statistics, GradeSheetEdits* edits);

    // Write the sheet as CSV or as an Excel workbook to a file of the host; true when it was
    // saved.
    bool exportCsvTo(const QString& hostPath);
    bool exportWorkbookTo(const QString& hostPath);
    // Asks for the file and its kind (CSV or Excel workbook), and exports.
    void chooseCsvFileAndExport();
    void exportForLearningPlatform();
    void exportOneRoster();
    // Grades from a spreadsheet (CSV, text or .xlsx): the columns mapped and the changes
    // previewed in the import dialog, then stored as one step that can be undone; true when
    // anything was stored.
    void chooseFileAndImportGrades();
    bool importGradesFrom(const QString& hostPath);

    // The model's columns the sheet shows, which the sheet's own export writes; unset, all.
    std::function<QList<int>()> shownColumns;
    // The grading period the sheet shows, whose work and grades the platform and OneRoster
    // exports send; unset or empty (all the work, the final grade), all the work.
    std::function<std::optional<int>()> shownPeriod;

signals:
    // An import wrote these files (before it tells the teacher what it did): the sheet reads
    // the class afresh and tells the other windows.
    void imported(const QStringList& logicalPaths);

private:
    enum class ExportKind { Csv, Workbook };
    bool exportTo(const QString& hostPath, ExportKind kind);
    // The class of the window, as it loaded.
    QString className() const;
    QString classPath() const;
    std::optional<int> period() const;
    // A save dialog's title, naming the period that goes out.
    QString titleFor(const QString& exportName) const;

    TvWindow* m_window;
    const GradeSheetModel* m_model;
    const GradeSheetSortModel* m_shown;
    const GradeSheetStatisticsModel* m_statistics;
    GradeSheetEdits* m_edits;
};
