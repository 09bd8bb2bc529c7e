/*
 * Tests how a teacher's spreadsheet bytes become a table of text rows, through
 * SpreadsheetFile::fromBytes, SpreadsheetFile::read, SpreadsheetFile::parseDelimited and
 * DelimitedParser. Helpers in the anonymous namespace build the fixtures in memory. R turns nested
 * literals into Rows. zipOf packs Entry name and byte pairs into a zip with QuaZip, and
 * workbookEntries and workbook assemble a small two-sheet .xlsx whose parts withEntry and
 * withoutEntry can replace or drop. failureOf runs fromBytes and returns the StoreError detail, so
 * the data-driven slots compare rows and the decimal-comma flag for good input and a detail
 * fragment for refused input, while hostFiles goes through real files in a temporary folder.
 */
#include "delimited_parser.h"
#include "spreadsheet_file.h"
#include "store_checks.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using Rows = QList<QStringList>;

namespace {
// Decodes every field as UTF-8, so literals holding multi-byte sequences compare equal to decoded
// output; an empty outer list gives an empty table, and an empty inner list gives a row with no
// fields.
Rows R(std::initializer_list<std::initializer_list<const char*>> rows) {
    Rows table;
    for (const auto& row : rows) {
        QStringList fields;
        for (const char* field : row)
            fields.append(QString::fromUtf8(field));
        table.append(fields);
    }
    return table;
}

// One zip member: its path inside the archive and its uncompressed bytes.
struct Entry {
    QString name;
    QByteArray bytes;
};

// A zip of the entries, in their order; stored rather than compressed when asked, so that a test
// can find an entry's bytes in it.
QByteArray zipOf(const QList<Entry>& entries, bool stored = false) {
    // The archive is written into an in-memory buffer; buffer.data() is read only after
    // zip.close(), which finishes the archive.
    QBuffer buffer;
    QuaZip zip(&buffer);
    // qFatal stops the run rather than let a test go on with a half-made fixture.
    if (!zip.open(QuaZip::mdCreate))
        qFatal("The test's zip could not be made");
    for (const Entry& entry : entries) {
        QuaZipFile file(&zip);
        // Method 0 stores the bytes uncompressed, so a test can edit them inside the zip, as the
        // checksum case does; otherwise they are deflated.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0,
                       stored ? 0 : Z_DEFLATED))
            qFatal("The test's zip could not be made");
        // Each member is closed before the next one is opened on the same archive.
        file.write(entry.bytes);
        file.close();
    }
    zip.close();
    return buffer.data();
}

// Callers pass only row elements; an empty argument gives an empty sheetData.
QByteArray sheetXml(const QByteArray& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

// The entries of a workbook of two sheets. The sheet read is the first in the workbook's tab order,
// though the other comes first in the zip and in the relationships; its target is given, and the
// shared strings are there only when given.
QList<Entry> workbookEntries(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                             const QByteArray& target = "worksheets/sheet1.xml") {
    // These namespaces are spliced into several of the parts below.
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    // The decoy sheet2.xml comes before sheet1.xml in the zip, rId1 points to it before rId3
    // points to the target, and its sheetId is the lower; only the tab order in workbook.xml puts
    // "Grades" (rId3) first, so a reader that chose by zip order, relationship order or sheetId
    // would get "Not read".
    QList<Entry> entries = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+"
         "xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package +
             "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet2.xml"),
         sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Not read</t></is></c></row>")},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
             relationships +
             "\"><sheets><sheet name=\"Grades\" sheetId=\"2\" r:id=\"rId3\"/>"
             "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package +
             "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
             "/worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             relationships +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
             relationships + "/worksheet\" Target=\"" + target + "\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(sheetData)},
    };
    // The rId2 relationship to sharedStrings.xml is written every time, so without this argument
    // the workbook names a part the zip does not hold.
    if (!sharedStrings.isEmpty())
        entries.append({QStringLiteral("xl/sharedStrings.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\">" +
                            sharedStrings + "</sst>"});
    return entries;
}

// Only the relationship's Target changes with target; the part stays at xl/worksheets/sheet1.xml,
// so "/xl/worksheets/sheet1.xml" names it from the package root.
QByteArray workbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                    const QByteArray& target = "worksheets/sheet1.xml") {
    return zipOf(workbookEntries(sheetData, sharedStrings, target));
}

// Replaces the bytes of each entry of that name in a copy; a name not present leaves the list as
// it was and adds nothing.
QList<Entry> withEntry(QList<Entry> entries, const QString& name, const QByteArray& bytes) {
    for (Entry& entry : entries) {
        if (entry.name == name)
            entry.bytes = bytes;
    }
    return entries;
}

// Drops each entry of that name from a copy.
QList<Entry> withoutEntry(QList<Entry> entries, const QString& name) {
    entries.removeIf([&](const Entry& entry) { return entry.name == name; });
    return entries;
}

// A StoreError with another number gives "wrong number" and no throw gives an empty string;
// neither contains an expected fragment, so the callers' contains check fails in both cases, and
// any other exception type passes through.
QString failureOf(const QByteArray& bytes) {
    try {
        SpreadsheetFile::fromBytes(bytes);
    } catch (const StoreError& error) {
        return error.number() == InvalidValue ? error.detail() : QStringLiteral("wrong number");
    }
    return {};
}
} // namespace

// The spreadsheets a teacher chooses, as tables of texts: CSV and other text however it was
// saved, and the first sheet of an .xlsx workbook.
class SpreadsheetFileTest : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot fills a table, and QtTest runs the slot of the same name once per row.
    void text_data();
    void text();
    void delimiting_data();
    void delimiting();
    void piecesSplitAnywhere();
    void unreadableText_data();
    void unreadableText();
    void workbook_data();
    void workbook();
    void unreadableWorkbooks_data();
    void unreadableWorkbooks();
    void hostFiles();
};

// In every row here the decimal-comma flag is true exactly when the semicolon is the separator
// chosen.
void SpreadsheetFileTest::text_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("decimalComma");
    QTest::newRow("commas, CR LF") << QByteArray("Name,Grade\r\nAnn,12.5\r\n")
                                   << R({{"Name", "Grade"}, {"Ann", "12.5"}}) << false;
    QTest::newRow("semicolons, a decimal comma")
        << QByteArray("Name;Grade\nLee, Ann;12,5\n") << R({{"Name", "Grade"}, {"Lee, Ann", "12,5"}})
        << true;
    QTest::newRow("tabs") << QByteArray("Name\tGrade\nAnn\t7")
                          << R({{"Name", "Grade"}, {"Ann", "7"}}) << false;
    // The first line is empty, so the separator comes from the next one; its semicolons are inside
    // quotes and only the comma lies outside, so "y;z" stays one field.
    QTest::newRow("separator of the first line that is not empty, outside quotes")
        << QByteArray("\r\n\n\"a;b;c\",x\ny;z\n") << R({{"a;b;c", "x"}, {"y;z"}}) << false;
    QTest::newRow("later lines do not change the separator")
        << QByteArray("a;b\nc,d;e\n") << R({{"a", "b"}, {"c,d", "e"}}) << true;
    // One semicolon and one comma on the line: the equal counts choose the comma.
    QTest::newRow("a tie goes to the comma") << QByteArray("a;b,c\n") << R({{"a;b", "c"}}) << false;
    QTest::newRow("no separator at all")
        << QByteArray("Ann\nBo;Cy\n") << R({{"Ann"}, {"Bo;Cy"}}) << false;
    // A lone CR also ends a row, while a CR LF inside quotes stays in the field.
    QTest::newRow("quoting: doubled quotes, line breaks inside, CR line ends")
        << QByteArray("\"He said \"\"hi\"\"\",\"two\r\nlines\"\r3,\"\"\r")
        << R({{"He said \"hi\"", "two\r\nlines"}, {"3", ""}}) << false;
    // A row whose fields are all empty, even a lone quoted empty field, is dropped; spaces around
    // fields are kept.
    QTest::newRow("wholly empty rows left out, blanks kept")
        << QByteArray("a,b\n\n,,\n\"\"\n  c , d\n") << R({{"a", "b"}, {"  c ", " d"}}) << false;
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBFZo\xC3\xAB,1\n") << R({{"Zo\xC3\xAB", "1"}}) << false;
    // These bytes are not valid UTF-8; the expected field is their Windows-1252 reading, written
    // here in UTF-8.
    QTest::newRow("Windows-1252, CR LF")
        << QByteArray("Name;Grade\r\nRen\xE9\x65;12,5\r\n")
        << R({{"Name", "Grade"}, {"Ren\xC3\xA9\x65", "12,5"}}) << true;
    // The length is given because the literal holds zero bytes that would otherwise end it; 16 is
    // the two-byte mark plus seven two-byte units.
    QTest::newRow("UTF-16, little end first") << QByteArray("\xFF\xFEZ\0o\0\xEB\0;\0"
                                                            "1\0\r\0\n\0",
                                                            16)
                                              << R({{"Zo\xC3\xAB", "1"}}) << true;
    // 8 bytes: the mark, then A, tab and B as three units.
    QTest::newRow("UTF-16, big end first")
        << QByteArray("\xFE\xFF\0A\0\t\0B", 8) << R({{"A", "B"}}) << false;
    // Two letters that open every zip, but no full zip header: the bytes are expected to be read
    // as text.
    QTest::newRow("text that begins as a zip's name does")
        << QByteArray("PK,Name\n1,Ann\n") << R({{"PK", "Name"}, {"1", "Ann"}}) << false;
    // A leading apostrophe is removed where it comes before =, -, @ or a tab, and kept before
    // other text and when it stands alone.
    QTest::newRow("the guard of the program's own exports taken off texts that begin as formulas")
        << QByteArray("'=10+1,'-3,'@x,'\tTab,'plain,'\n")
        << R({{"=10+1", "-3", "@x", "\tTab", "'plain", "'"}}) << false;
    QTest::newRow("empty") << QByteArray() << Rows() << false;
    // 100,001 empty rows precede the one real row, yet the file is read: the 100,000-row limit
    // checked in unreadableText does not count rows that are dropped.
    QTest::newRow("wholly empty rows, however many, are no rows")
        << QByteArray(",,\n").repeated(100'001) + "x\n"
        << R({{"x"}}) << false;
    // 5,000 commas give 5,001 fields; the empty ones past column 1,000 are dropped rather than
    // refused, leaving "a" and 999 empty strings.
    QTest::newRow("empty fields past the last column left out")
        << QByteArray("a") + QByteArray(",").repeated(5'000) + "\nb\n"
        << Rows{QStringList{QStringLiteral("a")} + QStringList(999), {QStringLiteral("b")}}
        << false;
    // Read a megabyte at a time, each piece decoded on its own.
    const QByteArray line = "a," + QByteArray(40, 'b') + "\n";
    // Each line is 43 bytes ("a," plus 40 b's and a newline), so 30,000 of them put 1,290,000
    // bytes between the UTF-8 first line and the Windows-1252 last line, in different megabyte
    // pieces.
    Rows pieces = R({{"Zo\xC3\xAB", "1"}});
    pieces.append(QList<QStringList>(
        30'000, QStringList{QStringLiteral("a"), QString::fromLatin1(line.sliced(2, 40))}));
    pieces.append(R({{"Ren\xC3\xA9", "2"}}).first());
    QTest::newRow("UTF-8 and Windows-1252 lines a megabyte apart")
        << QByteArray("Zo\xC3\xAB,1\n") + line.repeated(30'000) + "Ren\xE9,2\n"
        << pieces << false;
}

void SpreadsheetFileTest::text() {
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(bool, decimalComma);
    // fromBytes works out the encoding and separator by itself, and both the rows and the
    // decimal-comma flag must match.
    const SpreadsheetFile::Table table = SpreadsheetFile::fromBytes(bytes);
    QCOMPARE(table.rows, rows);
    QCOMPARE(table.decimalComma, decimalComma);
}

// The clipboard's rules against CSV's, where they part.
void SpreadsheetFileTest::delimiting_data() {
    // Each pair of rows feeds the same text with one option flipped, so each option's effect shows
    // on its own.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyLineIsRow");
    QTest::addColumn<bool>("quoteOnlyAtFieldStart");
    QTest::addColumn<Rows>("rows");
    const QString emptyLine = QStringLiteral("a\n\nb\n");
    QTest::newRow("an empty line left out") << emptyLine << false << false << R({{"a"}, {"b"}});
    QTest::newRow("an empty line a row of one empty field")
        << emptyLine << true << false << R({{"a"}, {""}, {"b"}});
    QTest::newRow("a line end alone, a row") << QStringLiteral("\n") << true << false << R({{""}});
    // With quotes allowed anywhere, the quote after 12 opens quoting that never closes, taking in
    // the comma and the line break, and the quote itself is dropped.
    const QString inch = QStringLiteral("12\" high,b\nc");
    QTest::newRow("a quote inside a field opens quotes")
        << inch << false << false << R({{"12 high,b\nc"}});
    QTest::newRow("a quote inside a field is a character")
        << inch << false << true << R({{"12\" high", "b"}, {"c"}});
    // After the closing quote following a, the quote after b reopens quoting through "c,d"; when
    // quotes count only at a field's start, those later quotes are kept as characters.
    const QString closed = QStringLiteral("\"a\"b\"c,d\"");
    QTest::newRow("quotes again after a closing quote")
        << closed << false << false << R({{"abc,d"}});
    QTest::newRow("characters after a closing quote")
        << closed << false << true << R({{"ab\"c", "d\""}});
}

void SpreadsheetFileTest::delimiting() {
    QFETCH(QString, text);
    QFETCH(bool, emptyLineIsRow);
    QFETCH(bool, quoteOnlyAtFieldStart);
    QFETCH(Rows, rows);
    // The designated initializers set only these two options; any other member keeps its default.
    QCOMPARE(
        SpreadsheetFile::parseDelimited(text, {.emptyLineIsRow = emptyLineIsRow,
                                               .quoteOnlyAtFieldStart = quoteOnlyAtFieldStart}),
        rows);
}

// Text handed on in pieces, split anywhere (inside quotes, between a doubled quote, between CR
// and LF), is split into the same rows as the whole.
void SpreadsheetFileTest::piecesSplitAnywhere() {
    // With default options the CR followed by CR LF adds no row, and the final quoted empty field,
    // with no line end after it, becomes a row of one empty field.
    const QString text =
        QStringLiteral("\"He said \"\"hi\"\"\",\"two\r\nlines\"\r\n3,\"\"\r\r\nx,y\r\n\"\"");
    const Rows whole = SpreadsheetFile::parseDelimited(text);
    QCOMPARE(whole, R({{"He said \"hi\"", "two\r\nlines"}, {"3", ""}, {"x", "y"}, {""}}));
    // Every cut from 1 to size - 1 is tried, so cuts land inside quotes, between the two quotes of
    // a doubled pair and between a CR and its LF.
    for (qsizetype split = 1; split < text.size(); ++split) {
        Rows rows;
        // Rows reach the list through the callback; finish() follows the last feed, and the text's
        // last row has no line end after it.
        DelimitedParser parser({}, [&rows](QStringList row) { rows.append(row); });
        parser.feed(QStringView(text).first(split));
        parser.feed(QStringView(text).sliced(split));
        parser.finish();
        QVERIFY2(rows == whole, qPrintable(QStringLiteral("split at %1").arg(split)));
    }
}

// Text that would take the machine's memory or time, each refused by a limit as it is read.
void SpreadsheetFileTest::unreadableText_data() {
    // Each row pairs bytes with a fragment that the refusal's detail must contain.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    // 67,108,865 bytes, one over 64 * 1024 * 1024; the detail shows it as 64.0 MB.
    QTest::newRow("more text than a grade book reads")
        << QByteArray(64 * 1024 * 1024 + 1, ',')
        << QStringLiteral("it holds 64.0 MB of text, more than the 64 MB a grade book reads");
    // 100,001 rows, each with a value: one over the limit.
    QTest::newRow("more rows than a grade book reads")
        << QByteArray("1\n").repeated(100'001) << QStringLiteral("more than 100,000 rows");
    // Row 2 has 1,001 fields and the last one holds a value, so it is refused, unlike the trailing
    // empty fields that text_data shows dropped.
    QTest::newRow("a value past the last column")
        << QByteArray("a\n") + QByteArray(",").repeated(1'000) + "x"
        << QStringLiteral("a value in column 1001 of row 2, past the 1,000 columns");
    // 5,001 rows of exactly 1,000 fields: 5,001,000 cells, over the cell limit while every row
    // stays within the column limit.
    QTest::newRow("more cells than a grade book reads")
        << (QByteArray(",").repeated(999) + "1\n").repeated(5'001)
        << QStringLiteral("more than 5,000,000 cells");
    // The reported row is 3: the dropped empty second line still counts in the row number.
    QTest::newRow("a cell longer than a spreadsheet's")
        << QByteArray("a,b\n\n") + QByteArray(32'768, 'x')
        << QStringLiteral("a cell of more than 32,767 characters in row 3");
    // The quote never closes: 11,000 "y\r\n" make 33,000 characters in one field, over 32,767,
    // reported at row 1 where the cell began.
    QTest::newRow("a quoted cell over many lines longer than a spreadsheet's")
        << QByteArray("\"") + QByteArray("y\r\n").repeated(11'000)
        << QStringLiteral("a cell of more than 32,767 characters in row 1");
    // 1,000 commas in two-byte units make the x field 1001.
    QTest::newRow("UTF-16, a value past the last column")
        << QByteArray("\xFF\xFE", 2) + QByteArray(",\0", 2).repeated(1'000) + QByteArray("x\0", 2)
        << QStringLiteral("a value in column 1001 of row 1");
}

// On failure the detail actually given is printed.
void SpreadsheetFileTest::unreadableText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    const QString detail = failureOf(bytes);
    QVERIFY2(detail.contains(failure), qPrintable(detail));
}

// Each row is a workbook built by the helpers above, with the rows expected from its first sheet
// in tab order.
void SpreadsheetFileTest::workbook_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    // Shared-string indexes pick the si items; runs are joined, "Ann " keeping its space, and the
    // text of the phonetic rPh run is left out.
    QTest::newRow("shared strings: plain, in runs, without their phonetic guide")
        << ::workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v>"
                      "</c><c r=\"C1\" t=\"s\"><v>2</v></c></row>"
                      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>",
                      "<si><t>Name</t></si><si><r><t xml:space=\"preserve\">Ann </t></r><r><rPr>"
                      "<b/></rPr><t>Lee</t></r></si><si><t>\xE6\xBC\xA2</t><rPh sb=\"0\" "
                      "eb=\"1\"><t>\xE3\x81\x8B\xE3\x82\x93</t></rPh></si>")
        << R({{"Name", "Ann Lee", "\xE6\xBC\xA2"}, {"Ann Lee"}});
    // _x000D_ becomes a carriage return, and _x005F_ stands for an underscore, so the _x0041_
    // after it stays literal text.
    QTest::newRow("inline strings, with the characters XML cannot hold")
        << ::workbook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Zo\xC3\xAB</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><t>1_x000D_2_x005F_x0041_</t></is></c>"
                      "</row>")
        << R({{"Zo\xC3\xAB", "ab", "1\r2_x0041_"}});
    // References place values: B2 and D2 give blanks in columns 1 and 3, and the rows missing
    // before row 2 and between 2 and 5 add nothing.
    QTest::newRow("gaps between cells and rows")
        << ::workbook("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>b</t></is></c>"
                      "<c r=\"D2\"><v>4</v></c></row><row r=\"5\"><c r=\"A5\"><v>1</v></c></row>")
        << R({{"", "b", "", "4"}, {"1"}});
    // Numbers come out in their shortest form: 1E+2 gives 100 and -3E-3 gives -0.003; a formula
    // cell gives its stored value.
    QTest::newRow("numbers in their shortest form")
        << ::workbook("<row r=\"1\"><c r=\"A1\"><v>12.5</v></c><c r=\"B1\" t=\"n\"><v>10</v></c>"
                      "<c r=\"C1\"><v>1E+2</v></c><c r=\"D1\"><v>-3E-3</v></c>"
                      "<c r=\"E1\"><v>0.30000000000000004</v></c><c r=\"F1\"><v>0.1</v></c>"
                      "<c r=\"G1\"><f>2*3</f><v>6</v></c></row>")
        << R({{"12.5", "10", "100", "-0.003", "0.30000000000000004", "0.1", "6"}});
    // A boolean's 1 and 0 become TRUE and FALSE; error and string-formula cells give their stored
    // value, not the formula.
    QTest::newRow("booleans, errors and formulas' texts")
        << ::workbook("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v>"
                      "</c><c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D1\" t=\"str\">"
                      "<f>A1&amp;\"x\"</f><v>TRUEx</v></c></row>")
        << R({{"TRUE", "FALSE", "#DIV/0!", "TRUEx"}});
    // Cells with a style and no value count as empty, so row 1 is dropped and F2 adds no column;
    // the cell without a reference follows B2 into column 3, and the row without one follows row
    // 2.
    QTest::newRow("formatted cells without a value, cells and rows without a reference")
        << ::workbook("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"1\"/></row>"
                      "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c><v>3</v></c><c r=\"F2\" s=\"2\"/>"
                      "</row><row><c t=\"inlineStr\"><is><t>x</t></is></c></row>")
        << R({{"", "2", "3"}, {"x"}});
    // A target beginning with a slash is resolved from the package root rather than from xl/.
    QTest::newRow("the sheet's target from the root")
        << ::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", {},
                      "/xl/worksheets/sheet1.xml")
        << R({{"1"}});
    // An empty sheetData gives no rows.
    QTest::newRow("a sheet with no rows") << ::workbook({}) << Rows();
    // ALL is column 1,000 (1 x 676 + 12 x 26 + 12), the last allowed, so row 7's value gives 999
    // empty fields then "1"; the million empty rows before it add none.
    QTest::newRow("a million rows without a value, and the last column's value at the limit")
        << ::workbook(QByteArray("<row/>").repeated(1'000'000) +
                      "<row r=\"7\"><c r=\"ALL7\"><v>1</v></c></row>")
        << Rows{QStringList(999) << QStringLiteral("1")};
}

// None of these workbooks sets the decimal-comma flag.
void SpreadsheetFileTest::workbook() {
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    const SpreadsheetFile::Table table = SpreadsheetFile::fromBytes(bytes);
    QCOMPARE(table.rows, rows);
    QVERIFY(!table.decimalComma);
}

void SpreadsheetFileTest::unreadableWorkbooks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    // The one valid workbook from which the damaged variants below are made.
    const QList<Entry> entries = workbookEntries("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const QByteArray whole = zipOf(entries);
    // Only the four bytes that begin a zip member's header, with nothing after them.
    QTest::newRow("a zip's first bytes, then none")
        << QByteArray("PK\x03\x04", 4) << QStringLiteral("its zip cannot be opened");
    // Half of the archive, so its end is lost.
    QTest::newRow("a zip cut short")
        << whole.first(whole.size() / 2) << QStringLiteral("its zip cannot be opened");
    // Stored uncompressed, the sheet's XML lies in the zip as plain bytes; the edit changes the
    // data but not its recorded checksum, and "<v>1</v>" occurs only in sheet1.xml.
    QByteArray changed = zipOf(entries, true);
    changed.replace("<v>1</v>", "<v>2</v>");
    QTest::newRow("a part that does not match its checksum")
        << changed << QStringLiteral("its part xl/worksheets/sheet1.xml cannot be unpacked");
    QTest::newRow("a zip that holds no workbook")
        << zipOf({{QStringLiteral("content.xml"), "<x/>"}})
        << QStringLiteral("it holds no xl/workbook.xml");
    // A workbook.xml whose sheets element is empty.
    QTest::newRow("no sheet") << zipOf(withEntry(entries, QStringLiteral("xl/workbook.xml"),
                                                 "<workbook><sheets/></workbook>"))
                              << QStringLiteral("The workbook has no sheet.");
    QTest::newRow("no relationships")
        << zipOf(withoutEntry(entries, QStringLiteral("xl/_rels/workbook.xml.rels")))
        << QStringLiteral("it has no xl/_rels/workbook.xml.rels");
    // The relationship still names sheet1.xml, but the zip no longer holds it.
    QTest::newRow("the first sheet's part missing")
        << zipOf(withoutEntry(entries, QStringLiteral("xl/worksheets/sheet1.xml")))
        << QStringLiteral("its first sheet is missing");
    // Elements opened and never closed.
    QTest::newRow("a sheet that is no XML")
        << zipOf(withEntry(entries, QStringLiteral("xl/worksheets/sheet1.xml"),
                           "<worksheet><sheetData><row>"))
        << QStringLiteral("its part xl/worksheets/sheet1.xml cannot be read");
    // Index 1 when only index 0 exists.
    QTest::newRow("a shared string the workbook does not hold")
        << ::workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "<si><t>a</t></si>")
        << QStringLiteral("names a shared text that the workbook does not hold");
    // XFD is column 16,384; XFE is one past it.
    QTest::newRow("a cell past the last column")
        << ::workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")
        << QStringLiteral("past the last column");
    // A few kilobytes each that would have taken gigabytes.
    QTest::newRow("ten thousand rows of a value in the last column")
        << ::workbook(QByteArray("<row><c r=\"XFD1\"><v>1</v></c></row>").repeated(10'000))
        << QStringLiteral("a value in column 16384 of row 1, past the 1,000 columns");
    // 12,000,000 six-byte rows are 72,000,000 bytes, past 67,108,864, though they deflate to a
    // small zip.
    QTest::newRow("a part that unpacks to more than 64 MB")
        << ::workbook(QByteArray("<row/>").repeated(12'000'000))
        << QStringLiteral("its part xl/worksheets/sheet1.xml unpacks to more than 64 MB");
    // 100,001 rows without references, each holding a value.
    QTest::newRow("more rows than a grade book reads")
        << ::workbook(QByteArray("<row><c><v>1</v></c></row>").repeated(100'001))
        << QStringLiteral("more than 100,000 rows");
    // Each value sits in column 1,000, within the column limit; 5,001 such rows make 5,001,000
    // cells.
    QTest::newRow("more cells than a grade book reads")
        << ::workbook(QByteArray("<row><c r=\"ALL1\"><v>1</v></c></row>").repeated(5'001))
        << QStringLiteral("more than 5,000,000 cells");
    // 32,768 characters, one over, reported at row 3 from the row's reference.
    QTest::newRow("a cell longer than a spreadsheet's")
        << ::workbook("<row r=\"3\"><c t=\"inlineStr\"><is><t>" + QByteArray(32'768, 'a') +
                      "</t></is></c></row>")
        << QStringLiteral("a cell of more than 32,767 characters in row 3");
    // 100,000 nested elements inside sheetData, refused once deeper than 64.
    QTest::newRow("elements nested past any workbook's")
        << ::workbook(QByteArray("<x>").repeated(100'000) + QByteArray("</x>").repeated(100'000))
        << QStringLiteral("nests its elements more than 64 deep");
}

void SpreadsheetFileTest::unreadableWorkbooks() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    const QString detail = failureOf(bytes);
    QVERIFY2(detail.contains(failure), qPrintable(detail));
}

// Files of the host: read whole, a workbook told by its content whatever its name; files that
// cannot be read.
void SpreadsheetFileTest::hostFiles() {
    // The workbook is saved under a .csv name, yet its content makes it read as a workbook.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile saved(folder.filePath(QStringLiteral("grades.csv")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write(::workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    saved.close();
    QCOMPARE(SpreadsheetFile::read(saved.fileName(), QStringLiteral("grades.csv")).rows,
             R({{"1"}}));

    // failureNumberOf gives the number of the error the call throws: a missing path gives
    // FileNotFound, and a folder gives PathFileAccess.
    const QString missing = folder.filePath(QStringLiteral("missing.csv"));
    QCOMPARE(failureNumberOf([&] { SpreadsheetFile::read(missing, QStringLiteral("m.csv")); }),
             int(FileNotFound));
    QCOMPARE(failureNumberOf([&] { SpreadsheetFile::read(folder.path(), QStringLiteral("f")); }),
             int(PathFileAccess));
    // A text file too large is refused by its size, before it is read (this one has no data
    // on the disk at all).
    QFile large(folder.filePath(QStringLiteral("large.csv")));
    // resize gives the file a size of 200 MB without writing data; the detail names the file by
    // the name passed in, not the one on disk.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(200 * 1024 * 1024));
    large.close();
    try {
        SpreadsheetFile::read(large.fileName(), QStringLiteral("Large.csv"));
        QFAIL("A text file past the limit was read");
    } catch (const StoreError& error) {
        QCOMPARE(error.detail(),
                 QStringLiteral("The file \"Large.csv\" could not be read. The file is too large "
                                "for a grade book: it holds 200 MB of text, more than the 64 MB a "
                                "grade book reads."));
    }
    // A damaged workbook is told with the name the teacher knows.
    QFile damaged(folder.filePath(QStringLiteral("damaged.xlsx")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The four bytes of a zip header, then text; the detail begins with the name passed in.
    damaged.write("PK\x03\x04 and no more");
    damaged.close();
    try {
        SpreadsheetFile::read(damaged.fileName(), QStringLiteral("Damaged.xlsx"));
        QFAIL("A damaged workbook was read");
    } catch (const StoreError& error) {
        QCOMPARE(error.number(), int(InvalidValue));
        QVERIFY(error.detail().startsWith(
            QStringLiteral("The file \"Damaged.xlsx\" could not be read. The file looks like")));
    }
}

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(SpreadsheetFileTest)
#include "tst_spreadsheet_file.moc"
