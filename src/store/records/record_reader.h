#pragma once

#include "value.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace HostFiles {
class InputFile;
}

// The kind of variable a read step puts a value into.
enum class ValueKind { Text, Whole16, Date, General };

// Reads the values of a record file one at a time, regardless of line ends. The file is read
// whole when the reader is made and closed at once, so no file stays open; only a reader in
// pieces keeps its file open.
class RecordReader {
public:
    ~RecordReader();
    RecordReader(RecordReader&&) noexcept;
    RecordReader& operator=(RecordReader&&) noexcept;

    // Opens a logical path for reading; throws StoreError (FileNotFound, PathNotFound,
    // DiskNotReady, PathFileAccess).
    explicit RecordReader(const QString& logicalPath);
    // Opens the file when the existence test finds it (an ordinary, visible file); empty when
    // it does not. Throws PathFileAccess when it is there but cannot be read.
    static std::optional<RecordReader> openIfPresent(const QString& logicalPath);
    // Reads from bytes already in memory (the bytes of a record file).
    static RecordReader fromBytes(const QByteArray& bytes);
    // Opens a file too large to hold whole (a class report of thousands of students): it is
    // read a piece of whole lines at a time as its values are taken, and stays open as long as
    // the reader. Its values are those of the whole file read at once. Throws as the
    // constructor does, and PathFileAccess when a later piece cannot be read.
    static RecordReader inPieces(const QString& logicalPath, qsizetype pieceBytes = 256 * 1024);

    // Texts read from now on are not copies of their own: they refer to the reader's text of
    // the whole file, which is given here. It must be kept as long as they are used. A reader
    // in pieces has no such text: it gives copies all the same, and an empty text here.
    QString shareTexts();

    // What lies between values and is no value: blanks, line ends, and the Ctrl-Z that ends a
    // file written on Windows.
    static bool isFiller(char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x1A;
    }
    // True when no value is left; blanks, empty lines and a final Ctrl-Z are no values. Asked
    // before nearly every value, so a value that starts right where the last one ended is
    // seen here without a call.
    bool atEnd() { return !valueStartsHere() && atEndPastFiller(); }
    // The size of the file's text, in bytes when they are ASCII and in characters otherwise
    // (the file's size for a reader in pieces): about what the values read from it hold in
    // UTF-8, for a caller that gathers them to make room at once.
    qsizetype textSize() const;
    // The next value in the form the file holds it. Throws InputPastEnd when none is left.
    Value readGeneral();
    // The next value as a text variable takes it.
    QString readText();
    // Appends the next value as a text variable takes it, in UTF-8, without a copy of its own.
    void appendUtf8(QByteArray& out);
    // Takes the next value and drops it. Throws InputPastEnd when none is left.
    void skip();
    // Whether the value taken last ended its record: a line end came after it, or the end of
    // the file did. A line end within a quoted text ends nothing.
    bool endedRecord() const;
    // Where the next value is read from, in the reader's own measure, once atEnd() has said
    // there is one; and the reader's end moved back to such a place, so that the values from
    // there on are not read. Not for a reader in pieces.
    qsizetype position() const { return m_pos; }
    void endAt(qsizetype position) { m_end = qMin(position, m_end); }
    // The next value as a 16-bit whole number: read as a number, halves to even.
    // Throws TypeMismatch or Overflow.
    qint16 readWhole16();
    // The next value as a date. Throws TypeMismatch when it is not a date.
    QDate readDate();
    // The next value converted into the given kind (a Whole16 becomes a number value).
    Value read(ValueKind kind);
    // One record of the given kinds.
    QList<Value> readRecord(const QList<ValueKind>& kinds);

    // Every record of a file, each of the given kinds.
    static QList<QList<Value>> readAll(const QString& logicalPath, const QList<ValueKind>& kinds);

private:
    // One value as it stands in the file, before it is put into a variable: where its text lies.
    struct Token {
        enum class Form { Quoted, Hash, Bare };
        Form form = Form::Bare;
        qsizetype start = 0;
        qsizetype size = 0;
    };

    RecordReader();
    bool valueStartsHere() const {
        return m_pos < m_end && !isFiller(m_ascii ? char16_t(uchar(m_bytes.constData()[m_pos]))
                                                  : m_text.constData()[m_pos].unicode());
    }
    // Skips the filler before the next value, reading on into the next pieces; true when
    // there is no next value.
    bool atEndPastFiller();
    // Makes bytes of the file (the whole file, or the next piece of it) the text in hand, after
    // the present text from `keepFrom` on, which is kept: as bytes while everything in hand is
    // plain ASCII, decoded otherwise. Only bytes at the file's start can hold its byte order
    // mark.
    void takeIn(const QByteArray& bytes, qsizetype keepFrom, bool atFileStart);
    // Takes in the next piece of a file read in pieces, keeping the text from `keepFrom` on;
    // false when the file has no more.
    bool readNextPiece(qsizetype keepFrom);
    Token nextToken();
    // Reads the next value in the text in hand into the token; false when that holds no whole
    // value.
    template <typename Char> bool scanToken(const Char* text, Token& token);
    bool scanTokenInHand(Token& token);
    // Reads on into the next pieces until one completes the token; throws InputPastEnd at the
    // end of the file. Apart from the common case, which finds the value in hand.
    [[gnu::noinline]] void scanTokenInNextPieces(Token& token);
    Value toGeneral(const Token& token);
    // The token's text as it stands; a part of the file's text once texts are shared.
    QString textOf(const Token& token);
    // The token's text as a text variable takes it.
    QString textValueOf(const Token& token);

    // The file's text, read from m_pos to m_end: its bytes where every one of them is ASCII,
    // as nearly every record file is, which need no decoding then; otherwise its decoded
    // characters.
    QByteArray m_bytes;
    QString m_text;
    bool m_ascii = false;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_shared = false;

    // A file read in pieces, while it has more; the bytes read after its last whole line.
    std::unique_ptr<HostFiles::InputFile> m_file;
    QByteArray m_partLine;
    bool m_pastFileStart = false;
    qsizetype m_pieceBytes = 0;
    qint64 m_fileSize = -1;
};
