#pragma once

#include <QFont>

// Fonts named by the window layouts, mapped to the nearest installed family at the same point
// size and weight ("MS Sans Serif" and "Arial Black" are not on Linux).
QFont layoutFont(const QString& family, double points, bool bold);
// The font every window uses where its layout names none.
QFont defaultWindowFont();
// The font as printed text is drawn with: letter by letter, without ligatures. A ligature ("ffi"
// as one glyph) reads back from a PDF as one character, which a search, a screen reader and
// copying the text get wrong.
QFont withoutLigatures(QFont font);
