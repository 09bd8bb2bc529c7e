// Feeds arbitrary bytes to the reader of a step's plan, which the start puts files back from. A
// plan that reads names only files of the data folder and is written back as the same bytes.
#include "drives.h"
#include "step_plan.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<StepPlan::Plan> plan = StepPlan::decode(bytes);
    if (!plan)
        return 0;
    for (const StepPlan::File& file : plan->files) {
        if (!file.path.startsWith(Paths::dataRoot()) || file.path.contains(QStringLiteral("..")))
            __builtin_trap();
    }
    if (StepPlan::encode(*plan) != bytes)
        __builtin_trap();
    return 0;
}
