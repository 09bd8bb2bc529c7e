// Feeds arbitrary bytes to the record reader and reads every value in every kind. Any crash,
// sanitizer report or broken round trip is a finding.
#include "numbers.h"
#include "record_files.h"
#include "record_reader.h"
#include "store_error.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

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
