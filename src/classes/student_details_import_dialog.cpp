/*
 * Builds a dialog that maps each non-name column of an imported student file to a detail field and
 * previews the result. The constructor skips the name columns and preselects, for every other
 * column, the field its heading suggests. It keeps two lists in step, the file's column numbers
 * and their combo boxes, which mapping() and boxOf() read by a shared index. Each box change calls
 * showPlan, which builds a plan from the current mapping, the imported rows and the class's
 * present details, and shows its summary and refusals. plan() returns the plan last shown.
 */
#include "student_details_import_dialog.h"

#include "window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using StudentDetailsImport::Field;

// A blank or missing heading becomes a 1-based label: column 2 with an empty heading is shown as
// "Column 3".
QString columnName(const QStringList& headings, int column) {
    const QString heading = headings.value(column).trimmed();
    return heading.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : heading;
}

// Blanks the headings of the name columns in a copy, so suggested() sees nothing there to map;
// indexes past the headings are skipped.
StudentDetailsImport::Mapping suggestedBesideNames(const QStringList& headings,
                                                   const QList<int>& nameColumns) {
    QStringList others = headings;
    // A name column is never suggested for a detail, whatever its heading.
    for (int column : nameColumns)
        if (column < others.size())
            others[column].clear();
    return StudentDetailsImport::suggested(others);
}
} // namespace

StudentDetailsImportDialog::StudentDetailsImportDialog(const QStringList& headings,
                                                       const QList<int>& nameColumns,
                                                       QList<StudentDetailsImport::Row> rows,
                                                       StudentDetails::ByStudent present,
                                                       QWidget* parent)
    : QDialog(parent), m_columnCount(int(headings.size())), m_rows(std::move(rows)),
      m_present(std::move(present)) {
    setObjectName(QStringLiteral("studentDetailsImport"));
    setWindowTitle(QStringLiteral("Import Student Details"));
    const StudentDetailsImport::Mapping suggested = suggestedBesideNames(headings, nameColumns);

    auto* intro = new QLabel(QStringLiteral(
        "The file has columns that can give the students' details. Choose the detail each column "
        "fills, or leave it out. An empty cell keeps what a student has."));
    intro->setWordWrap(true);
    auto* columnsPage = new QWidget;
    auto* form = new QFormLayout(columnsPage);
    // One box per non-name column. m_columns and columnBoxes are appended together, so index i in
    // both refers to the same column.
    for (int column = 0; column < headings.size(); ++column) {
        if (nameColumns.contains(column))
            continue;
        const QString name = columnName(headings, column);
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("column%1Box").arg(column + 1));
        // Each item carries its field as int data, which mapping() turns back into a Field.
        for (Field field : StudentDetailsImport::fields())
            box->addItem(StudentDetailsImport::fieldName(field), int(field));
        box->setCurrentIndex(int(StudentDetailsImport::fields().indexOf(suggested.value(column))));
        // Heard by its column's heading, which may hold an ampersand of its own.
        box->setAccessibleName(name);
        // Doubling each ampersand keeps it literal instead of making a mnemonic: "Name & Address"
        // becomes "Name && Address:".
        auto* label = new QLabel(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")) +
                                 QLatin1Char(':'));
        label->setBuddy(box);
        form->addRow(label, box);
        // Every change of choice rebuilds the plan and the preview at once.
        connect(box, &QComboBox::currentIndexChanged, this, &StudentDetailsImportDialog::showPlan);
        m_columns.append(column);
        columnBoxes.append(box);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("columnsArea"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(columnsPage);
    scroll->setFrameShape(QFrame::NoFrame);
    // The boxes are the stops of Tab; the area scrolls to the box that has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);

    preview = new QPlainTextEdit;
    preview->setObjectName(QStringLiteral("preview"));
    preview->setReadOnly(true);
    // Tab leaves the preview, as it leaves every other control of the dialog.
    preview->setTabChangesFocus(true);
    // Caps the preview at six lines so the column list keeps most of the height.
    preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 6);
    auto* previewLabel = heading(QStringLiteral("Pre&view:"), preview, "previewLabel");
    preview->setAccessibleName(QStringLiteral("Preview"));

    auto* buttons = new QDialogButtonBox;
    importButton = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setDefault(true);
    cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(scroll, 1);
    layout->addWidget(previewLabel);
    layout->addWidget(preview);
    layout->addWidget(buttons);
    if (!columnBoxes.isEmpty())
        columnBoxes.first()->setFocus();
    // Runs after the preview exists, because showPlan writes into it; it also sets m_plan even if
    // the teacher changes no box.
    showPlan();
}

// Uses the same suggestion as the constructor, so the dialog is offered only when at least one
// column would start mapped.
bool StudentDetailsImportDialog::offersDetails(const QStringList& headings,
                                               const QList<int>& nameColumns) {
    return StudentDetailsImport::mapsAny(suggestedBesideNames(headings, nameColumns));
}

StudentDetailsImport::Mapping StudentDetailsImportDialog::mapping() const {
    // Every column starts as LeaveOut, so name columns and columns without a box stay left out.
    StudentDetailsImport::Mapping mapping(m_columnCount, Field::LeaveOut);
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        mapping[m_columns[i]] = Field(columnBoxes[i]->currentData().toInt());
    return mapping;
}

QComboBox* StudentDetailsImportDialog::boxOf(int column) const {
    const qsizetype index = m_columns.indexOf(column);
    return index < 0 ? nullptr : columnBoxes[index];
}

// Stores the plan so that plan() after Import returns exactly what the preview showed. The summary
// comes first, then one line per refusal.
void StudentDetailsImportDialog::showPlan() {
    m_plan = StudentDetailsImport::plan(m_rows, mapping(), m_present);
    QStringList lines = {StudentDetailsImport::summary(m_plan)};
    lines += StudentDetailsImport::refusalLines(m_plan);
    preview->setPlainText(lines.join(QLatin1Char('\n')));
}
