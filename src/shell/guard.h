#pragma once

#include <functional>

// Runs a step so that no failure escapes: the end of the program stops it quietly, any other
// failure is told to the teacher in a message box and the program keeps running. Returns false
// when the step did not run to its end.
bool runGuarded(const std::function<void()>& step);
