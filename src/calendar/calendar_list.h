#pragma once

class QListWidget;

// Both calendar windows list the reminder file the same way: one stored value per row, in file
// order, so every reminder gives a row holding one blank, its date row and its text row.
namespace CalendarList {
// Adds the rows of the reminder file behind the rows the list already has. A missing file adds
// nothing. A file that cannot be read completely keeps the rows read so far and says so.
void appendRows(QListWidget* list);
} // namespace CalendarList
