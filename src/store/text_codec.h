#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Record files are written as UTF-8. Files written on Windows hold 8-bit Windows-1252 text:
// a line that is not valid UTF-8 is read as Windows-1252, so both kinds read unchanged.
namespace TextCodec {
QString decodeLine(QByteArrayView line);
QString decodeWindows1252(QByteArrayView bytes);
// A whole file's bytes without its UTF-8 byte order mark and a final Ctrl-Z, which are no text.
QByteArrayView withoutFileMarks(QByteArrayView bytes);
// Decodes a whole file: drops those marks, decodes line by line and keeps the line ends as they
// were.
QString decodeFile(QByteArrayView bytes);
QByteArray encode(const QString& text);
} // namespace TextCodec
