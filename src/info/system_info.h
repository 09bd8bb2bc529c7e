#pragma once

#include <QString>

class Registry;

// Starts a program file by its full path, without a shell, detached from Tallivox.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when the path names no executable file or the program cannot be started.
    virtual bool start(const QString& program) = 0;
};

class DetachedStarter : public ProgramStarter {
public:
    bool start(const QString& program) override;
};

// The registry and the program starter the About window's System Info button uses: the host's
// own unless others are installed (tests install fakes).
namespace SystemInfo {
Registry& registry();
ProgramStarter& starter();
// nullptr puts back the host's own.
void install(Registry* registry, ProgramStarter* starter);
} // namespace SystemInfo
