#pragma once

// Settings the browser engine reads once, when the first web view is made.
namespace WebEngineSetup {
// Call before the first web view is created.
void beforeFirstView();
} // namespace WebEngineSetup
