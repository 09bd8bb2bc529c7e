/*
 * Edits one class's grading policy (mode, categories, per-description rules, letter scale, final
 * grade parts, how ungraded work counts) together with the dates of each master description's
 * work. loadStep reads the policy file, the master grades and the work dates and fills the tables.
 * Every edit then calls updateWarnings, which rebuilds a Policy from the widgets through policy()
 * and lists what blocks saving and what only warns. save commits open edits, rebuilds the policy,
 * checks it and the changed dates, and writes through writeWithFreshMarks. That method rereads the
 * file so marks typed elsewhere survive, and when dates changed it writes both files in one
 * StepPlan. Four members carry state between these steps: m_unreadableFile, m_masterIncomplete,
 * m_loadedDates and m_datesUnreadable.
 */
#include "grading_policy_window.h"

#include "closed_periods.h"
#include "data_folder.h"
#include "file_ops.h"
#include "final_grade_box.h"
#include "grade_book.h"
#include "grading_policy_tables.h"
#include "roster.h"
#include "school_year.h"
#include "services.h"
#include "step_plan.h"
#include "store_error.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtMath>

TV_REGISTER_WINDOW(GradingPolicyWindow, WindowIds::GradingPolicy);

namespace {
// Each message about a bad policy file in loadStep and save begins with this text, so the user
// always sees the file's path.
QString unreadableFileText(const QString& classPath) {
    return QStringLiteral("The grading policy file could not be read: %1")
        .arg(GradingPolicy::path(classPath));
}

} // namespace

GradingPolicyWindow::GradingPolicyWindow()
    : SettingsWindow(WindowIds::GradingPolicy, Scope::Class) {
    pointsButton = named(new QRadioButton(QStringLiteral("&Points")), "points");
    weightedButton = named(new QRadioButton(QStringLiteral("&Weighted categories")), "weighted");
    // The report card's mark of the standards, with the points worked out beside it.
    byStandardsButton =
        named(new QRadioButton(QStringLiteral("Standards-&based mark")), "byStandards");
    auto* modeBox = new QGroupBox(QStringLiteral("The grade is worked out from"));
    modeBox->setObjectName(QStringLiteral("mode"));
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->addWidget(pointsButton);
    modeRow->addWidget(weightedButton);
    modeRow->addWidget(byStandardsButton);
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
    // The Other weight takes 0 to 1000 with two decimals. modeChosen shows this box only in
    // weighted mode.
    otherWeightBox->setRange(0, 1000);
    otherWeightBox->setDecimals(2);
    otherWeightCaption = heading(QStringLiteral("Wei&ght of Other (descriptions in no category):"),
                                 otherWeightBox, "otherWeightCaption");
    nameAfterHeading(otherWeightBox, QStringLiteral("Weight of Other"));

    // The table asks for the categories through this lambda each time it needs them. Added,
    // renamed or removed categories are therefore offered without handing it a new list.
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

    // The final grade box also fetches the descriptions through a lambda, so it sees the rows the
    // description table shows at that moment.
    finalGrade = new FinalGradeBox([this] { return descriptionTable->descriptions(); }, client());

    warningsLabel = new QLabel;
    warningsLabel->setObjectName(QStringLiteral("warnings"));
    warningsLabel->setAccessibleName(QStringLiteral("Warnings"));
    warningsLabel->setWordWrap(true);
    // Plain text shows description and category names exactly as typed, even when they look like
    // markup.
    warningsLabel->setTextFormat(Qt::PlainText);
    // The standards are a window of their own, saved apart from the policy.
    standardsButton = named(new QPushButton(QStringLiteral("Sta&ndards...")), "standards");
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
    right->addWidget(finalGrade);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(standardsButton);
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

    // Tab follows this list, not the layout. The final grade box's own controls come right after
    // the descriptions, although the ungraded work and letter scale stand in the left column.
    const QList<QWidget*> tabOrder = {pointsButton,
                                      weightedButton,
                                      byStandardsButton,
                                      categoryTable,
                                      addCategoryButton,
                                      removeCategoryButton,
                                      otherWeightBox,
                                      descriptionTable,
                                      finalGrade->periodTable,
                                      finalGrade->examTable,
                                      finalGrade->addExamButton,
                                      finalGrade->removeExamButton,
                                      leftOutButton,
                                      countedZeroButton,
                                      letterTable,
                                      addLetterButton,
                                      removeLetterButton,
                                      standardsButton,
                                      saveButton,
                                      cancelButton,
                                      helpButton};
    // Starting at 1 pairs each widget with the one before it. The 21 widgets above give 20
    // setTabOrder calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Only Points and Weighted are wired. The three mode buttons share one group box, so choosing
    // Standards unchecks one of these two, and its toggled signal still runs modeChosen.
    on(pointsButton, &QAbstractButton::toggled, &GradingPolicyWindow::modeChosen);
    on(weightedButton, &QAbstractButton::toggled, &GradingPolicyWindow::modeChosen);
    on(addCategoryButton, &QAbstractButton::clicked, &GradingPolicyWindow::addCategory);
    on(removeCategoryButton, &QAbstractButton::clicked, &GradingPolicyWindow::removeCategory);
    on(addLetterButton, &QAbstractButton::clicked, &GradingPolicyWindow::addLetter);
    on(removeLetterButton, &QAbstractButton::clicked, &GradingPolicyWindow::removeLetter);
    // Category edits go through categoriesEdited rather than straight to updateWarnings, so the
    // description rows show the new names first.
    on(categoryTable, &QTableWidget::itemChanged, &GradingPolicyWindow::categoriesEdited);
    on(descriptionTable, &QTableWidget::itemChanged, &GradingPolicyWindow::updateWarnings);
    on(letterTable, &QTableWidget::itemChanged, &GradingPolicyWindow::updateWarnings);
    on(finalGrade, &FinalGradeBox::edited, &GradingPolicyWindow::updateWarnings);
    // Left out and Counted as zero are a pair, so every change toggles Counted as zero and one
    // connection is enough.
    on(countedZeroButton, &QAbstractButton::toggled, &GradingPolicyWindow::updateWarnings);
    on(otherWeightBox, &QDoubleSpinBox::valueChanged, &GradingPolicyWindow::updateWarnings);
    showsWindow(standardsButton, WindowIds::Standards);
    on(saveButton, &QAbstractButton::clicked, &GradingPolicyWindow::saveAndClose);
    on(cancelButton, &QAbstractButton::clicked, &GradingPolicyWindow::cancel);
    on(helpButton, &QAbstractButton::clicked, &GradingPolicyWindow::showHelp);

    makeResizable();
    resize(1000, 640);
}

GradingPolicyWindow::~GradingPolicyWindow() {
    disconnectControls(this);
}

// A policy file that cannot be read sets m_unreadableFile. The window then shows the default
// policy, and save asks before writing over the file.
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
    // When no policy was read, the default Policy is shown.
    const GradingPolicy::Policy shown = loaded.policy.value_or(GradingPolicy::Policy{});
    // showPolicy fills the category table before showMasterDescriptions runs. The categoryOf
    // lambda looks names up with idOf, so a rule naming "Homework" gets the id of the loaded
    // Homework row; without that order it would get noCategoryId.
    showPolicy(shown);
    showMasterDescriptions(shown.rules);
    showDates();
    // A school year that cannot be read is told by the School Year window; until it reads, this
    // window shows no final grade's part.
    finalGrade->show(shown, SchoolYear::load().year);
    updateWarnings();
    modeButton(shown.mode)->setFocus();
}

// Points is both its own case and the fallback for any mode this switch does not name.
QRadioButton* GradingPolicyWindow::modeButton(GradingPolicy::Mode mode) const {
    switch (mode) {
    case GradingPolicy::Mode::Weighted:
        return weightedButton;
    case GradingPolicy::Mode::Standards:
        return byStandardsButton;
    case GradingPolicy::Mode::Points:
        break;
    }
    return pointsButton;
}

// modeChosen runs at the end even when setChecked changed nothing, so the weight column and the
// Other weight always match the mode just shown.
void GradingPolicyWindow::showPolicy(const GradingPolicy::Policy& policy) {
    modeButton(policy.mode)->setChecked(true);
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
    // m_masterIncomplete makes writeWithFreshMarks keep stored rules and marks of descriptions
    // this table never listed.
    m_masterIncomplete = master.readFailure.has_value();
    if (m_masterIncomplete)
        msgBox(QStringLiteral("The master grades of this class could not be read to their end, "
                              "so only the descriptions before the failure are listed. What the "
                              "policy says of the others is kept when you save.\n\n%1")
                   .arg(master.readFailure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

// The loaded dates are kept in m_loadedDates; changedDates later compares against them. When the
// file fails to read, editable is false and changedDates returns nothing, so the dates file is
// never written.
void GradingPolicyWindow::showDates() {
    WorkDates::Loaded dates = WorkDates::load(loadedClassPath());
    m_loadedDates = std::move(dates.dates);
    m_datesUnreadable = dates.failure.has_value();
    const ClosedPeriods::ClosedWork closedWork(loadedClassPath());
    descriptionTable->setDates(
        m_loadedDates,
        [&closedWork](const QString& description) { return closedWork.periodOf(description); },
        !m_datesUnreadable);
    if (m_datesUnreadable)
        msgBox(QStringLiteral("The dates of this class's work could not be read: %1\n\nThey "
                              "cannot be changed here; the file is left as it is.\n\n%2")
                   .arg(WorkDates::path(loadedClassPath()), dates.failure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

// Only listed descriptions are compared. A description missing from shown gets a default Dates
// from value(). Example: "Quiz 1" had dates at load and the user cleared them. dates() leaves it
// out, now is the default Dates, it differs from the loaded one, and changed["Quiz 1"] holds an
// empty Dates. writeWithFreshMarks then removes that entry.
WorkDates::ByDescription GradingPolicyWindow::changedDates() const {
    WorkDates::ByDescription changed;
    if (m_datesUnreadable)
        return changed;
    const WorkDates::ByDescription shown = descriptionTable->dates();
    for (const QString& description : descriptionTable->descriptions()) {
        const WorkDates::Dates now = shown.value(description);
        if (now != m_loadedDates.value(description))
            changed.insert(description, now);
    }
    return changed;
}

// The closed periods are read again at each save. Only the first refusal found is returned; the
// others are not reported.
QString GradingPolicyWindow::refusalOfDates(const WorkDates::ByDescription& changed) const {
    const ClosedPeriods::ClosedWork closedWork(loadedClassPath());
    for (auto given = changed.cbegin(); given != changed.cend(); ++given) {
        const QString refusal = closedWork.refusalToRedate(given.key(), given.value());
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// The category table and the Other weight depend only on whether Weighted is checked; Points and
// Standards both hide them.
void GradingPolicyWindow::modeChosen() {
    const bool weighted = weightedButton->isChecked();
    categoryTable->setWeighted(weighted);
    otherWeightCaption->setVisible(weighted);
    otherWeightBox->setVisible(weighted);
    updateWarnings();
}

// The returned policy has no marks; writeWithFreshMarks fills them from the file. problems gets
// the final grade box's problems first, then those problemsWith finds in the assembled policy.
GradingPolicy::Policy GradingPolicyWindow::policy(QStringList& problems) const {
    GradingPolicy::Policy policy;
    policy.mode = weightedButton->isChecked()      ? GradingPolicy::Mode::Weighted
                  : byStandardsButton->isChecked() ? GradingPolicy::Mode::Standards
                                                   : GradingPolicy::Mode::Points;
    policy.ungradedCountsZero = countedZeroButton->isChecked();
    policy.otherWeight = otherWeightBox->value();
    policy.categories = categoryTable->categories();
    policy.rules = descriptionTable->rules();
    policy.letters = letterTable->letters();
    finalGrade->takeInto(policy, problems);
    problems += GradingPolicy::problemsWith(policy);
    return policy;
}

// Problems block saving and are marked as such. Warnings only inform. All of them share one plain
// text label, one per line.
void GradingPolicyWindow::updateWarnings() {
    QStringList problems;
    const GradingPolicy::Policy shown = policy(problems);
    QStringList lines;
    for (const QString& problem : std::as_const(problems))
        lines.append(QStringLiteral("Cannot be saved: ") + problem);
    lines += GradingPolicy::warningsAbout(shown, descriptionTable->descriptions());
    lines += finalGrade->warnings(shown);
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

// Removing a category goes through categoriesEdited, so descriptions that named it show none
// before the warnings are worked out again.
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

// Open edits in each table and in the final grade box are finished first so that policy() reads
// what the tables hold.
bool GradingPolicyWindow::save() {
    for (PolicyTable* table :
         {static_cast<PolicyTable*>(categoryTable), static_cast<PolicyTable*>(descriptionTable),
          static_cast<PolicyTable*>(letterTable)})
        table->finishEditing();
    finalGrade->finishEditing();
    QStringList problems;
    const GradingPolicy::Policy wanted = policy(problems);
    const WorkDates::ByDescription changed = changedDates();
    // A refused date change is treated like a policy problem, so nothing at all is written.
    if (const QString refusal = refusalOfDates(changed); !refusal.isEmpty())
        problems.append(refusal);
    if (!problems.isEmpty()) {
        msgBox(QStringLiteral("The grading policy was not saved:\n") + asList(problems),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // This question is asked only when the file failed to read at load or at an earlier save.
    // Answering No leaves the file and this window as they are.
    if (m_unreadableFile &&
        msgBox(unreadableFileText(loadedClassPath()) +
                   QStringLiteral("\n\nSaving replaces it, and what it held is lost. Replace it "
                                  "with this policy?"),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    // There are two ways to fail. The reread can fail, which returns an error and leaves the file
    // untouched, or the write can throw a StoreError.
    try {
        if (const std::optional<StoreError> unreadable = writeWithFreshMarks(wanted, changed)) {
            // Setting the flag means the next save asks before replacing the file and then writes
            // over it.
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
    // After a good save the file is known to be readable again. Other windows hear of the policy,
    // and of the dates only when some changed.
    m_unreadableFile = false;
    WindowRegistry::instance().tellPolicyChanged(loadedClassPath(), this);
    if (!changed.isEmpty())
        WindowRegistry::instance().tellWorkDatesChanged(loadedClassPath(), this);
    return true;
}

// The policy is taken by value so its marks can be replaced with those the file holds at this
// moment.
std::optional<StoreError>
GradingPolicyWindow::writeWithFreshMarks(GradingPolicy::Policy policy,
                                         const WorkDates::ByDescription& changedDates) {
    // replacing is true once the user has agreed to write over a file that could not be read. A
    // failed reread is then ignored instead of stopping the save.
    const bool replacing = m_unreadableFile;
    // hold lives to the end of this method, so it spans both the reread and the write.
    const DataFolder::Scope hold;
    // Marks are typed in the grade sheet, also while this window is open: the ones the file
    // holds now are kept.
    const GradingPolicy::Loaded now = GradingPolicy::read(loadedClassPath());
    // Example: the file read fine at load but cannot be read now. The failure goes back to save,
    // which sets m_unreadableFile. The next save asks Yes or No and, on Yes, writes over the file.
    if (now.failure && !replacing)
        return now.failure;
    QStringList descriptions = descriptionTable->descriptions();
    if (now.policy) {
        policy.marks = now.policy->marks;
        if (m_masterIncomplete)
            keepUnlistedDescriptions(*now.policy, policy, descriptions);
    }
    const QStringList students = Roster::names(loadedClassPath());
    // When no date changed, the policy file is written alone.
    if (changedDates.isEmpty()) {
        GradingPolicy::write(loadedClassPath(), policy, students, descriptions);
        return std::nullopt;
    }
    // The policy and the dates are saved as one step: both, or on a failure or a kill neither.
    // The dates of work this window did not change are kept as the file holds them now.
    const QString policyPath = GradingPolicy::path(loadedClassPath());
    const QString datesPath = WorkDates::path(loadedClassPath());
    // The dates file is read again here, not taken from m_loadedDates, so dates changed elsewhere
    // since loading survive.
    const std::optional<QByteArray> datesBefore = FileOps::readFileIfPresent(datesPath);
    WorkDates::ByDescription dates =
        datesBefore ? WorkDates::fromBytes(*datesBefore) : WorkDates::ByDescription();
    for (auto given = changedDates.cbegin(); given != changedDates.cend(); ++given) {
        // An empty Dates means the user cleared them, so the description's entry is dropped rather
        // than stored empty.
        if (given->empty())
            dates.remove(given.key());
        else
            dates.insert(given.key(), given.value());
    }
    // Each file is given with the bytes it holds right now and its new bytes. The policy file is
    // read here just before the plan is written.
    StepPlan::write(QStringLiteral("Save Grading Policy"),
                    {{policyPath, FileOps::readFileIfPresent(policyPath),
                      GradingPolicy::encode(policy, students, descriptions)},
                     {datesPath, datesBefore, WorkDates::encode(dates)}});
    // The next changedDates compares against what was just saved, so saving again rewrites no
    // dates.
    m_loadedDates = descriptionTable->dates();
    return std::nullopt;
}

// This runs only when the master grades were read in part. The table's rule wins for listed
// descriptions. Stored rules of unlisted ones are copied, and their names, along with every name
// that has marks, are added to descriptions. Example: listed ["Quiz 1"], stored rules for "Quiz 1"
// and "Test 2", marks under "Lab 3". The result is ["Quiz 1", "Test 2", "Lab 3"], and "Test 2"
// gets its stored rule.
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
    // A name that has marks but no stored rule is still kept in the description list, so it is
    // written out with the policy.
    for (const QHash<QString, GradingPolicy::Mark>& marks : stored.marks) {
        for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark)
            keep(mark.key());
    }
}
