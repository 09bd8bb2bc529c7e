#include "test_env.h"

#include "data_folder.h"
#include "drives.h"
#include "host_files.h"
#include "window.h"
#include "window_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtTest>

TestEnv::TestEnv() : m_dir(std::make_unique<QTemporaryDir>()) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("TALLIVOX_DRIVES", m_dir->path().toLocal8Bit());
    Drives::prepare();
    // The lock file beside the data folder exists from the start, as after the program's start.
    { const DataFolder::Scope makesLockFile; }
    Services::install(&dialogs, &printer, &clock);
    WindowRegistry::instance().reset();
    shared() = SharedValues{};
}

TestEnv::~TestEnv() {
    HostFiles::Faults::failAt(0);
    DataFolder::release();
    WindowRegistry::instance().reset();
    flushUnloaded();
    shared() = SharedValues{};
    Services::install(nullptr, nullptr, nullptr);
}

QString TestEnv::host(const QString& logicalPath) const {
    QString rest = logicalPath;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_dir->path() + QLatin1Char('/') + rest.at(0).toLower() + rest.mid(2);
}

void TestEnv::writeFile(const QString& logicalPath, const QByteArray& bytes) const {
    const QString path = host(logicalPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray TestEnv::readFile(const QString& logicalPath) const {
    QFile file(host(logicalPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

bool TestEnv::fileExists(const QString& logicalPath) const {
    return QFileInfo(host(logicalPath)).isFile();
}

void TestEnv::makeFolder(const QString& logicalPath) const {
    QDir().mkpath(host(logicalPath));
}

void TestEnv::makeClasses(const QStringList& classes) const {
    QByteArray records;
    for (const QString& name : classes) {
        records += '"' + name.toUtf8() + "\"\r\n";
        makeFolder(Paths::classPath(name));
    }
    makeFolder(Paths::dataRoot());
    writeFile(Paths::classesFile(), records);
}

void TestEnv::insertFloppy() const {
    QDir().mkpath(m_dir->path() + QStringLiteral("/a"));
}

void TestEnv::selectClass(const QString& className) {
    shared().CurrentClass = className;
    shared().ClassPath = Paths::classPath(className);
}

void TestEnv::selectStudent(const QString& student) {
    shared().CurrentStudent = student;
    shared().StudentFile = Paths::gradeFile(shared().ClassPath, student);
}

void TestEnv::makeSmallClassChosen() const {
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
    runGuarded([&] { window = WindowRegistry::instance().show(name); });
    return window;
}

void TestEnv::flushUnloaded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
