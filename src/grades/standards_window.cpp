/*
 * Edits one class's standards settings: the standards, which work gives evidence on them, the
 * scale and mastery level, the method with its weight and count, the percentage bands, the
 * missing-work choice, the mark bands and an optional mark rule. loadStep reads the file and
 * passes the result to showSettings, which fills every control. Each edit then calls
 * updateWarnings, which rebuilds settings() from the controls and lists what
 * Standards::problemsWith finds. save uses the same settings() and refuses them while problems
 * remain. writeWithFreshLevels then rereads the file, so the typed levels it holds now are written
 * back with them.
 */
#include "standards_window.h"

#include "data_folder.h"
#include "grade_book.h"
#include "services.h"
#include "standards_tables.h"
#include "store_error.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtMath>

TV_REGISTER_WINDOW(StandardsWindow, WindowIds::Standards);

namespace {
using StandardLevels::Method;

// The methods in the order a teacher meets them, as the list offers them.
const QList<std::pair<Method, QString>>& methodChoices() {
    // Built once, on the first call. Each entry's method goes into the list as int item data, and
    // showSettings and settings() match entries by that data rather than by row, so reordering
    // these entries changes only what the teacher sees.
    static const QList<std::pair<Method, QString>> choices = {
        {Method::Mean, QStringLiteral("Mean")},
        {Method::Highest, QStringLiteral("Highest")},
        {Method::MostRecent, QStringLiteral("Most recent")},
        {Method::Mode, QStringLiteral("Mode (most often)")},
        {Method::DecayingAverage, QStringLiteral("Decaying average")},
        {Method::WeightedMostRecent, QStringLiteral("Weighted most recent")},
        {Method::PowerLaw, QStringLiteral("Power law")},
        {Method::TimesAtMastery, QStringLiteral("Mastery n times")},
    };
    return choices;
}

// Both ends are inclusive, and QSpinBox::setValue clamps anything outside them. A stored value of
// 0 therefore shows as the lowest, 1, and is read back as 1.
QSpinBox* spinBox(int lowest, int highest, const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, highest);
    return box;
}
} // namespace

StandardsWindow::StandardsWindow() : SettingsWindow(WindowIds::Standards, Scope::Class) {
    standardTable = new StandardTable(client());
    standardTable->setObjectName(QStringLiteral("standards"));
    QLabel* standardsCaption =
        heading(QStringLiteral("S&tandards:"), standardTable, "standardsCaption");
    nameAfterHeading(standardTable, standardsCaption);
    addStandardButton = named(new QPushButton(QStringLiteral("&Add Standard")), "addStandard");
    removeStandardButton =
        named(new QPushButton(QStringLiteral("&Remove Standard")), "removeStandard");

    alignmentTable = new AlignmentTable(client());
    alignmentTable->setObjectName(QStringLiteral("alignments"));
    QLabel* alignmentsCaption = heading(QStringLiteral("&Work and the standards it shows:"),
                                        alignmentTable, "alignmentsCaption");
    nameAfterHeading(alignmentTable, alignmentsCaption);

    scaleTable = new ScaleTable(client());
    scaleTable->setObjectName(QStringLiteral("scale"));
    QLabel* scaleCaption =
        heading(QStringLiteral("&Proficiency scale:"), scaleTable, "scaleCaption");
    nameAfterHeading(scaleTable, scaleCaption);
    addLevelButton = named(new QPushButton(QStringLiteral("Add &Level")), "addLevel");
    removeLevelButton = named(new QPushButton(QStringLiteral("Remo&ve Level")), "removeLevel");
    // Mastery and the rule's least level share the range 1 to 99; the default rule that
    // showSettings offers takes its level from the mastery value.
    masteryBox = spinBox(1, 99, "mastery", client());
    QLabel* masteryCaption =
        heading(QStringLiteral("Master&y level:"), masteryBox, "masteryCaption");
    nameAfterHeading(masteryBox, QStringLiteral("Mastery level"));

    methodBox = new QComboBox(client());
    methodBox->setObjectName(QStringLiteral("method"));
    for (const auto& [method, name] : methodChoices())
        methodBox->addItem(name, int(method));
    QLabel* methodCaption = heading(QStringLiteral("&Method:"), methodBox, "methodCaption");
    nameAfterHeading(methodBox, QStringLiteral("Method"));
    // Shown as a whole percent from 1 to 99; settings() divides by 100 to give the fraction that
    // is stored.
    weightBox = spinBox(1, 99, "weight", client());
    weightBox->setSuffix(QStringLiteral("%"));
    QLabel* weightCaption =
        heading(QStringLiteral("Wei&ght of recent evidence:"), weightBox, "weightCaption");
    nameAfterHeading(weightBox, QStringLiteral("Weight of recent evidence"));
    // Counts from 1 to 5. methodChosen enables the box only for the Mastery n times method, but
    // settings() reads it for every method.
    timesBox = spinBox(1, 5, "times", client());
    QLabel* timesCaption =
        heading(QStringLiteral("Times at mastery (&n):"), timesBox, "timesCaption");
    nameAfterHeading(timesBox, QStringLiteral("Times at mastery"));

    bandTable = new BandTable(client());
    bandTable->setObjectName(QStringLiteral("bands"));
    QLabel* bandsCaption = heading(QStringLiteral("&Bands from a grade's percentage to a level:"),
                                   bandTable, "bandsCaption");
    nameAfterHeading(bandTable, bandsCaption);
    addBandButton = named(new QPushButton(QStringLiteral("Add Ban&d")), "addBand");
    removeBandButton = named(new QPushButton(QStringLiteral("Remove Band")), "removeBand");
    missingBox = named(new QCheckBox(QStringLiteral("M&issing work gives the lowest level")),
                       "missingGivesLowest");

    markBandTable = new MarkBandTable(client());
    markBandTable->setObjectName(QStringLiteral("markBands"));
    QLabel* markBandsCaption = heading(QStringLiteral("Report card's mark from the m&ean level:"),
                                       markBandTable, "markBandsCaption");
    nameAfterHeading(markBandTable, markBandsCaption);
    addMarkBandButton = named(new QPushButton(QStringLiteral("Add Mar&k Band")), "addMarkBand");
    removeMarkBandButton =
        named(new QPushButton(QStringLiteral("Remove Mark Band")), "removeMarkBand");
    markRuleBox = named(new QCheckBox(QStringLiteral("N&o letter")), "markRule");
    // The letter is trimmed when settings() reads it, so " A " is kept as "A".
    ruleLetterEdit = new QLineEdit(client());
    ruleLetterEdit->setObjectName(QStringLiteral("ruleLetter"));
    ruleLetterEdit->setAccessibleName(QStringLiteral("Letter held back"));
    ruleLetterEdit->setMaximumWidth(60);
    ruleLevelBox = spinBox(1, 99, "ruleLevel", client());
    ruleLevelBox->setAccessibleName(QStringLiteral("Least level for the letter"));
    auto* ruleLevelCaption = new QLabel(QStringLiteral("or above with a standard below level"));

    warningsLabel = new QLabel;
    warningsLabel->setObjectName(QStringLiteral("warnings"));
    warningsLabel->setAccessibleName(QStringLiteral("Warnings"));
    warningsLabel->setWordWrap(true);
    warningsLabel->setTextFormat(Qt::PlainText);
    // A line of warnings keeps its height, and the pixel its line rounds up to on a
    // high-density screen, as a heading does.
    warningsLabel->setMinimumHeight(qCeil(QFontMetricsF(warningsLabel->font()).height()) + 1);
    saveButton = named(new QPushButton(QStringLiteral("&Save")), "save");
    cancelButton = named(new QPushButton(QStringLiteral("&Cancel")), "cancel");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");

    // Left column: the standards with their buttons, then the alignments; each table takes an
    // equal share of spare height.
    auto* left = new QVBoxLayout;
    left->addWidget(standardsCaption);
    auto* standardRow = new QHBoxLayout;
    standardRow->addWidget(standardTable, 1);
    standardRow->addLayout(buttonColumn({addStandardButton, removeStandardButton}));
    left->addLayout(standardRow, 1);
    left->addWidget(alignmentsCaption);
    left->addWidget(alignmentTable, 1);

    auto* methodGrid = new QGridLayout;
    methodGrid->addWidget(methodCaption, 0, 0);
    methodGrid->addWidget(methodBox, 0, 1);
    methodGrid->addWidget(weightCaption, 1, 0);
    methodGrid->addWidget(weightBox, 1, 1);
    methodGrid->addWidget(timesCaption, 2, 0);
    methodGrid->addWidget(timesBox, 2, 1);
    methodGrid->addWidget(masteryCaption, 3, 0);
    methodGrid->addWidget(masteryBox, 3, 1);

    // Right column, top to bottom: scale, method grid, percentage bands with the missing-work box,
    // then mark bands and the rule row. The three table rows have stretch 1 and share spare height
    // equally.
    auto* right = new QVBoxLayout;
    right->addWidget(scaleCaption);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleTable, 1);
    scaleRow->addLayout(buttonColumn({addLevelButton, removeLevelButton}));
    right->addLayout(scaleRow, 1);
    right->addLayout(methodGrid);
    right->addWidget(bandsCaption);
    auto* bandRow = new QHBoxLayout;
    bandRow->addWidget(bandTable, 1);
    bandRow->addLayout(buttonColumn({addBandButton, removeBandButton}));
    right->addLayout(bandRow, 1);
    right->addWidget(missingBox);
    right->addWidget(markBandsCaption);
    auto* markBandRow = new QHBoxLayout;
    markBandRow->addWidget(markBandTable, 1);
    markBandRow->addLayout(buttonColumn({addMarkBandButton, removeMarkBandButton}));
    right->addLayout(markBandRow, 1);
    auto* ruleRow = new QHBoxLayout;
    ruleRow->addWidget(markRuleBox);
    ruleRow->addWidget(ruleLetterEdit);
    ruleRow->addWidget(ruleLevelCaption);
    ruleRow->addWidget(ruleLevelBox);
    ruleRow->addStretch();
    right->addLayout(ruleRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);

    // Column 0 has stretch 1 and column 1 none, so extra width goes to the left column. The
    // warnings and the buttons span both columns below.
    auto* whole = new QGridLayout(client());
    whole->addLayout(left, 0, 0);
    whole->addLayout(right, 0, 1);
    whole->setColumnStretch(0, 1);
    whole->addWidget(warningsLabel, 1, 0, 1, 2);
    whole->addLayout(buttons, 2, 0, 1, 2);

    const QList<QWidget*> tabOrder = {standardTable,     addStandardButton, removeStandardButton,
                                      alignmentTable,    scaleTable,        addLevelButton,
                                      removeLevelButton, methodBox,         weightBox,
                                      timesBox,          masteryBox,        bandTable,
                                      addBandButton,     removeBandButton,  missingBox,
                                      markBandTable,     addMarkBandButton, removeMarkBandButton,
                                      markRuleBox,       ruleLetterEdit,    ruleLevelBox,
                                      saveButton,        cancelButton,      helpButton};
    // Links each entry to the next: the 24 entries make 23 calls, running from the standards table
    // to Help.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    on(addStandardButton, &QAbstractButton::clicked, &StandardsWindow::addStandard);
    on(removeStandardButton, &QAbstractButton::clicked, &StandardsWindow::removeStandard);
    on(addLevelButton, &QAbstractButton::clicked, &StandardsWindow::addLevel);
    on(removeLevelButton, &QAbstractButton::clicked, &StandardsWindow::removeLevel);
    on(addBandButton, &QAbstractButton::clicked, &StandardsWindow::addBand);
    on(removeBandButton, &QAbstractButton::clicked, &StandardsWindow::removeBand);
    on(addMarkBandButton, &QAbstractButton::clicked, &StandardsWindow::addMarkBand);
    on(removeMarkBandButton, &QAbstractButton::clicked, &StandardsWindow::removeMarkBand);
    // Any cell edit in any of the five tables refreshes the warnings.
    for (QTableWidget* table : std::initializer_list<QTableWidget*>{
             standardTable, alignmentTable, scaleTable, bandTable, markBandTable})
        on(table, &QTableWidget::itemChanged, &StandardsWindow::updateWarnings);
    // The rule box and the method list go through ruleChosen and methodChosen, which set what is
    // enabled before refreshing the warnings.
    on(markRuleBox, &QAbstractButton::toggled, &StandardsWindow::ruleChosen);
    on(ruleLetterEdit, &QLineEdit::textChanged, &StandardsWindow::updateWarnings);
    on(ruleLevelBox, &QSpinBox::valueChanged, &StandardsWindow::updateWarnings);
    on(methodBox, &QComboBox::currentIndexChanged, &StandardsWindow::methodChosen);
    on(weightBox, &QSpinBox::valueChanged, &StandardsWindow::updateWarnings);
    on(timesBox, &QSpinBox::valueChanged, &StandardsWindow::updateWarnings);
    on(masteryBox, &QSpinBox::valueChanged, &StandardsWindow::updateWarnings);
    on(missingBox, &QAbstractButton::toggled, &StandardsWindow::updateWarnings);
    on(saveButton, &QAbstractButton::clicked, &StandardsWindow::saveAndClose);
    on(cancelButton, &QAbstractButton::clicked, &StandardsWindow::cancel);
    on(helpButton, &QAbstractButton::clicked, &StandardsWindow::showHelp);

    makeResizable();
    resize(1000, 860);
}

StandardsWindow::~StandardsWindow() {
    // Runs in the derived destructor, before QWidget's destructor deletes the child controls whose
    // signals are wired to this window's handlers.
    disconnectControls(this);
}

QString StandardsWindow::unreadableFileText() const {
    return QStringLiteral("The standards file could not be read: %1")
        .arg(Standards::path(loadedClassPath()));
}

void StandardsWindow::loadStep() {
    setWindowTitle(QStringLiteral("Standards - ") + loadedClass());
    // Standards::load gives an optional failure and optional settings, and each is handled
    // separately below.
    const Standards::Loaded loaded = Standards::load(loadedClassPath());
    if (loaded.failure) {
        // Marks the file so that a later save asks before replacing it; until then nothing is
        // written.
        m_unreadableFile = true;
        msgBox(unreadableFileText() +
                   QStringLiteral("\n\nThis window starts from the default scale and method. The "
                                  "file is left as it is unless you save over it.\n\n%1")
                       .arg(loaded.failure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    // Default Settings are used whenever load gives none, whether or not it also reported a
    // failure.
    m_loaded = loaded.settings.value_or(Standards::Settings());
    showSettings(m_loaded);
    standardTable->setFocus();
}

void StandardsWindow::showSettings(const Standards::Settings& settings) {
    standardTable->setStandards(settings.standards);
    // The alignment rows start from the master grades file, read here, not from the standards file
    // alone.
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(loadedClassPath());
    QStringList descriptions;
    // Master descriptions keep the file's order, each listed once even when the file repeats it.
    for (const GradeBook::MasterGrade& grade : master.grades) {
        if (!descriptions.contains(grade.description))
            descriptions.append(grade.description);
    }
    // What the file aligns of work the master file no longer lists stays listed, so that it
    // is not lost unseen.
    QStringList aligned = settings.alignments.keys();
    // QHash keys come in no fixed order, so sorting makes the extra rows appear the same way each
    // time. Example: master rows "Quiz 1", "Lab", "Quiz 1" and aligned keys "Lab", "Essay" give
    // the rows "Quiz 1", "Lab", "Essay".
    std::sort(aligned.begin(), aligned.end());
    for (const QString& description : aligned) {
        if (!descriptions.contains(description))
            descriptions.append(description);
    }
    alignmentTable->setAlignments(descriptions, settings.alignments);
    scaleTable->setLevels(settings.levels);
    masteryBox->setValue(settings.mastery);
    // Chooses the entry whose data matches the stored method; when none matches, the list keeps
    // its current entry.
    for (int i = 0; i < methodBox->count(); ++i) {
        if (methodBox->itemData(i).toInt() == int(settings.choice.method))
            methodBox->setCurrentIndex(i);
    }
    // The fraction becomes a rounded percent: a weight of 0.355 shows as lround(35.5) = 36 and is
    // saved back as 0.36.
    weightBox->setValue(int(std::lround(settings.choice.weight * 100)));
    timesBox->setValue(settings.choice.times);
    bandTable->setBands(settings.bands);
    missingBox->setChecked(settings.missingGivesLowest);
    markBandTable->setBands(settings.markBands);
    // Without a rule, the one a teacher most often sets is ready to be turned on.
    const Standards::MarkRule rule =
        settings.markRule.value_or(Standards::MarkRule{QStringLiteral("A"), settings.mastery});
    // The box shows whether the file has a rule. The letter and level fields are filled either
    // way, from the rule or from the default, and settings() uses them only while the box is
    // checked.
    markRuleBox->setChecked(settings.markRule.has_value());
    ruleLetterEdit->setText(rule.letter);
    ruleLevelBox->setValue(rule.level);
    // Called directly because setChecked and setCurrentIndex emit no signal when the value is
    // already the one set, which would leave the enabled states unset.
    ruleChosen();
    methodChosen();
}

// Rebuilt from the controls on each call; updateWarnings and save both rely on it matching what
// the teacher sees.
Standards::Settings StandardsWindow::settings() const {
    Standards::Settings shown;
    shown.standards = standardTable->standards();
    shown.alignments = alignmentTable->alignments();
    shown.levels = scaleTable->levels();
    shown.mastery = masteryBox->value();
    shown.choice.method = Method(methodBox->currentData().toInt());
    shown.choice.weight = weightBox->value() / 100.0;
    shown.choice.times = timesBox->value();
    shown.bands = bandTable->bands();
    shown.missingGivesLowest = missingBox->isChecked();
    // No control shows typed levels, so they come from m_loaded, either as loaded or as last
    // written by writeWithFreshLevels.
    shown.typed = m_loaded.typed;
    shown.markBands = markBandTable->bands();
    // With the box unchecked, markRule stays as a default-constructed Settings holds it.
    if (markRuleBox->isChecked())
        shown.markRule =
            Standards::MarkRule{ruleLetterEdit->text().trimmed(), ruleLevelBox->value()};
    return shown;
}

void StandardsWindow::methodChosen() {
    const Method method = Method(methodBox->currentData().toInt());
    // Only these two methods use the weight, and only Mastery n times uses the count. A disabled
    // box keeps its value, which settings() still reads.
    const bool weighted = method == Method::DecayingAverage || method == Method::WeightedMostRecent;
    weightBox->setEnabled(weighted);
    timesBox->setEnabled(method == Method::TimesAtMastery);
    updateWarnings();
}

// Each blocking problem comes first, prefixed "Cannot be saved:". At most one hint follows: no
// standards, or else standards but no alignments. With nothing to say, the label is emptied.
void StandardsWindow::updateWarnings() {
    const Standards::Settings shown = settings();
    QStringList lines;
    for (const QString& problem : Standards::problemsWith(shown))
        lines.append(QStringLiteral("Cannot be saved: ") + problem);
    if (shown.standards.isEmpty())
        lines.append(QStringLiteral("The class has no standards yet: add one for each thing "
                                    "your students are to learn."));
    else if (shown.alignments.isEmpty())
        lines.append(QStringLiteral("No work gives evidence on a standard yet: type the codes "
                                    "of its standards beside each piece of work."));
    warningsLabel->setText(lines.join(QLatin1Char('\n')));
}

// Adding and removing rows change a table without a cell edit by the teacher, so each of these
// handlers refreshes the warnings itself.
void StandardsWindow::addStandard() {
    standardTable->addStandard();
    updateWarnings();
}

void StandardsWindow::removeStandard() {
    standardTable->removeCurrentStandard();
    updateWarnings();
}

void StandardsWindow::addLevel() {
    scaleTable->addLevel();
    updateWarnings();
}

void StandardsWindow::removeLevel() {
    scaleTable->removeCurrentLevel();
    updateWarnings();
}

void StandardsWindow::addBand() {
    bandTable->addBand();
    updateWarnings();
}

void StandardsWindow::removeBand() {
    bandTable->removeCurrentBand();
    updateWarnings();
}

void StandardsWindow::addMarkBand() {
    markBandTable->addBand();
    updateWarnings();
}

void StandardsWindow::removeMarkBand() {
    markBandTable->removeCurrentBand();
    updateWarnings();
}

void StandardsWindow::ruleChosen() {
    ruleLetterEdit->setEnabled(markRuleBox->isChecked());
    ruleLevelBox->setEnabled(markRuleBox->isChecked());
    updateWarnings();
}

// The steps run in this order: every table finishes editing before settings() is read, and
// problems are checked before any prompt. The unreadable-file question comes before any write, and
// the flag is cleared only after a write succeeds.
bool StandardsWindow::save() {
    for (PolicyTable* table : std::initializer_list<PolicyTable*>{
             standardTable, alignmentTable, scaleTable, bandTable, markBandTable})
        table->finishEditing();
    const Standards::Settings wanted = settings();
    if (const QStringList problems = Standards::problemsWith(wanted); !problems.isEmpty()) {
        msgBox(QStringLiteral("The standards were not saved:\n") + asList(problems), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return false;
    }
    // Asked only when the file was unreadable at load or at the last save; any answer but Yes
    // leaves the file and the window as they are.
    if (m_unreadableFile &&
        msgBox(unreadableFileText() +
                   QStringLiteral("\n\nSaving replaces it, and what it held is lost. Replace it "
                                  "with these standards?"),
               MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    try {
        // A returned failure means the file, readable before, cannot be read now. Nothing was
        // written, and setting the flag makes the next Save ask before replacing it.
        if (const std::optional<StoreError> unreadable = writeWithFreshLevels(wanted)) {
            m_unreadableFile = true;
            msgBox(unreadableFileText() +
                       QStringLiteral("\n\nThe standards were not saved; the file is left as it "
                                      "is. Save again to replace it.\n\n%1")
                           .arg(unreadable->detail()),
                   MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The standards of %1 were not saved; their file is as it was.\n\n%2")
                   .arg(loadedClass(), error.detail()),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    m_unreadableFile = false;
    return true;
}

// Takes the settings by value so their typed levels can be replaced without touching the caller's
// copy. The DataFolder::Scope object lives to the end of the function, so the reread, the check
// and the write all happen while it exists.
std::optional<StoreError> StandardsWindow::writeWithFreshLevels(Standards::Settings settings) {
    const DataFolder::Scope hold;
    // Levels are typed in the grade sheet, also while this window is open: the ones the file
    // holds now are kept.
    const Standards::Loaded now = Standards::load(loadedClassPath());
    // A failure now is returned only when the file was readable before. When the teacher has
    // already agreed to replace an unreadable file, writing goes on with no typed levels.
    if (now.failure && !m_unreadableFile)
        return now.failure;
    // Typed levels come from the file as it is now, not from m_loaded, so levels typed in a grade
    // sheet after this window loaded are kept.
    settings.typed = now.settings ? now.settings->typed : QHash<Standards::EvidenceKey, int>();
    // A scale made shorter can leave a typed level off it; that is told, and nothing written.
    if (const QStringList problems = Standards::problemsWith(settings); !problems.isEmpty())
        throw StoreError(InvalidValue, problems.join(QLatin1Char('\n')));
    Standards::write(loadedClassPath(), settings);
    // From here on, settings() carries these typed levels.
    m_loaded = settings;
    // The standards are part of how the class is graded: open sheets work their levels out again.
    WindowRegistry::instance().tellPolicyChanged(loadedClassPath(), this);
    return std::nullopt;
}
