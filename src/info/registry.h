#pragma once

#include <QByteArray>
#include <QtGlobal>

// A small registry of keys holding named, typed values, in the shape of the Windows registry's
// ANSI calls, so that the System Information lookup reads it the way the old platform did.
// Names go in as 8-bit text; data comes back as bytes.
using RegKey = quint32;

namespace Reg {
constexpr RegKey HKEY_LOCAL_MACHINE = 0x80000002u;

// Query value, set value, create subkey, enumerate subkeys, notify, create link and read
// control: the rights the System Information lookup opens its keys with.
constexpr quint32 KEY_LOOKUP_ACCESS = 0x2003Fu;

constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_EXPAND_SZ = 2;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_MORE_DATA = 234;
} // namespace Reg

class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key subKey below root; *result receives its handle on success.
    virtual long openKey(RegKey root, const QByteArray& subKey, quint32 options, quint32 access,
                         RegKey* result) = 0;
    // Copies a value's data into data, which holds *size bytes. On success *type holds the
    // value's type and *size the length of its data; ERROR_MORE_DATA (with the needed *size)
    // when the data does not fit.
    virtual long queryValue(RegKey key, const QByteArray& valueName, quint32* type, char* data,
                            quint32* size) = 0;
    virtual long closeKey(RegKey key) = 0;
};
