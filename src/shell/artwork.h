#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn in code so that they scale cleanly.
namespace Artwork {
// The Tallivox mark: an open grade book with a tick.
QPixmap logo(int side);
QIcon windowIcon();

enum class Picture { Add, Remove, Print, Grades, Absences, Exit, Calendar, Keypad };
// A button picture: a rounded tile in the picture's colour with its symbol.
QIcon buttonPicture(Picture picture);
} // namespace Artwork
