#include "text_pool.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr qsizetype firstSize = 1024;

std::uint64_t load64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
std::uint64_t load32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xbf58476d1ce4e5b9ULL;
    return hash ^ (hash >> 31);
}

// Whole words at a time, the last one overlapping the one before: the texts are short, and this
// runs once for every value of a class. The length is part of the hash, so the overlap loses
// nothing.
quint64 hashOf(QLatin1StringView text) {
    const char* bytes = text.data();
    const qsizetype size = text.size();
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(size);
    if (size >= 8) {
        qsizetype at = 0;
        for (; at + 8 <= size; at += 8)
            hash = mix(hash, load64(bytes + at));
        if (at < size)
            hash = mix(hash, load64(bytes + size - 8));
    } else if (size >= 4) {
        hash = mix(hash, load32(bytes) | load32(bytes + size - 4) << 32);
    } else if (size > 0) {
        const auto byte = [bytes](qsizetype at) {
            return std::uint64_t(static_cast<unsigned char>(bytes[at]));
        };
        hash = mix(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    hash ^= hash >> 29;
    return hash * 0x94d049bb133111ebULL;
}

bool sameText(const QString& kept, QLatin1StringView text) {
    if (kept.size() != text.size())
        return false;
    const QChar* units = kept.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i].unicode() != static_cast<unsigned char>(text[i].toLatin1()))
            return false;
    }
    return true;
}
} // namespace

TextPool::TextPool(qsizetype limit) : m_slots(firstSize), m_limit(limit) {}

QString TextPool::take(QLatin1StringView text) {
    if (text.isEmpty())
        return QString(text);
    const quint64 hash = hashOf(text);
    Slot* table = m_slots.data();
    const qsizetype mask = m_slots.size() - 1;
    qsizetype index = qsizetype(hash) & mask;
    for (; !table[index].text.isNull(); index = (index + 1) & mask) {
        if (table[index].hash == hash && sameText(table[index].text, text))
            return QString::fromRawData(table[index].text.constData(), text.size());
    }
    if (m_used >= m_limit)
        return QString(text);
    table[index] = {hash, QString(text)};
    const QString kept = QString::fromRawData(table[index].text.constData(), text.size());
    if (++m_used * 2 > m_slots.size())
        grow();
    return kept;
}

void TextPool::grow() {
    QList<Slot> old = std::exchange(m_slots, QList<Slot>(m_slots.size() * 2));
    Slot* table = m_slots.data();
    const qsizetype mask = m_slots.size() - 1;
    for (Slot& slot : old) {
        if (slot.text.isNull())
            continue;
        qsizetype index = qsizetype(slot.hash) & mask;
        while (!table[index].text.isNull())
            index = (index + 1) & mask;
        table[index] = std::move(slot);
    }
}
