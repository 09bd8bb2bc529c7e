/*
 * Runs the grade import as a two-page dialog, working on rows already split into cells. The
 * mapping page chooses the name columns, the name form and where each mappable column goes. The
 * preview page shows the plan that GradeImport::plan builds from mapping(). The constructor reads
 * the class's master descriptions, finds the file's layout and seeds every control from the
 * suggested mapping. Preview builds m_plan and switches pages, and Back returns. Import only
 * accepts the dialog, leaving m_plan, with any category edits made on the preview page, as the
 * result.
 */
#include "grade_import_dialog.h"

#include "grade_book.h"
#include "grade_import_columns.h"
#include "services.h"
#include "store_error.h"
#include "student_sheet.h"
#include "window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Past this many columns the name boxes keep a set width and rows of one height, rather than
// measure every heading.
constexpr qsizetype manyColumns = 100;

// Gives the box a fixed width of 24 characters and uniform row heights, so its popup need not
// measure each heading.
void fitsManyColumns(QComboBox* box) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    if (auto* list = qobject_cast<QListView*>(box->view()))
        list->setUniformItemSizes(true);
}

QString kindText(GradeImport::Change::Kind kind) {
    switch (kind) {
    case GradeImport::Change::Kind::Added:
        return QStringLiteral("Grades added");
    case GradeImport::Change::Kind::Replaced:
        return QStringLiteral("Grades replaced");
    case GradeImport::Change::Kind::Marked:
        return QStringLiteral("Marks set");
    }
    // Reached only for a value outside the enum, which gets no title.
    return {};
}
} // namespace

GradeImportDialog::GradeImportDialog(const QString& classPath, const QList<QStringList>& rows,
                                     bool decimalComma, QWidget* parent)
    : QDialog(parent), m_classPath(classPath), m_rows(rows), m_decimalComma(decimalComma),
      m_layout(GradeImport::layoutOf(rows)),
      m_descriptions(StudentSheet::Columns(GradeBook::readMasterGrades(classPath)).descriptions()) {
    setObjectName(QStringLiteral("gradeImport"));
    setWindowTitle(QStringLiteral("Import Grades"));
    GradeImport::Mapping suggested = GradeImport::suggested(rows, m_layout, m_descriptions);
    suggested.decimalComma = decimalComma;

    // The mapping.
    auto* mappingPage = new QWidget;
    // The combo boxes are named to a screen reader by their headings.
    nameColumnBox = new QComboBox;
    nameColumnBox->setObjectName(QStringLiteral("nameColumnBox"));
    // This box has no no-column entry, so its row index equals the file column.
    nameColumnBox->setModel(new ColumnChoiceModel(m_layout.headings, {}, nameColumnBox));
    firstNameColumnBox = new QComboBox;
    firstNameColumnBox->setObjectName(QStringLiteral("firstNameColumnBox"));
    // This box's no-column entry sits at row 0 and yields -1 for "no separate first-name column".
    firstNameColumnBox->setModel(new ColumnChoiceModel(
        m_layout.headings, QStringLiteral("(none: the whole name is in one column)"),
        firstNameColumnBox));
    if (m_layout.headings.size() > manyColumns) {
        for (QComboBox* box : {nameColumnBox, firstNameColumnBox})
            fitsManyColumns(box);
    }
    // A negative suggested name column falls back to the first column.
    nameColumnBox->setCurrentIndex(qMax(0, suggested.nameColumn));
    nameFormBox = new QComboBox;
    nameFormBox->setObjectName(QStringLiteral("nameFormBox"));
    // Each form's enum value is kept as item data, which is what mapping() reads back.
    nameFormBox->addItem(QStringLiteral("First Last, as on the roster"),
                         int(GradeImport::NameForm::AsOnRoster));
    nameFormBox->addItem(QStringLiteral("Last, First"), int(GradeImport::NameForm::LastCommaFirst));
    nameFormBox->setCurrentIndex(suggested.form == GradeImport::NameForm::LastCommaFirst ? 1 : 0);
    auto* names = new QFormLayout;
    names->addRow(heading(QStringLiteral("&Student names in:"), nameColumnBox, "nameColumnLabel"),
                  nameColumnBox);
    names->addRow(heading(QStringLiteral("Names &written:"), nameFormBox, "nameFormLabel"),
                  nameFormBox);
    names->addRow(
        heading(QStringLiteral("&First names in:"), firstNameColumnBox, "firstNameColumnLabel"),
        firstNameColumnBox);

    // This is the first data row, used for the example values. With headingRow 0 and pointsRow 1
    // it is 2; with a points row elsewhere it is 1.
    const int firstRow = m_layout.headingRow + 1 == m_layout.pointsRow ? m_layout.pointsRow + 1
                                                                       : m_layout.headingRow + 1;
    const QList<int> mappable = GradeImport::mappableColumns(rows, m_layout, suggested);
    QList<ImportColumnModel::Entry> entries;
    QStringList others;
    // Walks the file's columns and mappable together. mappable must be ascending, which leaves the
    // entries sorted by column, as ImportColumnModel's lookup needs. Columns not in mappable are
    // only named, all together.
    for (int column = 0, next = 0; column < m_layout.headings.size(); ++column) {
        const QString& columnHeading = m_layout.headings[column];
        if (next < mappable.size() && mappable[next] == column) {
            ++next;
            const QString example =
                firstRow < rows.size() ? rows[firstRow].value(column) : QString();
            entries.append({column, columnHeading, example, 0});
        } else {
            others.append(columnHeading.isEmpty() ? QStringLiteral("Column %1").arg(column + 1)
                                                  : columnHeading);
        }
    }
    m_columns = new ImportColumnModel(std::move(entries), std::move(others), m_descriptions, this);
    // Applies the suggestion to every column. Columns without an entry are ignored by setChoice,
    // and a column past the end of targets gets a default-constructed Target.
    for (int column = 0; column < m_layout.headings.size(); ++column)
        setTarget(column, suggested.targets.value(column));
    columnTable = new QTableView;
    columnTable->setObjectName(QStringLiteral("columnTable"));
    columnTable->setAccessibleName(QStringLiteral("Columns of the file"));
    columnTable->setModel(m_columns);
    columnTable->setItemDelegateForColumn(ImportColumnModel::Goes, new TargetDelegate(columnTable));
    columnTable->verticalHeader()->hide();
    columnTable->horizontalHeader()->setStretchLastSection(true);
    // AnyKeyPressed lets typing on a Goes cell open its combo box. The model's flags keep locked
    // name columns from opening.
    columnTable->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (m_columns->othersRow() >= 0)
        columnTable->setSpan(m_columns->othersRow(), 0, 1, 3);
    // A click on where a column goes opens its choices, as a combo box does.
    connect(columnTable, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Locked name columns and the Heading and Example cells ignore the click.
        if (index.column() != ImportColumnModel::Goes || !(index.flags() & Qt::ItemIsEditable))
            return;
        columnTable->edit(index);
        // edit() creates the delegate's combo box; opening its popup saves the user a second
        // click.
        if (auto* box = qobject_cast<QComboBox*>(columnTable->indexWidget(index)))
            box->showPopup();
    });
    columnTable->resizeColumnsToContents();
    // The columns that name the students go nowhere else.
    const auto showNameColumns = [this] {
        // currentData() is each box's file column, -1 for the no-column entry.
        m_columns->setNameColumns(nameColumnBox->currentData().toInt(),
                                  firstNameColumnBox->currentData().toInt());
    };
    connect(nameColumnBox, &QComboBox::currentIndexChanged, this, showNameColumns);
    connect(firstNameColumnBox, &QComboBox::currentIndexChanged, this, showNameColumns);
    // Locks the initially chosen name columns before any change signal fires.
    showNameColumns();
    auto* mappingLayout = new QVBoxLayout(mappingPage);
    mappingLayout->addLayout(names);
    mappingLayout->addWidget(heading(QStringLiteral("&Columns:"), columnTable, "columnTableLabel"));
    mappingLayout->addWidget(columnTable, 1);

    // The preview.
    auto* previewPage = new QWidget;
    changeTree = new QTreeWidget;
    changeTree->setObjectName(QStringLiteral("changeTree"));
    changeTree->setAccessibleName(QStringLiteral("What the import changes"));
    changeTree->setHeaderLabels({QStringLiteral("Student"), QStringLiteral("Master grade"),
                                 QStringLiteral("Now"), QStringLiteral("Imported")});
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->addWidget(
        heading(QStringLiteral("&What the import changes:"), changeTree, "changeTreeLabel"));
    previewLayout->addWidget(changeTree, 1);

    pages = new QStackedWidget;
    pages->addWidget(mappingPage);
    pages->addWidget(previewPage);

    auto* buttons = new QDialogButtonBox;
    previewButton = named(new QPushButton(QStringLiteral("&Preview")), "previewButton");
    backButton = named(new QPushButton(QStringLiteral("&Back")), "backButton");
    importButton = named(new QPushButton(QStringLiteral("&Import")), "importButton");
    QPushButton* cancelButton = named(new QPushButton(QStringLiteral("Cancel")), "cancelButton");
    // Back and Preview swap in and out with the page. Which buttons are visible is set by
    // preview() and backToMapping().
    buttons->addButton(backButton, QDialogButtonBox::ActionRole);
    buttons->addButton(previewButton, QDialogButtonBox::ActionRole);
    buttons->addButton(importButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    connect(previewButton, &QPushButton::clicked, this, &GradeImportDialog::preview);
    connect(backButton, &QPushButton::clicked, this, &GradeImportDialog::backToMapping);
    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* whole = new QVBoxLayout(this);
    whole->addWidget(pages, 1);
    whole->addWidget(buttons);
    // Starts on the mapping page with Preview as the default button.
    backToMapping();
    resize(720, 520);
}

void GradeImportDialog::setTarget(int column, const GradeImport::Target& target) {
    int index = 0;
    // Converts a suggested target to a choice number: Skip 0, new master 1, a known master 2 plus
    // its description's position.
    if (target.kind == GradeImport::Target::Kind::NewMaster)
        index = 1;
    else if (target.kind == GradeImport::Target::Kind::Master)
        index = 2 + int(m_descriptions.indexOf(target.description));
    m_columns->setChoice(column, qMax(0, index));
}

GradeImport::Mapping GradeImportDialog::mapping() const {
    GradeImport::Mapping mapping;
    // Both name boxes report a file column through UserRole; -1 from the first-name box means the
    // whole name sits in one column.
    mapping.nameColumn = nameColumnBox->currentData().toInt();
    mapping.form = GradeImport::NameForm(nameFormBox->currentData().toInt());
    mapping.firstNameColumn = firstNameColumnBox->currentData().toInt();
    mapping.decimalComma = m_decimalComma;
    // targets gets one entry per heading, in file column order. Unlisted columns, read as Skip,
    // get a default Target.
    for (int column = 0; column < m_layout.headings.size(); ++column) {
        const int index = m_columns->choiceOf(column);
        GradeImport::Target target;
        if (index == 1)
            target = {GradeImport::Target::Kind::NewMaster, m_layout.headings[column]};
        else if (index >= 2)
            target = {GradeImport::Target::Kind::Master, m_descriptions[index - 2]};
        mapping.targets.append(target);
    }
    return mapping;
}

void GradeImportDialog::preview() {
    try {
        // On failure m_plan keeps its previous value and the dialog stays on the mapping page.
        m_plan = GradeImport::plan(m_classPath, m_rows, m_layout, mapping());
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The class could not be read, so what the import would change "
                              "cannot be shown.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    fillPreview();
    pages->setCurrentIndex(1);
    previewButton->hide();
    backButton->show();
    importButton->show();
    // An empty plan can be previewed but not imported.
    importButton->setEnabled(!m_plan.empty());
    importButton->setDefault(true);
    changeTree->setFocus();
}

void GradeImportDialog::backToMapping() {
    pages->setCurrentIndex(0);
    backButton->hide();
    importButton->hide();
    previewButton->show();
    previewButton->setDefault(true);
    nameColumnBox->setFocus();
}

void GradeImportDialog::showNewMasters(
    const std::function<QTreeWidgetItem*(const QString&, int)>& group) {
    if (m_plan.newMasters.isEmpty())
        return;
    QTreeWidgetItem* parent =
        group(QStringLiteral("New master grades"), int(m_plan.newMasters.size()));
    // In a class of categories new work is put in one, or a weighted grade would leave it out:
    // the one its name suggests, which the teacher may change here.
    const GradingPolicy::Loaded policy = GradingPolicy::read(m_classPath);
    const QList<GradingPolicy::Category> categories =
        policy.policy ? policy.policy->categories : QList<GradingPolicy::Category>();
    for (qsizetype i = 0; i < m_plan.newMasters.size(); ++i) {
        const GradeImport::NewMaster& master = m_plan.newMasters[i];
        const QString line =
            QStringLiteral("%1 (%2 points)").arg(master.description).arg(master.points);
        auto* item = new QTreeWidgetItem(parent, {line});
        if (categories.isEmpty()) {
            // Without categories the line spans every column, as no combo box takes column 1.
            item->setFirstColumnSpanned(true);
            continue;
        }
        item->setText(0, line + QStringLiteral(", in the category:"));
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("newMasterCategory"));
        box->setAccessibleName(QStringLiteral("Category of %1").arg(master.description));
        // "(none)" carries an empty string, which is how a master in no category is stored.
        box->addItem(QStringLiteral("(none)"), QString());
        for (const GradingPolicy::Category& category : categories)
            box->addItem(category.name, category.name);
        // A suggested category not found among the policy's categories falls back to "(none)".
        box->setCurrentIndex(qMax(0, box->findData(master.category)));
        box->setToolTip(master.category.isEmpty()
                            ? QStringLiteral("Work in no category counts in Other.")
                            : QStringLiteral("Suggested from the name of the work, or the "
                                             "category of the latest work."));
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, i, box] { m_plan.newMasters[i].category = box->currentData().toString(); });
        changeTree->setItemWidget(item, 1, box);
    }
}

void GradeImportDialog::fillPreview() {
    // Clearing first removes the previous plan's items and their category boxes.
    changeTree->clear();
    const auto group = [this](const QString& title, int count) {
        auto* item =
            new QTreeWidgetItem(changeTree, {QStringLiteral("%1 (%2)").arg(title).arg(count)});
        item->setExpanded(true);
        return item;
    };
    // Groups appear in this fixed order, each only when it has changes. The pointers stay valid
    // because m_plan.changes is not modified while the tree is built.
    for (const auto kind : {GradeImport::Change::Kind::Added, GradeImport::Change::Kind::Replaced,
                            GradeImport::Change::Kind::Marked}) {
        QList<const GradeImport::Change*> ofKind;
        for (const GradeImport::Change& change : m_plan.changes) {
            if (change.kind == kind)
                ofKind.append(&change);
        }
        if (ofKind.isEmpty())
            continue;
        QTreeWidgetItem* parent = group(kindText(kind), int(ofKind.size()));
        for (const GradeImport::Change* change : ofKind)
            new QTreeWidgetItem(
                parent, {change->student, change->description, change->before, change->after});
    }
    const auto listed = [&](const QString& title, const QStringList& lines) {
        if (lines.isEmpty())
            return;
        QTreeWidgetItem* parent = group(title, int(lines.size()));
        for (const QString& line : lines) {
            auto* item = new QTreeWidgetItem(parent, {line});
            item->setFirstColumnSpanned(true);
        }
    };
    showNewMasters(group);
    listed(QStringLiteral("Names not on the roster"), m_plan.unknownNames);
    listed(QStringLiteral("Values refused"), m_plan.refused);
    listed(QStringLiteral("More than the points possible (stored)"), m_plan.abovePossible);
    // With no group at all, a single line explains that nothing would be imported.
    if (changeTree->topLevelItemCount() == 0)
        new QTreeWidgetItem(changeTree, {QStringLiteral("Nothing to import: the file holds no "
                                                        "grade that the sheet does not show.")});
    for (int column = 0; column < changeTree->columnCount(); ++column)
        changeTree->resizeColumnToContents(column);
}
