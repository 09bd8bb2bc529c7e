#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh drive root (drive c: with "program files", no drive a:) for one test case of the
// store, which needs no windows. Make one at the start of each test function (or in init()).
class StoreEnv {
public:
    StoreEnv();
    ~StoreEnv();
    StoreEnv(const StoreEnv&) = delete;
    StoreEnv& operator=(const StoreEnv&) = delete;

    QString root() const { return m_dir->path(); }
    // Host path of a logical path ("c:\program files\tvdata\classes.txt").
    QString host(const QString& logicalPath) const;

    // Writes or reads a file's bytes exactly; making the folders on the way.
    void writeFile(const QString& logicalPath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& logicalPath) const;
    bool fileExists(const QString& logicalPath) const;
    void makeFolder(const QString& logicalPath) const;
    // Makes the data folder, classes.txt listing these classes, and their folders.
    void makeClasses(const QStringList& classes) const;
    // Makes drive a: (a removable drive that is inserted).
    void insertFloppy() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// "1\r\n" style shorthand: records joined with CR LF, each ending in one.
QByteArray crlf(const QStringList& lines);
// Every entry below a host folder: files with their bytes, folders with a trailing slash.
QMap<QString, QByteArray> tree(const QString& hostFolder);
// The last number on a line of a file a killed child wrote its progress to, a line a step
// done; `before` when it holds none (or cannot be read).
int lastStepDone(const QString& progressFile, int before);
// Starts this test program again with `arguments`, waits until the child tells that it has begun
// its work, lets it work `workMicroseconds` more and kills it. Gives what went wrong; "" when the
// child was killed at work.
QString runChildAndKill(const QStringList& arguments, const QProcessEnvironment& environment,
                        qint64 workMicroseconds);
