#pragma once

#include "registry.h"

#include <QString>

// Reads one value of a registry key as text. A string gives its text without the terminating
// NUL; a number gives "&h" and its hexadecimal digits; a value of any other type leaves keyValue
// as the caller passed it. Returns false, with keyValue "", when the key cannot be opened or
// the value cannot be read.
bool GetKeyValue(Registry& registry, RegKey root, const QString& keyName, const QString& valueName,
                 QString& keyValue);
