#include "system_info.h"

#include "host_registry.h"

#include <QFileInfo>
#include <QProcess>

bool DetachedStarter::start(const QString& program) {
    // Only a program named by its full path starts: nothing is searched for and no shell reads
    // the name, so no value can turn into another command.
    const QFileInfo file(program);
    if (!file.isAbsolute() || !file.isFile() || !file.isExecutable())
        return false;
    return QProcess::startDetached(file.absoluteFilePath(), {});
}

namespace SystemInfo {
namespace {
Registry* installedRegistry = nullptr;
ProgramStarter* installedStarter = nullptr;
} // namespace

Registry& registry() {
    static HostRegistry host;
    return installedRegistry ? *installedRegistry : host;
}

ProgramStarter& starter() {
    static DetachedStarter detached;
    return installedStarter ? *installedStarter : detached;
}

void install(Registry* registry, ProgramStarter* starter) {
    installedRegistry = registry;
    installedStarter = starter;
}
} // namespace SystemInfo
