#pragma once

#include "grade_import.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class ImportColumnModel;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "Import Grades": which column of a spreadsheet names the student and which master grade
// each other column fills, then a preview of every change, what is refused and why, and the
// names not on the roster. Import closes it accepted with the plan to apply; nothing is written
// here.
class GradeImportDialog : public QDialog {
    Q_OBJECT
public:
    GradeImportDialog(const QString& classPath, const QList<QStringList>& rows, bool decimalComma,
                      QWidget* parent = nullptr);

    // The mapping as the controls set it.
    GradeImport::Mapping mapping() const;
    // Makes the plan of the mapping and shows it (the preview page).
    void preview();
    void backToMapping();
    const GradeImport::Plan& plan() const { return m_plan; }
    // The target chosen for a column of the file, as the column's list offers them; a column
    // that holds no grade is not listed and stays skipped.
    void setTarget(int column, const GradeImport::Target& target);

    QComboBox* nameColumnBox;
    QComboBox* nameFormBox;
    QComboBox* firstNameColumnBox;
    // The columns that can go to a master grade, then one row naming the others
    // (ImportColumnModel).
    QTableView* columnTable;
    QTreeWidget* changeTree;
    QPushButton* previewButton;
    QPushButton* backButton;
    QPushButton* importButton;
    QStackedWidget* pages;

private:
    void fillPreview();
    // The new master grades, each with the category it goes in, chosen here where the class has
    // categories.
    void showNewMasters(const std::function<QTreeWidgetItem*(const QString&, int)>& group);

    QString m_classPath;
    QList<QStringList> m_rows;
    bool m_decimalComma;
    GradeImport::Layout m_layout;
    QStringList m_descriptions;
    ImportColumnModel* m_columns = nullptr;
    GradeImport::Plan m_plan;
};
