// Feeds arbitrary bytes to the readers of the school year, the dates of work and the grades of
// closed periods. A school year that reads, with texts the record files can hold, is written back
// as bytes that read as the same year.
#include "closed_periods.h"
#include "record_files.h"
#include "school_year.h"
#include "store_error.h"
#include "work_dates.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        WorkDates::fromBytes(bytes);
    } catch (const StoreError&) {
    }
    try {
        ClosedPeriods::fromBytes(bytes);
    } catch (const StoreError&) {
    }
    SchoolYear::Year year;
    try {
        year = SchoolYear::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    // A text the record files cannot hold (a double quote in a name) is never written.
    for (const SchoolYear::Period& period : year.periods) {
        if (!RecordFiles::isStorableText(period.name))
            return 0;
    }
    for (const SchoolYear::DaysOff& off : year.daysOff) {
        if (!RecordFiles::isStorableText(off.name))
            return 0;
    }
    const QByteArray written = SchoolYear::encode(year);
    try {
        if (SchoolYear::encode(SchoolYear::fromBytes(written)) != written)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
