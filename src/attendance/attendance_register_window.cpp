/*
 * Builds and runs the window that shows one class's attendance register: a stretch chooser listing
 * school-year periods and then months, a chronic-absence percent box, the register table and a key
 * hint. loadStep reads today, the school year and the roster, then listStretches fills the chooser
 * and showChosenStretch reads every student's attendance files afresh and resets the model over
 * the chosen stretch's school days. Keys typed in the table are caught by eventFilter and turned
 * into code changes, while menu actions, some also on the table's context menu, cover export,
 * printing, undo, copy, paste and reasons. A file that can't be read is reported in a box and
 * leaves the affected rows refused rather than stopping the load.
 */
#include "attendance_register_window.h"

#include "attendance_register_model.h"
#include "guard.h"
#include "help.h"
#include "roster.h"
#include "services.h"
#include "store_error.h"
#include "window_registry.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

TV_REGISTER_WINDOW(AttendanceRegisterWindow, WindowIds::AttendanceRegister);

namespace {
// Months shown without a school year: the one of today, ten before it and one after.
constexpr int kMonthsBefore = 10;
constexpr int kMonthsAfter = 1;

// Fixed US English locale, so month names don't follow the system's language.
QString monthName(const QDate& first) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(first, QStringLiteral("MMMM yyyy"));
}
} // namespace

AttendanceRegisterWindow::AttendanceRegisterWindow()
    : TvWindow(WindowIds::AttendanceRegister, Scope::Class),
      m_model(new AttendanceRegisterModel(this)) {
    setWindowTitle(QStringLiteral("Attendance Register"));

    stretchChoice = new QComboBox(client());
    stretchChoice->setObjectName(QStringLiteral("stretch"));
    showCaption = heading(QStringLiteral("&Show:"), stretchChoice, "showCaption");
    nameAfterHeading(stretchChoice, showCaption);

    registerTable = new QTableView(client());
    registerTable->setObjectName(QStringLiteral("register"));
    registerTable->setModel(m_model);
    // A block of cells can be chosen to copy.
    registerTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // No editor ever opens; typing in cells goes through eventFilter instead.
    registerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the Close button, following the tab order below, instead of walking
    // the cells.
    registerTable->setTabKeyNavigation(false);
    registerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Lets eventFilter see the table's key presses before the table does.
    registerTable->installEventFilter(this);
    registerCaption = heading(QStringLiteral("&Register:"), registerTable, "registerCaption");
    nameAfterHeading(registerTable, QStringLiteral("Attendance register"));

    chronicShare = new QSpinBox(client());
    chronicShare->setObjectName(QStringLiteral("chronicShare"));
    // The range comes from the Attendance limits; showChosenStretch later sets the class's own
    // value.
    chronicShare->setRange(Attendance::kLeastChronicPercent, Attendance::kMostChronicPercent);
    chronicShare->setSuffix(QStringLiteral("%"));
    chronicShare->setValue(Attendance::kDefaultChronicPercent);
    // Kept when the teacher is done with the box (Enter, the arrows, leaving it), not at each
    // digit on the way to a number.
    chronicShare->setKeyboardTracking(false);
    chronicCaption =
        heading(QStringLiteral("Chronically absent &at:"), chronicShare, "chronicCaption");
    nameAfterHeading(chronicShare, chronicCaption);

    codesHint = new QLabel(QStringLiteral("Type A (unexcused absence), E (excused absence), T "
                                          "(tardy) or L (left early). Delete: present. Space: "
                                          "the next code. Shift+F2: the reason."),
                           client());
    codesHint->setObjectName(QStringLiteral("codesHint"));
    codesHint->setWordWrap(true);

    closeButton = named(new QPushButton(QStringLiteral("&Close")), "close");
    helpButton = named(new QPushButton(QStringLiteral("&Help")), "help");

    // Headings stand above their controls, as in the program's other laid-out windows.
    auto* captions = new QHBoxLayout;
    // Stretch factors 1 and 2 match those of the row below, so each heading sits over its control.
    captions->addWidget(showCaption, 1);
    captions->addWidget(chronicCaption, 2);
    auto* choice = new QHBoxLayout;
    choice->addWidget(stretchChoice, 1);
    choice->addWidget(chronicShare);
    choice->addStretch(2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(codesHint, 1);
    buttons->addWidget(closeButton);
    buttons->addWidget(helpButton);
    auto* whole = new QVBoxLayout(client());
    whole->addLayout(captions);
    whole->addLayout(choice);
    whole->addWidget(registerCaption);
    whole->addWidget(registerTable, 1);
    whole->addLayout(buttons);

    setTabOrder(stretchChoice, chronicShare);
    setTabOrder(chronicShare, registerTable);
    setTabOrder(registerTable, closeButton);
    setTabOrder(closeButton, helpButton);

    // activated fires only on a user's choice, not on setCurrentIndex, so listStretches filling
    // the box does not reload the register.
    on(stretchChoice, &QComboBox::activated, &AttendanceRegisterWindow::showChosenStretch);
    on(chronicShare, &QSpinBox::valueChanged, &AttendanceRegisterWindow::keepChronicShare);
    makeMenus();
    on(closeButton, &QAbstractButton::clicked, &TvWindow::unload);
    on(helpButton, &QAbstractButton::clicked, &AttendanceRegisterWindow::showHelp);
    makeResizable();
    resize(1000, 600);
}

void AttendanceRegisterWindow::makeMenus() {
    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exportItem = makeMenuItem(file, "exportAttendance", QStringLiteral("Export &Attendance..."));
    printItem = makeMenuItem(file, "print", QStringLiteral("&Print"));
    printItem->setShortcut(QKeySequence::Print);
    closeItem = makeMenuItem(file, "close", QStringLiteral("&Close"));
    QMenu* edit = makeMenu("edit", QStringLiteral("&Edit"));
    undoItem = makeMenuItem(edit, "undo", QStringLiteral("&Undo"));
    undoItem->setShortcut(QKeySequence::Undo);
    redoItem = makeMenuItem(edit, "redo", QStringLiteral("&Redo"));
    // Ctrl+Y as in the grade sheet, and the desktop's own redo key beside it.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redoItem->setShortcuts(redoKeys);
    edit->addSeparator();
    copyItem = makeMenuItem(edit, "copy", QStringLiteral("&Copy"));
    copyItem->setShortcut(QKeySequence::Copy);
    pasteItem = makeMenuItem(edit, "paste", QStringLiteral("&Paste"));
    pasteItem->setShortcut(QKeySequence::Paste);
    edit->addSeparator();
    reasonItem = makeMenuItem(edit, "reason", QStringLiteral("R&eason..."));
    reasonItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
    markAllPresentItem = makeMenuItem(edit, "markAllPresent", QStringLiteral("&Mark All Present"));
    // The register's keys act in the register alone, where there are cells to act on.
    for (QAction* item : {copyItem, pasteItem, reasonItem})
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the actions to the table together with ActionsContextMenu makes a right-click in the
    // register list these four items.
    for (QAction* item : {copyItem, pasteItem, reasonItem, markAllPresentItem})
        registerTable->addAction(item);
    registerTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    on(exportItem, &QAction::triggered, &AttendanceRegisterWindow::chooseFileAndExport);
    on(printItem, &QAction::triggered, &AttendanceRegisterWindow::printSummary);
    on(closeItem, &QAction::triggered, &TvWindow::unload);
    on(undoItem, &QAction::triggered, &AttendanceRegisterWindow::undo);
    on(redoItem, &QAction::triggered, &AttendanceRegisterWindow::redo);
    on(copyItem, &QAction::triggered, &AttendanceRegisterWindow::copyCells);
    on(pasteItem, &QAction::triggered, &AttendanceRegisterWindow::paste);
    on(reasonItem, &QAction::triggered, &AttendanceRegisterWindow::editReason);
    on(markAllPresentItem, &QAction::triggered, &AttendanceRegisterWindow::markAllPresent);
    // Called last, once the undo and redo items exist.
    updateUndoItems();
}

void AttendanceRegisterWindow::loadStep() {
    setWindowTitle(QStringLiteral("Attendance Register - ") + loadedClass());
    // Clearing the journal keeps undo from reaching edits made before this load.
    m_journal.clear();
    updateUndoItems();
    // Today is fixed once per load and used for the stretch choice, the current cell and the
    // summaries.
    m_today = Services::clock().now().date();
    const SchoolYear::Loaded loaded = SchoolYear::load();
    // The year may be empty after a failure; listStretches then offers months only, and schoolDays
    // is given the empty year.
    m_year = loaded.year;
    if (loaded.failure)
        msgBox(QStringLiteral("The school year could not be read, so the register shows the "
                              "weekdays of each month.\n\n%1")
                   .arg(loaded.failure->detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    try {
        // The list order set here is the row order of the model and of the export.
        m_students = Roster::inListOrder(Roster::names(loadedClassPath()));
    } catch (const StoreError& error) {
        // A failed roster read leaves no students, so every later step works on an empty list.
        m_students.clear();
        msgBox(QStringLiteral("The student list of this class could not be read, so the register "
                              "is empty.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    listStretches();
    // Called directly because filling the chooser does not emit activated.
    showChosenStretch();
}

void AttendanceRegisterWindow::listStretches() {
    m_stretches.clear();
    // Stays -1 unless a period contains today; when periods overlap, the last one containing it
    // wins.
    int chosen = -1;
    if (m_year) {
        for (const SchoolYear::Period& period : m_year->periods) {
            if (period.first <= m_today && m_today <= period.last)
                chosen = int(m_stretches.size());
            m_stretches.append({period.name, period.first, period.last});
        }
    }
    // Twelve months follow the periods, from ten before today's month to one after, each from its
    // first day to the day before the next month's first.
    const QDate thisMonth(m_today.year(), m_today.month(), 1);
    for (int offset = -kMonthsBefore; offset <= kMonthsAfter; ++offset) {
        const QDate first = thisMonth.addMonths(offset);
        // With no period holding today the current month is chosen: with four periods that is
        // index 4 + 10 = 14, or 10 with no school year.
        if (offset == 0 && chosen < 0)
            chosen = int(m_stretches.size());
        m_stretches.append({monthName(first), first, first.addMonths(1).addDays(-1)});
    }
    stretchChoice->clear();
    for (const Stretch& stretch : std::as_const(m_stretches))
        stretchChoice->addItem(stretch.name);
    stretchChoice->setCurrentIndex(chosen);
}

void AttendanceRegisterWindow::showChosenStretch() {
    const int chosen = stretchChoice->currentIndex();
    // An empty chooser or an index past m_stretches shows nothing and leaves the model as it was.
    if (chosen < 0 || chosen >= m_stretches.size())
        return;
    const Stretch& stretch = m_stretches[chosen];
    // Every student's files are read again each time a stretch is shown, so the rows match the
    // files at that moment.
    const Attendance::ClassDays read = Attendance::read(loadedClassPath(), m_students);
    if (read.codesFailure)
        msgBox(
            QStringLiteral("The attendance codes of this class could not be read, so every "
                           "absence shows as unexcused and no code can be typed until the "
                           "file is dealt with: %1\n\n%2")
                .arg(Attendance::CodesFile::path(loadedClassPath()), read.codesFailure->detail()),
            MsgButtons::Ok, MsgIcon::Exclamation);
    // The class's own percent replaces whatever the box held.
    m_chronicPercent = read.chronicPercent;
    {
        // The blocker keeps this programmatic change from reaching keepChronicShare through
        // valueChanged.
        const QSignalBlocker quiet(chronicShare);
        chronicShare->setValue(m_chronicPercent);
    }
    // With the codes unreadable the percent box is disabled.
    chronicShare->setEnabled(!read.codesFailure);
    m_model->setChronicPercent(m_chronicPercent);
    QList<AttendanceRegisterModel::Row> rows;
    for (const QString& student : std::as_const(m_students)) {
        const Attendance::StudentDays& days = read.byStudent.value(student);
        QString refusal;
        // A student's own read failure is its refusal; otherwise a codes failure refuses every
        // row, so no cell can be selected.
        if (days.failure)
            refusal = days.failure->detail();
        else if (read.codesFailure)
            refusal = QStringLiteral("The attendance codes of the class could not be read.");
        rows.append({student, days.days, refusal});
    }
    m_model->reset(std::move(rows),
                   AttendanceSummary::schoolDays(stretch.first, stretch.last, m_year), m_today);
    if (m_model->rowCount() > 0 && m_model->dayCount() > 0)
        registerTable->setCurrentIndex(m_model->index(0, m_model->columnNearest(m_today)));
}

bool AttendanceRegisterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == registerTable && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag are ignored, so shifted letters and keypad digits count; any
        // Ctrl, Alt or Meta chord passes on to the shortcuts.
        const Qt::KeyboardModifiers chord =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (chord == Qt::NoModifier) {
            // Delete and Backspace both mark the cell present.
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
                run(&AttendanceRegisterWindow::markPresent);
                return true;
            }
            if (key->key() == Qt::Key_Space) {
                run(&AttendanceRegisterWindow::cycleCode);
                return true;
            }
            const QString text = key->text();
            // Any single letter or digit goes to typeLetter and is consumed here, so the table
            // never sees it for its own keyboard search.
            if (text.size() == 1 && text[0].isLetterOrNumber()) {
                const QChar letter = text[0];
                runGuarded([this, letter] { typeLetter(letter); });
                return true;
            }
        }
    }
    // Keys not handled above, and events of other objects, go on to TvWindow.
    return TvWindow::eventFilter(watched, event);
}

void AttendanceRegisterWindow::showHelp() {
    Help::showPage(helpPage());
}
