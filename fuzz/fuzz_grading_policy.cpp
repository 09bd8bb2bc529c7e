// Feeds arbitrary bytes to the grading policy's reader. A policy that reads must be written
// back as the same policy, and every figure the windows take from it must be made without a
// crash or a sanitizer report.
#include "grading_policy.h"
#include "record_files.h"
#include "store_error.h"

#include <QByteArray>
#include <QSet>
#include <cstddef>
#include <cstdint>

namespace {
// Every description the policy names, and every student it marks, in a fixed order.
void namesIn(const GradingPolicy::Policy& policy, QStringList& students,
             QStringList& descriptions) {
    QSet<QString> seen;
    for (auto it = policy.rules.cbegin(); it != policy.rules.cend(); ++it) {
        if (!seen.contains(it.key())) {
            seen.insert(it.key());
            descriptions.append(it.key());
        }
    }
    for (auto student = policy.marks.cbegin(); student != policy.marks.cend(); ++student) {
        students.append(student.key());
        for (auto mark = student->cbegin(); mark != student->cend(); ++mark) {
            if (!seen.contains(mark.key())) {
                seen.insert(mark.key());
                descriptions.append(mark.key());
            }
        }
    }
    descriptions.sort();
    students.sort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    GradingPolicy::Policy policy;
    try {
        policy = GradingPolicy::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    QStringList students;
    QStringList descriptions;
    namesIn(policy, students, descriptions);
    bool storable = true;
    for (const QStringList& texts : {students, descriptions})
        for (const QString& text : texts)
            storable = storable && RecordFiles::isStorableText(text);
    for (const GradingPolicy::Category& category : policy.categories)
        storable = storable && RecordFiles::isStorableText(category.name);
    for (const GradingPolicy::DescriptionRule& rule : policy.rules)
        storable = storable && RecordFiles::isStorableText(rule.category);
    for (const GradingPolicy::LetterRow& row : policy.letters)
        storable = storable && RecordFiles::isStorableText(row.letter);
    GradingPolicy::problemsWith(policy);
    GradingPolicy::warningsAbout(policy, descriptions);
    GradingPolicy::summary(policy, descriptions);

    // A cell for every description, its numbers taken from the input's bytes.
    QList<GradingPolicy::Cell> cells;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        const auto byte = [&](qsizetype at) { return std::uint8_t(bytes[(i * 3 + at) % size]); };
        GradingPolicy::Cell cell;
        cell.possible = byte(0) % 7 == 0 ? std::nullopt : std::optional<double>(byte(0) % 50);
        cell.graded = byte(1) % 3 != 0;
        cell.earned = cell.graded ? std::optional<double>(byte(2) % 60) : std::nullopt;
        cell.mark = policy.markOf(students.value(0), descriptions[i]);
        cells.append(cell);
    }
    const GradingPolicy::Result result = GradingPolicy::Computation(policy, descriptions).of(cells);
    if (result.dropped.size() != descriptions.size())
        __builtin_trap();

    // Written back, the policy reads as itself (a text the records cannot hold is refused
    // before it is written).
    if (!storable)
        return 0;
    const QByteArray written = GradingPolicy::encode(policy, students, descriptions);
    try {
        const GradingPolicy::Policy again = GradingPolicy::fromBytes(written);
        if (GradingPolicy::encode(again, students, descriptions) != written)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
