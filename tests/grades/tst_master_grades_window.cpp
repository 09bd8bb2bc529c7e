/*
 * Drives the master grades window, registered as Form3, through a test environment. The
 * environment supplies the class folder files, a dialog log, a clock and a printer. Each test
 * builds a fresh TestEnv, usually through open(), which creates the class, writes the master file
 * and shows the window for the selected class. Input reaches the window by setting box text and
 * then clicking buttons, triggering menu actions or sending keys. Results are read back from the
 * dialog transcript, the master file bytes and the window's lists, labels and control visibility.
 * Data-driven tests pair a _data method that declares columns and rows with a body that fetches
 * them in the same order.
 */
#include "drives.h"
#include "master_grades_window.h"
#include "probes.h"
#include "record_files.h"
#include "school_year.h"
#include "test_env.h"
#include "window_registry.h"
#include "work_dates.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

namespace {
// The class that the tests create and select; masterFile() and open() derive their paths from it.
const QString className = QStringLiteral("Math 7");

QString masterFile() {
    // The path is in the environment's own form; tests pass it through env.host when they touch
    // the disk directly.
    return Paths::masterGradesFile(Paths::classPath(className));
}

// Which of the mode's controls are shown: true for add mode, false for delete mode.
bool inAddMode(const MasterGradesWindow* form) {
    // Add mode needs all six entry controls shown and neither delete control shown, so a window
    // with every control visible counts as neither mode.
    const bool add = !form->addGradeButton->isHidden() && !form->printButton->isHidden() &&
                     !form->descriptionBox->isHidden() && !form->pointsBox->isHidden() &&
                     !form->descriptionCaption->isHidden() && !form->pointsCaption->isHidden();
    const bool del = !form->deleteButton->isHidden() && !form->deleteHintCaption->isHidden();
    return add && !del;
}

// Checks each control's hidden state directly, so a mixed layout fails both this helper and
// inAddMode.
bool inDeleteMode(const MasterGradesWindow* form) {
    return form->addGradeButton->isHidden() && form->printButton->isHidden() &&
           form->descriptionBox->isHidden() && form->pointsBox->isHidden() &&
           form->descriptionCaption->isHidden() && form->pointsCaption->isHidden() &&
           !form->deleteButton->isHidden() && !form->deleteHintCaption->isHidden();
}

// The pixels of a control's place in an image of the window's client area.
QImage region(const QImage& image, const QWidget* control) {
    // Converting to RGB32 gives every pixel full alpha, so pixel() can equal an opaque qRgb such
    // as white whatever format the source image had.
    return image.copy(control->geometry()).convertToFormat(QImage::Format_RGB32);
}

// Returns true for an image with no pixels, since nothing differs; a control region is empty only
// if the control has no size.
bool allOneColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

// The next control that Tab reaches, shown or not.
const QByteArray twoQuizzes = crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test\",100"),
                                    QStringLiteral("\"Quiz 1\",5")});
} // namespace

// Each private slot is one test, which QTEST_MAIN runs in declaration order; a slot with a _data
// twin runs once per row that twin adds.
class MasterGradesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void newClassGetsEmptyMasterFile();
    void captionsReadInFull();
    void loadListsRecordsThenOneEmptyRow();
    void unreadableFileClosesWindowSilently();
    void addByButton_data();
    void addByButton();
    void addByMenu_data();
    void addByMenu();
    void totalBeyondRangeIsNotStored_data();
    void totalBeyondRangeIsNotStored();
    void deleteModeAsksForSelection();
    void deleteByDescription_data();
    void deleteByDescription();
    void printSendsWindowWithoutEntryControls();
    void printerFailureRefillsWindow();
    void printerFailureRecreatesMissingFile();
    void menuExitEndsProgramAndPrintItemDoesNothing();
    void actsOnTheClassItWasLoadedFor();
    void keyboardAddsAGradeFromTheDescriptionBox();
    void altAAlwaysAddsGrade();
    void newWorkIsDatedOnlyOnceThereIsASchoolYear();

private:
    MasterGradesWindow* open(TestEnv& env, const QByteArray& masterBytes);
};

// Without a saved school year, an added grade goes only into the master file. Once a year with one
// term exists, the next add also records an assigned date for its description.
void MasterGradesWindowTest::newWorkIsDatedOnlyOnceThereIsASchoolYear() {
    TestEnv env;
    auto* form = open(env, "\"Quiz 1\",10\r\n");
    QVERIFY(form);
    // Host path of the class folder, so that tree() can list the real files there.
    const QString classFolder = env.host(Paths::classPath(className));
    // Fills both boxes and clicks Add Grade, the same path a user takes; every grade added here is
    // worth 5 points.
    const auto add = [form](const QString& description) {
        form->descriptionBox->setText(description);
        form->pointsBox->setText(QStringLiteral("5"));
        QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    };
    add(QStringLiteral("Quiz 2"));
    // Only the master file exists after the first add, so no dates file is written while no school
    // year is saved.
    QCOMPARE(tree(classFolder).keys(), QStringList{QStringLiteral("mastergrades2.txt")});

    // Saves a school year holding a single term named Q1 with two dates; its other members are
    // left empty or false.
    SchoolYear::save(
        {{{QStringLiteral("Q1"), QDate(2005, 6, 1), QDate(2005, 8, 1), {}, false}}, {}});
    add(QStringLiteral("Quiz 3"));
    // Adding with a school year in place raises no dialog.
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(env.readFile(masterFile()), "\"Quiz 1\",10\r\n\"Quiz 2\",5\r\n\"Quiz 3\",5\r\n");
    // Quiz 2 was added before the year existed and gets no entry later, so only Quiz 3 is dated.
    const WorkDates::ByDescription dates = WorkDates::load(Paths::classPath(className)).dates;
    QCOMPARE(dates.keys(), QStringList{QStringLiteral("Quiz 3")});
    // The assigned date equals the test clock's current date.
    QCOMPARE(dates[QStringLiteral("Quiz 3")].assigned, env.clock.time.date());
    // No due date is set, so due stays a default, invalid QDate.
    QVERIFY(!dates[QStringLiteral("Quiz 3")].due.isValid());
}

// Creates the class, writes masterBytes as its master file, selects the class and shows Form3. The
// class is selected first because the window loads for the selected class. A null result means the
// window did not stay loaded.
MasterGradesWindow* MasterGradesWindowTest::open(TestEnv& env, const QByteArray& masterBytes) {
    env.makeClasses({className});
    env.writeFile(masterFile(), masterBytes);
    env.selectClass(className);
    return env.show<MasterGradesWindow>(QStringLiteral("Form3"));
}

void MasterGradesWindowTest::captionsReadInFull() {
    TestEnv env;
    // An empty master file is enough here, since only the layout is measured.
    MasterGradesWindow* form = open(env, QByteArray(""));
    QVERIFY(form);
    const auto textWidth = [](const QWidget* control, const QString& text) {
        // Measures with each control's own font, so a font or size change that clips a caption
        // fails here.
        return QFontMetrics(control->font()).horizontalAdvance(text);
    };
    // "Total Points Possible:" on one line, ending before its box.
    QVERIFY(textWidth(form->pointsCaption, form->pointsCaption->text()) <=
            form->pointsCaption->contentsRect().width());
    // right() is the last pixel column inside the caption, so the strict less-than means the
    // caption ends before the box begins.
    QVERIFY(form->pointsCaption->geometry().right() < form->pointsBox->x());
    // Every picture button's caption keeps clear of the button's edges.
    for (const QToolButton* button :
         {form->addGradeButton, form->printButton, form->deleteButton}) {
        // Ampersands mark access keys and are not drawn, so they are removed before measuring. For
        // example, a 100-pixel button with 88 pixels of text leaves 12 and passes, while 93 pixels
        // of text leaves 7 and fails.
        const int clearance =
            button->width() - textWidth(button, button->text().remove(QLatin1Char('&')));
        // The button's text is passed as the failure message, so a failure names the button.
        QVERIFY2(clearance >= 8, qPrintable(button->text()));
    }
}

// With no master file yet, showing the window creates an empty file and reports it with a Critical
// message. The lists then start with no rows, not even the trailing empty one.
void MasterGradesWindowTest::newClassGetsEmptyMasterFile() {
    TestEnv env;
    env.makeClasses({className});
    env.selectClass(className);
    // The owner name is set before the window is shown so its label can be checked after loading.
    shared().OwnerName = QStringLiteral("Ms. Ortega");
    auto* form = env.show<MasterGradesWindow>(QStringLiteral("Form3"));
    QVERIFY(form);
    const QList<DialogRecord> expected = {
        msg(QStringLiteral("Master File Created."), MsgIcon::Critical)};
    QCOMPARE(env.dialogs.transcript(), expected);
    QCOMPARE(env.readFile(masterFile()), QByteArray());
    QCOMPARE(form->pointsList->count(), 0);
    QCOMPARE(form->descriptionList->count(), 0);
    // With nothing to sum, the total label keeps the text Label5 rather than showing 0.
    QCOMPARE(form->totalPointsLabel->text(), QStringLiteral("Label5"));
    QCOMPARE(form->classNameLabel->text(), className);
    QCOMPARE(form->ownerNameLabel->text(), QStringLiteral("Ms. Ortega"));
    // The print heading gets its text at load but stays hidden outside printing.
    QVERIFY(form->printHeadingCaption->isHidden());
    QCOMPARE(form->printHeadingCaption->text(),
             QStringLiteral("Tallivox 3.0    ") + productWebAddress());
    QVERIFY(inAddMode(form));
    // Both boxes start holding one space, not empty; the "both boxes untouched" row of addByButton
    // relies on that blank.
    QCOMPARE(form->descriptionBox->text(), QStringLiteral(" "));
    QCOMPARE(form->pointsBox->text(), QStringLiteral(" "));
}

void MasterGradesWindowTest::loadListsRecordsThenOneEmptyRow() {
    TestEnv env;
    // crlf joins the records with CRLF line ends, the form the window reads and writes.
    auto* form = open(env, crlf({QStringLiteral("\"Quiz 1\",10"), QStringLiteral("\"Test\",100")}));
    QVERIFY(form);
    QVERIFY(env.dialogs.transcript().isEmpty());
    // Each record gives one row in each list, followed by one empty row.
    QCOMPARE(rows(form->descriptionList),
             (QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test"), {}}));
    QCOMPARE(rows(form->pointsList),
             (QStringList{QStringLiteral("10"), QStringLiteral("100"), {}}));
    // The total is the sum of the points: 10 + 100 = 110.
    QCOMPARE(form->totalPointsLabel->text(), QStringLiteral("110"));
}

void MasterGradesWindowTest::unreadableFileClosesWindowSilently() {
    TestEnv env;
    // A points field that is not a number makes the load fail. The window unloads itself without
    // any dialog, and open() returns null.
    QVERIFY(!open(env, crlf({QStringLiteral("\"Quiz 1\",ten")})));
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("Form3")));
    QVERIFY(env.dialogs.transcript().isEmpty());
}

// Each row gives the typed description and points, the expected dialogs, the bytes appended to the
// master file, the list rows after the click, the total label, and whether both boxes end empty.
void MasterGradesWindowTest::addByButton_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("pointRows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("boxesEmptied");

    // loaded2 and loaded1 are the lists as open() leaves them: Quiz 1 or 10, then the trailing
    // empty row.
    const QStringList loaded2 = {QStringLiteral("Quiz 1"), {}};
    const QStringList loaded1 = {QStringLiteral("10"), {}};
    const DialogRecord scores =
        msg(QStringLiteral("Scores must only be a number"), MsgIcon::Critical);
    QTest::newRow("both boxes untouched")
        << QStringLiteral(" ") << QStringLiteral(" ")
        << QList<DialogRecord>{msg(QStringLiteral("Missing Input"), MsgIcon::Critical)}
        << QByteArray() << loaded2 << loaded1 << QStringLiteral("10") << false;
    // With a description but blank points the message is still Missing Input, built here without
    // an icon argument, unlike the Critical one when both boxes are blank.
    QTest::newRow("points untouched")
        << QStringLiteral("Test") << QStringLiteral(" ")
        << QList<DialogRecord>{msg(QStringLiteral("Missing Input"))} << QByteArray() << loaded2
        << loaded1 << QStringLiteral("10") << false;
    // A stored grade is appended as a quoted description and integer points with CRLF. The lists
    // then show both records without the trailing empty row, and 10 + 20 gives a total of 30.
    QTest::newRow("stored") << QStringLiteral("Test 1") << QStringLiteral("20")
                            << QList<DialogRecord>{} << QByteArray("\"Test 1\",20\r\n")
                            << QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test 1")}
                            << QStringList{QStringLiteral("10"), QStringLiteral("20")}
                            << QStringLiteral("30") << true;
    // Points are rounded half to even: 12.5 becomes 12, so the total is 22.
    QTest::newRow("half down to even")
        << QStringLiteral("Half") << QStringLiteral("12.5") << QList<DialogRecord>{}
        << QByteArray("\"Half\",12\r\n")
        << QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Half")}
        << QStringList{QStringLiteral("10"), QStringLiteral("12")} << QStringLiteral("22") << true;
    // 13.5 rounds to its even neighbour 14, so the total is 24.
    QTest::newRow("half up to even")
        << QStringLiteral("Half") << QStringLiteral("13.5") << QList<DialogRecord>{}
        << QByteArray("\"Half\",14\r\n")
        << QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Half")}
        << QStringList{QStringLiteral("10"), QStringLiteral("14")} << QStringLiteral("24") << true;
    // Points that are not a number give the scores message and leave both lists empty, while the
    // total label keeps 10.
    QTest::newRow("letters") << QStringLiteral("Test") << QStringLiteral("ten")
                             << QList<DialogRecord>{scores} << QByteArray() << QStringList{}
                             << QStringList{} << QStringLiteral("10") << false;
    // 40000 lies outside the points range. Nothing is stored and no message appears, and the lists
    // end empty as in the letters row.
    QTest::newRow("out of range, no message")
        << QStringLiteral("Big") << QStringLiteral("40000") << QList<DialogRecord>{} << QByteArray()
        << QStringList{} << QStringList{} << QStringLiteral("10") << false;
    // Null strings stand for boxes emptied by an earlier add. Empty points count as no number, so
    // the scores message appears rather than Missing Input.
    QTest::newRow("both emptied by an earlier add")
        << QString() << QString() << QList<DialogRecord>{scores} << QByteArray() << QStringList{}
        << QStringList{} << QStringLiteral("10") << false;
    // A description holding a double quote is refused with RecordFiles' unstorable-text message
    // for "The description", shown with an Exclamation icon. The lists stay as loaded.
    QTest::newRow("double quote refused")
        << QStringLiteral("The \"big\" test") << QStringLiteral("5")
        << QList<DialogRecord>{msg(
               RecordFiles::unstorableTextMessage(QStringLiteral("The description")),
               MsgIcon::Exclamation)}
        << QByteArray() << loaded2 << loaded1 << QStringLiteral("10") << false;
}

void MasterGradesWindowTest::addByButton() {
    QFETCH(QString, description);
    QFETCH(QString, points);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QByteArray, added);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, pointRows);
    QFETCH(QString, total);
    QFETCH(bool, boxesEmptied);

    TestEnv env;
    // Starts from one record, Quiz 1 worth 10, so each row's expected file is that record followed
    // by the added bytes.
    const QByteArray before("\"Quiz 1\",10\r\n");
    auto* form = open(env, before);
    QVERIFY(form);
    form->descriptionBox->setText(description);
    form->pointsBox->setText(points);
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(env.readFile(masterFile()), before + added);
    QCOMPARE(rows(form->descriptionList), descriptions);
    QCOMPARE(rows(form->pointsList), pointRows);
    QCOMPARE(form->totalPointsLabel->text(), total);
    // Emptied boxes compare equal to an empty QString; otherwise the boxes keep exactly what was
    // typed, blank space included.
    QCOMPARE(form->descriptionBox->text(), boxesEmptied ? QString() : description);
    QCOMPARE(form->pointsBox->text(), boxesEmptied ? QString() : points);
    // Clicking the button leaves the window in add mode whatever the outcome.
    QVERIFY(inAddMode(form));
}

// The menu item checks input differently from the button. A blank description gives Missing
// Description, and blank points count as no number.
void MasterGradesWindowTest::addByMenu_data() {
    QTest::addColumn<bool>("fromDeleteMode");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QStringList>("descriptions");

    const DialogRecord scores =
        msg(QStringLiteral("Scores must only be a number"), MsgIcon::Critical);
    QTest::newRow("description untouched")
        << false << QStringLiteral(" ") << QStringLiteral("10")
        << QList<DialogRecord>{msg(QStringLiteral("Missing Description"), MsgIcon::Critical)}
        << QByteArray() << QStringList{};
    QTest::newRow("points untouched are no number")
        << false << QStringLiteral("Test") << QStringLiteral(" ") << QList<DialogRecord>{scores}
        << QByteArray() << QStringList{};
    QTest::newRow("letters") << false << QStringLiteral("Test") << QStringLiteral("ten")
                             << QList<DialogRecord>{scores} << QByteArray() << QStringList{};
    // -40000 lies below the points range and is refused silently, as it is by the button.
    QTest::newRow("out of range, no message")
        << false << QStringLiteral("Big") << QStringLiteral("-40000") << QList<DialogRecord>{}
        << QByteArray() << QStringList{};
    QTest::newRow("stored") << false << QStringLiteral("Test 1") << QStringLiteral("20")
                            << QList<DialogRecord>{} << QByteArray("\"Test 1\",20\r\n")
                            << QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test 1")};
    // The menu item adds a grade even while the window shows the delete controls.
    QTest::newRow("stored in delete mode")
        << true << QStringLiteral("Test 1") << QStringLiteral("20") << QList<DialogRecord>{}
        << QByteArray("\"Test 1\",20\r\n")
        << QStringList{QStringLiteral("Quiz 1"), QStringLiteral("Test 1")};
}

void MasterGradesWindowTest::addByMenu() {
    QFETCH(bool, fromDeleteMode);
    QFETCH(QString, description);
    QFETCH(QString, points);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QByteArray, added);
    QFETCH(QStringList, descriptions);

    TestEnv env;
    const QByteArray before("\"Quiz 1\",10\r\n");
    auto* form = open(env, before);
    QVERIFY(form);
    if (fromDeleteMode)
        form->deleteGradeItem->trigger();
    // Clears the hint raised by entering delete mode, so only the add's own dialogs are compared.
    env.dialogs.clear();
    form->descriptionBox->setText(description);
    form->pointsBox->setText(points);
    form->addGradeItem->trigger();

    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(env.readFile(masterFile()), before + added);
    QCOMPARE(rows(form->descriptionList), descriptions);
    // Both lists hold the same number of rows; after a refused add that number is zero.
    QCOMPARE(form->pointsList->count(), descriptions.size());
    // Only the stored rows add 20 to the loaded 10.
    QCOMPARE(form->totalPointsLabel->text(),
             added.isEmpty() ? QStringLiteral("10") : QStringLiteral("30"));
    // The boxes keep what was typed, and the mode stays as it was.
    QCOMPARE(form->descriptionBox->text(), description);
    QCOMPARE(form->pointsBox->text(), points);
    QVERIFY(fromDeleteMode ? inDeleteMode(form) : inAddMode(form));
}

// 30000 + 2768 = 32768, one past the largest countable total. In the menu row 2767.5 rounds half
// to even to 2768, so it reaches the same total.
void MasterGradesWindowTest::totalBeyondRangeIsNotStored_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("points");
    QTest::newRow("button") << false << QStringLiteral("2768");
    QTest::newRow("menu") << true << QStringLiteral("2767.5");
}

void MasterGradesWindowTest::totalBeyondRangeIsNotStored() {
    QFETCH(bool, byMenu);
    QFETCH(QString, points);

    TestEnv env;
    // A starting total of 30000 leaves 2767 of room below 32767.
    const QByteArray before("\"Term\",30000\r\n");
    auto* form = open(env, before);
    QVERIFY(form);
    form->descriptionBox->setText(QStringLiteral("Exam"));
    form->pointsBox->setText(points);
    if (byMenu)
        form->addGradeItem->trigger();
    else
        QTest::mouseClick(form->addGradeButton, Qt::LeftButton);

    // Stored, the points would make the total uncountable and the window would never open
    // again for this class.
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{
                 msg(QStringLiteral("With these points the total points of the class would lie "
                                    "outside -32768 to 32767, which Tallivox cannot count. The "
                                    "grade was not stored."),
                     MsgIcon::Critical)}));
    QCOMPARE(env.readFile(masterFile()), before);
    QCOMPARE(form->pointsBox->text(), points);
    QCOMPARE(form->totalPointsLabel->text(), QStringLiteral("30000"));
    // Unloading and showing the window again proves that the file still loads after the refusal.
    form->unload();
    // Completes the unload before Form3 is shown again.
    env.flushUnloaded();
    auto* again = env.show<MasterGradesWindow>(QStringLiteral("Form3"));
    QVERIFY(again);
    QCOMPARE(again->totalPointsLabel->text(), QStringLiteral("30000"));

    // Points that keep the total in range are stored.
    env.dialogs.clear();
    again->descriptionBox->setText(QStringLiteral("Exam"));
    again->pointsBox->setText(QStringLiteral("2767"));
    // 30000 + 2767 = 32767, the top of the range, is accepted without a dialog.
    QTest::mouseClick(again->addGradeButton, Qt::LeftButton);
    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(again->totalPointsLabel->text(), QStringLiteral("32767"));
}

// Each trigger of Delete Grade shows the same hint titled Delete and keeps delete mode. Neither
// trigger touches the file or the lists: three records plus the empty row make 4.
void MasterGradesWindowTest::deleteModeAsksForSelection() {
    TestEnv env;
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    form->deleteGradeItem->trigger();
    QVERIFY(inDeleteMode(form));
    form->deleteGradeItem->trigger();
    const DialogRecord hint = msg(QStringLiteral("Please select the description of the grade you "
                                                 "want to delete and hit the delete button."),
                                  MsgIcon::None, QStringLiteral("Delete"));
    QCOMPARE(env.dialogs.transcript(), (QList<DialogRecord>{hint, hint}));
    QVERIFY(inDeleteMode(form));
    QCOMPARE(form->descriptionList->count(), 4);
    QCOMPARE(env.readFile(masterFile()), twoQuizzes);
}

// row is the description row selected before clicking delete, or -1 for none. Rows 0 to 2 are
// records and row 3 is the trailing empty row.
void MasterGradesWindowTest::deleteByDescription_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<DialogRecord>>("dialogs");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("pointRows");
    QTest::addColumn<QString>("total");

    // The not-found message has no icon and an empty title.
    const DialogRecord notFound = msg(QStringLiteral("Not found"), MsgIcon::None, QString());
    // Selecting Quiz 1 deletes both records with that description, leaving only Test and a total
    // of 100.
    QTest::newRow("description held twice")
        << 0 << QList<DialogRecord>{} << QByteArray("\"Test\",100\r\n")
        << QStringList{QStringLiteral("100")} << QStringLiteral("100");
    // With no selection nothing matches. The file stays as it was, and the lists are shown without
    // the empty row, with a total of 10 + 100 + 5 = 115.
    QTest::newRow("no row selected")
        << -1 << QList<DialogRecord>{notFound} << twoQuizzes
        << QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("5")}
        << QStringLiteral("115");
    // The empty row matches no record's description, so it ends like having no selection.
    QTest::newRow("the empty row")
        << 3 << QList<DialogRecord>{notFound} << twoQuizzes
        << QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("5")}
        << QStringLiteral("115");
}

void MasterGradesWindowTest::deleteByDescription() {
    QFETCH(int, row);
    QFETCH(QList<DialogRecord>, dialogs);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, pointRows);
    QFETCH(QString, total);

    TestEnv env;
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    form->deleteGradeItem->trigger();
    env.dialogs.clear();
    // setCurrentRow is skipped for -1, so the list keeps no current row.
    if (row >= 0)
        form->descriptionList->setCurrentRow(row);
    // A selection in the points list plays no part.
    form->pointsList->setCurrentRow(1);
    QTest::mouseClick(form->deleteButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript(), dialogs);
    QCOMPARE(env.readFile(masterFile()), after);
    QCOMPARE(rows(form->pointsList), pointRows);
    QCOMPARE(form->descriptionList->count(), pointRows.size());
    QCOMPARE(form->totalPointsLabel->text(), total);
    // Every delete attempt, whether found or not, returns the window to add mode.
    QVERIFY(inAddMode(form));
}

// Printing renders the window with the entry controls hidden and the heading shown on a white
// background. It sends one job and then closes the window.
void MasterGradesWindowTest::printSendsWindowWithoutEntryControls() {
    TestEnv env;
    shared().OwnerName = QStringLiteral("Ms. Ortega");
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    form->descriptionBox->setText(QStringLiteral("Unit test"));
    // Captured before printing, so the same control regions can be compared with and without the
    // entry controls.
    const QImage shown = form->clientImage();
    // QPointer becomes null once the window object is deleted, which lets the test see the close
    // after flushUnloaded.
    QPointer<MasterGradesWindow> window(form);
    QTest::mouseClick(form->printButton, Qt::LeftButton);

    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.printer.jobs.size(), 1);
    const QImage printed = env.printer.jobs.first().image;
    // Setting TALLIVOX_SAVE_PRINTS to a folder saves the printed image there for inspection by
    // eye.
    if (qEnvironmentVariableIsSet("TALLIVOX_SAVE_PRINTS"))
        printed.save(qEnvironmentVariable("TALLIVOX_SAVE_PRINTS") + QStringLiteral("/form3.png"));
    // Equal sizes let each control's geometry address the same place in both images.
    QCOMPARE(printed.size(), shown.size());
    // The entry controls are gone from the page: their places show the white background.
    for (const QWidget* control :
         {static_cast<QWidget*>(form->addGradeButton), static_cast<QWidget*>(form->printButton),
          static_cast<QWidget*>(form->descriptionBox),
          static_cast<QWidget*>(form->pointsCaption)}) {
        QVERIFY2(allOneColour(region(printed, control), qRgb(255, 255, 255)),
                 qPrintable(control->objectName()));
        // The shown image must have content in each region, so a white region in the print cannot
        // come from a control that was blank to begin with.
        QVERIFY2(!allOneColour(region(shown, control), qRgb(255, 255, 255)),
                 qPrintable(control->objectName()));
    }
    // The print label is on the page, and the lists with it.
    QVERIFY(!allOneColour(region(printed, form->printHeadingCaption), qRgb(255, 255, 255)));
    QVERIFY(!allOneColour(region(printed, form->descriptionList), qRgb(255, 255, 255)));

    // A successful print closes the window; the next show loads it in its design colours.
    QVERIFY(!WindowRegistry::instance().isLoaded(QStringLiteral("Form3")));
    env.flushUnloaded();
    QVERIFY(window.isNull());
    auto* again = env.show<MasterGradesWindow>(QStringLiteral("Form3"));
    QVERIFY(again);
    QVERIFY(inAddMode(again));
    QVERIFY(again->printHeadingCaption->isHidden());
    // The white fill from printing does not carry over: the reloaded caption does not fill its own
    // background.
    QVERIFY(!again->masterGradesForCaption->autoFillBackground());
}

// When the printer fails, the window reports Printing cancelled and stays loaded as the same
// object. It returns to add mode and shows the file's records again, empty row included.
void MasterGradesWindowTest::printerFailureRefillsWindow() {
    TestEnv env;
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    env.printer.failing = true;
    QTest::mouseClick(form->printButton, Qt::LeftButton);

    // msg without an icon argument is compared here, as in the other plain messages.
    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{msg(QStringLiteral("Printing cancelled"))}));
    QVERIFY(env.printer.jobs.isEmpty());
    QCOMPARE(WindowRegistry::instance().find(QStringLiteral("Form3")), form);
    QVERIFY(inAddMode(form));
    QVERIFY(form->printHeadingCaption->isHidden());
    QCOMPARE(rows(form->descriptionList),
             (QStringList{
                 QStringLiteral("Quiz 1"), QStringLiteral("Test"), QStringLiteral("Quiz 1"), {}}));
    QCOMPARE(rows(form->pointsList),
             (QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("5"), {}}));
    QCOMPARE(form->totalPointsLabel->text(), QStringLiteral("115"));
    // The window stays white until it is closed; the entry labels keep their own colour.
    QVERIFY(form->masterGradesForCaption->autoFillBackground());
    QCOMPARE(form->masterGradesForCaption->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(form->descriptionCaption->palette().color(QPalette::Window) != QColor(Qt::white));
    QCOMPARE(env.readFile(masterFile()), twoQuizzes);
}

// If the master file vanished before the failed print, the window creates an empty one with the
// same Critical message as for a new class. The lists still keep their four rows.
void MasterGradesWindowTest::printerFailureRecreatesMissingFile() {
    TestEnv env;
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    // Removes the real file through its host path; QVERIFY fails the test if there was nothing to
    // remove.
    QVERIFY(QFile::remove(env.host(masterFile())));
    env.printer.failing = true;
    QTest::mouseClick(form->printButton, Qt::LeftButton);

    QCOMPARE(env.dialogs.transcript(),
             (QList<DialogRecord>{msg(QStringLiteral("Printing cancelled")),
                                  msg(QStringLiteral("Master File Created."), MsgIcon::Critical)}));
    QCOMPARE(env.readFile(masterFile()), QByteArray());
    // The lists keep the rows they had.
    QCOMPARE(form->descriptionList->count(), 4);
    QVERIFY(inAddMode(form));
}

// The Print menu item has no effect. Exit ends the program and leaves no window loaded, without
// any dialog.
void MasterGradesWindowTest::menuExitEndsProgramAndPrintItemDoesNothing() {
    TestEnv env;
    auto* form = open(env, twoQuizzes);
    QVERIFY(form);
    form->printItem->trigger();
    QVERIFY(env.printer.jobs.isEmpty());
    QVERIFY(env.dialogs.transcript().isEmpty());
    QVERIFY(inAddMode(form));
    form->exitItem->trigger();
    QVERIFY(WindowRegistry::instance().ended());
    QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
    QVERIFY(env.dialogs.transcript().isEmpty());
}

// The window stays bound to the class that was selected when it loaded. A later change of
// selection does not move adds to the other class's folder.
void MasterGradesWindowTest::actsOnTheClassItWasLoadedFor() {
    TestEnv env;
    auto* form = open(env, QByteArray("\"Quiz 1\",10\r\n"));
    QVERIFY(form);
    env.makeClasses({className, QStringLiteral("Art")});
    env.selectClass(QStringLiteral("Art"));
    form->descriptionBox->setText(QStringLiteral("Essay"));
    form->pointsBox->setText(QStringLiteral("50"));
    QTest::mouseClick(form->addGradeButton, Qt::LeftButton);
    QCOMPARE(env.readFile(masterFile()), QByteArray("\"Quiz 1\",10\r\n\"Essay\",50\r\n"));
    // No master file appears for Art, so the add did not follow the new selection.
    QVERIFY(!env.fileExists(Paths::masterGradesFile(Paths::classPath(QStringLiteral("Art")))));

    // Shown again after the class moved, the window loads afresh for the new class.
    auto* art = env.show<MasterGradesWindow>(QStringLiteral("Form3"));
    QVERIFY(art);
    // The fresh load shows the newly selected class's name.
    QCOMPARE(art->classNameLabel->text(), QStringLiteral("Art"));
}

void MasterGradesWindowTest::keyboardAddsAGradeFromTheDescriptionBox() {
    TestEnv env;
    const QByteArray before("\"Quiz 1\",10\r\n");
    auto* form = open(env, before);
    QVERIFY(form);
    // Makes the form the active window so that QApplication::focusWidget() reports its focus.
    QApplication::setActiveWindow(form);
    // The window opens in the description box; typing replaces its blank, Tab leads on to the
    // points and then to Add Grade.
    QCOMPARE(QApplication::focusWidget(), form->descriptionBox);
    // Typed text replaces the initial blank, because the expected record holds "Quiz 2" with no
    // leading space.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Quiz 2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->pointsBox);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->addGradeButton);
    // Space on the focused tool button clicks it, which adds the grade.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.readFile(masterFile()), before + QByteArray("\"Quiz 2\",20\r\n"));
    // Past the buttons come the lists.
    QCOMPARE(nextTabStop(form->printButton), form->deleteButton);
    QCOMPARE(nextTabStop(form->deleteButton), form->descriptionList);
    QCOMPARE(nextTabStop(form->descriptionList), form->pointsList);

    // The next assignment: the focus is back in the emptied description box, and Enter in the
    // points box adds it.
    QCOMPARE(QApplication::focusWidget(), form->descriptionBox);
    // After a successful add the description box is emptied and holds the focus again.
    QCOMPARE(form->descriptionBox->text(), QString());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Quiz 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    // Return in the points box adds the grade as the button does, and the focus goes back to the
    // description box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(env.dialogs.transcript().isEmpty());
    QCOMPARE(env.readFile(masterFile()), before + QByteArray("\"Quiz 2\",20\r\n\"Quiz 3\",5\r\n"));
    QCOMPARE(QApplication::focusWidget(), form->descriptionBox);
}

void MasterGradesWindowTest::altAAlwaysAddsGrade() {
    // The button "&Add Grade" and the menu bar's "&About" share their access key.
    TestEnv env;
    auto* form = open(env, QByteArray("\"Quiz 1\",10\r\n"));
    QVERIFY(form);
    form->activateWindow();
    // Waits until the window is really active, since the access keys go to the active window.
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Enables About so that a shortcut clash could fire it; the counter shows that it never does.
    form->aboutItem->setEnabled(true);
    int abouts = 0;
    connect(form->aboutItem, &QAction::triggered, form, [&abouts] { ++abouts; });
    // Three presses show that the outcome does not change when the key is repeated.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
    const DialogRecord missing = msg(QStringLiteral("Missing Input"), MsgIcon::Critical);
    // Each press clicks Add Grade with both boxes still blank, so each press gives the Critical
    // Missing Input message.
    QCOMPARE(env.dialogs.transcript(), (QList<DialogRecord>{missing, missing, missing}));
    QCOMPARE(abouts, 0);
}

// QTEST_MAIN creates the QApplication and runs every slot of the test class.
QTEST_MAIN(MasterGradesWindowTest)
#include "tst_master_grades_window.moc"
