#pragma once

#include "window_ids.h"

#include <QString>
#include <functional>

// Named steps that one subsystem offers and another's controls start (the main window's Exit
// button starts the backup flow, its Restore item the restore flow).
namespace Flows {
bool registerFlow(const QString& name, std::function<void()> flow);
bool isRegistered(const QString& name);
// Runs the flow; returns false when no flow of that name exists.
bool run(const QString& name);
} // namespace Flows

// Registers a flow under its identity (one of FlowIds).
#define TV_REGISTER_FLOW(id, name, function)                                                       \
    static const bool id##_flowRegistered = Flows::registerFlow(name, function)
