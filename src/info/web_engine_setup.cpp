#include "web_engine_setup.h"

#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

namespace WebEngineSetup {
void beforeFirstView() {
    // Chromium refuses to start its sandbox for the root user, and the web page window would
    // then stay empty. Tallivox run as root (a classroom machine set up with one account)
    // therefore runs the engine without its sandbox. That is acceptable here only because the
    // window shows nothing but the page built into the program: it loads no remote content.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
} // namespace WebEngineSetup
