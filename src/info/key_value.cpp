#include "key_value.h"

#include <QtEndian>

namespace {
// The lookup reads values of at most this many bytes.
constexpr quint32 bufferSize = 1024;

// Closes an opened key on every way out of the lookup.
class OpenKey {
public:
    explicit OpenKey(Registry& registry) : m_registry(registry) {}
    ~OpenKey() {
        if (m_opened)
            m_registry.closeKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool open(RegKey root, const QString& name) {
        m_opened = m_registry.openKey(root, name.toLocal8Bit(), 0, Reg::KEY_LOOKUP_ACCESS,
                                      &m_key) == Reg::ERROR_SUCCESS;
        return m_opened;
    }
    RegKey handle() const { return m_key; }

private:
    Registry& m_registry;
    RegKey m_key = 0;
    bool m_opened = false;
};
} // namespace

bool GetKeyValue(Registry& registry, RegKey root, const QString& keyName, const QString& valueName,
                 QString& keyValue) {
    OpenKey key(registry);
    QByteArray buffer(bufferSize, '\0');
    quint32 size = bufferSize;
    quint32 type = 0;
    if (!key.open(root, keyName) ||
        registry.queryValue(key.handle(), valueName.toLocal8Bit(), &type, buffer.data(), &size) !=
            Reg::ERROR_SUCCESS ||
        size > bufferSize) {
        keyValue = QStringLiteral("");
        return false;
    }
    // A string's data usually ends in its terminating NUL, which is no part of the text.
    const quint32 kept = size > 0 && buffer.at(size - 1) == '\0' ? size - 1 : size;
    switch (type) {
    case Reg::REG_SZ:
        keyValue = QString::fromLocal8Bit(buffer.left(kept));
        break;
    case Reg::REG_DWORD:
        keyValue = QStringLiteral("&h") +
                   QString::number(qFromLittleEndian<quint32>(buffer.constData()), 16).toUpper();
        break;
    default:
        break;
    }
    return true;
}
