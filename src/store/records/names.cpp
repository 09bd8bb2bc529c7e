/*
 * Checks class and student names against file-name rules, finds students whose grade or absence
 * files would be the same file, and splits full names for sorting by surname. problemWithName
 * holds the general rules and problemWithStudentFileName adds the student-only ones.
 * problemWithStudentName then asks a FileSharing table, built once from the roster, whether
 * another student shares a file. sharingSentence turns such a clash into the sentence shown to the
 * teacher.
 */
#include "names.h"

#include "record_files.h"

namespace Names {
// Names on the data drive ignore case: a name followed by "ab" names another student's absence
// file, and two names that differ only in case name the same files.
QString studentSharingFiles(const QString& name, const QStringList& roster) {
    // Builds a lookup table over the whole roster for one question; a FileSharing kept across
    // calls answers each further name without rebuilding it.
    return FileSharing(roster).studentSharingFiles(name);
}

FileSharing::FileSharing(const QStringList& roster) {
    m_roster.reserve(roster.size());
    for (const QString& name : roster)
        add(name);
}

// With roster Tom, tom, TOM: m_firstIndex["tom"] is 0 and m_otherSpelling["tom"] is 1. Neither TOM
// nor a second exact Tom changes either table, so only the first two spellings are kept.
void FileSharing::add(const QString& name) {
    const qsizetype at = m_roster.size();
    m_roster.append(name);
    m_exact.insert(name);
    const QString folded = name.toCaseFolded();
    const auto first = m_firstIndex.constFind(folded);
    if (first == m_firstIndex.cend())
        m_firstIndex.insert(folded, at);
    else if (m_roster[*first] != name && !m_otherSpelling.contains(folded))
        m_otherSpelling.insert(folded, at);
}

QString FileSharing::studentSharingFiles(const QString& name) const {
    // As studentSharingFiles(name, roster): the first student of the roster whose name is this
    // one followed by "ab", this one without its final "ab", or this one spelt otherwise.
    const QString folded = name.toCaseFolded();
    // Each candidate gives its first roster position, m_roster.size() meaning none, and the
    // smallest wins. Name "Tom" finds "Tomab" through "tomab"; name "Tomab" finds "Tom" by
    // chopping "ab"; case folding makes "TOMAB" match too.
    qsizetype first = m_firstIndex.value(folded + QStringLiteral("ab"), m_roster.size());
    if (folded.endsWith(QStringLiteral("ab")))
        first = qMin(first, m_firstIndex.value(folded.chopped(2), m_roster.size()));
    const qsizetype sameFolded = m_firstIndex.value(folded, m_roster.size());
    if (sameFolded < m_roster.size()) {
        // The first spelling of the name in the roster, or the second when that is this one.
        const qsizetype other = m_roster[sameFolded] != name
                                    ? sameFolded
                                    : m_otherSpelling.value(folded, m_roster.size());
        first = qMin(first, other);
    }
    return first < m_roster.size() ? m_roster[first] : QString();
}

bool isTooLong(const QString& name) {
    constexpr qsizetype longestFileName = 255;
    // The early exit below holds because a UTF-16 unit takes at most three UTF-8 bytes: 79 units
    // take at most 237 bytes, plus 6 is 243.
    const qsizetype longestSuffix = QByteArrayLiteral("ab.txt").size();
    // Every UTF-16 unit takes at least one byte; only names near the limit need encoding.
    if (name.size() + longestSuffix <= longestFileName / 3)
        return false;
    // 100 ASCII letters make 106 bytes and pass; 85 three-byte characters make 261 bytes and fail.
    return name.size() + longestSuffix > longestFileName ||
           name.toUtf8().size() + longestSuffix > longestFileName;
}

QString cutShort(const QString& name) {
    constexpr qsizetype shown = 40;
    // Keeps the first 40 UTF-16 units and appends U+2026, the ellipsis, whatever the name's
    // length.
    return name.left(shown) + QChar(0x2026);
}

QString problemWithName(const QString& name, const QString& what) {
    // The checks run in this order, and only the first that fails gives its message.
    if (name.isEmpty())
        return QStringLiteral("%1 cannot be empty.").arg(what);
    // 249 is 255 less the six bytes of "ab.txt".
    if (isTooLong(name))
        return QStringLiteral("%1 is too long: a name can have at most %2 characters.")
            .arg(what)
            .arg(255 - 6);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("%1 cannot be \"%2\".").arg(what, name);
    if (!RecordFiles::isStorableText(name))
        return RecordFiles::unstorableTextMessage(what);
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return QStringLiteral("%1 cannot contain any of these characters: \\ / : * ? \" < > |")
                .arg(what);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("%1 cannot contain control characters.").arg(what);
    }
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("%1 cannot end with a dot or a space.").arg(what);
    static const QStringList reserved = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    // Windows reserves these names also with any extension ("CON.txt"). Asked of every student
    // of a class as it is read, so only a stem of their length is made into a string.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // The stem is everything before the first dot, trimmed. "con.txt" and "Com1 .a.b" give CON and
    // COM1 and are refused; "Console", with a stem of seven, passes.
    const QStringView stem = QStringView(name).first(dot < 0 ? name.size() : dot).trimmed();
    if ((stem.size() == 3 || stem.size() == 4) && reserved.contains(stem.toString().toUpper()))
        return QStringLiteral("%1 cannot be \"%2\": Windows reserves that name for a device.")
            .arg(what, name);
    return {};
}

QString problemWithStudentName(const QString& name, const QStringList& existing) {
    return problemWithStudentName(name, FileSharing(existing));
}

QString problemWithStudentName(const QString& name, const FileSharing& existing) {
    // The file-name rules come first, so sharing is asked only of a name that could name files at
    // all.
    const QString problem = problemWithStudentFileName(name);
    if (!problem.isEmpty())
        return problem;
    const QString other = existing.studentSharingFiles(name);
    if (!other.isEmpty())
        return QStringLiteral("A student cannot be named \"%1\": that name would share a "
                              "file with the student \"%2\".")
            .arg(name, other);
    return {};
}

QString problemWithStudentFileName(const QString& name) {
    const QString problem = problemWithName(name, QStringLiteral("The student name"));
    if (!problem.isEmpty())
        return problem;
    // The student's files would be hidden, and a temporary file's name would be tidied away.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("The student name cannot begin with a dot: the student's files "
                              "would be hidden.");
    // These names are compared without regard to case, so "Students" or "PRINT" is refused too.
    static const QStringList classFiles = {
        QStringLiteral("students"), QStringLiteral("mastergrades2"), QStringLiteral("print")};
    for (const QString& file : classFiles) {
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return QStringLiteral("A student cannot be named \"%1\": the class keeps a file of "
                                  "that name.")
                .arg(name);
    }
    return {};
}

namespace {
QString sharingSentence(const QString& name, const QString& other) {
    // No other student gives no sentence, so the caller shows nothing.
    if (other.isEmpty())
        return {};
    if (name.compare(other, Qt::CaseInsensitive) == 0)
        return QStringLiteral("The students \"%1\" and \"%2\" would share their files: names "
                              "that differ only in capital letters name the same files. Tallivox "
                              "does not read or write the files of either until one of them is "
                              "renamed in the student list.")
            .arg(other, name);
    // One name is the other plus "ab". With name "Tomab" and other "Tom", isGradeFile is true and
    // absent is Tom; with name "Tom" and other "Tomab" it is false and absent is again Tom, so
    // both give the same sentence.
    const bool isGradeFile = name.compare(other + QStringLiteral("ab"), Qt::CaseInsensitive) == 0;
    const QString& absent = isGradeFile ? other : name;
    const QString& graded = isGradeFile ? name : other;
    return QStringLiteral("The students \"%1\" and \"%2\" would share one file: the absence "
                          "file of \"%1\" is the grade file of \"%2\". Tallivox does not read "
                          "or write the files of either until one of them is renamed in the "
                          "student list.")
        .arg(absent, graded);
}
} // namespace

QString FileSharing::problem(const QString& name) const {
    return sharingSentence(name, studentSharingFiles(name));
}

QString sharedFileProblem(const QString& name, const QStringList& roster) {
    return sharingSentence(name, studentSharingFiles(name, roster));
}
PersonName splitName(const QString& name) {
    // "Lee, Ann" splits at the comma into given Ann and family Lee; "Ann Marie Lee" has no
    // particle, so it gives given "Ann Marie" and family "Lee".
    const QString trimmed = name.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma >= 0)
        return {trimmed.mid(comma + 1).trimmed(), trimmed.left(comma).trimmed()};
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One word or none gives an empty given name, with the whole trimmed text as the surname.
    if (words.size() < 2)
        return {QString(), trimmed};
    // The surname begins at the first particle after the given name, or else is the last word.
    static const QStringList particles = {
        QStringLiteral("van"),   QStringLiteral("von"), QStringLiteral("der"),
        QStringLiteral("den"),   QStringLiteral("de"),  QStringLiteral("del"),
        QStringLiteral("della"), QStringLiteral("di"),  QStringLiteral("da"),
        QStringLiteral("du"),    QStringLiteral("la"),  QStringLiteral("le"),
        QStringLiteral("st."),   QStringLiteral("ter"), QStringLiteral("ten")};
    qsizetype first = words.size() - 1;
    // The search starts at the second word and stops before the last. "Anna van der Berg" stops at
    // "van" (index 1); "De Niro" keeps "De" as the given name, and "Ann Le" keeps "Le" alone as
    // the surname.
    for (qsizetype i = 1; i < words.size() - 1; ++i) {
        if (particles.contains(words[i], Qt::CaseInsensitive)) {
            first = i;
            break;
        }
    }
    return {words.mid(0, first).join(QLatin1Char(' ')), words.mid(first).join(QLatin1Char(' '))};
}

QString lastNameFirst(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.contains(QLatin1Char(',')))
        return trimmed;
    const PersonName split = splitName(trimmed);
    // When there is a given name, the family comes first: "Anna van der Berg" gives "van der Berg,
    // Anna".
    return split.given.isEmpty() ? trimmed : split.family + QStringLiteral(", ") + split.given;
}

} // namespace Names
