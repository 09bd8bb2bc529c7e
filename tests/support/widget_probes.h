#pragma once

#include <QStringList>

class QListWidget;
class QWidget;

// The texts of a list's rows, first to last.
QStringList rows(const QListWidget* list);
// The control that Tab moves to from this one.
QWidget* nextTabStop(QWidget* control);
