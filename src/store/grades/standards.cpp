/*
 * Reads, checks and writes a class's standards file through one SideFile. readSettings turns the
 * records into Settings and refuses a file whose settings fail problemsWith. recordsOf turns
 * Settings back into records in a fixed order. problemsWith gathers every fault with a message
 * ready for the teacher, and write refuses settings that have any. storeTyped changes typed levels
 * with the data folder held, from load through write. renameStudent and renameDescription rewrite
 * names in settings already held.
 */
#include "standards.h"

#include "data_folder.h"
#include "formats.h"
#include "record_files.h"
#include "side_file.h"

#include <algorithm>
#include <cmath>

// The file's records after its first, each kind in its order:
//   "standard", code, description
//   "align", master description, code
//   "level", level, word             (highest first)
//   "mastery", level
//   "method", name, weight in percent, times
//   "band", minimum percent, level   (highest first)
//   "missing", "lowest" or "none"
//   "evidence", student, description, code, level
// Since version 2 (a file without them has the default mark bands and no rule):
//   "mark band", minimum mean, percent, letter   (highest first)
//   "mark rule", letter, level
namespace {
using StandardLevels::Method;

// Every load, decode, encode and write of the file goes through this one SideFile, including the
// message for a text field that holds a number or a date.
const SideFile kFile(
    QStringLiteral("Tallivox standards"), {.current = 2, .closedFrom = 1},
    SideFile::Messages::fileOf(QStringLiteral("standards"),
                               QStringLiteral("it holds a number or a date where a text belongs")));

struct MethodName {
    Method method;
    const char* name;
};
// The method names as the file stores them. nameOf and methodNamed search this one table, so it
// maps both ways and each name must appear once.
constexpr MethodName kMethodNames[] = {
    {Method::Highest, "highest"},
    {Method::Mean, "mean"},
    {Method::MostRecent, "most recent"},
    {Method::Mode, "mode"},
    {Method::DecayingAverage, "decaying average"},
    {Method::WeightedMostRecent, "weighted most recent"},
    {Method::PowerLaw, "power law"},
    {Method::TimesAtMastery, "n times"},
};

// Gives an empty text for a method missing from the table.
QString nameOf(Method method) {
    for (const MethodName& entry : kMethodNames) {
        if (entry.method == method)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// The comparison is exact and case-sensitive, so "Mean" is no method.
std::optional<Method> methodNamed(const QString& name) {
    for (const MethodName& entry : kMethodNames) {
        if (name == QLatin1String(entry.name))
            return entry.method;
    }
    return std::nullopt;
}

// Refuses NaN, infinities, fractions and magnitudes over a million before converting, so the int
// conversion cannot overflow. For example, 3 gives 3 and 2.5 makes the file damaged.
int wholeLevel(SideFile::Fields& field, const QString& what) {
    const double number = field.number();
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) > 1e6)
        throw kFile.damaged(QStringLiteral("%1 is not a whole number").arg(what));
    return int(number);
}

Standards::Settings readSettings(RecordReader& reader) {
    SideFile::Fields field(reader, kFile);
    Standards::Settings settings;
    // The default levels and bands are cleared, so a file without a scale or bands is refused
    // below rather than given the defaults.
    settings.levels.clear();
    settings.bands.clear();
    bool sawMastery = false;
    bool sawMarkBand = false;
    while (!field.atEnd()) {
        const QString kind = field.text();
        if (kind == QLatin1String("standard")) {
            const QString code = field.text();
            // The code is read first, then the description, inside the braces, which C++ evaluates
            // left to right.
            settings.standards.append({code, field.text()});
        } else if (kind == QLatin1String("align")) {
            const QString description = field.text();
            settings.alignments[description].append(field.text());
        } else if (kind == QLatin1String("level")) {
            const int level = wholeLevel(field, QStringLiteral("a level"));
            settings.levels.append({level, field.text()});
        } else if (kind == QLatin1String("mastery")) {
            settings.mastery = wholeLevel(field, QStringLiteral("the mastery level"));
            sawMastery = true;
        } else if (kind == QLatin1String("method")) {
            const QString name = field.text();
            const std::optional<Method> method = methodNamed(name);
            if (!method)
                throw kFile.damaged(QStringLiteral("the method \"%1\" is unknown").arg(name));
            settings.choice.method = *method;
            // The file holds the weight in percent: 65 becomes 0.65.
            settings.choice.weight = field.number() / 100;
            settings.choice.times = wholeLevel(field, QStringLiteral("the number of times"));
        } else if (kind == QLatin1String("band")) {
            const double minimum = field.number();
            settings.bands.append({minimum, wholeLevel(field, QStringLiteral("a band's level"))});
        } else if (kind == QLatin1String("missing")) {
            const QString given = field.text();
            if (given != QLatin1String("lowest") && given != QLatin1String("none"))
                throw kFile.damaged(
                    QStringLiteral("what Missing gives, \"%1\", is unknown").arg(given));
            settings.missingGivesLowest = given == QLatin1String("lowest");
        } else if (kind == QLatin1String("evidence")) {
            Standards::EvidenceKey key;
            key.student = field.text();
            key.description = field.text();
            key.standard = field.text();
            // A second typed level for the same student, work and standard makes the file damaged,
            // rather than one level replacing the other.
            if (settings.typed.contains(key))
                throw kFile.damaged(QStringLiteral("a level is typed twice for %1 on \"%2\"")
                                        .arg(key.student, key.description));
            settings.typed.insert(key, wholeLevel(field, QStringLiteral("a typed level")));
        } else if (kind == QLatin1String("mark band")) {
            // The first mark band record drops the bands Settings starts with, so the file's mark
            // bands replace them all. A file without any keeps those defaults.
            if (!sawMarkBand)
                settings.markBands.clear();
            sawMarkBand = true;
            Standards::MarkBand band;
            band.minimum = field.number();
            band.percent = field.number();
            band.letter = field.text();
            settings.markBands.append(band);
        } else if (kind == QLatin1String("mark rule")) {
            Standards::MarkRule rule;
            rule.letter = field.text();
            rule.level = wholeLevel(field, QStringLiteral("the level of the mark's rule"));
            // A later mark rule replaces an earlier one.
            settings.markRule = rule;
        } else {
            throw kFile.damaged(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        }
    }
    if (settings.levels.isEmpty())
        throw kFile.damaged(QStringLiteral("it holds no scale"));
    if (settings.bands.isEmpty())
        throw kFile.damaged(QStringLiteral("it holds no bands"));
    if (!sawMastery)
        throw kFile.damaged(QStringLiteral("it holds no mastery level"));
    // What could not have been saved is not worked out from either.
    const QStringList problems = Standards::problemsWith(settings);
    if (!problems.isEmpty()) {
        QString why = problems.first();
        // Only the first problem is shown, reshaped to follow the damaged message. For example,
        // "The bands need at least one row." becomes "the bands need at least one row".
        why.chop(why.endsWith(QLatin1Char('.')) ? 1 : 0);
        why[0] = why[0].toLower();
        throw kFile.damaged(why);
    }
    return settings;
}

// The same settings always make the same bytes: the aligned descriptions and the typed levels
// in order of their texts.
SideFile::Records recordsOf(const Standards::Settings& settings) {
    SideFile::Records records;
    const auto text = [](const QString& value) { return Value::text(value); };
    for (const Standards::Standard& standard : settings.standards)
        records.append(
            {text(QStringLiteral("standard")), text(standard.code), text(standard.description)});
    QStringList aligned = settings.alignments.keys();
    std::sort(aligned.begin(), aligned.end());
    for (const QString& description : aligned) {
        for (const QString& code : settings.alignments.value(description))
            records.append({text(QStringLiteral("align")), text(description), text(code)});
    }
    for (const Standards::Level& level : settings.levels)
        records.append(
            {text(QStringLiteral("level")), Value::number(level.level), text(level.word)});
    records.append({text(QStringLiteral("mastery")), Value::number(settings.mastery)});
    // The weight is written in percent, rounded to a hundredth of one: 0.65 becomes 65 and 0.655
    // becomes 65.5.
    records.append({text(QStringLiteral("method")), text(nameOf(settings.choice.method)),
                    Value::number(std::round(settings.choice.weight * 10000) / 100),
                    Value::number(settings.choice.times)});
    for (const Standards::Band& band : settings.bands)
        records.append(
            {text(QStringLiteral("band")), Value::number(band.minimum), Value::number(band.level)});
    records.append(
        {text(QStringLiteral("missing")),
         text(settings.missingGivesLowest ? QStringLiteral("lowest") : QStringLiteral("none"))});
    // The typed levels are sorted by student, then description, then standard, because hash order
    // is not fixed.
    QList<Standards::EvidenceKey> keys = settings.typed.keys();
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return std::tie(a.student, a.description, a.standard) <
               std::tie(b.student, b.description, b.standard);
    });
    for (const Standards::EvidenceKey& key : keys)
        records.append({text(QStringLiteral("evidence")), text(key.student), text(key.description),
                        text(key.standard), Value::number(settings.typed.value(key))});
    for (const Standards::MarkBand& band : settings.markBands)
        records.append({text(QStringLiteral("mark band")), Value::number(band.minimum),
                        Value::number(band.percent), text(band.letter)});
    // Mark bands are always written, but a mark rule only when there is one.
    if (settings.markRule)
        records.append({text(QStringLiteral("mark rule")), text(settings.markRule->letter),
                        Value::number(settings.markRule->level)});
    return records;
}

QString onScale(const StandardLevels::Scale& scale) {
    // Renders the scale's range for messages, for example "(1 to 4)".
    return QStringLiteral("(%1 to %2)").arg(scale.lowest).arg(scale.highest);
}

// Both ends of the scale count as on it.
bool isOn(const StandardLevels::Scale& scale, int level) {
    return level >= scale.lowest && level <= scale.highest;
}

void addScaleProblems(const Standards::Settings& settings, QStringList& problems) {
    // An empty scale gives this one problem and nothing else, since the checks below use the last
    // level.
    if (settings.levels.isEmpty()) {
        problems.append(QStringLiteral("The scale needs at least one level."));
        return;
    }
    for (qsizetype i = 0; i < settings.levels.size(); ++i) {
        const Standards::Level& level = settings.levels[i];
        if (level.word.trimmed().isEmpty())
            problems.append(QStringLiteral("Level %1 of the scale needs a word.").arg(level.level));
        else if (!RecordFiles::isStorableText(level.word))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The word of level %1").arg(level.level)));
        // Levels go down by exactly one from the highest. For example, 4, 3, 1 gives "1 cannot
        // follow 3".
        if (i > 0 && level.level != settings.levels[i - 1].level - 1)
            problems.append(QStringLiteral("The levels of the scale go down one at a time from "
                                           "the highest: %1 cannot follow %2.")
                                .arg(level.level)
                                .arg(settings.levels[i - 1].level));
    }
    if (settings.levels.last().level < 1)
        problems.append(QStringLiteral("The lowest level of the scale must be at least 1."));
}

void addBandProblems(const Standards::Settings& settings, const StandardLevels::Scale& scale,
                     QStringList& problems) {
    if (settings.bands.isEmpty()) {
        problems.append(QStringLiteral("The bands need at least one row."));
        return;
    }
    for (qsizetype i = 0; i < settings.bands.size(); ++i) {
        const Standards::Band& band = settings.bands[i];
        const QString from = Formats::number(band.minimum);
        if (!std::isfinite(band.minimum) || band.minimum < 0 || band.minimum > 100)
            problems.append(
                QStringLiteral("The band from %1% must start from 0% to 100%.").arg(from));
        if (!isOn(scale, band.level))
            problems.append(QStringLiteral("The band from %1% gives level %2, which is not on "
                                           "the scale %3.")
                                .arg(from)
                                .arg(band.level)
                                .arg(onScale(scale)));
        // Each band must start strictly below the one above it. A repeated minimum, such as 75
        // after 75, counts as an overlap, and so does NaN, since the negated test fails for it.
        if (i > 0 && !(band.minimum < settings.bands[i - 1].minimum))
            problems.append(QStringLiteral("The bands overlap: the band from %1% must start "
                                           "below the band from %2% above it.")
                                .arg(from, Formats::number(settings.bands[i - 1].minimum)));
    }
    // The last band must start from 0, so levelOfPercent finds a band for every percentage from 0
    // up.
    if (settings.bands.last().minimum != 0)
        problems.append(QStringLiteral("The bands leave a gap below %1%: the last band must "
                                       "start from 0%, so that every grade has a level.")
                            .arg(Formats::number(settings.bands.last().minimum)));
}

void addMarkProblems(const Standards::Settings& settings, const StandardLevels::Scale& scale,
                     QStringList& problems) {
    const QList<Standards::MarkBand>& bands = settings.markBands;
    if (bands.isEmpty()) {
        problems.append(QStringLiteral("The report card's bands need at least one row."));
        return;
    }
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const Standards::MarkBand& band = bands[i];
        const QString from = Formats::number(band.minimum);
        if (band.letter.trimmed().isEmpty())
            problems.append(
                QStringLiteral("The report card's band from %1 needs a letter.").arg(from));
        else if (!RecordFiles::isStorableText(band.letter))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The letter \"%1\"").arg(band.letter)));
        // A mark band's minimum is a level, not a percentage, so it runs from 0 to the scale's
        // highest level.
        if (!std::isfinite(band.minimum) || band.minimum < 0 || band.minimum > scale.highest)
            problems.append(QStringLiteral("The report card's band from %1 must start from 0 to "
                                           "the highest level, %2.")
                                .arg(from)
                                .arg(scale.highest));
        if (!std::isfinite(band.percent) || band.percent < 0 || band.percent > 100)
            problems.append(QStringLiteral("The percentage of the report card's band from %1 "
                                           "must be from 0% to 100%.")
                                .arg(from));
        if (i == 0)
            continue;
        const Standards::MarkBand& above = bands[i - 1];
        if (!(band.minimum < above.minimum))
            problems.append(QStringLiteral("The report card's bands overlap: the band from %1 "
                                           "must start below the band from %2 above it.")
                                .arg(from, Formats::number(above.minimum)));
        // Both the minimum and the percentage must fall strictly from band to band.
        if (!(band.percent < above.percent))
            problems.append(QStringLiteral("The percentage of the report card's band from %1 "
                                           "must be below that of the band above it.")
                                .arg(from));
    }
    if (bands.last().minimum != 0)
        problems.append(QStringLiteral("The report card's bands leave a gap below %1: the last "
                                       "band must start from 0.")
                            .arg(Formats::number(bands.last().minimum)));
    if (!settings.markRule)
        return;
    const Standards::MarkRule& rule = *settings.markRule;
    // The rule's letter must equal a band's letter exactly, including case.
    if (std::none_of(bands.cbegin(), bands.cend(),
                     [&](const Standards::MarkBand& band) { return band.letter == rule.letter; }))
        problems.append(QStringLiteral("The rule's letter \"%1\" is not the letter of a report "
                                       "card's band.")
                            .arg(rule.letter));
    if (!isOn(scale, rule.level))
        problems.append(QStringLiteral("The rule's level %1 is not on the scale %2.")
                            .arg(rule.level)
                            .arg(onScale(scale)));
}

void addStandardProblems(const Standards::Settings& settings, QStringList& problems) {
    QStringList codes;
    for (qsizetype i = 0; i < settings.standards.size(); ++i) {
        const Standards::Standard& standard = settings.standards[i];
        // Codes are checked trimmed. An empty code skips the remaining checks, so it is neither
        // counted among the codes nor checked for storage.
        const QString code = standard.code.trimmed();
        if (code.isEmpty()) {
            problems.append(QStringLiteral("Standard %1 needs a code.").arg(i + 1));
            continue;
        }
        if (code != standard.code)
            problems.append(
                QStringLiteral("The code \"%1\" cannot begin or end with a space.").arg(code));
        // Two codes that differ only in case count as the same code.
        if (codes.contains(code, Qt::CaseInsensitive))
            problems.append(QStringLiteral("Two standards have the code \"%1\".").arg(code));
        codes.append(code);
        if (!RecordFiles::isStorableText(standard.code))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The code \"%1\"").arg(standard.code)));
        if (!RecordFiles::isStorableText(standard.description))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The description of \"%1\"").arg(code)));
    }
    // Sorted so the same settings always give their problems in the same order.
    QStringList aligned = settings.alignments.keys();
    std::sort(aligned.begin(), aligned.end());
    for (const QString& description : aligned) {
        if (!RecordFiles::isStorableText(description))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The work \"%1\"").arg(description)));
        const QStringList& to = settings.alignments.value(description);
        for (qsizetype i = 0; i < to.size(); ++i) {
            // An alignment must name a code exactly, with case, even though duplicate codes are
            // found regardless of case.
            if (!codes.contains(to[i]))
                problems.append(QStringLiteral("\"%1\" is aligned to the standard \"%2\", which "
                                               "the class does not have.")
                                    .arg(description, to[i]));
            else if (to.indexOf(to[i]) < i)
                problems.append(
                    QStringLiteral("\"%1\" is aligned to \"%2\" twice.").arg(description, to[i]));
        }
    }
}
} // namespace

namespace Standards {

// Highest first and going down by one, as addScaleProblems requires.
QList<Level> defaultLevels() {
    return {{4, QStringLiteral("Exceeds")},
            {3, QStringLiteral("Meets")},
            {2, QStringLiteral("Approaching")},
            {1, QStringLiteral("Beginning")}};
}

// Bands from the highest minimum down to 0: 90% and up gives 4, 75% gives 3, 60% gives 2, and
// anything lower gives 1.
QList<Band> defaultBands() {
    return {{90, 4}, {75, 3}, {60, 2}, {0, 1}};
}

// Mark bands by mean level, highest first, ending at 0 with F.
QList<MarkBand> defaultMarkBands() {
    return {{3.75, 90, QStringLiteral("A")},
            {3, 80, QStringLiteral("B")},
            {2.5, 70, QStringLiteral("C")},
            {2, 60, QStringLiteral("D")},
            {0, 0, QStringLiteral("F")}};
}

// Choice is compared member by member. The weight is compared exactly, so a weight that differs
// only in rounding makes the settings different.
bool Settings::operator==(const Settings& other) const {
    return standards == other.standards && alignments == other.alignments &&
           levels == other.levels && mastery == other.mastery &&
           choice.method == other.choice.method && choice.weight == other.choice.weight &&
           choice.times == other.choice.times && bands == other.bands &&
           missingGivesLowest == other.missingGivesLowest && typed == other.typed &&
           markBands == other.markBands && markRule == other.markRule;
}

// Levels are held highest first, so the last gives the lowest and the first the highest. With no
// levels, Scale's own defaults are used.
StandardLevels::Scale Settings::scale() const {
    if (levels.isEmpty())
        return {};
    return {levels.last().level, levels.first().level, mastery};
}

// A level not on the scale has no word and gives an empty text.
QString Settings::wordOf(int level) const {
    for (const Level& each : levels) {
        if (each.level == level)
            return each.word;
    }
    return {};
}

QString Settings::wordReached(double level) const {
    return wordOf(int(std::floor(StandardLevels::shownLevel(level))));
}

// The first band, highest first, whose minimum the percentage reaches. For example, 82% gives 3
// with the default bands. A percentage below every minimum gets the last band's level, and with no
// bands at all, the scale's lowest.
int Settings::levelOfPercent(double percent) const {
    for (const Band& band : bands) {
        if (percent >= band.minimum)
            return band.level;
    }
    return bands.isEmpty() ? scale().lowest : bands.last().level;
}

// Problems come in a fixed order: standards, scale, mastery, weight, times, bands, mark bands,
// then typed levels. readSettings and write show only the first, so this order decides which one
// the teacher sees.
QStringList problemsWith(const Settings& settings) {
    QStringList problems;
    addStandardProblems(settings, problems);
    addScaleProblems(settings, problems);
    // The scale is taken from the levels even when the scale has problems, and the later checks
    // measure against it.
    const StandardLevels::Scale scale = settings.scale();
    if (!isOn(scale, settings.mastery))
        problems.append(QStringLiteral("The mastery level %1 is not on the scale %2.")
                            .arg(settings.mastery)
                            .arg(onScale(scale)));
    const double weight = settings.choice.weight;
    // Read as a percentage, to a hundredth of one.
    if (!(weight >= 0.01 - 1e-9 && weight <= 0.99 + 1e-9))
        problems.append(
            QStringLiteral("The weight of the recent evidence must be from 1% to 99%."));
    if (settings.choice.times < 1 || settings.choice.times > 5)
        problems.append(QStringLiteral("The number of times at mastery must be from 1 to 5."));
    addBandProblems(settings, scale, problems);
    addMarkProblems(settings, scale, problems);
    QList<EvidenceKey> keys = settings.typed.keys();
    // Sorted as recordsOf sorts them, so the typed levels' problems come in the same order each
    // time.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return std::tie(a.student, a.description, a.standard) <
               std::tie(b.student, b.description, b.standard);
    });
    for (const EvidenceKey& key : keys) {
        const int level = settings.typed.value(key);
        if (!RecordFiles::isStorableText(key.student) ||
            !RecordFiles::isStorableText(key.description) ||
            !RecordFiles::isStorableText(key.standard))
            problems.append(RecordFiles::unstorableTextMessage(
                QStringLiteral("The evidence of %1 on \"%2\"").arg(key.student, key.description)));
        if (!isOn(scale, level))
            problems.append(QStringLiteral("The level %1 typed for %2 on \"%3\" (%4) is not on "
                                           "the scale %5.")
                                .arg(level)
                                .arg(key.student, key.description, key.standard, onScale(scale)));
    }
    return problems;
}

QString fileName() {
    return QStringLiteral("class.standards");
}

// The class path is joined with no separator added, so it must already end with one.
QString path(const QString& classPath) {
    return classPath + fileName();
}

Loaded load(const QString& classPath) {
    // Only the settings and the failure are passed on; the caller checks the failure first.
    auto loaded = kFile.load(path(classPath), readSettings);
    return {loaded.value, loaded.failure};
}

Settings fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readSettings);
}

QByteArray encode(const Settings& settings) {
    return kFile.encode(recordsOf(settings));
}

void write(const QString& classPath, const Settings& settings) {
    // Settings with any problem are never written; the first problem becomes the error's message.
    const QStringList problems = problemsWith(settings);
    if (!problems.isEmpty())
        throw StoreError(InvalidValue, problems.first());
    const DataFolder::Scope heldWhileWriting;
    kFile.write(path(classPath), recordsOf(settings));
}

void storeTyped(const QString& classPath, const EvidenceKey& key, std::optional<int> level) {
    // One key and level, handled as a list of one.
    storeTyped(classPath, QList<TypedLevel>{{key, level}});
}

void storeTyped(const QString& classPath, const QList<TypedLevel>& levels) {
    // The data folder is held from the load to the write, so the file cannot change between them.
    const DataFolder::Scope held;
    Loaded loaded = load(classPath);
    // A file that cannot be read or is damaged stops the change with its own error, and no
    // standards at all is refused.
    if (loaded.failure)
        throw *loaded.failure;
    if (!loaded.settings)
        throw StoreError(InvalidValue, QStringLiteral("The class has no standards."));
    Settings& settings = *loaded.settings;
    const StandardLevels::Scale scale = settings.scale();
    bool changed = false;
    for (const auto& [key, level] : levels) {
        // A level can be typed only on work aligned to the standard. The first bad entry throws
        // before anything is written, so a list lands whole or not at all.
        if (!settings.alignments.value(key.description).contains(key.standard))
            throw StoreError(InvalidValue, QStringLiteral("\"%1\" gives no evidence on \"%2\".")
                                               .arg(key.description, key.standard));
        if (level && !isOn(scale, *level))
            throw StoreError(InvalidValue, QStringLiteral("The level %1 is not on the scale %2.")
                                               .arg(*level)
                                               .arg(onScale(scale)));
        if (level) {
            const auto typed = settings.typed.constFind(key);
            // A level is a change only when it is new or differs. Clearing a level that was never
            // typed is no change.
            changed = changed || typed == settings.typed.cend() || *typed != *level;
            settings.typed.insert(key, *level);
        } else if (settings.typed.remove(key) > 0) {
            changed = true;
        }
    }
    // A level typed again as it stands leaves the file, and the sheet's undo, as they are.
    if (changed)
        write(classPath, settings);
}

namespace {
// The keys are rebuilt into a new hash, since a key cannot be changed where it lies. `rename` may
// alter any part of the key.
template <typename Rename> void renameTyped(Settings& settings, Rename rename) {
    QHash<EvidenceKey, int> typed;
    for (auto level = settings.typed.cbegin(); level != settings.typed.cend(); ++level) {
        EvidenceKey key = level.key();
        rename(key);
        typed.insert(key, level.value());
    }
    settings.typed = std::move(typed);
}
} // namespace

// Only typed levels name students here. Each key of `from` moves to `to`, with its level.
void renameStudent(Settings& settings, const QString& from, const QString& to) {
    renameTyped(settings, [&](EvidenceKey& key) {
        if (key.student == from)
            key.student = to;
    });
}

void renameDescription(Settings& settings, const QString& from, const QString& to) {
    // The description's alignments move to `to` as they are, then its typed levels follow.
    if (settings.alignments.contains(from))
        settings.alignments.insert(to, settings.alignments.take(from));
    renameTyped(settings, [&](EvidenceKey& key) {
        if (key.description == from)
            key.description = to;
    });
}

} // namespace Standards
