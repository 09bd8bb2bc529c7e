#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Record files are written as UTF-8. Files written on Windows hold 8-bit Windows-1252 text:
// a line that is not valid UTF-8 is read as Windows-1252, so both kinds read unchanged.
namespace TextCodec {
// One line: a byte order mark at its start is no text, whichever way the line is read.
QString decodeLine(QByteArrayView line);
QString decodeWindows1252(QByteArrayView bytes);
// A whole file's bytes without its UTF-8 byte order mark and a final Ctrl-Z, which are no text.
QByteArrayView withoutFileMarks(QByteArrayView bytes);
// The bytes of a file from a line after its first on, without a final Ctrl-Z. A byte order
// mark at their start is the mark of that line, not the file's: decodeLines() drops it.
QByteArrayView withoutEndMark(QByteArrayView bytes);
// Decodes bytes that hold no file marks any more, line by line as decodeLine() does, keeping
// the line ends as they were.
QString decodeLines(QByteArrayView bytes);
// Decodes a whole file: drops its marks, then decodes its lines.
QString decodeFile(QByteArrayView bytes);
QByteArray encode(const QString& text);
} // namespace TextCodec
