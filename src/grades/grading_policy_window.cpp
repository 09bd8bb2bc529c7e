#include "grading_policy_window.h"

#include "data_folder.h"
#include "grade_book.h"
#include "grading_policy_tables.h"
#include "help.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtMath>

TV_REGISTER_WINDOW(GradingPolicyWindow, WindowIds::GradingPolicy);

namespace {
QString unreadableFileText(const QString& classPath) {
    return QStringLiteral("The grading policy file could not be read: %1")
        .arg(GradingPolicy::path(classPath));
}

QString asList(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("\n- ") + line;
    return text;
}

QVBoxLayout* buttonColumn(std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    for (QWidget* button : buttons)
        column->addWidget(button);
    column->addStretch();
    return column;
}
} // namespace

GradingPolicyWindow::GradingPolicyWindow() : TvWindow(WindowIds::GradingPolicy, Scope::Class) {
    pointsButton = named(new QRadioButton(QStringLiteral("&Points")), "points");
    weightedButton = named(new QRadioButton(QStringLiteral("&Weighted categories")), "weighted");
    auto* modeBox = new QGroupBox(QStringLiteral("The grade is worked out from"));
    modeBox->setObjectName(QStringLiteral("mode"));
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->addWidget(pointsButton);
    modeRow->addWidget(weightedButton);
    modeRow->addStretch();

    categoryTable = new CategoryTable(client());
    categoryTable->setObjectName(QStringLiteral("categories"));
    categoriesCaption = heading(QStringLiteral("Ca&tegories:"), categoryTable, "categoriesCaption");
    nameAfterHeading(categoryTable, categoriesCaption);
    addCategoryButton = named(new QPushButton(QStringLiteral("&Add Category")), "addCategory");
    removeCategoryButton =
        named(new QPushButton(QStringLiteral("&Remove Category")), "removeCategory");
    otherWeightBox = new QDoubleSpinBox(client());
    otherWeightBox->setObjectName(QStringLiteral("otherWeight"));
    otherWeightBox->setRange(0, 1000);
    otherWeightBox->setDecimals(2);
    otherWeightCaption = heading(QStringLiteral("Wei&ght of Other (descriptions in no category):"),
                                 otherWeightBox, "otherWeightCaption");
    nameAfterHeading(otherWeightBox, QStringLiteral("Weight of Other"));

    descriptionTable =
        new DescriptionRuleTable([this] { return categoryTable->choices(); }, client());
    descriptionTable->setObjectName(QStringLiteral("descriptions"));
    descriptionsCaption =
        heading(QStringLiteral("Master &descriptions:"), descriptionTable, "descriptionsCaption");
    nameAfterHeading(descriptionTable, descriptionsCaption);

    leftOutButton = named(new QRadioButton(QStringLiteral("&Left out until graded")), "leftOut");
    countedZeroButton = named(new QRadioButton(QStringLiteral("Counted as &zero")), "countedZero");
    auto* ungradedBox = new QGroupBox(QStringLiteral("Ungraded work"));
    ungradedBox->setObjectName(QStringLiteral("ungraded"));
    auto* ungradedRow = new QHBoxLayout(ungradedBox);
    ungradedRow->addWidget(leftOutButton);
    ungradedRow->addWidget(countedZeroButton);
    ungradedRow->addStretch();

    letterTable = new LetterScaleTable(client());
    letterTable->setObjectName(QStringLiteral("letters"));
    lettersCaption = heading(QStringLiteral("Letter scal&e:"), letterTable, "lettersCaption");
    nameAfterHeading(letterTable, lettersCaption);
    // "R" and "W" belong to Remove Category and Weighted categories.
    addLetterButton = named(new QPushButton(QStringLiteral("Add R&ow")), "addLetter");
    removeLetterButton = named(new QPushButton(QStringLiteral("Re&move Row")), "removeLetter");

    warningsLabel = new QLabel;
    warningsLabel->setObjectName(QStringLiteral("warnings"));
    warningsLabel->setAccessibleName(QStringLiteral("Warnings"));
    warningsLabel->setWordWrap(true);
    warningsLabel->setTextFormat(Qt::PlainText);
    saveButton = named(new QPushButton(QStringLiteral("&Save")), "save");
    cancelButton = named(new QPushButton(QStringLiteral("&Cancel")), "cancel");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");

    auto* left = new QVBoxLayout;
    left->addWidget(modeBox);
    left->addWidget(categoriesCaption);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(categoryTable, 1);
    categoryRow->addLayout(buttonColumn({addCategoryButton, removeCategoryButton}));
    left->addLayout(categoryRow, 1);
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(otherWeightCaption);
    otherRow->addWidget(otherWeightBox);
    otherRow->addStretch();
    left->addLayout(otherRow);
    left->addWidget(ungradedBox);
    left->addWidget(lettersCaption);
    auto* letterRow = new QHBoxLayout;
    letterRow->addWidget(letterTable, 1);
    letterRow->addLayout(buttonColumn({addLetterButton, removeLetterButton}));
    left->addLayout(letterRow, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(descriptionsCaption);
    right->addWidget(descriptionTable, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);

    auto* whole = new QGridLayout(client());
    whole->addLayout(left, 0, 0);
    whole->addLayout(right, 0, 1);
    whole->setColumnStretch(1, 1);
    whole->addWidget(warningsLabel, 1, 0, 1, 2);
    whole->addLayout(buttons, 2, 0, 1, 2);

    const QList<QWidget*> tabOrder = {
        pointsButton,    weightedButton,     categoryTable, addCategoryButton, removeCategoryButton,
        otherWeightBox,  descriptionTable,   leftOutButton, countedZeroButton, letterTable,
        addLetterButton, removeLetterButton, saveButton,    cancelButton,      helpButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    on(pointsButton, &QAbstractButton::toggled, &GradingPolicyWindow::modeChosen);
    on(addCategoryButton, &QAbstractButton::clicked, &GradingPolicyWindow::addCategory);
    on(removeCategoryButton, &QAbstractButton::clicked, &GradingPolicyWindow::removeCategory);
    on(addLetterButton, &QAbstractButton::clicked, &GradingPolicyWindow::addLetter);
    on(removeLetterButton, &QAbstractButton::clicked, &GradingPolicyWindow::removeLetter);
    on(categoryTable, &QTableWidget::itemChanged, &GradingPolicyWindow::categoriesEdited);
    on(descriptionTable, &QTableWidget::itemChanged, &GradingPolicyWindow::updateWarnings);
    on(letterTable, &QTableWidget::itemChanged, &GradingPolicyWindow::updateWarnings);
    on(countedZeroButton, &QAbstractButton::toggled, &GradingPolicyWindow::updateWarnings);
    on(otherWeightBox, &QDoubleSpinBox::valueChanged, &GradingPolicyWindow::updateWarnings);
    on(saveButton, &QAbstractButton::clicked, &GradingPolicyWindow::saveAndClose);
    on(cancelButton, &QAbstractButton::clicked, &GradingPolicyWindow::cancel);
    on(helpButton, &QAbstractButton::clicked, &GradingPolicyWindow::showHelp);

    makeResizable();
    resize(1000, 640);
}

GradingPolicyWindow::~GradingPolicyWindow() {
    disconnectControls(this);
}

void GradingPolicyWindow::loadStep() {
    setWindowTitle(QStringLiteral("Grading Policy - ") + loadedClass());
    const GradingPolicy::Loaded loaded = GradingPolicy::read(loadedClassPath());
    if (loaded.failure) {
        m_unreadableFile = true;
        msgBox(unreadableFileText(loadedClassPath()) +
                   QStringLiteral("\n\nThis window starts from the default policy. The file is "
                                  "left as it is unless you save a policy over it.\n\n%1")
                       .arg(loaded.failure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    const GradingPolicy::Policy shown = loaded.policy.value_or(GradingPolicy::Policy{});
    showPolicy(shown);
    showMasterDescriptions(shown.rules);
    updateWarnings();
    (shown.mode == GradingPolicy::Mode::Weighted ? weightedButton : pointsButton)->setFocus();
}

void GradingPolicyWindow::showPolicy(const GradingPolicy::Policy& policy) {
    const bool weighted = policy.mode == GradingPolicy::Mode::Weighted;
    (weighted ? weightedButton : pointsButton)->setChecked(true);
    (policy.ungradedCountsZero ? countedZeroButton : leftOutButton)->setChecked(true);
    otherWeightBox->setValue(policy.otherWeight);
    categoryTable->setCategories(policy.categories);
    letterTable->setLetters(policy.letters);
    modeChosen();
}

void GradingPolicyWindow::showMasterDescriptions(
    const QHash<QString, GradingPolicy::DescriptionRule>& rules) {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(loadedClassPath());
    descriptionTable->setDescriptions(
        GradeBook::pointsByDescription(master), rules,
        [this](const QString& name) { return categoryTable->idOf(name); });
    m_masterIncomplete = master.readFailure.has_value();
    if (m_masterIncomplete)
        msgBox(QStringLiteral("The master grades of this class could not be read to their end, "
                              "so only the descriptions before the failure are listed. What the "
                              "policy says of the others is kept when you save.\n\n%1")
                   .arg(master.readFailure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

void GradingPolicyWindow::modeChosen() {
    const bool weighted = weightedButton->isChecked();
    categoryTable->setWeighted(weighted);
    otherWeightCaption->setVisible(weighted);
    otherWeightBox->setVisible(weighted);
    updateWarnings();
}

GradingPolicy::Policy GradingPolicyWindow::policy() const {
    GradingPolicy::Policy policy;
    policy.mode =
        weightedButton->isChecked() ? GradingPolicy::Mode::Weighted : GradingPolicy::Mode::Points;
    policy.ungradedCountsZero = countedZeroButton->isChecked();
    policy.otherWeight = otherWeightBox->value();
    policy.categories = categoryTable->categories();
    policy.rules = descriptionTable->rules();
    policy.letters = letterTable->letters();
    return policy;
}

void GradingPolicyWindow::updateWarnings() {
    const GradingPolicy::Policy shown = policy();
    QStringList lines;
    for (const QString& problem : GradingPolicy::problemsWith(shown))
        lines.append(QStringLiteral("Cannot be saved: ") + problem);
    lines += GradingPolicy::warningsAbout(shown, descriptionTable->descriptions());
    warningsLabel->setText(lines.join(QLatin1Char('\n')));
}

void GradingPolicyWindow::categoriesEdited() {
    descriptionTable->showCategoryNames();
    updateWarnings();
}

void GradingPolicyWindow::addCategory() {
    categoryTable->addCategory();
    updateWarnings();
}

void GradingPolicyWindow::removeCategory() {
    categoryTable->removeCurrentCategory();
    categoriesEdited();
}

void GradingPolicyWindow::addLetter() {
    letterTable->addLetter();
    updateWarnings();
}

void GradingPolicyWindow::removeLetter() {
    letterTable->removeCurrentLetter();
    updateWarnings();
}

void GradingPolicyWindow::showHelp() {
    Help::showPage(helpPage());
}

void GradingPolicyWindow::cancel() {
    unload();
}

void GradingPolicyWindow::keyPressEvent(QKeyEvent* event) {
    // Escape reaches the window only when no control used it: an open editor of a table
    // takes it first and closes without closing the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        run(&GradingPolicyWindow::cancel);
        return;
    }
    TvWindow::keyPressEvent(event);
}

void GradingPolicyWindow::saveAndClose() {
    if (save())
        unload();
}

bool GradingPolicyWindow::save() {
    for (PolicyTable* table :
         {static_cast<PolicyTable*>(categoryTable), static_cast<PolicyTable*>(descriptionTable),
          static_cast<PolicyTable*>(letterTable)})
        table->finishEditing();
    const GradingPolicy::Policy wanted = policy();
    const QStringList problems = GradingPolicy::problemsWith(wanted);
    if (!problems.isEmpty()) {
        msgBox(QStringLiteral("The grading policy was not saved:\n") + asList(problems),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    if (m_unreadableFile &&
        msgBox(unreadableFileText(loadedClassPath()) +
                   QStringLiteral("\n\nSaving replaces it, and what it held is lost. Replace it "
                                  "with this policy?"),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    try {
        if (const std::optional<StoreError> unreadable = writeWithFreshMarks(wanted)) {
            m_unreadableFile = true;
            msgBox(unreadableFileText(loadedClassPath()) +
                       QStringLiteral("\n\nThe grading policy was not saved; the file is left as "
                                      "it is. Save again to replace it.\n\n%1")
                           .arg(unreadable->detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The grading policy of %1 was not saved; its file is as it was."
                              "\n\n%2")
                   .arg(loadedClass(), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    m_unreadableFile = false;
    WindowRegistry::instance().tellPolicyChanged(loadedClassPath(), this);
    return true;
}

std::optional<StoreError> GradingPolicyWindow::writeWithFreshMarks(GradingPolicy::Policy policy) {
    const bool replacing = m_unreadableFile;
    const DataFolder::Scope hold;
    // Marks are typed in the grade sheet, also while this window is open: the ones the file
    // holds now are kept.
    const GradingPolicy::Loaded now = GradingPolicy::read(loadedClassPath());
    if (now.failure && !replacing)
        return now.failure;
    QStringList descriptions = descriptionTable->descriptions();
    if (now.policy) {
        policy.marks = now.policy->marks;
        if (m_masterIncomplete)
            keepUnlistedDescriptions(*now.policy, policy, descriptions);
    }
    GradingPolicy::write(loadedClassPath(), policy, Roster::names(loadedClassPath()), descriptions);
    return std::nullopt;
}

void GradingPolicyWindow::keepUnlistedDescriptions(const GradingPolicy::Policy& stored,
                                                   GradingPolicy::Policy& policy,
                                                   QStringList& descriptions) const {
    const auto keep = [&](const QString& description) {
        if (!descriptions.contains(description))
            descriptions.append(description);
    };
    for (auto rule = stored.rules.cbegin(); rule != stored.rules.cend(); ++rule) {
        if (!descriptions.contains(rule.key())) {
            policy.rules.insert(rule.key(), rule.value());
            keep(rule.key());
        }
    }
    for (const QHash<QString, GradingPolicy::Mark>& marks : stored.marks) {
        for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark)
            keep(mark.key());
    }
}
