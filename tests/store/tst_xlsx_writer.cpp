/*
 * Tests XlsxWriter::save, which writes a Table as an xlsx workbook; a Table is a sheet name, rows
 * of text or number cells, and the index of the heading row. The results are read back three ways:
 * through readWorkbook for types, formats, bold, panes and widths; through SpreadsheetFile::read
 * for texts; and through QuaZip for the package's parts. Failure cases are a missing folder, an
 * injected rename failure, a text too long for a cell, and a symbolic link at the path. Each must
 * throw StoreError naming the path and leave the folder's entries and the old workbook unchanged.
 * Two tests switch the C library's locale or QLocale's default and must restore it.
 */
#include "host_files.h"
#include "spreadsheet_file.h"
#include "store_checks.h"
#include "store_error.h"
#include "workbook_contents.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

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
    void numbersWhateverTheProgramsLocale();
    void textsReadBackAsTheyAre_data();
    void textsReadBackAsTheyAre();
    void everyPartIsWellFormedAndFound();
};

namespace {
// Every entry of a folder, hidden ones included, so that a leftover scratch file shows.
QStringList entries(const QString& folder) {
    // Sorted by name, so the list compares directly with an expected list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, which differs from any expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A QVERIFY failure returns from this helper only; the calling test goes on with the failure
    // recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Names the sheet "Grades"; a headingRow of 1 marks the row after the title as the headings.
XlsxWriter::Table tableOf(const QList<QList<Cell>>& rows, int headingRow = 0) {
    return {QStringLiteral("Grades"), rows, headingRow};
}
} // namespace

void XlsxWriterTest::cleanup() {
    // Turns fault injection off after every test function.
    HostFiles::Faults::failAt(0);
}

void XlsxWriterTest::writesCellsAsTheyAre() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("class.xlsx"));
    // A workbook written over keeps the old file's permissions.
    writeBytes(path, "old");
    // A mode that differs from the usual default, so the check after saving shows the old mode was
    // kept.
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
    // Texts beginning with = or @ are stored as strings ("s"). Numbers keep their value, so -0.2
    // formatted "0.00%" reads "-0.2", not "-20.00%". An empty text cell has no type, value or
    // format. Only the heading row is bold.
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
    // Two frozen rows: the title at row 0 and the headings at row 1.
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
    // Masks off the file type so only the permission bits are compared.
    QCOMPARE(written.st_mode & 07777, mode_t(0640));
    // Only the workbook is left, so no scratch file remains from the save.
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("class.xlsx")});
}

void XlsxWriterTest::sheetNames_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("Math 7") << QStringLiteral("Math 7");
    QTest::newRow("characters a tab refuses")
        << QStringLiteral("7/8 [A]: why?*\\") << QStringLiteral("78 A why");
    // Only the apostrophes at the two ends are removed; the inner one stays.
    QTest::newRow("apostrophes at the ends")
        << QStringLiteral("'Ann's class'") << QStringLiteral("Ann's class");
    // Cut to 31 characters.
    QTest::newRow("too long") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    // Nothing is left once the apostrophes and brackets are removed, so the name falls back to
    // "Sheet1".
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
    // Each row gives the failure to set up and the StoreError number expected.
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
        // Makes the first rename fail.
        HostFiles::Faults::failAt(1, HostFiles::Operation::Rename);
    } else if (failure == QLatin1String("too long")) {
        // Excel holds at most 32767 characters in a cell.
        table.rows[1][0] = Cell::ofText(QString(32768, QLatin1Char('a')));
    } else {
        // link.xlsx is a symbolic link to class.xlsx. A save through it must be refused with
        // PermissionDenied and must leave the link in place.
        QVERIFY(QFile::link(path, folder.filePath(QStringLiteral("link.xlsx"))));
        path = folder.filePath(QStringLiteral("link.xlsx"));
        left.append(QStringLiteral("link.xlsx"));
    }
    QString message;
    // The lambda rethrows after keeping the detail, so failureNumberOf still sees the error.
    QCOMPARE(failureNumberOf([&] {
                 try {
                     XlsxWriter::save(path, path, table);
                 } catch (const StoreError& error) {
                     message = error.detail();
                     throw;
                 }
             }),
             number);
    // The message names the path as given, such as the missing folder or the link.
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(entries(folder.path()), left);
    // In every case, class.xlsx keeps the old bytes.
    QCOMPARE(bytesOf(folder.filePath(QStringLiteral("class.xlsx"))), old);
}

void XlsxWriterTest::numbersInALocaleWithADecimalComma() {
    // The program runs in the teacher's locale; a German one writes 4,5 where a workbook needs
    // 4.5. Made here, since a system need not have it.
    QTemporaryDir locales;
    QProcess make;
    // Compiles a de_DE locale into a temporary folder, then points LOCPATH there. The test is
    // skipped if this fails or takes longer than 120 seconds.
    make.start(QStringLiteral("localedef"),
               {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        QSKIP("localedef cannot make de_DE.UTF-8 here");
    // Copied because the string setlocale returns may be overwritten by its next call.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    char written[16] = {};
    // A probe of the C library itself: it should give "4,5" if the locale took effect.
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
    // Restored before any skip or check, so a skipped or failed test does not leave the locale
    // changed for the next test.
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

void XlsxWriterTest::numbersWhateverTheProgramsLocale() {
    // The program's own locale (QLocale's default), not only the C library's, may write a
    // decimal comma; a number cell is the same in every locale.
    const QLocale before;
    // With a German default, the display texts use German separators. The stored value must still
    // be written with a decimal point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("comma.xlsx"));
    QString failed;
    try {
        XlsxWriter::save(
            path, path,
            tableOf({{Cell::ofText(QStringLiteral("Name")), Cell::ofText(QStringLiteral("Quiz"))},
                     {Cell::ofText(QStringLiteral("Ann")),
                      Cell::ofNumber(1234.5, QStringLiteral("1.234,5"))},
                     {Cell::ofText(QStringLiteral("Bo")),
                      Cell::ofNumber(0.1 + 0.2, QStringLiteral("0,3"))}}));
    } catch (const StoreError& error) {
        failed = error.detail();
    }
    QLocale::setDefault(before);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const WorkbookContents read = readWorkbook(path);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // Joined, so one comparison checks both the number type and the value "1234.5".
    QCOMPARE(read.cell(1, 1).type + read.cell(1, 1).value, QStringLiteral("n1234.5"));
    // Read back as the same number, to the last bit.
    QCOMPARE(read.cell(2, 1).value.toDouble(), 0.1 + 0.2);
}

void XlsxWriterTest::textsReadBackAsTheyAre_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    const QString plain = QStringLiteral("plain");
    // Formulas, markup, spaces at the ends and text shaped like a spreadsheet escape must all come
    // back unchanged. For the escape, the writer must store it so that the reader does not decode
    // it.
    QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"x\")")
                             << QStringLiteral("=HYPERLINK(\"x\")");
    QTest::newRow("markup") << QStringLiteral("<b>&amp;</b>") << QStringLiteral("<b>&amp;</b>");
    QTest::newRow("spaces at the ends") << QStringLiteral("  Ann  ") << QStringLiteral("  Ann  ");
    QTest::newRow("a spreadsheet's escape, as it is")
        << QStringLiteral("_x0041_ and _x00e9_") << QStringLiteral("_x0041_ and _x00e9_");
    QTest::newRow("beyond the first plane")
        << QStringLiteral("Zo\u00eb \U0001F600") << QStringLiteral("Zo\u00eb \U0001F600");
    // Control characters, U+FFFE and U+FFFF are dropped, and so are a high surrogate followed by a
    // plain letter and a lone low surrogate; each gives "ab" or "abc".
    QTest::newRow("control characters left out")
        << QStringLiteral("a\u0001b\u001Fc\u0000") << QStringLiteral("abc");
    QTest::newRow("characters that are none left out")
        << QStringLiteral("a\uFFFEb\uFFFF") << QStringLiteral("ab");
    QTest::newRow("half a surrogate pair left out")
        << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00))
        << QStringLiteral("ab");
}

void XlsxWriterTest::textsReadBackAsTheyAre() {
    QFETCH(QString, text);
    QFETCH(QString, read);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("texts.xlsx"));
    // In a heading and a cell, and in the sheet's name.
    XlsxWriter::save(path, path,
                     {text,
                      {{Cell::ofText(text), Cell::ofText(QStringLiteral("Quiz"))},
                       {Cell::ofText(text), Cell::ofNumber(1, QStringLiteral("1"))}},
                      0});
    // As the program's own import reads it, which knows a spreadsheet's escapes.
    const SpreadsheetFile::Table table = SpreadsheetFile::read(path, path);
    QCOMPARE(table.rows,
             (QList<QStringList>{{read, QStringLiteral("Quiz")}, {read, QStringLiteral("1")}}));
    QVERIFY2(readWorkbook(path).error.isEmpty(), qPrintable(readWorkbook(path).error));
}

void XlsxWriterTest::everyPartIsWellFormedAndFound() {
    // What a spreadsheet program checks before it shows a cell: every part is XML, and every
    // part the package names is in it. The readers of these tests look up the parts by name.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("whole.xlsx"));
    XlsxWriter::save(
        path, path,
        tableOf({{Cell::ofText(QStringLiteral("Policy \u0007<&>"))},
                 {Cell::ofText(QStringLiteral("Name")),
                  Cell::ofNumber(0.5, QStringLiteral("50%"), QStringLiteral("0%"))},
                 {Cell::ofText(QStringLiteral("Ann")),
                  Cell::ofNumber(4.25, QStringLiteral("4.25"), QStringLiteral("0.00"))}},
                1));
    // Reads every entry of the package into parts, keyed by its name in the archive.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QHash<QString, QByteArray> parts;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile part(&zip);
        QVERIFY(part.open(QIODevice::ReadOnly));
        parts.insert(zip.getCurrentFileName(), part.readAll());
    }
    QVERIFY(parts.contains(QStringLiteral("[Content_Types].xml")));
    QStringList named;
    for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
        QXmlStreamReader xml(part.value());
        // Drops the last two parts of the name. "xl/_rels/workbook.xml.rels" gives "xl/" and
        // "_rels/.rels" gives "", so each relationship target resolves from the folder it
        // describes.
        const QString folderOfPart =
            part.key().section(QLatin1Char('/'), 0, -3, QString::SectionIncludeTrailingSep);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // PartName begins with "/", which sliced(1) removes so it matches the archive's entry
            // names.
            if (xml.name() == QLatin1String("Override"))
                named.append(attributes.value(QLatin1String("PartName")).sliced(1).toString());
            else if (xml.name() == QLatin1String("Relationship"))
                named.append(folderOfPart + attributes.value(QLatin1String("Target")).toString());
        }
        QVERIFY2(!xml.hasError(), qPrintable(part.key() + QLatin1String(": ") + xml.errorString()));
    }
    // The Override and Relationship entries name 8 parts between them, and each one must be found
    // in the archive.
    QCOMPARE(named.size(), 8);
    for (const QString& name : named)
        QVERIFY2(parts.contains(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "tst_xlsx_writer.moc"
