/*
 * Runs one step and catches everything it throws. ProgramEnded and unknown exceptions end it
 * silently, while StoreError and std::exception are shown in a critical message box.
 */
#include "guard.h"

#include "services.h"
#include "store_error.h"
#include "window_registry.h"

#include <exception>

bool runGuarded(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ProgramEnded&) {
    } catch (const StoreError& error) {
        // Reporting is wrapped too, so a failure while showing the box cannot escape the guard.
        try {
            msgBox(QStringLiteral("Tallivox could not finish this step.\n\n%1 (error %2)")
                       .arg(error.detail())
                       .arg(error.number()),
                   MsgButtons::Ok, MsgIcon::Critical);
        } catch (...) {
        }
    } catch (const std::exception& error) {
        try {
            msgBox(QStringLiteral("Tallivox could not finish this step.\n\n%1")
                       .arg(QString::fromLocal8Bit(error.what())),
                   MsgButtons::Ok, MsgIcon::Critical);
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}
