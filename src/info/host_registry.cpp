/*
 * Stands in for the one registry key the System Information lookup reads, on a host without a
 * registry. openKey accepts only that key below HKEY_LOCAL_MACHINE and remembers a fresh handle;
 * queryValue answers only its "path" value on an open handle; closeKey forgets the handle. Names
 * are lowercased before comparing.
 */
#include "host_registry.h"

#include <QStandardPaths>
#include <cstring>

namespace {
// Kept in lower case so it compares with folded names.
const QByteArray msinfoKey = QByteArrayLiteral("software\\microsoft\\shared tools\\msinfo");

// The registry's names compare without regard to case.
QByteArray folded(const QByteArray& name) {
    return name.toLower();
}

QByteArray firstSystemInfoProgram() {
    for (const QString& program : HostRegistry::systemInfoPrograms()) {
        // Searches PATH; an empty result means that program is absent, so the next one is tried.
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return found.toLocal8Bit();
    }
    return {};
}
} // namespace

QStringList HostRegistry::systemInfoPrograms() {
    return {QStringLiteral("hardinfo2"),
            QStringLiteral("hardinfo"),
            QStringLiteral("kinfocenter"),
            QStringLiteral("lshw-gtk"),
            QStringLiteral("gnome-system-monitor"),
            QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager")};
}

// Options and access are ignored; each successful open gets a new handle, even for the same key,
// and needs its own closeKey.
long HostRegistry::openKey(RegKey root, const QByteArray& subKey, quint32, quint32,
                           RegKey* result) {
    if (root != Reg::HKEY_LOCAL_MACHINE || folded(subKey) != msinfoKey)
        return Reg::ERROR_FILE_NOT_FOUND;
    const RegKey handle = m_nextHandle++;
    m_open.insert(handle, folded(subKey));
    *result = handle;
    return Reg::ERROR_SUCCESS;
}

long HostRegistry::queryValue(RegKey key, const QByteArray& valueName, quint32* type, char* data,
                              quint32* size) {
    if (!m_open.contains(key))
        return Reg::ERROR_INVALID_HANDLE;
    if (folded(valueName) != QByteArrayLiteral("path"))
        return Reg::ERROR_FILE_NOT_FOUND;
    // Looked up afresh each time, so that a program installed meanwhile is found.
    const QByteArray program = firstSystemInfoProgram();
    if (program.isEmpty())
        return Reg::ERROR_FILE_NOT_FOUND;
    // Stored as a string with its terminating NUL.
    const auto needed = static_cast<quint32>(program.size() + 1);
    *type = Reg::REG_SZ;
    // "/usr/bin/hardinfo" has 17 bytes and needs 18; *type is set before this check, so a caller
    // sees REG_SZ even with ERROR_MORE_DATA.
    if (needed > *size) {
        *size = needed;
        return Reg::ERROR_MORE_DATA;
    }
    std::memcpy(data, program.constData(), needed);
    *size = needed;
    return Reg::ERROR_SUCCESS;
}

long HostRegistry::closeKey(RegKey key) {
    // A second close of the same handle finds nothing to remove and fails.
    return m_open.remove(key) ? Reg::ERROR_SUCCESS : Reg::ERROR_INVALID_HANDLE;
}
