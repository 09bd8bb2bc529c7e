// Feeds arbitrary bytes to the reader of a class's standards. Settings that read could have been
// saved, so they are written back as bytes that read as the same settings.
#include "standards.h"
#include "store_error.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Standards::Settings settings;
    try {
        settings = Standards::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    if (!Standards::problemsWith(settings).isEmpty())
        __builtin_trap();
    const QByteArray written = Standards::encode(settings);
    try {
        if (!(Standards::fromBytes(written) == settings))
            __builtin_trap();
        if (Standards::encode(Standards::fromBytes(written)) != written)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
