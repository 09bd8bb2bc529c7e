// Feeds arbitrary bytes to the reader of a class's attendance codes. Codes that read are written
// back as bytes that read as the same codes.
#include "attendance_codes.h"
#include "record_files.h"
#include "store_error.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Attendance::CodesFile::Contents contents;
    try {
        contents = Attendance::CodesFile::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    const Attendance::Register& codes = contents.codes;
    for (auto student = codes.begin(); student != codes.end(); ++student) {
        // A text the record files cannot hold (a double quote in a name) is never written.
        if (!RecordFiles::isStorableText(student.key()))
            return 0;
        for (const Attendance::Entry& entry : *student) {
            if (!RecordFiles::isStorableText(entry.reason))
                return 0;
        }
    }
    const std::optional<QByteArray> written = Attendance::CodesFile::encode(contents);
    if (!written)
        return 0;
    try {
        if (Attendance::CodesFile::fromBytes(*written) != contents)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
