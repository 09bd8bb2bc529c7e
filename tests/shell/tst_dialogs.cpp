#include "qt_services.h"
#include "services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The message boxes as the teacher meets them: a Yes/No question is answered only by Yes or
// No, a question with Cancel is left by Escape and the close box.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void questionsAndTheirWayOut_data();
    void questionsAndTheirWayOut();
};

namespace {
QMessageBox* openBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}
} // namespace

void DialogsTest::questionsAndTheirWayOut_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("escapeLeaves");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes/no stays open") << int(MsgButtons::YesNo) << false << int(MsgAnswer::No);
    QTest::newRow("yes/no/cancel leaves by escape")
        << int(MsgButtons::YesNoCancel) << true << int(MsgAnswer::Cancel);
}

void DialogsTest::questionsAndTheirWayOut() {
    QFETCH(int, buttons);
    QFETCH(bool, escapeLeaves);
    QFETCH(int, answer);
    QtDialogs dialogs;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = openBox();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QApplication::processEvents();
        stayedOpen = openBox() == box && box->isVisible();
        // A question that must be answered is answered No here.
        if (stayedOpen)
            box->button(QMessageBox::No)->click();
    });
    const MsgAnswer given =
        dialogs.message(QStringLiteral("Would you like to restore from floppy?"),
                        static_cast<MsgButtons>(buttons), MsgIcon::None, std::nullopt);
    QCOMPARE(stayedOpen, !escapeLeaves);
    QCOMPARE(int(given), answer);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
