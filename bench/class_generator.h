#pragma once

#include <QString>
#include <QStringList>

// Writes a class of realistic size into the data folder of the current drive root (the
// record files as the program writes them), for the benchmarks to read and change.
struct ClassShape {
    int students = 40;
    int masterGrades = 60;
    int gradesPerStudent = 60;
    // 0 writes no absence files at all, as for a class whose absences were never opened.
    int absencesPerStudent = 8;
};

struct GeneratedClass {
    QString className;
    QString classPath;
    QStringList students;
    QStringList descriptions;
};

GeneratedClass generateClass(const QString& className, const ClassShape& shape);
