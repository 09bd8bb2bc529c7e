#include "text_pool.h"

#include <bit>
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

// Four Latin-1 bytes as the four UTF-16 units of a string in memory.
std::uint64_t widen4(const char* bytes) {
    std::uint64_t units = load32(bytes);
    units = (units | units << 16) & 0x0000FFFF0000FFFFULL;
    return (units | units << 8) & 0x00FF00FF00FF00FFULL;
}

// Four characters at a time, the last four overlapping the ones before.
bool sameText(const QString& kept, QLatin1StringView text) {
    const qsizetype size = text.size();
    if (kept.size() != size)
        return false;
    const char* bytes = text.data();
    if (std::endian::native == std::endian::little && size >= 4) {
        const char* units = reinterpret_cast<const char*>(kept.constData());
        for (qsizetype at = 0; at + 4 <= size; at += 4) {
            if (load64(units + 2 * at) != widen4(bytes + at))
                return false;
        }
        return load64(units + 2 * (size - 4)) == widen4(bytes + size - 4);
    }
    for (qsizetype at = 0; at < size; ++at) {
        if (kept[at].unicode() != static_cast<unsigned char>(bytes[at]))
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
    const auto tag = quint32(hash >> 32);
    const Slot* table = m_slots.constData();
    const QString* texts = m_texts.constData();
    const qsizetype mask = m_slots.size() - 1;
    qsizetype index = qsizetype(hash) & mask;
    for (; table[index].entry != 0; index = (index + 1) & mask) {
        if (table[index].tag != tag)
            continue;
        const QString& kept = texts[table[index].entry - 1];
        if (sameText(kept, text))
            return QString::fromRawData(kept.constData(), kept.size());
    }
    if (m_texts.size() >= m_limit)
        return QString(text);
    m_texts.append(QString(text));
    m_hashes.append(hash);
    m_slots[index] = {tag, quint32(m_texts.size())};
    // A kept text's characters stay where they are as the list of texts grows.
    const QString& kept = m_texts.last();
    if (m_texts.size() * 2 > m_slots.size())
        grow();
    return QString::fromRawData(kept.constData(), kept.size());
}

void TextPool::grow() {
    m_slots = QList<Slot>(m_slots.size() * 2);
    Slot* table = m_slots.data();
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype entry = 0; entry < m_hashes.size(); ++entry) {
        const quint64 hash = m_hashes[entry];
        qsizetype index = qsizetype(hash) & mask;
        while (table[index].entry != 0)
            index = (index + 1) & mask;
        table[index] = {quint32(hash >> 32), quint32(entry + 1)};
    }
}
