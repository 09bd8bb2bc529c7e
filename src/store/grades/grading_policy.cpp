/*
 * Reads, writes and checks a class's grading policy, kept as a side file of typed records. `read`
 * and `fromBytes` run `readPolicy` over the records that `kFile` yields, while `write` and
 * `encode` turn a `Policy` into records through `recordsOf`, which keeps only the students and
 * descriptions passed in. `storeMarks` and `storeCategories` go through `kFile.update`: the
 * callback gets the policy as the file holds it, changes it, and returns records to write, or
 * nothing to leave the file alone. `problemsWith`, `warningsAbout`, `finalWarnings` and `summary`
 * only inspect a `Policy`. The version number written is the lowest one the records need, as
 * `versionOf` works out.
 */
#include "grading_policy.h"

#include "data_folder.h"
#include "drives.h"
#include "file_ops.h"
#include "formats.h"
#include "grade_book.h"
#include "record_files.h"
#include "record_reader.h"
#include "roster.h"
#include "side_file.h"
#include "student_sheet.h"
#include "value.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace GradingPolicy {

namespace {
// A teacher never drops more than this from one category; a larger number in the file is no
// policy this program wrote.
constexpr int kMostDrops = 10000;

// Each record begins with one of these kind texts. `readPolicy` dispatches on them and `recordsOf`
// writes them, so a file written with an earlier spelling of a kind would fail as an unknown kind.
const QString kMode = QStringLiteral("mode");
const QString kUngraded = QStringLiteral("ungraded");
const QString kOther = QStringLiteral("other");
const QString kCategory = QStringLiteral("category");
const QString kDescription = QStringLiteral("description");
const QString kLetter = QStringLiteral("letter");
const QString kMark = QStringLiteral("mark");
// Since version 3: how the final grade of a school year is made.
const QString kPeriodWeight = QStringLiteral("period weight");
const QString kFinalPart = QStringLiteral("final part");

// Any mark but Excused is coded "MI", so Mark::None would be too; `recordsOf` never passes None,
// because it skips it.
QString markCode(Mark mark) {
    return mark == Mark::Excused ? QStringLiteral("EX") : QStringLiteral("MI");
}

// Every read failure is a TypeMismatch whose message carries the reason.
StoreError notAPolicy(const QString& why) {
    return StoreError(TypeMismatch,
                      QStringLiteral("The grading policy file is damaged: %1.").arg(why));
}

// Why a file is no policy, by the kind of the record (or "heading") where that shows.
QString cutShort(const QString& record) {
    return QStringLiteral("its last \"%1\" record is cut short").arg(record);
}
QString holdsNoText(const QString& record) {
    return QStringLiteral("a \"%1\" record holds a number where a text belongs").arg(record);
}
QString holdsNoNumber(const QString& record) {
    return QStringLiteral("a \"%1\" record holds no number where one belongs").arg(record);
}
// NaN and the infinities count as no number, so every number read through `FieldReader` is finite.
bool isFiniteNumber(const Value& value) {
    return value.isNumber() && std::isfinite(value.number());
}

// Points is handled after the switch, so each mode gets a distinct name and `modeNamed` can invert
// the mapping by trying all three.
QString nameOf(Mode mode) {
    switch (mode) {
    case Mode::Weighted:
        return QStringLiteral("weighted");
    case Mode::Standards:
        return QStringLiteral("standards");
    case Mode::Points:
        break;
    }
    return QStringLiteral("points");
}

// Empty for an unknown name; `readPolicy` turns that into a damaged-file error.
std::optional<Mode> modeNamed(const QString& name) {
    for (const Mode mode : {Mode::Points, Mode::Weighted, Mode::Standards}) {
        if (name == nameOf(mode))
            return mode;
    }
    return std::nullopt;
}

const QString kHeadingRecord = QStringLiteral("heading");
// Version 3 added how the final grade is made, version 4 the standards mode; a policy without
// either is written as the earliest version that holds it.
int versionOf(const SideFile::Records& records) {
    const auto holds = [&](auto isNew) {
        return std::any_of(records.cbegin(), records.cend(), isNew);
    };
    if (holds([](const QList<Value>& record) {
            return record.first().textRef() == kMode && record.size() > 1 &&
                   record[1].textRef() == nameOf(Mode::Standards);
        }))
        return 4;
    const bool final = holds([](const QList<Value>& record) {
        const QString& kind = record.first().textRef();
        return kind == kPeriodWeight || kind == kFinalPart;
    });
    return final ? 3 : 2;
}

// Current version 4, with `versionOf` choosing the number written. The error texts cover a damaged
// file, a heading holding a number where text belongs, and a file that does not start like a
// policy. The lambda words a bad version field.
const SideFile kFile(QStringLiteral("Tallivox grading policy"),
                     {.current = 4, .closedFrom = 2, .writtenAs = versionOf},
                     {notAPolicy, holdsNoText(kHeadingRecord),
                      QStringLiteral("it does not begin as a grading policy does"),
                      [](const std::optional<Value>& version) {
                          // No version value at all means the heading was cut short. A non-finite
                          // value means no number. Any other number is reported as a version newer
                          // than this program reads.
                          if (!version)
                              return notAPolicy(cutShort(kHeadingRecord));
                          if (!isFiniteNumber(*version))
                              return notAPolicy(holdsNoNumber(kHeadingRecord));
                          return StoreError(
                              TypeMismatch,
                              QStringLiteral("The grading policy file was written by a later "
                                             "version of Tallivox (version %1 of the file), which "
                                             "this one cannot read.")
                                  .arg(Formats::number(version->number())));
                      }});

// The readers of the fields of a record; each throws notAPolicy() for a value of another kind.
class FieldReader {
public:
    // Holds the reader by reference, so it must not outlive it. Each call consumes the next value,
    // so fields must be asked for in exactly the order `recordsOf` writes them.
    explicit FieldReader(RecordReader& reader) : m_reader(reader) {}
    QString text(const QString& record) {
        const Value value = next(record);
        if (!value.isText())
            throw notAPolicy(holdsNoText(record));
        return value.textRef();
    }
    double number(const QString& record) {
        const Value value = next(record);
        if (!isFiniteNumber(value))
            throw notAPolicy(holdsNoNumber(record));
        return value.number();
    }
    // Rejects negatives, fractions and values above `most`. With most 10000, 2.5 or 10001 throws
    // and 3.0 gives 3, so the int cast never truncates.
    int whole(const QString& record, int most) {
        const double value = number(record);
        if (value < 0 || value > most || value != std::floor(value))
            throw notAPolicy(
                QStringLiteral("a \"%1\" record holds %2 where a whole number from 0 to %3 belongs")
                    .arg(record, Formats::number(value), QString::number(most)));
        return int(value);
    }
    // Only 0 or 1 pass; 1 is true.
    bool flag(const QString& record) { return whole(record, 1) == 1; }

private:
    // Running out of values mid-record reports the record named by `record` as cut short.
    Value next(const QString& record) {
        if (m_reader.atEnd())
            throw notAPolicy(cutShort(record));
        return m_reader.readGeneral();
    }
    RecordReader& m_reader;
};

// Starts from a default Policy, so a file missing a kind keeps the default: Points mode, ungraded
// work left out, Other weight 0, the default letter scale. A later mode, ungraded or other record
// overwrites an earlier one. Categories are appended even when their names repeat, and
// `problemsWith` reports such repeats.
Policy readPolicy(RecordReader& reader) {
    FieldReader field(reader);
    Policy policy;
    bool letters = false;
    while (!reader.atEnd()) {
        // The kind is read first, before it is known, so errors here name it just "record".
        const QString kind = field.text(QStringLiteral("record"));
        if (kind == kMode) {
            const QString mode = field.text(kind);
            const std::optional<Mode> named = modeNamed(mode);
            if (!named)
                throw notAPolicy(QStringLiteral("the mode \"%1\" is unknown").arg(mode));
            policy.mode = *named;
        } else if (kind == kUngraded) {
            const QString ungraded = field.text(kind);
            if (ungraded != QStringLiteral("left out") && ungraded != QStringLiteral("zero"))
                throw notAPolicy(
                    QStringLiteral("\"%1\" is no way to count ungraded work").arg(ungraded));
            // Only the two spellings pass the check above; "zero" sets the flag.
            policy.ungradedCountsZero = ungraded == QStringLiteral("zero");
        } else if (kind == kOther) {
            policy.otherWeight = field.number(kind);
        } else if (kind == kCategory) {
            Category category;
            category.name = field.text(kind);
            category.weight = field.number(kind);
            // The number to drop must be a whole number from 0 to kMostDrops.
            category.dropLowest = field.whole(kind, kMostDrops);
            policy.categories.append(category);
        } else if (kind == kDescription) {
            const QString description = field.text(kind);
            DescriptionRule rule;
            rule.category = field.text(kind);
            rule.extraCredit = field.flag(kind);
            rule.neverDrop = field.flag(kind);
            // `insert` replaces an earlier rule of the same description.
            policy.rules.insert(description, rule);
        } else if (kind == kLetter) {
            // The first letter row clears the default scale, so the file's rows replace it rather
            // than follow it; later rows append. A file with no letter rows keeps the default
            // scale.
            if (!letters)
                policy.letters.clear();
            letters = true;
            LetterRow row;
            row.letter = field.text(kind);
            row.minimum = field.number(kind);
            policy.letters.append(row);
        } else if (kind == kMark) {
            const QString student = field.text(kind);
            const QString description = field.text(kind);
            const QString code = field.text(kind);
            if (code != markCode(Mark::Excused) && code != markCode(Mark::Missing))
                throw notAPolicy(QStringLiteral("the mark \"%1\" is unknown").arg(code));
            // A second mark of the same student and description replaces the first.
            policy.setMark(student, description,
                           code == markCode(Mark::Excused) ? Mark::Excused : Mark::Missing);
        } else if (kind == kPeriodWeight) {
            PeriodWeight weight;
            weight.period = field.text(kind);
            weight.weight = field.number(kind);
            policy.periodWeights.append(weight);
        } else if (kind == kFinalPart) {
            FinalComponent component;
            component.description = field.text(kind);
            component.weight = field.number(kind);
            policy.finalComponents.append(component);
        } else {
            // Any kind not listed above fails the whole read, so each kind `recordsOf` writes
            // needs a branch here.
            throw notAPolicy(QStringLiteral("a record of the kind \"%1\" is unknown").arg(kind));
        }
    }
    return policy;
}

// Records come in a fixed order: mode, ungraded, Other weight, categories, rules, letters, period
// weights, final parts, marks. Rules and marks follow the order of `descriptions` and `students`
// rather than hash order, so the same lists give the same records.
SideFile::Records recordsOf(const Policy& policy, const QStringList& students,
                            const QStringList& descriptions) {
    SideFile::Records records;
    records.append({Value::text(kMode), Value::text(nameOf(policy.mode))});
    records.append({Value::text(kUngraded),
                    Value::text(policy.ungradedCountsZero ? QStringLiteral("zero")
                                                          : QStringLiteral("left out"))});
    records.append({Value::text(kOther), Value::number(policy.otherWeight)});
    for (const Category& category : policy.categories)
        records.append({Value::text(kCategory), Value::text(category.name),
                        Value::number(category.weight), Value::number(category.dropLowest)});
    for (const QString& description : descriptions) {
        const auto rule = policy.rules.constFind(description);
        // A rule that matches the default, with no category and both flags off, is not written:
        // `ruleOf` returns the same default for a missing description. Rules of descriptions not
        // in `descriptions` are dropped too.
        if (rule == policy.rules.cend() ||
            (rule->category.isEmpty() && !rule->extraCredit && !rule->neverDrop))
            continue;
        records.append({Value::text(kDescription), Value::text(description),
                        Value::text(rule->category), Value::number(rule->extraCredit ? 1 : 0),
                        Value::number(rule->neverDrop ? 1 : 0)});
    }
    for (const LetterRow& row : policy.letters)
        records.append({Value::text(kLetter), Value::text(row.letter), Value::number(row.minimum)});
    for (const PeriodWeight& weight : policy.periodWeights)
        records.append(
            {Value::text(kPeriodWeight), Value::text(weight.period), Value::number(weight.weight)});
    for (const FinalComponent& component : policy.finalComponents) {
        // Final parts of descriptions not in `descriptions` are dropped.
        if (descriptions.contains(component.description))
            records.append({Value::text(kFinalPart), Value::text(component.description),
                            Value::number(component.weight)});
    }
    for (const QString& student : students) {
        const auto marks = policy.marks.constFind(student);
        if (marks == policy.marks.cend())
            continue;
        for (const QString& description : descriptions) {
            // Marks of unlisted descriptions are never looked up, and unlisted students were
            // skipped above, so both are left out of the file.
            const Mark mark = marks->value(description, Mark::None);
            if (mark != Mark::None)
                records.append({Value::text(kMark), Value::text(student), Value::text(description),
                                Value::text(markCode(mark))});
        }
    }
    return records;
}

// Trimmed and case-insensitive, so " tests" matches "Tests". Used for duplicate categories and for
// the reserved Other name.
bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

QList<LetterRow> defaultLetterScale() {
    return {{QStringLiteral("A"), 90},
            {QStringLiteral("B"), 80},
            {QStringLiteral("C"), 70},
            {QStringLiteral("D"), 60},
            {QStringLiteral("F"), 0}};
}

QString otherCategoryName() {
    return QStringLiteral("Other");
}

// None when either the student or the description is absent. That agrees with `setMark`, which
// never stores None.
Mark Policy::markOf(const QString& student, const QString& description) const {
    const auto found = marks.constFind(student);
    return found == marks.cend() ? Mark::None : found->value(description, Mark::None);
}

// Setting None removes the entry, and a student left with no marks is erased. So `marks` never
// holds an empty inner hash, and `marks.isEmpty()` means no marks at all.
void Policy::setMark(const QString& student, const QString& description, Mark mark) {
    if (mark != Mark::None) {
        marks[student].insert(description, mark);
        return;
    }
    const auto found = marks.find(student);
    if (found == marks.end())
        return;
    found->remove(description);
    if (found->isEmpty())
        marks.erase(found);
}

// The first matching period wins, comparing names exactly rather than with `sameName`. Duplicates
// are reported by `addFinalProblems`.
std::optional<double> Policy::weightOf(const QString& period) const {
    for (const PeriodWeight& weight : periodWeights) {
        if (weight.period == period)
            return weight.weight;
    }
    return std::nullopt;
}

namespace {
// NaN fails because NaN >= 0 is false.
bool isWeight(double weight) {
    return weight >= 0 && std::isfinite(weight);
}

// Each part of the final grade, named by `name`, with the problems of its weight and of a name
// given twice; `twice` words the latter.
template <typename Part, typename Name>
void addPartProblems(const QList<Part>& parts, Name name, const QString& twice,
                     QStringList& problems) {
    // Each repeat after the first adds a problem, so a name given three times adds two.
    QSet<QString> seen;
    for (const Part& part : parts) {
        if (!isWeight(part.weight))
            problems.append(QStringLiteral("The final grade's weight of \"%1\" cannot be below 0.")
                                .arg(name(part)));
        if (seen.contains(name(part)))
            problems.append(twice.arg(name(part)));
        seen.insert(name(part));
    }
}

// Components with an empty description are left out of the weight and duplicate checks and
// reported together below.
void addFinalProblems(const Policy& policy, QStringList& problems) {
    addPartProblems(
        policy.periodWeights, [](const PeriodWeight& weight) { return weight.period; },
        QStringLiteral("The grading period \"%1\" is given two weights in the final grade."),
        problems);
    QList<FinalComponent> named;
    for (const FinalComponent& component : policy.finalComponents) {
        if (!component.description.isEmpty())
            named.append(component);
    }
    addPartProblems(
        named, [](const FinalComponent& component) { return component.description; },
        QStringLiteral("\"%1\" is counted twice as a part of the final grade."), problems);
    // One message however many parts lack a description.
    if (named.size() < policy.finalComponents.size())
        problems.append(QStringLiteral("Every part of the final grade needs a master "
                                       "description."));
}
} // namespace

// Problems are gathered in this order: categories, the Other weight, the final grade, then the
// letter scale. Names are judged trimmed, but the storable check sees the text as typed.
QStringList problemsWith(const Policy& policy) {
    QStringList problems;
    const auto storable = [&problems](const QString& text, const QString& what) {
        if (!RecordFiles::isStorableText(text))
            problems.append(RecordFiles::unstorableTextMessage(what));
    };
    for (qsizetype i = 0; i < policy.categories.size(); ++i) {
        const Category& category = policy.categories[i];
        if (category.name.trimmed().isEmpty()) {
            problems.append(QStringLiteral("Every category needs a name."));
            // An unnamed category skips its other checks, including its weight and drop count.
            continue;
        }
        storable(category.name, QStringLiteral("The category name \"%1\"").arg(category.name));
        if (sameName(category.name, otherCategoryName()))
            problems.append(QStringLiteral("A category cannot be named \"%1\": that is the "
                                           "category of the descriptions put in none.")
                                .arg(otherCategoryName()));
        // Compares only with earlier categories, and stops at the first match, so each later
        // duplicate adds one message; three categories named "Tests" give two.
        for (qsizetype j = 0; j < i; ++j) {
            if (sameName(policy.categories[j].name, category.name)) {
                problems.append(QStringLiteral("There are two categories named \"%1\".")
                                    .arg(category.name.trimmed()));
                break;
            }
        }
        // Written as !(w >= 0) so that a NaN weight is reported too.
        if (!(category.weight >= 0) || !std::isfinite(category.weight))
            problems.append(QStringLiteral("The weight of \"%1\" cannot be below 0.")
                                .arg(category.name.trimmed()));
        if (category.dropLowest < 0 || category.dropLowest > kMostDrops)
            problems.append(
                QStringLiteral("The number of grades to drop from \"%1\" must be from 0 to %2.")
                    .arg(category.name.trimmed(), QString::number(kMostDrops)));
    }
    if (!(policy.otherWeight >= 0) || !std::isfinite(policy.otherWeight))
        problems.append(
            QStringLiteral("The weight of \"%1\" cannot be below 0.").arg(otherCategoryName()));
    addFinalProblems(policy, problems);
    if (policy.letters.isEmpty()) {
        problems.append(QStringLiteral("The letter scale needs at least one row."));
        return problems;
    }
    for (qsizetype i = 0; i < policy.letters.size(); ++i) {
        const LetterRow& row = policy.letters[i];
        if (row.letter.trimmed().isEmpty())
            problems.append(QStringLiteral("Every row of the letter scale needs a letter."));
        else
            storable(row.letter, QStringLiteral("The letter \"%1\"").arg(row.letter));
        // Minimums must fall strictly: rows of 90 then 90 are reported. The first row has nothing
        // above it to compare with.
        if (i > 0 && !(row.minimum < policy.letters[i - 1].minimum))
            problems.append(QStringLiteral("The letter scale goes from the highest minimum to "
                                           "the lowest: %1 (%2) must be below %3 (%4).")
                                .arg(row.letter, Formats::number(row.minimum),
                                     policy.letters[i - 1].letter,
                                     Formats::number(policy.letters[i - 1].minimum)));
    }
    // `last()` is reached only with a non-empty scale, thanks to the early return above.
    if (policy.letters.last().minimum != 0)
        problems.append(QStringLiteral("The last row of the letter scale must have a minimum of "
                                       "0, so that every grade has a letter."));
    return problems;
}

// Only weighted mode is checked. The Other weight joins the total only when some description lands
// in Other, that is, when its rule's category matches no category name exactly. For example, Tests
// 50 and Homework 30 with Other 20 and one uncategorised description gives 100 and no warning;
// with every description categorised the total is 80.
QStringList warningsAbout(const Policy& policy, const QStringList& descriptions) {
    QStringList warnings;
    if (policy.mode != Mode::Weighted)
        return warnings;
    QSet<QString> names;
    for (const Category& category : policy.categories)
        names.insert(category.name);
    int inOther = 0;
    for (const QString& description : descriptions) {
        // A description with no rule has category "", which matches no named category, so it
        // counts toward Other.
        if (!names.contains(policy.ruleOf(description).category))
            ++inOther;
    }
    double total = inOther > 0 ? policy.otherWeight : 0;
    for (const Category& category : policy.categories) {
        total += category.weight;
        if (category.weight == 0)
            warnings.append(QStringLiteral("The category \"%1\" has a weight of 0: it does not "
                                           "count toward the grade.")
                                .arg(category.name));
    }
    if (inOther > 0 && policy.otherWeight == 0)
        warnings.append(
            QStringLiteral("%1 in no category %2 in \"%3\", whose weight is 0: %4 "
                           "not count toward the grade.")
                .arg(inOther == 1 ? QStringLiteral("1 description")
                                  : QStringLiteral("%1 descriptions").arg(inOther),
                     inOther == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     otherCategoryName(),
                     inOther == 1 ? QStringLiteral("it does") : QStringLiteral("they do")));
    if (total == 0)
        warnings.append(QStringLiteral("Every weight is 0, so no grade can be worked out."));
    else if (total != 100)
        warnings.append(QStringLiteral("The weights add up to %1, not 100: each counts as its "
                                       "share of %1.")
                            .arg(Formats::number(total)));
    return warnings;
}

// Says nothing when there are no components and no period weight is set. Unset period weights
// count as 0. For example, components of 20 with period weights 40, 40 and one unset total 100;
// components of 20 with 30 and 30 total 80 and give a warning.
QStringList finalWarnings(const Policy& policy, const QList<std::optional<double>>& periodWeights) {
    QStringList warnings;
    if (policy.finalComponents.isEmpty() &&
        std::none_of(periodWeights.cbegin(), periodWeights.cend(),
                     [](const std::optional<double>& weight) { return weight.has_value(); }))
        return warnings;
    double components = 0;
    for (const FinalComponent& component : policy.finalComponents)
        components += component.weight;
    const bool periodsWeighed =
        std::any_of(periodWeights.cbegin(), periodWeights.cend(),
                    [](const std::optional<double>& weight) { return weight.has_value(); });
    if (!periodsWeighed) {
        // With no period weighed, only the components are judged, and only when there is some
        // period left for them to crowd out.
        if (components >= 100 && !periodWeights.isEmpty())
            warnings.append(QStringLiteral("The final grade's parts of their own weigh %1, which "
                                           "leaves nothing to the grading periods.")
                                .arg(Formats::number(components)));
        return warnings;
    }
    double total = components;
    for (const std::optional<double>& weight : periodWeights)
        total += weight.value_or(0);
    if (total == 0)
        warnings.append(QStringLiteral("Every weight of the final grade is 0, so no final grade "
                                       "can be worked out."));
    else if (total != 100)
        warnings.append(QStringLiteral("The final grade's weights add up to %1, not 100: each "
                                       "counts as its share of %1.")
                            .arg(Formats::number(total)));
    return warnings;
}

// Weighted mode lists every category with its percent, plus Other when some description falls in
// it. The other modes list only categories that drop grades. For example, Points mode with Quizzes
// dropping 1 gives "Points: Quizzes (drop 1)", and with no drops just "Points".
QString summary(const Policy& policy, const QStringList& descriptions) {
    QSet<QString> names;
    for (const Category& category : policy.categories)
        names.insert(category.name);
    bool hasOther = false;
    for (const QString& description : descriptions)
        hasOther = hasOther || !names.contains(policy.ruleOf(description).category);
    const bool weighted = policy.mode == Mode::Weighted;
    QStringList parts;
    const auto part = [&](const QString& name, double weight, int drop) {
        QString text = name;
        if (weighted)
            text += QLatin1Char(' ') + Formats::number(weight) + QLatin1Char('%');
        if (drop > 0)
            text += QStringLiteral(" (drop %1)").arg(drop);
        // Outside weighted mode, a category that drops nothing is left out of the line.
        if (weighted || drop > 0)
            parts.append(text);
    };
    for (const Category& category : policy.categories)
        part(category.name, category.weight, category.dropLowest);
    if (weighted && hasOther)
        part(otherCategoryName(), policy.otherWeight, 0);
    QString line = weighted                         ? QStringLiteral("Weighted")
                   : policy.mode == Mode::Standards ? QStringLiteral("Standards")
                                                    : QStringLiteral("Points");
    if (!parts.isEmpty())
        line += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    if (policy.ungradedCountsZero)
        line += QStringLiteral("; ungraded work counts as 0");
    return line;
}

QString fileName() {
    return QStringLiteral("grading.policy");
}

// Plain concatenation, so `classPath` must already end with its separator.
QString path(const QString& classPath) {
    return classPath + fileName();
}

bool exists(const QString& classPath) {
    return FileOps::exists(path(classPath));
}

// Throws what `kFile` or `readPolicy` throws when the bytes are no policy.
Policy fromBytes(const QByteArray& bytes) {
    return kFile.fromBytes(bytes, readPolicy);
}

Loaded read(const QString& classPath) {
    SideFile::Loaded<Policy> loaded = kFile.load(path(classPath), readPolicy);
    return {std::move(loaded.value), std::move(loaded.failure)};
}

QByteArray encode(const Policy& policy, const QStringList& students,
                  const QStringList& descriptions) {
    return kFile.encode(recordsOf(policy, students, descriptions));
}

void write(const QString& classPath, const Policy& policy, const QStringList& students,
           const QStringList& descriptions) {
    kFile.write(path(classPath), recordsOf(policy, students, descriptions));
}

// The callback works on the policy as the file holds it, or on a default Policy when there is
// none. It writes nothing when no mark differs, or when there was no policy and no mark remains,
// so clearing marks never creates a file; `stored` then stays {false, false}. Records are filtered
// by the roster and the master descriptions read at that moment.
StoredMark storeMarks(const QString& classPath, const QList<MarkChange>& changes) {
    StoredMark stored;
    kFile.update(
        path(classPath), readPolicy,
        [&](std::optional<Policy>& held) -> std::optional<SideFile::Records> {
            Policy policy = held.value_or(Policy());
            bool changed = false;
            for (const MarkChange& change : changes) {
                // Each change is compared against the policy as the earlier changes left it, so a
                // repeated change that matches the one before it counts as no change.
                changed =
                    changed || policy.markOf(change.student, change.description) != change.mark;
                policy.setMark(change.student, change.description, change.mark);
            }
            // Clearing marks never makes a policy.
            if (!changed || (!held && policy.marks.isEmpty()))
                return std::nullopt;
            // Set only on the path that returns records for writing.
            stored = {!held, true};
            return recordsOf(
                policy, Roster::names(classPath),
                StudentSheet::Columns(GradeBook::readMasterGrades(classPath)).descriptions());
        });
    return stored;
}

// A class with no policy file is left alone. Otherwise the file is rewritten even when no category
// changes.
void storeCategories(const QString& classPath,
                     const QList<std::pair<QString, QString>>& categories) {
    kFile.update(
        path(classPath), readPolicy,
        [&](std::optional<Policy>& held) -> std::optional<SideFile::Records> {
            if (!held)
                return std::nullopt;
            // `operator[]` creates a default rule for a description with none. If that rule ends
            // with an empty category and no flags, `recordsOf` leaves it out.
            for (const auto& [description, category] : categories)
                held->rules[description].category = category;
            return recordsOf(
                *held, Roster::names(classPath),
                StudentSheet::Columns(GradeBook::readMasterGrades(classPath)).descriptions());
        });
}

StoredMark storeMark(const QString& classPath, const QString& student, const QString& description,
                     Mark mark) {
    // Held across both steps, so the mark and the grade removal happen under one hold of the data
    // folder.
    const DataFolder::Scope heldWhileStoring;
    const StoredMark stored = storeMarks(classPath, {{student, description, mark}});
    // The mark stands before the grades go: should removing them fail, the grade stays in the
    // student's file but no longer counts.
    if (stored.written && mark == Mark::Excused)
        GradeBook::storeGrade(Paths::gradeFile(classPath, student), description, QString(),
                              GradeBook::GradeChange::Remove);
    return stored;
}

} // namespace GradingPolicy
