#pragma once

#include "student_details_import.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "Import Student Details": which detail each column of an imported student list fills, a combo
// box a column named after its heading, and a preview of what will be stored and what is refused.
// Import closes it accepted with the plan; nothing is written here.
class StudentDetailsImportDialog : public QDialog {
    Q_OBJECT
public:
    // `headings` are the file's first row; the columns of `nameColumns` name the students and
    // are not offered. `present` are the details the class keeps.
    StudentDetailsImportDialog(const QStringList& headings, const QList<int>& nameColumns,
                               QList<StudentDetailsImport::Row> rows,
                               StudentDetails::ByStudent present, QWidget* parent = nullptr);

    // Whether a file of these headings brings details to offer: a column other than the names'
    // that the headings suggest for a detail.
    static bool offersDetails(const QStringList& headings, const QList<int>& nameColumns);

    StudentDetailsImport::Mapping mapping() const;
    const StudentDetailsImport::Plan& plan() const { return m_plan; }
    // The box of a column of the file; nullptr for a column not offered.
    QComboBox* boxOf(int column) const;

    QList<QComboBox*> columnBoxes;
    QPlainTextEdit* preview;
    QPushButton* importButton;
    QPushButton* cancelButton;

private:
    void showPlan();

    QList<int> m_columns;
    int m_columnCount = 0;
    QList<StudentDetailsImport::Row> m_rows;
    StudentDetails::ByStudent m_present;
    StudentDetailsImport::Plan m_plan;
};
