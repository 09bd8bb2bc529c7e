#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

// The program's own pictures, drawn in code so that they scale cleanly.
namespace Artwork {
// The Tallivox mark: an open grade book with a tick, painted into a square of this side from
// the painter's origin (the program's pictures and its installed icons share it).
void paintLogo(QPainter& painter, double side);
QPixmap logo(int side);
QIcon windowIcon();

enum class Picture { Add, Remove, Print, Grades, Absences, Exit, Calendar, Keypad };
// A button picture: a rounded tile in the picture's colour with its symbol.
QIcon buttonPicture(Picture picture);
} // namespace Artwork
