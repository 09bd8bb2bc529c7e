/*
 * A process-wide map from flow names to callbacks. Registering a name again replaces its earlier
 * flow, and registerFlow always returns true so it can initialise a static.
 */
#include "flows.h"

#include <QHash>

namespace {
QHash<QString, std::function<void()>>& flows() {
    static QHash<QString, std::function<void()>> map;
    return map;
}
} // namespace

namespace Flows {
bool registerFlow(const QString& name, std::function<void()> flow) {
    flows().insert(name, std::move(flow));
    return true;
}

bool isRegistered(const QString& name) {
    return flows().contains(name);
}

bool run(const QString& name) {
    const auto flow = flows().value(name);
    if (!flow)
        return false;
    flow();
    return true;
}
} // namespace Flows
