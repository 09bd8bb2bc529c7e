#include "master_grades_window.h"

#include "artwork.h"
#include "fonts.h"
#include "grade_book.h"
#include "numbers.h"
#include "record_files.h"
#include "services.h"
#include "store_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

TV_REGISTER_WINDOW(MasterGradesWindow, WindowIds::MasterGrades);

namespace {
const QString oneSpace = QStringLiteral(" ");

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void showMasterFileCreated() {
    msgBox(QStringLiteral("Master File Created."), MsgButtons::Ok, MsgIcon::Critical);
}
} // namespace

MasterGradesWindow::MasterGradesWindow() : TvWindow(WindowIds::MasterGrades, Scope::Class) {
    setWindowTitle(QStringLiteral("Tallivox 3.0"));

    const QFont heading = layoutFont(QStringLiteral("MS Sans Serif"), 18, true);
    Label1 = makeLabel("Label1", QStringLiteral("Master Grades for "), 120, 0, 3255, 495);
    Label1->setFont(heading);
    Label2 = makeLabel("Label2", QStringLiteral("Label2"), 3480, 0, 4455, 495);
    Label2->setFont(heading);
    Label10 = makeLabel("Label10", QStringLiteral("Label10"), 2640, 480, 2775, 255);
    Label10->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    Command1 = makePictureButton("Command1", QStringLiteral("&Add Grade"),
                                 Artwork::buttonPicture(Artwork::Picture::Add), 120, 720, 855, 735);
    Command2 =
        makePictureButton("Command2", QStringLiteral("Print"),
                          Artwork::buttonPicture(Artwork::Picture::Print), 1080, 720, 735, 735);
    Command3 =
        makePictureButton("Command3", QStringLiteral("Delete"),
                          Artwork::buttonPicture(Artwork::Picture::Remove), 1920, 720, 735, 735);
    Label3 = makeLabel("Label3", QStringLiteral("Description:"), 360, 1800, 975, 255);
    Text1 = makeTextBox("Text1", oneSpace, 1440, 1680, 2655, 375);
    nameAfterHeading(Text1, Label3);
    Label4 = makeLabel("Label4", QStringLiteral("Total Points Possible:"), 1680, 2400, 1575, 375);
    Text2 = makeTextBox("Text2", oneSpace, 3240, 2280, 735, 375);
    // The caption on one line, ending just before its box.
    Label4->setWordWrap(false);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int captionWidth = Label4->sizeHint().width();
    Label4->setGeometry(qMin(Label4->x(), Text2->x() - 6 - captionWidth), Text2->y(), captionWidth,
                        Text2->height());
    nameAfterHeading(Text2, Label4);
    Label6 =
        makeLabel("Label6", QStringLiteral("Select description to delete and press delete button:"),
                  1800, 3240, 2295, 495);
    Label11 = makeLabel("Label11", QStringLiteral("Tallivox 3.0    ") + productWebAddress(), 360,
                        4320, 3735, 855);
    Label11->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 12, true));
    Label11->hide();
    Label7 = makeLabel("Label7", QStringLiteral("Description:"), 4320, 720, 2655, 255);
    List2 = makeList("List2", 4320, 960, 2775, 8640);
    nameAfterHeading(List2, Label7);
    Label8 = makeLabel("Label8", QStringLiteral("Points:"), 7200, 720, 975, 255);
    List1 = makeList("List1", 7200, 960, 975, 8640);
    nameAfterHeading(List1, Label8);
    Label9 = makeLabel("Label9", QStringLiteral("Total Points:"), 6120, 9720, 1095, 255);
    Label5 = makeLabel("Label5", QStringLiteral("Label5"), 7200, 9720, 975, 615);
    Label5->setAccessibleDescription(QStringLiteral("Total Points"));

    QMenu* file = makeMenu("file", QStringLiteral("&File"));
    exit = makeMenuItem(file, "exit", QStringLiteral("E&xit"));
    QMenu* menu = makeMenu("menu", QStringLiteral("&Menu"));
    addgrade = makeMenuItem(menu, "addgrade", QStringLiteral("&Add Grade"));
    delete_ = makeMenuItem(menu, "delete", QStringLiteral("&Delete Grade"));
    print = makeMenuItem(menu, "print", QStringLiteral("&Print"));
    about = makeMenuBarItem("about", QStringLiteral("&About"));
    setOuterSizeTwips(8520, 10065);

    // The keyboard follows the work: the two boxes, the button that stores them, then the lists.
    // The window opens in the description box.
    const QList<QWidget*> tabOrder = {Text1, Text2, Command1, Command2, Command3, List2, List1};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // What is typed into an untouched box takes the place of its blank.
    Text1->selectAll();
    Text2->selectAll();

    preferAccessKeyOf(Command1);

    on(Command1, &QAbstractButton::clicked, &MasterGradesWindow::addByButton);
    on(Command2, &QAbstractButton::clicked, &MasterGradesWindow::printWindow);
    on(Command3, &QAbstractButton::clicked, &MasterGradesWindow::deleteByDescription);
    on(addgrade, &QAction::triggered, &MasterGradesWindow::addByMenu);
    on(delete_, &QAction::triggered, &MasterGradesWindow::enterDeleteMode);
    endsProgram(exit);
    showsWindow(about, WindowIds::About);
    // The Print item of the menu prints nothing; only the Print button (in add mode) does.
}

void MasterGradesWindow::loadStep() {
    Command3->hide();
    Label6->hide();
    try {
        Label10->setText(shared().OwnerName);
        Label11->hide();
        Label2->setText(loadedClass());
        if (createdMissingMasterFile())
            return;
        refillAfterLoad();
    } catch (const StoreError&) {
        // A master grade file that cannot be read closes the window; the roster stays usable.
        unload();
    }
}

bool MasterGradesWindow::createdMissingMasterFile() {
    if (!GradeBook::createMasterFileIfMissing(loadedClassPath()))
        return false;
    showMasterFileCreated();
    return true;
}

void MasterGradesWindow::showAddMode() {
    setAddMode(true);
}

void MasterGradesWindow::setAddMode(bool add) {
    for (QWidget* control : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                             static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)})
        control->setVisible(add);
    Command3->setVisible(!add);
    Label6->setVisible(!add);
}

void MasterGradesWindow::clearLists() {
    List2->clear();
    List1->clear();
}

void MasterGradesWindow::showMasterGrades() {
    const GradeBook::MasterGrades master = GradeBook::readMasterGrades(loadedClassPath());
    // Rows up to the first whose points are no whole number, or that could not be read.
    for (const GradeBook::MasterGrade& grade : master.grades) {
        const qint16 points = Numbers::toWhole16(grade.points);
        List2->addItem(grade.description);
        List1->addItem(QString::number(points));
    }
    Label5->setText(QString::number(master.totalOrThrow(GradeBook::TotalWidth::MasterWindow)));
}

void MasterGradesWindow::addEmptyRows() {
    List2->addItem(QString());
    List1->addItem(QString());
}

void MasterGradesWindow::refillAfterLoad() {
    showMasterGrades();
    addEmptyRows();
}

bool MasterGradesWindow::descriptionIsStorable() {
    if (RecordFiles::isStorableText(Text1->text()))
        return true;
    msgBox(RecordFiles::unstorableTextMessage(QStringLiteral("The description")), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
}

bool MasterGradesWindow::totalStaysCountable() {
    // Stored, such points would make every later opening of this window fail.
    const QString problem = GradeBook::problemWithNewPoints(loadedClassPath(), Text2->text());
    if (problem.isEmpty())
        return true;
    msgBox(problem, MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void MasterGradesWindow::appendRecord(qint16 points) {
    GradeBook::addMasterGrade(loadedClassPath(), Text1->text(), points);
}

void MasterGradesWindow::addByButton() {
    try {
        if (Text1->text() == oneSpace) {
            msgBox(QStringLiteral("Missing Input"), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        if (Text2->text() == oneSpace) {
            msgBox(QStringLiteral("Missing Input"));
            return;
        }
        if (!descriptionIsStorable() || !totalStaysCountable())
            return;
        clearLists();
        const qint16 points = Numbers::toWhole16(Text2->text());
        appendRecord(points);
        clearLists();
        showMasterGrades();
        Text1->setText(QString());
        Text2->setText(QString());
    } catch (const StoreError& error) {
        // Points out of range are dropped without a word, as the teacher sees them vanish.
        if (error.number() == TypeMismatch)
            msgBox(QStringLiteral("Scores must only be a number"), MsgButtons::Ok,
                   MsgIcon::Critical);
    }
}

void MasterGradesWindow::addByMenu() {
    clearLists();
    if (Text1->text() == oneSpace) {
        msgBox(QStringLiteral("Missing Description"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (!descriptionIsStorable() || !totalStaysCountable())
        return;
    qint16 points = 0;
    try {
        points = Numbers::toWhole16(Text2->text());
    } catch (const StoreError& error) {
        if (error.number() == TypeMismatch)
            msgBox(QStringLiteral("Scores must only be a number"), MsgButtons::Ok,
                   MsgIcon::Critical);
        return;
    }
    appendRecord(points);
    clearLists();
    showMasterGrades();
}

void MasterGradesWindow::enterDeleteMode() {
    setAddMode(false);
    msgBox(QStringLiteral("Please select the description of the grade you want to delete and hit "
                          "the delete button."),
           MsgButtons::Ok, MsgIcon::None, QStringLiteral("Delete"));
}

void MasterGradesWindow::deleteByDescription() {
    const QString key = selectedRowText(List2);
    const bool found = GradeBook::removeMasterGrade(loadedClassPath(), key);
    if (!found)
        msgBox(QStringLiteral("Not found"), MsgButtons::Ok, MsgIcon::None, QString());
    showAddMode();
    clearLists();
    showMasterGrades();
}

void MasterGradesWindow::paintForPrinting() {
    // Label3, Label4 and Label6 keep the colour they have now, also on the white window.
    const QColor design = palette().color(QPalette::Window);
    for (QLabel* label : {Label3, Label4, Label6})
        setBackground(label, design);
    setBackground(this, Qt::white);
    setBackground(client(), Qt::white);
    for (QLabel* label : {Label1, Label2, Label10, Label11, Label9, Label7, Label8, Label5})
        setBackground(label, Qt::white);
}

void MasterGradesWindow::printWindow() {
    try {
        paintForPrinting();
        for (QWidget* control : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                                 static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                                 static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)})
            control->hide();
        Label11->show();
        printImage();
        showAddMode();
        Label11->hide();
        unload();
    } catch (const StoreError& error) {
        if (error.number() == PrinterFailure)
            msgBox(QStringLiteral("Printing cancelled"));
        showAddMode();
        Label11->hide();
        Label2->setText(loadedClass());
        if (createdMissingMasterFile())
            return;
        clearLists();
        refillAfterLoad();
    }
}
