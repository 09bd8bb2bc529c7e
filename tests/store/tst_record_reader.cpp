/*
 * Tests the reader that splits a record file into values, and the writer whose records it must
 * read back unchanged. Where it can, each read test runs the same bytes three ways and demands the
 * same values: from memory, from memory behind a non-ASCII first record that sends the reader down
 * its decoding path, and from a file on a test drive read in pieces of several sizes. The other
 * tests cover sharing of texts with the file, reading past the end, type mismatches, the records
 * the writer encodes, failures to open a path, per-line decoding of mixed Windows-1252 and UTF-8,
 * and byte order marks at the start of a line. A StoreEnv has to exist before any file is read,
 * because file readers are made from files written through it.
 */
#include "drives.h"
#include "record_files.h"
#include "record_reader.h"
#include "store_checks.h"
#include "store_env.h"

#include <QtTest>

// The read step: values come one at a time whatever the line ends, in the form the file holds
// them; the write step writes them so that they read back the same.
class RecordReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsValuesInFileForm_data();
    void readsValuesInFileForm();
    void readsValuesAsTexts_data();
    void readsValuesAsTexts();
    void emptyFileGivesNoRecords_data();
    void emptyFileGivesNoRecords();
    void readPastEndFails();
    void sharedTextsArePartsOfTheFile();
    void readsRecordsAcrossLineEnds();
    void quotedTextsOfEveryLength();
    void recordOfNoValuesRefused();
    void calendarRecordGivesThreeRows();
    void readsFileWrittenOnWindows();
    void byteOrderMarkOfALineDropped_data();
    void byteOrderMarkOfALineDropped();
    void readsWholeNumbers_data();
    void readsWholeNumbers();
    void readsDates();
    void writesRecordEncoding_data();
    void writesRecordEncoding();
    void writtenRecordsReadBack();
    void openFailures_data();
    void openFailures();
};

namespace {
// A reader of the bytes: from memory, or, given a drive of a test and a size, from a file read
// in pieces of that size.
RecordReader readerOf(const QByteArray& bytes, const StoreEnv* env = nullptr,
                      qsizetype pieceBytes = 0) {
    // With no environment, pieceBytes is ignored and the reader works on the bytes in memory.
    // Otherwise every call overwrites the same file name, so each caller here drains one reader
    // before asking for the next.
    if (!env)
        return RecordReader::fromBytes(bytes);
    const QString file = QStringLiteral("c:\\program files\\tvdata\\pieces.txt");
    env->writeFile(file, bytes);
    return RecordReader::inPieces(file, pieceBytes);
}

// Every value of the reader, read one at a time as a general value, in the record encoding.
QStringList generalValues(RecordReader reader) {
    // Takes the reader by value, so a temporary from readerOf is moved in. encoded() gives the
    // record-file form, so the expected lists can tell quoted text, bare numbers and dates apart.
    QStringList values;
    // atEnd is checked before each read, so trailing blank lines, a Ctrl-Z or a lone mark must
    // count as the end; otherwise the next read would fail with InputPastEnd, as readPastEndFails
    // shows.
    while (!reader.atEnd())
        values << reader.readGeneral().encoded();
    return values;
}

// Like generalValues, but readText drops the quotes, keeps a bare value as written and gives a
// date in the short date form.
QStringList texts(RecordReader reader) {
    QStringList values;
    while (!reader.atEnd())
        values << reader.readText();
    return values;
}

// Pieces of a byte, which end with the line they cut into, and larger ones.
const QList<qsizetype> pieceSizes = {1, 3, 16, 4096};
} // namespace

// Each expected value is in encoded form. Quoted text keeps its quotes, a number is bare without a
// leading plus, a date is zero-padded, and anything that fails as a number or a date becomes
// quoted text. For example, "+3" reads as 3, but "1e5" reads as quoted text because the exponent
// form is not taken as a number.
void RecordReaderTest::readsValuesInFileForm_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("text and whole number")
        << QByteArray("\"Quiz 1\",100\r\n")
        << QStringList{QStringLiteral("\"Quiz 1\""), QStringLiteral("100")};
    QTest::newRow("blanks before values skipped")
        << QByteArray("  \"a\",   7  ,\t\"b\"\r\n")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("7"), QStringLiteral("\"b\"")};
    QTest::newRow("blanks inside quotes kept")
        << QByteArray("\" a  b \"\r\n") << QStringList{QStringLiteral("\" a  b \"")};
    QTest::newRow("comma inside quotes")
        << QByteArray("\"Smith, Ann\",\"x\"\r\n")
        << QStringList{QStringLiteral("\"Smith, Ann\""), QStringLiteral("\"x\"")};
    QTest::newRow("quoted text runs to the next quote across a line end")
        << QByteArray("\"two\r\nlines\",\"next\"\r\n")
        << QStringList{QStringLiteral("\"two\r\nlines\""), QStringLiteral("\"next\"")};
    QTest::newRow("bare number with fraction and sign")
        << QByteArray("85.5,-2.5,+3\r\n")
        << QStringList{QStringLiteral("85.5"), QStringLiteral("-2.5"), QStringLiteral("3")};
    QTest::newRow("bare text that is no number")
        << QByteArray("abc, 1e5 ,12a\r\n")
        << QStringList{QStringLiteral("\"abc\""), QStringLiteral("\"1e5\""),
                       QStringLiteral("\"12a\"")};
    QTest::newRow("dates") << QByteArray("#2005-06-24#,#2005-06-24 15:04:05#\r\n")
                           << QStringList{QStringLiteral("#2005-06-24#"),
                                          QStringLiteral("#2005-06-24 15:04:05#")};
    // Month 13 and day 40 make no date, so the whole value, hashes included, becomes quoted text.
    QTest::newRow("no date kept as its text")
        << QByteArray("#2005-13-40#\r\n") << QStringList{QStringLiteral("\"#2005-13-40#\"")};
    // One-digit month, day and hour are padded, and blanks inside the hashes are dropped, so "#
    // 2005-6-4 #" encodes as #2005-06-04#.
    QTest::newRow("dates with blanks and one-digit parts")
        << QByteArray("# 2005-6-4 #,#2005-06-24  9:04:05\t#\r\n")
        << QStringList{QStringLiteral("#2005-06-04#"), QStringLiteral("#2005-06-24 09:04:05#")};
    // Each of the seven fails for one reason: a two-digit year, a three-digit month, a trailing
    // letter, no blank before the time, a one-digit minute, hour 24, and February 30.
    QTest::newRow("forms of no date kept as their text")
        << QByteArray("#05-06-24#,#2005-006-24#,#2005-06-24x#,#2005-06-2415:04:05#,"
                      "#2005-06-24 15:4:05#,#2005-06-24 24:00:00#,#2005-02-30#\r\n")
        << QStringList{QStringLiteral("\"#05-06-24#\""),
                       QStringLiteral("\"#2005-006-24#\""),
                       QStringLiteral("\"#2005-06-24x#\""),
                       QStringLiteral("\"#2005-06-2415:04:05#\""),
                       QStringLiteral("\"#2005-06-24 15:4:05#\""),
                       QStringLiteral("\"#2005-06-24 24:00:00#\""),
                       QStringLiteral("\"#2005-02-30#\"")};
    // A value left empty between two commas still counts, and reads as empty quoted text.
    QTest::newRow("empty value between commas")
        << QByteArray("\"a\",,\"b\"\r\n")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("\"\""), QStringLiteral("\"b\"")};
    // The last value has no line end after it and ends where the data ends.
    QTest::newRow("bare LF and bare CR line ends")
        << QByteArray("1\n2\r3")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QTest::newRow("blank lines are no values")
        << QByteArray("\r\n\"a\"\r\n   \r\n\r\n\"b\"\r\n\r\n")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("\"b\"")};
    // Text between a closing quote and the next comma is discarded, so "xyz" never becomes a value
    // of its own.
    QTest::newRow("anything after a closing quote dropped")
        << QByteArray("\"a\"xyz,\"b\"\r\n")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("\"b\"")};
    QTest::newRow("white space of every kind around a bare value")
        << QByteArray("\v12\f,\t x \r\n")
        << QStringList{QStringLiteral("12"), QStringLiteral("\"x\"")};
    QTest::newRow("mark and Ctrl-Z of a file written on Windows")
        << QByteArray("\xEF\xBB\xBF\"a\",1\r\n\x1A")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("1")};
    // With no closing quote, the value takes the rest of the data, line end included, and the
    // quote is closed only when the value is encoded.
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("\"a\",\"open\r\nrest")
        << QStringList{QStringLiteral("\"a\""), QStringLiteral("\"open\r\nrest\"")};
}

// A file of plain ASCII is read as it stands, any other is decoded first: a first record that
// is not ASCII sends the same bytes the other way, which must read them the same.
const QByteArray notAsciiRecord("\"caf\xC3\xA9\"\r\n");
// The UTF-8 text of notAsciiRecord without its quotes: the first value expected from any file that
// starts with that record.
QString notAsciiText() {
    return QString::fromUtf8("caf\xC3\xA9");
}

void RecordReaderTest::readsValuesInFileForm() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QCOMPARE(generalValues(readerOf(bytes)), values);
    // The expected list is the same one, with the non-ASCII value first.
    QCOMPARE(generalValues(readerOf(notAsciiRecord + bytes)),
             QStringList{QLatin1Char('"') + notAsciiText() + QLatin1Char('"')} + values);
    // Read in pieces, the same values, also where the reader turns from bytes to characters
    // and back.
    StoreEnv env;
    // The third file stays ASCII until its last record. Pieces are compared with the whole read of
    // the same file, because the expected list differs from file to file.
    for (const QByteArray& file : {bytes, notAsciiRecord + bytes, bytes + notAsciiRecord}) {
        const QStringList atOnce = generalValues(readerOf(file));
        for (const qsizetype pieceBytes : pieceSizes)
            QCOMPARE(generalValues(readerOf(file, &env, pieceBytes)), atOnce);
    }
}

// Texts come out as the file spells them: "007" is not turned into 7, "1.50" keeps its zero, and
// "" gives an empty text.
void RecordReaderTest::readsValuesAsTexts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("quoted") << QByteArray("\" 85 \",\"\"\r\n")
                            << QStringList{QStringLiteral(" 85 "), QString()};
    QTest::newRow("bare value as it stands, without surrounding blanks")
        << QByteArray(" 007 ,1.50,100\r\n")
        << QStringList{QStringLiteral("007"), QStringLiteral("1.50"), QStringLiteral("100")};
    // 2005-06-24 in the en_US month/day/year short form gives 6/24/2005.
    QTest::newRow("date in the short date form")
        << QByteArray("#2005-06-24#\r\n") << QStringList{QStringLiteral("6/24/2005")};
}

void RecordReaderTest::readsValuesAsTexts() {
    StoreEnv env; // en_US
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QCOMPARE(texts(readerOf(bytes)), values);
    QCOMPARE(texts(readerOf(notAsciiRecord + bytes)), QStringList{notAsciiText()} + values);
    // Only the variant that starts with the non-ASCII record is read in pieces here.
    for (const qsizetype pieceBytes : pieceSizes)
        QCOMPARE(texts(readerOf(notAsciiRecord + bytes, &env, pieceBytes)),
                 QStringList{notAsciiText()} + values);
}

// Each input counts as a file of no records: nothing at all, only blanks and line ends, a lone
// Ctrl-Z, or a lone byte order mark.
void RecordReaderTest::emptyFileGivesNoRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("line ends and blanks") << QByteArray("\r\n  \r\n\t\n");
    QTest::newRow("only Ctrl-Z") << QByteArray("\x1A");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF");
}

void RecordReaderTest::emptyFileGivesNoRecords() {
    QFETCH(QByteArray, bytes);
    QVERIFY(RecordReader::fromBytes(bytes).atEnd());
    StoreEnv env;
    for (const qsizetype pieceBytes : pieceSizes)
        QVERIFY(readerOf(bytes, &env, pieceBytes).atEnd());
    // readAll of a file that is empty in this sense returns an empty list rather than failing.
    env.writeFile(Paths::classesFile(), bytes);
    QVERIFY(RecordReader::readAll(Paths::classesFile(), {ValueKind::Text}).isEmpty());
}

// The trailing blank line is not a value, so atEnd is true right after the second text, and one
// more readText fails with InputPastEnd.
void RecordReaderTest::readPastEndFails() {
    StoreEnv env;
    const QByteArray bytes = "\"a\",\"b\"\r\n\r\n";
    const auto readsToTheEnd = [](RecordReader reader) {
        QCOMPARE(reader.readText(), QStringLiteral("a"));
        QCOMPARE(reader.readText(), QStringLiteral("b"));
        QVERIFY(reader.atEnd());
        QCOMPARE(failureNumberOf([&] { reader.readText(); }), int(InputPastEnd));
    };
    readsToTheEnd(readerOf(bytes));
    // Piece size 1 checks that the end is also found when each byte arrives on its own.
    readsToTheEnd(readerOf(bytes, &env, 1));
    // A last record with too few values fails the same way.
    RecordReader shortRecord = RecordReader::fromBytes("\"Quiz 1\",100\r\n\"Quiz 2\"\r\n");
    // The first record reads whole. The second finds its text, then runs out before the number,
    // and fails as a whole instead of returning part of a record.
    shortRecord.readRecord({ValueKind::Text, ValueKind::Whole16});
    QCOMPARE(failureNumberOf([&] {
                 shortRecord.readRecord({ValueKind::Text, ValueKind::Whole16});
             }),
             int(InputPastEnd));
}

void RecordReaderTest::sharedTextsArePartsOfTheFile() {
    // Read after shareTexts(), texts are the file's own characters, not copies; what is no part
    // of it (a date turned into text) is a string of its own. The reader is gone before the
    // texts are looked at: the kept text is what keeps them.
    StoreEnv env; // en_US
    // One ASCII and one non-ASCII first value, so sharing is checked on both the byte path and the
    // character path.
    for (const QByteArray& first : {QByteArray("\"Quiz\""), QByteArray("\"caf\xC3\xA9\"")}) {
        const QByteArray bytes = first + ",\" 85 \", 007 ,#2005-06-24#,\"\"\r\n";
        QString fileText;
        QStringList read;
        {
            RecordReader reader = RecordReader::fromBytes(bytes);
            fileText = reader.shareTexts();
            while (!reader.atEnd())
                read << reader.readText();
        }
        // The expected first text is the first value's bytes without their quotes, decoded as
        // UTF-8.
        const QString firstText = QString::fromUtf8(first.sliced(1, first.size() - 2));
        QCOMPARE(read, (QStringList{firstText, QStringLiteral(" 85 "), QStringLiteral("007"),
                                    QStringLiteral("6/24/2005"), QString()}));
        // Compares pointers: a text counts as shared only if all of its characters lie inside the
        // buffer that shareTexts returned, and a copy would lie elsewhere.
        const auto inFile = [&](const QString& text) {
            return text.constData() >= fileText.constData() &&
                   text.constData() + text.size() <= fileText.constData() + fileText.size();
        };
        // The quoted text, the quoted text with blanks and the bare value all lie in the file. The
        // date text does not, and the empty last text has no characters to locate, so it is not
        // checked.
        QVERIFY(inFile(read[0]) && inFile(read[1]) && inFile(read[2]));
        QVERIFY(!inFile(read[3]));
    }
}

void RecordReaderTest::readsRecordsAcrossLineEnds() {
    // Three values per step from lines of two: the steps take values regardless of lines.
    RecordReader reader = RecordReader::fromBytes("\"a\",\"b\"\r\n\"c\",\"d\"\r\n\"e\",\"f\"\r\n");
    const QList<ValueKind> three = {ValueKind::Text, ValueKind::Text, ValueKind::Text};
    // The first record takes both values of the first line and the first value of the second line,
    // which leaves "d" to open the next record.
    QCOMPARE(reader.readRecord(three),
             (QList<Value>{Value::text(QStringLiteral("a")), Value::text(QStringLiteral("b")),
                           Value::text(QStringLiteral("c"))}));
    QCOMPARE(reader.readRecord(three),
             (QList<Value>{Value::text(QStringLiteral("d")), Value::text(QStringLiteral("e")),
                           Value::text(QStringLiteral("f"))}));
    QVERIFY(reader.atEnd());
}

void RecordReaderTest::quotedTextsOfEveryLength() {
    // The closing quote is looked for many characters at a time: it must be found at every
    // place, in bytes and in characters, shared or not, and a quote never closed runs to the end.
    for (const QString& lead : {QString(), QStringLiteral("\u00e9")}) {
        for (int length = 0; length <= 40; ++length) {
            QString text = lead;
            // The letters cycle from a to z, so the text never holds a quote or a comma that would
            // end it early.
            for (int i = 0; i < length; ++i)
                text += QLatin1Char(char('a' + i % 26));
            for (const bool closed : {true, false}) {
                // The text, then "x", then the text again at the very end of the data. When closed
                // is false, the final quote is missing and the last value must still come out as
                // the text.
                const QString file = QLatin1Char('"') + text + QStringLiteral("\",\"x\"\r\n") +
                                     QLatin1Char('"') + text +
                                     (closed ? QStringLiteral("\"") : QString());
                const QStringList expected = {text, QStringLiteral("x"), text};
                for (const bool shared : {false, true}) {
                    RecordReader reader = RecordReader::fromBytes(file.toUtf8());
                    // kept holds the shared file text for the whole loop; the unshared run leaves
                    // it empty.
                    const QString kept = shared ? reader.shareTexts() : QString();
                    QCOMPARE(texts(std::move(reader)), expected);
                }
            }
        }
    }
}

void RecordReaderTest::recordOfNoValuesRefused() {
    // Would never reach the end of the file.
    StoreEnv env;
    env.writeFile(Paths::classesFile(), "\"Math 7\"\r\n");
    // An empty kind list is refused with InvalidValue before any value is read.
    QCOMPARE(failureNumberOf([] { RecordReader::readAll(Paths::classesFile(), {}); }),
             int(InvalidValue));
}

void RecordReaderTest::calendarRecordGivesThreeRows() {
    StoreEnv env;
    env.makeFolder(Paths::dataRoot());
    // The blank text and the date-like text are written quoted, so they read back as texts and not
    // as a skipped blank or a date.
    RecordFiles::append(Paths::calendarFile(),
                        {Value::text(QStringLiteral(" ")), Value::text(QStringLiteral("6/24/2005")),
                         Value::text(QStringLiteral("Parent night"))});
    QCOMPARE(env.readFile(Paths::calendarFile()),
             QByteArray("\" \",\"6/24/2005\",\"Parent night\"\r\n"));
    // Values are read one at a time, so one record of three texts gives three rows.
    RecordReader reader(Paths::calendarFile());
    QStringList rows;
    while (!reader.atEnd())
        rows << reader.readText();
    QCOMPARE(rows, (QStringList{QStringLiteral(" "), QStringLiteral("6/24/2005"),
                                QStringLiteral("Parent night")}));
}

void RecordReaderTest::readsFileWrittenOnWindows() {
    StoreEnv env;
    // Windows-1252: e9 is é, 80 the euro sign, 92 a right single quote; CR LF and a final
    // Ctrl-Z as old Windows editors leave them. One line is UTF-8 (written here since).
    const QByteArray bytes = "\"Jos\xE9 Pe\xF1"
                             "a\",\"caf\xE9 \x80 5\"\r\n"
                             "\"O\x92"
                             "Brien\",\"90\"\r\n"
                             "\"Zo\xC3\xAB\",\"85\"\r\n\x1A";
    const QString file =
        Paths::gradeFile(Paths::classPath(QStringLiteral("Math 7")), QStringLiteral("Ann Lee"));
    env.writeFile(file, bytes);
    // With two Text kinds, the values are grouped in pairs: three lines give three records, and
    // the trailing Ctrl-Z adds none.
    const auto records = RecordReader::readAll(file, {ValueKind::Text, ValueKind::Text});
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0][0].toText(), QStringLiteral("Jos\u00E9 Pe\u00F1a"));
    QCOMPARE(records[0][1].toText(), QStringLiteral("caf\u00E9 \u20AC 5"));
    QCOMPARE(records[1][0].toText(), QStringLiteral("O\u2019Brien"));
    QCOMPARE(records[2][0].toText(), QStringLiteral("Zo\u00EB"));
    // The Ctrl-Z is no value, also with a line end after it.
    QCOMPARE(texts(readerOf("\"a\"\r\n\x1A\r\n")), QStringList{QStringLiteral("a")});
    // Read in pieces, each line is decoded as it is in the whole file.
    const QStringList whole = texts(readerOf(bytes));
    for (const qsizetype pieceBytes : pieceSizes)
        QCOMPARE(texts(readerOf(bytes, &env, pieceBytes)), whole);
}

void RecordReaderTest::byteOrderMarkOfALineDropped_data() {
    // A line that begins with a byte order mark (two files joined, one of them written with a
    // mark) loses it whether it is UTF-8 or Windows-1252; only one mark goes, the file's own
    // aside. Read in pieces, the line starts a piece of its own at the smallest sizes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    // Each row's expected values leave out the mark at the start of the second line (or of the
    // first line, after the file's own mark).
    QTest::newRow("Windows-1252 line")
        << QByteArray("a\n\xEF\xBB\xBFx\xE9\n") << QStringList{u"a"_qs, u"x\u00E9"_qs};
    QTest::newRow("UTF-8 line") << QByteArray("a\n\xEF\xBB\xBFx\xC3\xA9\n")
                                << QStringList{u"a"_qs, u"x\u00E9"_qs};
    QTest::newRow("written on Windows, quoted, CR LF and Ctrl-Z")
        << QByteArray("\"a\"\r\n\xEF\xBB\xBF\"Jos\xE9\",\"9\"\r\n\x1A")
        << QStringList{u"a"_qs, u"Jos\u00E9"_qs, u"9"_qs};
    // Only the first mark goes. On a UTF-8 line the second reads as U+FEFF; on a Windows-1252 line
    // its three bytes become three characters.
    QTest::newRow("a second mark is text, UTF-8")
        << QByteArray("a\n\xEF\xBB\xBF\xEF\xBB\xBFx\n") << QStringList{u"a"_qs, u"\uFEFFx"_qs};
    QTest::newRow("a second mark is text, Windows-1252")
        << QByteArray("a\n\xEF\xBB\xBF\xEF\xBB\xBFx\xE9\n")
        << QStringList{u"a"_qs, u"\u00EF\u00BB\u00BFx\u00E9"_qs};
    QTest::newRow("file's mark and its first line's")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\xE9\nb\n") << QStringList{u"x\u00E9"_qs, u"b"_qs};
    // A mark inside a quoted value is not at the start of a line, so its bytes stay, decoded as
    // Windows-1252.
    QTest::newRow("mark inside a line kept")
        << QByteArray("\"a\xEF\xBB\xBF\xE9\"\n") << QStringList{u"a\u00EF\u00BB\u00BF\u00E9"_qs};
}

void RecordReaderTest::byteOrderMarkOfALineDropped() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QCOMPARE(texts(readerOf(bytes)), values);
    StoreEnv env;
    // Sizes 2 and 7 join the usual ones and cut the three-byte mark across piece boundaries.
    for (const qsizetype pieceBytes : {1, 2, 3, 7, 16, 4096})
        QCOMPARE(texts(readerOf(bytes, &env, pieceBytes)), values);
}

// A failure of 0 means the read succeeds. A failing row expects 0 because the value keeps its
// starting 0.
void RecordReaderTest::readsWholeNumbers_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("failure");
    QTest::newRow("bare") << QByteArray("100\r\n") << 100 << 0;
    QTest::newRow("quoted with blanks") << QByteArray("\" 85 \"\r\n") << 85 << 0;
    // Halves round to the even neighbour: 85.5 gives 86, 84.5 gives 84.
    QTest::newRow("half to even up") << QByteArray("85.5\r\n") << 86 << 0;
    QTest::newRow("half to even down") << QByteArray("84.5\r\n") << 84 << 0;
    QTest::newRow("letters") << QByteArray("\"abc\"\r\n") << 0 << int(TypeMismatch);
    QTest::newRow("empty text") << QByteArray("\"\"\r\n") << 0 << int(TypeMismatch);
    QTest::newRow("date") << QByteArray("#2005-06-24#\r\n") << 0 << int(TypeMismatch);
    // 32768 is one above the largest qint16, so it overflows instead of being cut down.
    QTest::newRow("too large") << QByteArray("32768\r\n") << 0 << int(Overflow);
}

void RecordReaderTest::readsWholeNumbers() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QFETCH(int, failure);
    RecordReader reader = RecordReader::fromBytes(bytes);
    qint16 value = 0;
    // value is set only when readWhole16 returns, which leaves 0 on every failing row.
    QCOMPARE(failureNumberOf([&] { value = reader.readWhole16(); }), failure);
    QCOMPARE(int(value), expected);
}

void RecordReaderTest::readsDates() {
    RecordReader reader = RecordReader::fromBytes("#2005-06-24#,\"6/24/2005\"\r\n");
    QCOMPARE(reader.readDate(), QDate(2005, 6, 24));
    // The second value looks like a date but is quoted text, and readDate refuses it instead of
    // parsing it.
    QCOMPARE(failureNumberOf([&] { reader.readDate(); }), int(TypeMismatch));
}

void RecordReaderTest::writesRecordEncoding_data() {
    QTest::addColumn<QList<Value>>("record");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one text") << QList<Value>{Value::text(QStringLiteral("Math 7"))}
                              << QByteArray("\"Math 7\"\r\n");
    QTest::newRow("text and whole number bare")
        << QList<Value>{Value::text(QStringLiteral("Quiz 1")), Value::number(100)}
        << QByteArray("\"Quiz 1\",100\r\n");
    // Minus zero is written as 0, and a whole number has no fraction part.
    QTest::newRow("negative and fraction")
        << QList<Value>{Value::number(-5), Value::number(85.5), Value::number(-0.0)}
        << QByteArray("-5,85.5,0\r\n");
    // Even 1e20 is written with all of its digits, which the reader takes back as a bare number.
    QTest::newRow("large whole number without exponent")
        << QList<Value>{Value::number(1e20)} << QByteArray("100000000000000000000\r\n");
    QTest::newRow("date and date with time")
        << QList<Value>{Value::date(QDate(2005, 6, 24)),
                        Value::dateTime(QDateTime(QDate(2005, 6, 24), QTime(15, 4, 5)))}
        << QByteArray("#2005-06-24#,#2005-06-24 15:04:05#\r\n");
    QTest::newRow("empty text and non-ASCII as UTF-8")
        << QList<Value>{Value::text(QString()), Value::text(QStringLiteral("Jos\u00E9"))}
        << QByteArray("\"\",\"Jos\xC3\xA9\"\r\n");
}

void RecordReaderTest::writesRecordEncoding() {
    QFETCH(QList<Value>, record);
    QFETCH(QByteArray, bytes);
    QCOMPARE(RecordFiles::encodeRecord(record), bytes);
}

// Two copies of the record are read back to back, so the first record's line end must leave the
// reader exactly at the second. The values reach the edges: blanks and a comma inside text, the
// lowest qint16, an exact binary fraction, one second after midnight, and text holding hashes that
// must stay text.
void RecordReaderTest::writtenRecordsReadBack() {
    const QList<Value> record = {Value::text(QStringLiteral(" padded , comma ")),
                                 Value::number(-32768),
                                 Value::number(0.125),
                                 Value::date(QDate(1999, 12, 31)),
                                 Value::dateTime(QDateTime(QDate(2005, 1, 2), QTime(0, 0, 1))),
                                 Value::text(QStringLiteral("\u20AC \u00FC #x#"))};
    RecordReader reader = RecordReader::fromBytes(RecordFiles::encodeRecord(record) +
                                                  RecordFiles::encodeRecord(record));
    for (int round = 0; round < 2; ++round) {
        for (const Value& value : record)
            QCOMPARE(reader.readGeneral(), value);
    }
    QVERIFY(reader.atEnd());
}

void RecordReaderTest::openFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure");
    // Each path gives its own failure number: no file, no folder, a folder where a file is
    // expected (Math 7, made by the test), and a drive that is not ready.
    QTest::newRow("missing file") << QStringLiteral("c:\\program files\\tvdata\\none.txt")
                                  << int(FileNotFound);
    QTest::newRow("missing folder")
        << QStringLiteral("c:\\program files\\tvdata\\Gone\\students.txt") << int(PathNotFound);
    QTest::newRow("a folder") << QStringLiteral("c:\\program files\\tvdata\\Math 7")
                              << int(PathFileAccess);
    QTest::newRow("drive not ready")
        << QStringLiteral("a:\\tvdata\\classes.txt") << int(DiskNotReady);
}

void RecordReaderTest::openFailures() {
    QFETCH(QString, path);
    QFETCH(int, failure);
    StoreEnv env;
    env.makeClasses({QStringLiteral("Math 7")});
    // The constructor and inPieces, at its default piece size, must both fail as they open the
    // path, with the same number.
    QCOMPARE(failureNumberOf([&] { RecordReader reader(path); }), failure);
    QCOMPARE(failureNumberOf([&] { RecordReader::inPieces(path); }), failure);
}

QTEST_MAIN(RecordReaderTest)
#include "tst_record_reader.moc"
