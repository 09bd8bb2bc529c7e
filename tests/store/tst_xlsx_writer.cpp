#include "host_files.h"
#include "store_checks.h"
#include "store_error.h"
#include "workbook_contents.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <sys/stat.h>

using XlsxWriter::Cell;

// A table saved as a workbook that a spreadsheet reads back cell for cell, and a save that fails
// at any step leaving the folder as it was.
class XlsxWriterTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void writesCellsAsTheyAre();
    void sheetNames_data();
    void sheetNames();
    void failureLeavesThePlaceAsItWas_data();
    void failureLeavesThePlaceAsItWas();
    void numbersInALocaleWithADecimalComma();
};

namespace {
// Every entry of a folder, hidden ones included, so that a leftover scratch file shows.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

XlsxWriter::Table tableOf(const QList<QList<Cell>>& rows, int headingRow = 0) {
    return {QStringLiteral("Grades"), rows, headingRow};
}
} // namespace

void XlsxWriterTest::cleanup() {
    HostFiles::Faults::failAt(0);
}

void XlsxWriterTest::writesCellsAsTheyAre() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("class.xlsx"));
    // A workbook written over keeps the old file's permissions.
    writeBytes(path, "old");
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString longText(100, QLatin1Char('x'));
    const QString title = QStringLiteral("A title that runs across the cells beside it");
    XlsxWriter::save(
        path, path,
        tableOf({{Cell::ofText(title)},
                 {Cell::ofText(QStringLiteral("Name")), Cell::ofText(QStringLiteral("Quiz 1")),
                  Cell::ofText(QStringLiteral("Percent")), Cell::ofText(QStringLiteral("Note"))},
                 {Cell::ofText(QStringLiteral("=cmd")), Cell::ofNumber(-2, QStringLiteral("-2")),
                  Cell::ofNumber(-0.2, QStringLiteral("-20.00%"), QStringLiteral("0.00%")),
                  Cell::ofText(longText)},
                 {Cell::ofText(QStringLiteral("Zo\u00eb +1")),
                  Cell::ofNumber(4.5, QStringLiteral("4.50"), QStringLiteral("0.00")),
                  Cell::ofText(QString()), Cell::ofText(QStringLiteral("@SUM(A1)"))}},
                1));

    const WorkbookContents read = readWorkbook(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.sheetName, QStringLiteral("Grades"));
    // Texts are strings, whatever they begin with; numbers are numbers, shown as given.
    struct Expected {
        int row;
        int column;
        const char* type;
        QString value;
        const char* format;
        bool bold;
    };
    const QList<Expected> cells = {
        {0, 0, "s", title, "General", false},
        {1, 0, "s", QStringLiteral("Name"), "General", true},
        {1, 2, "s", QStringLiteral("Percent"), "General", true},
        {2, 0, "s", QStringLiteral("=cmd"), "General", false},
        {2, 1, "n", QStringLiteral("-2"), "General", false},
        {2, 2, "n", QStringLiteral("-0.2"), "0.00%", false},
        {2, 3, "s", longText, "General", false},
        {3, 0, "s", QStringLiteral("Zo\u00eb +1"), "General", false},
        {3, 1, "n", QStringLiteral("4.5"), "0.00", false},
        {3, 2, "", QString(), "", false},
        {3, 3, "s", QStringLiteral("@SUM(A1)"), "General", false},
    };
    for (const Expected& expected : cells) {
        const WorkbookContents::Cell cell = read.cell(expected.row, expected.column);
        const QByteArray where =
            QByteArray::number(expected.row) + ',' + QByteArray::number(expected.column);
        QVERIFY2(cell.type == QLatin1String(expected.type), where.constData());
        QVERIFY2(cell.value == expected.value, where.constData());
        QVERIFY2(cell.numberFormat == QLatin1String(expected.format), where.constData());
        QVERIFY2(cell.bold == expected.bold, where.constData());
    }
    // The title and the headings stay in view.
    QCOMPARE(read.paneState, QStringLiteral("frozen"));
    QCOMPARE(read.frozenRows, 2);
    QCOMPARE(read.frozenColumns, 0);
    // As wide as the longest text from the headings down, and a little; the title does not
    // count, and a long text stops at the widest.
    QCOMPARE(read.widths.size(), 4);
    QVERIFY2(read.widths[0] >= 8 && read.widths[0] < 12,
             qPrintable(QString::number(read.widths[0])));
    QVERIFY(read.widths[1] >= 6 && read.widths[1] < 10);
    QVERIFY(read.widths[2] >= 7 && read.widths[2] < 11);
    QVERIFY(qAbs(read.widths[3] - XlsxWriter::widestColumn) < 1);

    struct stat written {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &written), 0);
    QCOMPARE(written.st_mode & 07777, mode_t(0640));
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("class.xlsx")});
}

void XlsxWriterTest::sheetNames_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("Math 7") << QStringLiteral("Math 7");
    QTest::newRow("characters a tab refuses")
        << QStringLiteral("7/8 [A]: why?*\\") << QStringLiteral("78 A why");
    QTest::newRow("apostrophes at the ends")
        << QStringLiteral("'Ann's class'") << QStringLiteral("Ann's class");
    QTest::newRow("too long") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    QTest::newRow("nothing left") << QStringLiteral("'[]'") << QStringLiteral("Sheet1");
    QTest::newRow("empty") << QString() << QStringLiteral("Sheet1");
}

void XlsxWriterTest::sheetNames() {
    QFETCH(QString, wanted);
    QFETCH(QString, written);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("named.xlsx"));
    XlsxWriter::save(path, path, {wanted, {{Cell::ofText(QStringLiteral("Name"))}}, 0});
    const WorkbookContents read = readWorkbook(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.sheetName, written);
}

void XlsxWriterTest::failureLeavesThePlaceAsItWas_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("number");
    QTest::newRow("folder missing") << QStringLiteral("folder missing") << int(PathFileAccess);
    QTest::newRow("rename refused") << QStringLiteral("rename refused") << int(PathFileAccess);
    QTest::newRow("text too long for a cell") << QStringLiteral("too long") << int(PathFileAccess);
    QTest::newRow("link at the place") << QStringLiteral("link") << int(PermissionDenied);
}

void XlsxWriterTest::failureLeavesThePlaceAsItWas() {
    QFETCH(QString, failure);
    QFETCH(int, number);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("class.xlsx"));
    const QByteArray old = "the workbook saved before";
    writeBytes(path, old);
    XlsxWriter::Table table =
        tableOf({{Cell::ofText(QStringLiteral("Name"))},
                 {Cell::ofText(QStringLiteral("Ann")), Cell::ofNumber(1, QStringLiteral("1"))}});
    QStringList left = {QStringLiteral("class.xlsx")};
    if (failure == QLatin1String("folder missing")) {
        path = folder.filePath(QStringLiteral("gone/class.xlsx"));
    } else if (failure == QLatin1String("rename refused")) {
        HostFiles::Faults::failAt(1, HostFiles::Operation::Rename);
    } else if (failure == QLatin1String("too long")) {
        // Excel holds at most 32767 characters in a cell.
        table.rows[1][0] = Cell::ofText(QString(32768, QLatin1Char('a')));
    } else {
        QVERIFY(QFile::link(path, folder.filePath(QStringLiteral("link.xlsx"))));
        path = folder.filePath(QStringLiteral("link.xlsx"));
        left.append(QStringLiteral("link.xlsx"));
    }
    QString message;
    QCOMPARE(failureNumberOf([&] {
                 try {
                     XlsxWriter::save(path, path, table);
                 } catch (const StoreError& error) {
                     message = error.detail();
                     throw;
                 }
             }),
             number);
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(entries(folder.path()), left);
    QCOMPARE(bytesOf(folder.filePath(QStringLiteral("class.xlsx"))), old);
}

void XlsxWriterTest::numbersInALocaleWithADecimalComma() {
    // The program runs in the teacher's locale; a German one writes 4,5 where a workbook needs
    // 4.5. Made here, since a system need not have it.
    QTemporaryDir locales;
    QProcess make;
    make.start(QStringLiteral("localedef"),
               {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        QSKIP("localedef cannot make de_DE.UTF-8 here");
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    char written[16] = {};
    std::snprintf(written, sizeof written, "%.1f", 4.5);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("comma.xlsx"));
    QString failed;
    try {
        XlsxWriter::save(
            path, path,
            tableOf({{Cell::ofText(QStringLiteral("Name"))},
                     {Cell::ofText(QStringLiteral("Ann")),
                      Cell::ofNumber(4.5, QStringLiteral("4,5"), QStringLiteral("0.0"))}}));
    } catch (const StoreError& error) {
        failed = error.detail();
    }
    std::setlocale(LC_ALL, before.constData());
    qunsetenv("LOCPATH");
    if (!german || qstrcmp(written, "4,5") != 0)
        QSKIP("the locale made does not write a decimal comma");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const WorkbookContents read = readWorkbook(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.cell(1, 1).type, QStringLiteral("n"));
    QCOMPARE(read.cell(1, 1).value, QStringLiteral("4.5"));
    QVERIFY(read.widths.value(0) >= 5 && read.widths.value(0) < 8);
}

QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "tst_xlsx_writer.moc"
