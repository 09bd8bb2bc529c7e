/*
 * Data-driven Qt tests for the Names checks, which decide whether a typed text can serve as a
 * class or student name that later becomes a folder or file name. Each _data slot builds rows with
 * addColumn and newRow, and its paired slot fetches them by column name, so a row's values must
 * follow the order of the addColumn calls. problemWithName is expected to return an empty text for
 * a good name and otherwise a message that begins with the caller's label. The student checks also
 * weigh a name against the other names on the roster, and FileSharing is asked the same question
 * of a whole roster.
 */
#include "names.h"

#include <QtTest>

// Names that become folder and file names, also on the backup disk.
class NamesTest : public QObject {
    Q_OBJECT
private slots:
    void refusesBadNames_data();
    void refusesBadNames();
    void acceptsGoodNames_data();
    void acceptsGoodNames();
    void refusesStudentNamesThatShareFiles_data();
    void refusesStudentNamesThatShareFiles();
    void rosterSharing_data();
    void rosterSharing();
};

// Each row pairs a bad name with a fragment its refusal message must contain, so rewording a
// message means changing the matching fragment here.
void NamesTest::refusesBadNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty") << QString() << QStringLiteral("empty");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("\".\"");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("\"..\"");
    // One row per forbidden character, named after its Latin-1 form; arg puts the character into
    // an otherwise ordinary name, so the refusal must come from that character.
    const QString forbidden = QStringLiteral("\\/:*?<>|");
    for (const QChar c : forbidden)
        QTest::addRow("character %c", c.toLatin1())
            << QStringLiteral("Math%17").arg(c) << QStringLiteral("characters");
    // The double quote and the two line breaks are expected to get their own wording, not the
    // shared "characters" one.
    QTest::newRow("double quote") << QStringLiteral("6\" ruler") << QStringLiteral("double quote");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("line break");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("line break");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("control");
    // A dot or blank at the end is refused, though acceptsGoodNames shows both are accepted inside
    // a name.
    QTest::newRow("trailing dot") << QStringLiteral("Math.") << QStringLiteral("end with");
    QTest::newRow("trailing space") << QStringLiteral("Math ") << QStringLiteral("end with");
    // Device names are refused whatever their case and even with an extension, while
    // acceptsGoodNames shows that longer names beginning the same way pass.
    QTest::newRow("device CON") << QStringLiteral("CON") << QStringLiteral("device");
    QTest::newRow("device lpt1 lower case") << QStringLiteral("lpt1") << QStringLiteral("device");
    QTest::newRow("device with extension") << QStringLiteral("nul.txt") << QStringLiteral("device");
    // With "ab.txt" behind it the absence file's name would pass 255 bytes.
    QTest::newRow("250 letters") << QString(250, u'x') << QStringLiteral("too long");
    // The limit counts bytes rather than characters: 125 letters of two bytes each in UTF-8 weigh
    // as much as 250 one-byte letters, and 124 of them pass in acceptsGoodNames.
    QTest::newRow("125 two-byte letters")
        << QString(125, QChar(0xE9)) << QStringLiteral("too long");
    // Even a name of twenty million letters must come back as too long rather than fail some other
    // way.
    QTest::newRow("20 million letters") << QString(20'000'000, u'x') << QStringLiteral("too long");
}

void NamesTest::refusesBadNames() {
    QFETCH(QString, name);
    QFETCH(QString, says);
    const QString problem = Names::problemWithName(name, QStringLiteral("The class name"));
    // The label passed in must open the message, so the same check can serve different fields.
    QVERIFY2(problem.startsWith(QStringLiteral("The class name")), qPrintable(problem));
    QVERIFY2(problem.contains(says), qPrintable(problem));
}

void NamesTest::acceptsGoodNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("blank inside") << QStringLiteral("Math 7");
    QTest::newRow("apostrophe and comma") << QStringLiteral("O'Brien, Ann");
    QTest::newRow("dot inside") << QStringLiteral("Dr. Who");
    QTest::newRow("starts like a device") << QStringLiteral("Connor");
    QTest::newRow("COM10") << QStringLiteral("COM10");
    QTest::newRow("accented") << QStringLiteral("Jos\u00E9");
    // These two rows sit just under the lengths refused in refusesBadNames.
    QTest::newRow("249 letters") << QString(249, u'x');
    QTest::newRow("124 two-byte letters") << QString(124, QChar(0xE9));
}

void NamesTest::acceptsGoodNames() {
    QFETCH(QString, name);
    QCOMPARE(Names::problemWithName(name, QStringLiteral("The class name")), QString());
    // Every good name must pass both the general check and the student check, the latter against a
    // roster that holds a different name.
    QCOMPARE(Names::problemWithStudentName(name, {QStringLiteral("Bo")}), QString());
    // The same name twice is one student listed twice: the same files, on purpose.
    QCOMPARE(Names::problemWithStudentName(name, {name}), QString());
}

// existing holds the other names already on the roster that the new name is weighed against.
void NamesTest::refusesStudentNamesThatShareFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    // These three rows expect a refusal with an empty roster, so it comes from the name itself.
    QTest::newRow("students") << QStringLiteral("students") << QStringList{};
    QTest::newRow("MasterGrades2") << QStringLiteral("MasterGrades2") << QStringList{};
    QTest::newRow("print") << QStringLiteral("print") << QStringList{};
    // A name equal to another student's name followed by "ab", in any case, is refused, and so is
    // the reverse, where another student's name is this name plus "ab".
    QTest::newRow("another student and ab")
        << QStringLiteral("Annab") << QStringList{QStringLiteral("Ann")};
    QTest::newRow("another student is this and ab")
        << QStringLiteral("Ann") << QStringList{QStringLiteral("Bo"), QStringLiteral("Annab")};
    QTest::newRow("ab in another case")
        << QStringLiteral("ANNAB") << QStringList{QStringLiteral("Ann")};
    QTest::newRow("bad as a file name") << QStringLiteral("A/B") << QStringList{};
    // A different spelling of an existing name is refused as sharing that student's files, unlike
    // the identical spelling allowed in acceptsGoodNames.
    QTest::newRow("another student in other capitals")
        << QStringLiteral("ann") << QStringList{QStringLiteral("Bo"), QStringLiteral("Ann")};
    // A leading dot is refused for students, and so is the store's temporary prefix, which also
    // begins with one.
    QTest::newRow("begins with a dot") << QStringLiteral(".Ann") << QStringList{};
    QTest::newRow("the store's temporary prefix") << QStringLiteral(".~tv-Ann") << QStringList{};
}

void NamesTest::refusesStudentNamesThatShareFiles() {
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    // Only that some problem is reported is checked here, not its wording.
    QVERIFY(!Names::problemWithStudentName(name, existing).isEmpty());
}

// Who shares files with whom in a roster edited by hand, asked of the roster as a whole and
// name by name alike.
void NamesTest::rosterSharing_data() {
    // The expected other is the first differently spelt entry that shares files with the name; an
    // identical spelling counts as the same student and gives an empty text.
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    const QStringList roster = {QStringLiteral("Ann"), QStringLiteral("Bo"),
                                QStringLiteral("ann"), QStringLiteral("ANN"),
                                QStringLiteral("Dan"), QStringLiteral("Dan"),
                                QStringLiteral("Tom"), QStringLiteral("tomAB")};
    // For the first spelling the first clash is the second spelling; the second and third
    // spellings both clash first with the first.
    QTest::newRow("first spelling") << roster << QStringLiteral("Ann") << QStringLiteral("ann");
    QTest::newRow("second spelling") << roster << QStringLiteral("ann") << QStringLiteral("Ann");
    QTest::newRow("third spelling") << roster << QStringLiteral("ANN") << QStringLiteral("Ann");
    QTest::newRow("listed twice alike") << roster << QStringLiteral("Dan") << QString();
    QTest::newRow("alone") << roster << QStringLiteral("Bo") << QString();
    // Sharing through the absence file: the other entry is this name followed by AB in another
    // case.
    QTest::newRow("absence file") << roster << QStringLiteral("Tom") << QStringLiteral("tomAB");
}

void NamesTest::rosterSharing() {
    QFETCH(QStringList, roster);
    QFETCH(QString, name);
    QFETCH(QString, other);
    // The same question is asked three ways: a FileSharing built from the roster, the free
    // function, and problem, which must be non-empty exactly when a partner exists.
    QCOMPARE(Names::FileSharing(roster).studentSharingFiles(name), other);
    QCOMPARE(Names::studentSharingFiles(name, roster), other);
    QCOMPARE(Names::FileSharing(roster).problem(name).isEmpty(), other.isEmpty());
}

QTEST_MAIN(NamesTest)
#include "tst_names.moc"
