// Feeds arbitrary bytes to the readers of a class's and of a student's attendance codes. Codes
// that read are written back as bytes that read as the same codes.
#include "attendance_codes.h"
#include "record_files.h"
#include "store_error.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
bool storable(const Attendance::Days& days) {
    return std::all_of(days.begin(), days.end(), [](const Attendance::Entry& entry) {
        return RecordFiles::isStorableText(entry.reason);
    });
}

void classFileRoundTrip(const QByteArray& bytes) {
    Attendance::CodesFile::Contents contents;
    try {
        contents = Attendance::CodesFile::fromBytes(bytes);
    } catch (const StoreError&) {
        return;
    }
    const Attendance::Register& codes = contents.codes;
    for (auto student = codes.begin(); student != codes.end(); ++student) {
        // A text the record files cannot hold (a double quote in a name) is never written.
        if (!RecordFiles::isStorableText(student.key()) || !storable(*student))
            return;
    }
    const std::optional<QByteArray> written = Attendance::CodesFile::encode(contents);
    if (!written)
        return;
    try {
        if (Attendance::CodesFile::fromBytes(*written) != contents)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
}

void studentFileRoundTrip(const QByteArray& bytes) {
    Attendance::Days days;
    try {
        days = Attendance::StudentCodesFile::fromBytes(bytes);
    } catch (const StoreError&) {
        return;
    }
    if (!storable(days))
        return;
    const std::optional<QByteArray> written = Attendance::StudentCodesFile::encode(days);
    if (!written)
        return;
    try {
        if (Attendance::StudentCodesFile::fromBytes(*written) != days)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    classFileRoundTrip(bytes);
    studentFileRoundTrip(bytes);
    return 0;
}
