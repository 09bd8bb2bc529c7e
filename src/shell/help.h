#pragma once

#include <QString>

// The program's own help: HTML pages bundled with it, shown in one help window.
namespace Help {
// Shows the page for a window ("Form1" shows help/Form1.html); the contents page when the
// window has none.
void showPage(const QString& page);
// The help finder: the contents page.
void showContents();
// The page the help window shows now ("" when it is not open).
QString currentPage();
} // namespace Help
