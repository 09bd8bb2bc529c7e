#pragma once

#include "store_error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How a class turns its grades into a grade: weighted categories, dropped scores, excused and
// missing work, extra credit and a letter scale. A class without a policy file has none, and
// every window shows the points figures alone, as ever. The policy is worked out here, in one
// place, for the sheet, its export and its printout alike.
namespace GradingPolicy {

// Standards: the grade and letter are the report card's mark of the class's standards (see
// StandardsMark); the policy's figures are worked out as in Points mode beside them.
enum class Mode { Points, Weighted, Standards };
// What the teacher marked one student's cell of one master description with.
enum class Mark { None, Excused, Missing };

struct Category {
    QString name;
    double weight = 0;
    int dropLowest = 0;
};

// What the teacher says of one master description; a description without one is in no
// category, counts toward the possible points and may be dropped.
struct DescriptionRule {
    // "" for none (the Other category).
    QString category;
    bool extraCredit = false;
    bool neverDrop = false;
};

struct LetterRow {
    QString letter;
    // The least grade, in percent, that earns the letter.
    double minimum = 0;
};
// A master description counted in the final grade as a part of its own, as a final exam is,
// rather than in the grading period of its date.
struct FinalComponent {
    QString description;
    // Its part of the final grade, as the periods' weights are.
    double weight = 0;
    bool operator==(const FinalComponent& other) const = default;
};

// The class's own weight of one of the school year's grading periods in the final grade.
struct PeriodWeight {
    QString period;
    double weight = 0;
    bool operator==(const PeriodWeight& other) const = default;
};

// A 90, B 80, C 70, D 60, F 0.
QList<LetterRow> defaultLetterScale();
// The category of every description the teacher put in none: "Other".
QString otherCategoryName();

struct Policy {
    Mode mode = Mode::Points;
    // Work not graded yet counts as 0 of its points rather than being left out.
    bool ungradedCountsZero = false;
    // The weight of the Other category in weighted mode.
    double otherWeight = 0;
    QList<Category> categories;
    // By master description.
    QHash<QString, DescriptionRule> rules;
    // Highest minimum first, the last one 0.
    QList<LetterRow> letters = defaultLetterScale();
    // By student, then master description; Mark::None is never held.
    QHash<QString, QHash<QString, Mark>> marks;
    // How the final grade of a school year is made: a period not listed here weighs what the
    // school year says; the components count apart from their periods.
    QList<PeriodWeight> periodWeights;
    QList<FinalComponent> finalComponents;

    Mark markOf(const QString& student, const QString& description) const;
    void setMark(const QString& student, const QString& description, Mark mark);
    DescriptionRule ruleOf(const QString& description) const { return rules.value(description); }
    // The class's weight of a period; empty where the school year's counts.
    std::optional<double> weightOf(const QString& period) const;
};

// Why the policy cannot be saved, one sentence each (empty when it can): a category without a
// name, two of one name or one named Other, a weight or a number to drop below 0, a letter
// scale that is empty, not highest first, without a letter, or whose last minimum is not 0, a
// text the record files cannot hold; a final grade's weight below 0, a period weighed twice or a
// description counted twice as a part of it.
QStringList problemsWith(const Policy& policy);
// What the teacher should know before saving, one sentence each: weights that do not add up to
// 100 (they are scaled), a category of weight 0, descriptions left in Other when its weight is 0.
QStringList warningsAbout(const Policy& policy, const QStringList& descriptions);
// The same of the final grade, given the weight of each of the school year's periods in it (the
// class's or the year's, empty where neither is set): parts whose weights do not add up to 100,
// components that leave nothing to the periods.
QStringList finalWarnings(const Policy& policy, const QList<std::optional<double>>& periodWeights);

// The policy in one line, as the printed sheet and the export show it above the table:
// "Weighted: Tests 50%, Homework 30% (drop 1), Quizzes 20%" or "Points: Quizzes (drop 1)".
QString summary(const Policy& policy, const QStringList& descriptions);

// "grading.policy" in the class folder: never a student's file, whose names end in ".txt".
QString fileName();
QString path(const QString& classPath);
bool exists(const QString& classPath);

// The class's policy as its file holds it.
struct Loaded {
    // Empty when the class has no policy file, or when it cannot be read.
    std::optional<Policy> policy;
    // Why the file could not be read; it is then left as it is until a new policy is saved.
    std::optional<StoreError> failure;
};
Loaded read(const QString& classPath);
// Reads a policy from a file's bytes; throws StoreError when they are not one.
Policy fromBytes(const QByteArray& bytes);

// The bytes write() puts in the file.
QByteArray encode(const Policy& policy, const QStringList& students,
                  const QStringList& descriptions);
// Writes the policy whole, atomically. Marks of a student not in `students`, or of a
// description not in `descriptions`, and rules of descriptions not in `descriptions`, are left
// out, as are the final grade's components of such descriptions. Throws StoreError when the file
// cannot be written; it is then unchanged.
void write(const QString& classPath, const Policy& policy, const QStringList& students,
           const QStringList& descriptions);

// Sets one student's mark of one description, with the data folder held and the file read
// afresh. A class without a policy is given the default one; the answer says so. Throws
// StoreError when the policy file cannot be read (it is then not overwritten) or written.
struct StoredMark {
    bool policyMade = false;
    // Whether the policy file was written.
    bool written = false;
};
StoredMark storeMark(const QString& classPath, const QString& student, const QString& description,
                     Mark mark);
// Several marks in one write of the policy file, as storeMark() stores one, but the grades of
// the cells excused are left to the caller, who rewrites the students' files.
struct MarkChange {
    QString student;
    QString description;
    Mark mark = Mark::None;
};
StoredMark storeMarks(const QString& classPath, const QList<MarkChange>& changes);
// Puts master descriptions (description, category) in categories of the class's policy, with
// the data folder held and the file read afresh; a class without a policy is left as it is.
// Throws StoreError as storeMarks() does.
void storeCategories(const QString& classPath,
                     const QList<std::pair<QString, QString>>& categories);

// ---- The computation ----

// One student's cell of one master description, in the order of the master descriptions.
struct Cell {
    // The points possible of the description; empty when they are no number.
    std::optional<double> possible;
    // Whether the student has a grade record of the description.
    bool graded = false;
    // The grades of the description added up; empty when one of them is no number.
    std::optional<double> earned;
    Mark mark = Mark::None;
};

// What a student's cell of a master description holds once the teacher's mark is laid over the
// grades: the one home of that rule. Excused wins over a grade stored since; a grade stored since
// ends Missing.
enum class CellState {
    // No grade and no mark.
    Empty,
    // A grade, or grades that add up.
    Graded,
    // A grade that is no number, or grades that cannot be added up.
    Unreadable,
    Excused,
    Missing,
};
// `graded`: the student has a record of the description; `adds`: its grades add up to a number.
CellState stateOf(bool graded, bool adds, Mark mark);
inline CellState stateOf(const Cell& cell) {
    return stateOf(cell.graded, cell.earned.has_value(), cell.mark);
}

struct CategoryResult {
    QString name;
    double weight = 0;
    double earned = 0;
    double possible = 0;
    // No possible points were counted.
    bool empty() const { return possible == 0; }
};

struct Result {
    // The grade in percent; empty when nothing is counted, or when it cannot be worked out.
    std::optional<double> grade;
    // The grade cannot be worked out: a counted grade or points possible is no number.
    bool notKnown = false;
    // The letter of the grade; empty without one.
    QString letter;
    // One a description: whether it was dropped.
    QList<bool> dropped;
    // The categories the teacher made, in order, then Other.
    QList<CategoryResult> categories;
};

// The policy made ready to work out the grades of many students against the master
// descriptions of a class.
class Computation {
public:
    Computation(const Policy& policy, const QStringList& descriptions);
    // `cells` holds one cell per description, in the order given above.
    Result of(const QList<Cell>& cells) const;
    const QStringList& descriptions() const { return m_descriptions; }
    bool isExtraCredit(int column) const { return m_extraCredit[column]; }

private:
    Policy m_policy;
    QStringList m_descriptions;
    // The category of each description: an index into m_policy.categories, or the last, Other.
    QList<int> m_categoryOf;
    // What the teacher said of each description, looked up once rather than for every student.
    QList<bool> m_extraCredit;
    QList<bool> m_neverDrop;
};

// The grade rounded to two decimals as a teacher rounds it: 89.995 gives 90.00.
double rounded(double grade);
// The first row whose minimum is at most the rounded grade; "" for an empty scale.
QString letterFor(const QList<LetterRow>& letters, double grade);

// The indexes of the cells to drop from a category: the `count` cells whose removal leaves the
// highest share of points, earlier cells dropped first among equals. `candidates` are the cells
// that may go (earned, possible); `keptEarned` and `keptPossible` are what stays in any case.
QList<int> bestDrops(const QList<std::pair<double, double>>& candidates, int count,
                     double keptEarned, double keptPossible);

} // namespace GradingPolicy
