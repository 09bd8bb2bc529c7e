#pragma once

#include <QString>

// Copy Class Setup: a new class made as Add Class makes one, then given the setup of the class
// the teacher has open, so that a new term starts from last term's work and policy without its
// grades. Tells the teacher what was made and what not.
namespace CopyClassSetup {
void run(const QString& fromClass, const QString& fromClassPath);
} // namespace CopyClassSetup
