#pragma once

#include "drives.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A drive root of the target's own, made at its first input and removed as it ends: on tmpfs
// where there is one, so that the syncs of the store's atomic writes cost the fuzzer nothing.
// Gives the data folder, which is made with it.
inline QString fuzzDataRoot() {
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                        : QDir::tempPath()) +
                             QStringLiteral("/tallivox-fuzz-XXXXXX"));
    static const QString dataRoot = [] {
        if (!dir.isValid())
            __builtin_trap();
        qputenv("TALLIVOX_DRIVES", dir.path().toLocal8Bit());
        Drives::prepare();
        if (!QDir().mkpath(Drives::hostPath(Paths::dataRoot())))
            __builtin_trap();
        return Paths::dataRoot();
    }();
    return dataRoot;
}
