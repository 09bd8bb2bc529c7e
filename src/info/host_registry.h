#pragma once

#include "registry.h"

#include <QHash>
#include <QStringList>

// The registry as this Linux host offers it: the System Information key names the first
// system-information program found on the PATH; no other key exists.
class HostRegistry : public Registry {
public:
    // The programs looked for, best first.
    static QStringList systemInfoPrograms();

    long openKey(RegKey root, const QByteArray& subKey, quint32 options, quint32 access,
                 RegKey* result) override;
    long queryValue(RegKey key, const QByteArray& valueName, quint32* type, char* data,
                    quint32* size) override;
    long closeKey(RegKey key) override;

private:
    QHash<RegKey, QByteArray> m_open;
    RegKey m_nextHandle = 0x100;
};
