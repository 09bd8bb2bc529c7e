/*
 * Builds the one class the grade sheet tests share, with seven listed students, and gives those
 * tests short helpers. The helpers make UTF-8 strings and lists, build paths of the class's files,
 * find a column by caption and a row by student name, and read a column's texts in the order the
 * sorted view shows them. In the tests shown, makeClassOfEveryKind runs before openSheet, so the
 * sheet reads the files it wrote.
 */
#pragma once

// The class, the sheet and the look-ups that the grade sheet's tests share.

#include "drives.h"
#include "grade_sheet_edits.h"
#include "grade_sheet_exchange.h"
#include "grade_sheet_model.h"
#include "grade_sheet_sort_model.h"
#include "grade_sheet_view.h"
#include "grade_sheet_window.h"
#include "test_env.h"

#include <QString>
#include <QStringList>

namespace SheetFixture {
inline const QString className = QStringLiteral("Math 7");

// Each C string is decoded as UTF-8, not Latin-1, so literals with non-ASCII bytes keep their
// text.
inline QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

inline QString S(const char* text) {
    return QString::fromUtf8(text);
}

inline QString classFile(const QString& name) {
    return Paths::classPath(className) + name;
}

inline QString gradeFileOf(const QString& student) {
    return classFile(student + QStringLiteral(".txt"));
}

// A class with a student of every kind: plain grades, halves, two records of one description,
// a grade under no master description, a grade that is no number, grades past the 16-bit
// range, an empty grade file and no grade file at all.
inline void makeClassOfEveryKind(const TestEnv& env) {
    env.makeClasses({className});
    TestEnv::selectClass(className);
    // Three descriptions worth 10, 50 and 40 points, in that order.
    env.writeFile(classFile(QStringLiteral("mastergrades2.txt")),
                  "\"Quiz 1\",10\r\n\"Test 1\",50\r\n\"Essay\",40\r\n");
    env.writeFile(classFile(QStringLiteral("students.txt")),
                  crlf(L({"\"Ann Lee\"", "\"Bob Stone\"", "\"Cy Adams\"", "\"Di Ray\"",
                          "\"Ed Fox\"", "\"Flo Moss\"", "\"Gil Hart\""})));
    // The first student's Quiz 1 grade has a leading space kept inside the quotes.
    env.writeFile(gradeFileOf(QStringLiteral("Ann Lee")),
                  crlf(L({"\"Quiz 1\",\" 8\"", "\"Test 1\",\"45\"", "\"Essay\",\"35\""})));
    env.writeFile(gradeFileOf(QStringLiteral("Bob Stone")),
                  crlf(L({"\"Quiz 1\",\"4.5\"", "\"Quiz 1\",\"4.5\"", "\"Test 1\",\"40.5\"",
                          "\"Extra\",\"3\""})));
    env.writeFile(gradeFileOf(QStringLiteral("Cy Adams")),
                  crlf(L({"\"Quiz 1\",\"9\"", "\"Test 1\",\"abc\""})));
    // 32000 + 800 = 32800, above 32767, the largest signed 16-bit value.
    env.writeFile(gradeFileOf(QStringLiteral("Di Ray")),
                  crlf(L({"\"Test 1\",\"32000\"", "\"Essay\",\"800\""})));
    // An empty grade file, while the seventh listed student gets no file at all.
    env.writeFile(gradeFileOf(QStringLiteral("Ed Fox")), "");
    // Every grade equals its description's points: 10, 50 and 40.
    env.writeFile(gradeFileOf(QStringLiteral("Flo Moss")),
                  crlf(L({"\"Quiz 1\",\"10\"", "\"Test 1\",\"50\"", "\"Essay\",\"40\""})));
}

inline GradeSheetWindow* openSheet() {
    return TestEnv::show<GradeSheetWindow>(QStringLiteral("GradeSheetWindow"));
}

inline int columnOf(const GradeSheetModel* model, const QString& caption) {
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->caption(column) == caption)
            return column;
    }
    // -1 when no column has that caption.
    return -1;
}

inline int rowOf(const GradeSheetModel* model, const QString& name) {
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->studentName(row) == name)
            return row;
    }
    return -1;
}

inline QStringList column(const GradeSheetWindow* sheet, const QString& caption) {
    const GradeSheetModel* model = sheet->model;
    QStringList texts;
    // sourceRows lists model rows in display order, so the texts follow the sorting the view
    // applies.
    for (int row : sheet->sortedModel->sourceRows())
        texts.append(model->text(row, columnOf(model, caption)));
    return texts;
}

} // namespace SheetFixture
