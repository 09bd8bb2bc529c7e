#pragma once

#include "registry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <cstring>

// A registry held in memory for tests. It answers like the platform's: names without regard to
// case, ERROR_MORE_DATA for data that does not fit; it keeps track of open handles and of the
// options and rights every open asked for.
class FakeRegistry : public Registry {
public:
    struct Data {
        quint32 type = Reg::REG_SZ;
        QByteArray bytes;
    };

    // A string value as the platform stores it: the text and its terminating NUL.
    void setString(const QByteArray& key, const QByteArray& name, const QByteArray& text) {
        setValue(key, name, Reg::REG_SZ, text + '\0');
    }
    void setValue(const QByteArray& key, const QByteArray& name, quint32 type,
                  const QByteArray& bytes) {
        m_keys[key.toLower()].insert(name.toLower(), Data{type, bytes});
    }
    void addKey(const QByteArray& key) { m_keys[key.toLower()]; }
    void denyAccess(const QByteArray& key) { m_denied.insert(key.toLower()); }

    int openHandles() const { return int(m_open.size()); }
    struct OpenRequest {
        quint32 options;
        quint32 access;
    };
    QList<OpenRequest> opens;

    long openKey(RegKey root, const QByteArray& subKey, quint32 options, quint32 access,
                 RegKey* result) override {
        opens.append({options, access});
        const QByteArray key = subKey.toLower();
        if (root != Reg::HKEY_LOCAL_MACHINE || !m_keys.contains(key))
            return Reg::ERROR_FILE_NOT_FOUND;
        if (m_denied.contains(key))
            return Reg::ERROR_ACCESS_DENIED;
        const RegKey handle = m_next++;
        m_open.insert(handle, key);
        *result = handle;
        return Reg::ERROR_SUCCESS;
    }

    long queryValue(RegKey handle, const QByteArray& valueName, quint32* type, char* data,
                    quint32* size) override {
        if (!m_open.contains(handle))
            return Reg::ERROR_INVALID_HANDLE;
        const auto values = m_keys.value(m_open.value(handle));
        if (!values.contains(valueName.toLower()))
            return Reg::ERROR_FILE_NOT_FOUND;
        const Data value = values.value(valueName.toLower());
        const auto needed = quint32(value.bytes.size());
        *type = value.type;
        if (needed > *size) {
            *size = needed;
            return Reg::ERROR_MORE_DATA;
        }
        std::memcpy(data, value.bytes.constData(), needed);
        *size = needed;
        return Reg::ERROR_SUCCESS;
    }

    long closeKey(RegKey handle) override {
        return m_open.remove(handle) ? Reg::ERROR_SUCCESS : Reg::ERROR_INVALID_HANDLE;
    }

private:
    QHash<QByteArray, QHash<QByteArray, Data>> m_keys;
    QSet<QByteArray> m_denied;
    QHash<RegKey, QByteArray> m_open;
    RegKey m_next = 0x200;
};
