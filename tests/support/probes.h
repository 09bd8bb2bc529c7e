#pragma once

#include <QStringList>

class QAbstractItemView;
class QListWidget;
class QWidget;

// The texts of a list's rows, first to last.
QStringList rows(const QAbstractItemView* list);
// Whether the whole of the row is in sight in the list.
bool rowInView(QListWidget* list, int row);
// The control that Tab moves to from this one.
QWidget* nextTabStop(QWidget* control);
