/*
 * Keeps the installed dialogs, printer and clock and hands them out by reference. msgBox and
 * inputBox go through whatever dialogs are installed, and shared() keeps one SharedValues for the
 * whole run.
 */
#include "services.h"

#include <QtGlobal>

namespace {
Dialogs* g_dialogs = nullptr;
Printer* g_printer = nullptr;
Clock* g_clock = nullptr;
} // namespace

namespace Services {
// Stores the pointers without taking ownership. It must run before any accessor, each of which
// asserts that its pointer is set.
void install(Dialogs* dialogs, Printer* printer, Clock* clock) {
    g_dialogs = dialogs;
    g_printer = printer;
    g_clock = clock;
}

Dialogs& dialogs() {
    Q_ASSERT(g_dialogs);
    return *g_dialogs;
}

Printer& printer() {
    Q_ASSERT(g_printer);
    return *g_printer;
}

Clock& clock() {
    Q_ASSERT(g_clock);
    return *g_clock;
}
} // namespace Services

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                 const std::optional<QString>& title) {
    return Services::dialogs().message(text, buttons, icon, title);
}

QString inputBox(const QString& prompt, const std::optional<QString>& title) {
    return Services::dialogs().input(prompt, title);
}

QString asList(const QStringList& lines) {
    QString text;
    // Lines "a" and "b" give "\n- a\n- b", so the list starts on a new line after the message; no
    // lines give "".
    for (const QString& line : lines)
        text += QStringLiteral("\n- ") + line;
    return text;
}

SharedValues& shared() {
    static SharedValues values;
    return values;
}
