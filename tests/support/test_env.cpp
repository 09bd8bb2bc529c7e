/*
 * Sets up a full program environment for tests that open windows. The constructor installs the
 * object's scripted dialogs, recording printer and fixed clock as the program's services and
 * clears the window registry and shared values; the destructor undoes this in an order that lets
 * windows unload with services still in place. The helpers choose a class and student, build a
 * one-student class, and open windows by name.
 */
#include "test_env.h"

#include "data_folder.h"
#include "drives.h"
#include "host_files.h"
#include "window.h"
#include "window_registry.h"

#include <QCoreApplication>
#include <QtTest>

TestEnv::TestEnv() {
    Services::install(&dialogs, &printer, &clock);
    WindowRegistry::instance().reset();
    shared() = SharedValues{};
}

TestEnv::~TestEnv() {
    // No fault stays armed for the windows as they unload.
    HostFiles::Faults::failAt(0);
    // Windows are reset and their deferred deletions flushed while services are still installed,
    // and services are removed last.
    DataFolder::release();
    WindowRegistry::instance().reset();
    flushUnloaded();
    shared() = SharedValues{};
    Services::install(nullptr, nullptr, nullptr);
}

void TestEnv::selectClass(const QString& className) {
    shared().CurrentClass = className;
    shared().ClassPath = Paths::classPath(className);
}

void TestEnv::selectStudent(const QString& student) {
    // Builds the grade file path from ClassPath, so selectClass must come first.
    shared().CurrentStudent = student;
    shared().StudentFile = Paths::gradeFile(shared().ClassPath, student);
}

void TestEnv::makeSmallClassChosen() const {
    // One class with one student, one grade item worth 10 points with an 8 for that student, and a
    // report file of three blank fields.
    makeClasses({QStringLiteral("Math 7")});
    const QString classPath = Paths::classPath(QStringLiteral("Math 7"));
    writeFile(Paths::studentsFile(classPath), "\"Ann Lee\"\r\n");
    writeFile(Paths::masterGradesFile(classPath), "\"Quiz 1\",10\r\n");
    writeFile(Paths::gradeFile(classPath, QStringLiteral("Ann Lee")), "\"Quiz 1\",\"8\"\r\n");
    writeFile(Paths::reportFile(classPath), "\" \",\" \",\" \"\r\n");
    selectClass(QStringLiteral("Math 7"));
    selectStudent(QStringLiteral("Ann Lee"));
}

QStringList TestEnv::everyWindowName() {
    QStringList names = WindowRegistry::registeredNames();
    names.removeAll(QStringLiteral("web"));
    return names;
}

TvWindow* TestEnv::showWindow(const QString& name) {
    TvWindow* window = nullptr;
    // Returns null when the guarded call does not assign a window.
    runGuarded([&] { window = WindowRegistry::instance().show(name); });
    return window;
}

void TestEnv::flushUnloaded() {
    // Runs the pending deleteLater requests of every object, so windows closed earlier are
    // destroyed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
