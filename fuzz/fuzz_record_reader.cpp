// Feeds arbitrary bytes to the record reader and reads every value in every kind, and reads
// each field between commas and line ends as a decimal. Any crash, sanitizer report, broken
// round trip or decimal read otherwise than the C++ library reads it is a finding.
#include "numbers.h"
#include "record_files.h"
#include "record_reader.h"
#include "store_error.h"

#include <QByteArray>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const ValueKind kinds[] = {ValueKind::Text, ValueKind::Whole16, ValueKind::Date,
                           ValueKind::General};

// A value that can be written must read back as the same value.
void checkRoundTrip(const Value& value) {
    if (value.isText() && !RecordFiles::isStorableText(value.toText()))
        return;
    RecordReader again = RecordReader::fromBytes(RecordFiles::encodeRecord({value}));
    const Value back = again.readGeneral();
    if (!(back == value) || !again.atEnd())
        __builtin_trap();
}

bool sameDouble(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A short decimal is read by a path of its own, said to give the double the library's
// conversion gives; bytes and characters alike.
void checkDecimal(const QByteArray& field) {
    bool fromBytes = false;
    bool fromText = false;
    const double number = Numbers::parseNumber(QLatin1StringView(field), &fromBytes);
    if (!sameDouble(Numbers::parseNumber(QString::fromLatin1(field), &fromText), number) ||
        fromText != fromBytes)
        __builtin_trap();
    if (!fromBytes)
        return;
    std::string plain;
    for (const char c : field) {
        if (c != ' ' && c != '\t' && c != '+')
            plain += c;
    }
    double expected = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    if (error != std::errc() || end != plain.data() + plain.size() || !sameDouble(expected, number))
        __builtin_trap();
}

// Reads the bytes to their end; kindOf chooses the kind of each step.
template <class KindOf> void readAll(const QByteArray& bytes, KindOf kindOf) {
    RecordReader reader = RecordReader::fromBytes(bytes);
    RunningTotal total16;
    RunningTotal total32(RunningTotal::Width::Bits32);
    // Every step consumes at least one character, so the steps are bounded by the size.
    for (qsizetype step = 0; !reader.atEnd(); ++step) {
        if (step > bytes.size())
            __builtin_trap();
        try {
            const Value value = reader.read(kindOf(step));
            (void)value.toText();
            if (value.isText() || value.isNumber()) {
                total16.add(value);
                total32.add(value);
            }
            if (kindOf(step) == ValueKind::General)
                checkRoundTrip(value);
        } catch (const StoreError&) {
        }
    }
    try {
        reader.readGeneral();
        __builtin_trap(); // a reader at its end has no value left
    } catch (const StoreError& error) {
        if (error.number() != InputPastEnd)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& field : QByteArray(bytes).replace('\n', ',').split(','))
        checkDecimal(field);
    for (const ValueKind kind : kinds)
        readAll(bytes, [kind](qsizetype) { return kind; });
    // Mixed kinds, as records of several values are read.
    readAll(bytes, [&bytes](qsizetype step) {
        return bytes.isEmpty() ? ValueKind::General
                               : kinds[static_cast<unsigned char>(bytes[step % bytes.size()]) % 4];
    });
    try {
        RecordReader reader = RecordReader::fromBytes(bytes);
        while (!reader.atEnd())
            reader.readRecord({ValueKind::Text, ValueKind::Whole16});
    } catch (const StoreError&) {
    }
    return 0;
}
