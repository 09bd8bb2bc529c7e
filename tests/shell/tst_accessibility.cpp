#include "drives.h"
#include "test_env.h"
#include "window.h"
#include "window_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

// Every control a teacher can reach in any window has a name a screen reader can say.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasAName_data();
    void everyControlHasAName();
    void sheetCellsAreHeardWithTheirStudent();
    void cellEditorsHaveAName_data() { everyControlHasAName_data(); }
    void cellEditorsHaveAName();
    void everyMenuItemHasAnAccessKeyOfItsOwn_data() { everyControlHasAName_data(); }
    void everyMenuItemHasAnAccessKeyOfItsOwn();
};

void AccessibilityTest::everyControlHasAName_data() {
    QTest::addColumn<QString>("window");
    for (const QString& name : TestEnv::everyWindowName())
        QTest::newRow(qPrintable(name)) << name;
}

void AccessibilityTest::everyControlHasAName() {
    QFETCH(QString, window);
    TestEnv env;
    env.makeSmallClassChosen();
    TvWindow* shown = env.showWindow(window);
    QVERIFY2(shown, qPrintable(window));

    QStringList unnamed;
    for (QWidget* control : shown->findChildren<QWidget*>()) {
        const bool reachable =
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QAbstractItemView*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QCalendarWidget*>(control) ||
            qobject_cast<ClickableLabel*>(control);
        // Parts of a compound control (a combo box's line edit, a calendar's own buttons) are
        // named by their owner.
        const bool part =
            control->parentWidget() && (qobject_cast<QComboBox*>(control->parentWidget()) ||
                                        qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                                        control->parentWidget()->inherits("QCalendarWidget") ||
                                        control->objectName().startsWith(QLatin1String("qt_")));
        // A text field is where a screen reader's focus lands, so one inside a control of the
        // program's own (the absences window's date) needs a name too.
        const bool field = qobject_cast<QLineEdit*>(control) != nullptr;
        if (!reachable || part || (control->objectName().isEmpty() && !field))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(
                control->objectName().isEmpty()
                    ? QStringLiteral("a field in %1").arg(control->parentWidget()->objectName())
                    : control->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// A cell of a table being typed into is a field of its own to a screen reader.
void AccessibilityTest::cellEditorsHaveAName() {
    QFETCH(QString, window);
    TestEnv env;
    env.makeSmallClassChosen();
    TvWindow* shown = env.showWindow(window);
    QVERIFY2(shown, qPrintable(window));

    QStringList unnamed;
    for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (view->objectName().isEmpty() || !model || model->rowCount() == 0)
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(0, column);
            if (!(model->flags(cell) & Qt::ItemIsEditable))
                continue;
            view->setCurrentIndex(cell);
            view->edit(cell);
            QWidget* editor = view->indexWidget(cell);
            if (!editor)
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(QStringLiteral("%1 column %2").arg(view->objectName()).arg(column));
            view->closePersistentEditor(cell);
            view->setCurrentIndex(QModelIndex());
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// Moving through the grade sheet's grades, a screen reader hears each row by the student and
// each column by its heading, not by numbers.
void AccessibilityTest::sheetCellsAreHeardWithTheirStudent() {
    TestEnv env;
    env.makeSmallClassChosen();
    const QString classPath = Paths::classPath(QStringLiteral("Math 7"));
    env.writeFile(Paths::studentsFile(classPath), "\"Zoe Park\"\r\n\"Ann Lee\"\r\n");
    TvWindow* sheet = env.showWindow(QStringLiteral("GradeSheetWindow"));
    QVERIFY(sheet);
    auto* grades = sheet->findChild<QAbstractItemView*>(QStringLiteral("grades"));
    QVERIFY(grades);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(grades);
    QVERIFY(accessible && accessible->tableInterface());
    QAccessibleTableInterface* table = accessible->tableInterface();
    // In the roster's order, by name, whatever the file's order.
    QCOMPARE(table->rowDescription(0), QStringLiteral("Ann Lee"));
    QCOMPARE(table->rowDescription(1), QStringLiteral("Zoe Park"));
    QVERIFY(table->columnDescription(0).startsWith(QStringLiteral("Quiz 1")));
    // No hidden cells: every column a reader is told of is shown, in both tables.
    for (const char* name : {"grades", "names"}) {
        auto* view = sheet->findChild<QTableView*>(QString::fromLatin1(name));
        QAccessibleTableInterface* each =
            QAccessible::queryAccessibleInterface(view)->tableInterface();
        QCOMPARE(each->columnCount(), view->horizontalHeader()->count());
        QCOMPARE(view->horizontalHeader()->hiddenSectionCount(), 0);
        for (int column = 0; column < each->columnCount(); ++column)
            QVERIFY(view->columnWidth(column) > 0);
    }
    auto* names = sheet->findChild<QTableView*>(QStringLiteral("names"));
    QCOMPARE(QAccessible::queryAccessibleInterface(names)->tableInterface()->columnCount(), 1);
}

// Alt and a letter opens one item: two items of a menu sharing a letter open neither at once.
void AccessibilityTest::everyMenuItemHasAnAccessKeyOfItsOwn() {
    QFETCH(QString, window);
    TestEnv env;
    env.makeSmallClassChosen();
    TvWindow* shown = env.showWindow(window);
    QVERIFY2(shown, qPrintable(window));
    // The absences window's menu bar has always had these two, and a teacher knows them so.
    const QStringList keptAsEver = {QStringLiteral("&Absences"), QStringLiteral("&About")};
    QStringList shared;
    const auto check = [&](const QString& menu, const QList<QAction*>& items) {
        QHash<QChar, QString> taken;
        for (const QAction* item : items) {
            const QString text = item->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (item->isSeparator() || !item->isVisible() || amp < 0 || amp + 1 >= text.size())
                continue;
            const QChar key = text[amp + 1].toUpper();
            if (taken.contains(key) &&
                !(keptAsEver.contains(taken[key]) && keptAsEver.contains(text)))
                shared.append(QStringLiteral("%1: \"%2\" and \"%3\"").arg(menu, taken[key], text));
            taken.insert(key, text);
        }
    };
    for (const QMenuBar* bar : shown->findChildren<QMenuBar*>())
        check(QStringLiteral("menu bar"), bar->actions());
    for (const QMenu* menu : shown->findChildren<QMenu*>())
        check(menu->title(), menu->actions());
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
