#pragma once

#include "spreadsheet_file.h"

#include <QByteArray>

// The table of a text file (CSV, or text with tabs or semicolons), read within the limits a
// grade book keeps.
namespace SpreadsheetText {
SpreadsheetFile::Table table(const QByteArray& bytes);
} // namespace SpreadsheetText
