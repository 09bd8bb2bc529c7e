// Reads the same bytes whole and from a file in pieces of many sizes, and stops at the first
// value, kind or failure that differs: a class report read in pieces must read as it would
// whole. The sizes cut the file's reads inside quoted texts, between CR and LF, inside a
// character of several bytes and before a final Ctrl-Z.
#include "record_reader.h"
#include "store_error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// The file read in pieces, on drive c: of a drive root of its own that goes at the end.
class PieceFile {
public:
    PieceFile() {
        if (!m_root.isValid() || !QDir().mkpath(m_root.path() + QStringLiteral("/c/fuzz")))
            fail("cannot make a drive root");
        qputenv("TALLIVOX_DRIVES", QFile::encodeName(m_root.path()));
    }
    static QString logicalPath() { return QStringLiteral("c:\\fuzz\\pieces.txt"); }
    void write(const QByteArray& bytes) const {
        QFile file(m_root.path() + QStringLiteral("/c/fuzz/pieces.txt"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            fail("cannot write the file to read in pieces");
    }

private:
    // A machine that cannot write a file is no finding of the reader.
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "fuzz_record_pieces: %s\n", what);
        std::exit(2);
    }
    QTemporaryDir m_root;
};

// The ways a reader's caller takes a value.
enum class Step { Text, Whole16, Date, General, Utf8, Skip, Record };
constexpr int stepCount = 7;

struct Outcome {
    int failure = 0;
    QList<Value> values;
    QByteArray utf8;
    bool operator==(const Outcome& other) const {
        return failure == other.failure && values == other.values && utf8 == other.utf8;
    }
};

Outcome take(RecordReader& reader, Step step) {
    Outcome outcome;
    try {
        switch (step) {
        case Step::Text:
            outcome.values = {reader.read(ValueKind::Text)};
            break;
        case Step::Whole16:
            outcome.values = {reader.read(ValueKind::Whole16)};
            break;
        case Step::Date:
            outcome.values = {reader.read(ValueKind::Date)};
            break;
        case Step::General:
            outcome.values = {reader.readGeneral()};
            break;
        case Step::Utf8:
            reader.appendUtf8(outcome.utf8);
            break;
        case Step::Skip:
            reader.skip();
            break;
        case Step::Record:
            outcome.values = reader.readRecord({ValueKind::Text, ValueKind::Whole16});
            break;
        }
    } catch (const StoreError& error) {
        outcome.failure = error.number();
    }
    return outcome;
}

// Reads both to their end, step by step as stepOf says; traps at the first difference.
template <class StepOf>
void compare(RecordReader whole, RecordReader pieces, qsizetype size, StepOf stepOf) {
    for (qsizetype step = 0;; ++step) {
        const bool end = whole.atEnd();
        if (pieces.atEnd() != end)
            __builtin_trap();
        if (end)
            break;
        // Every step takes at least one character of the file.
        if (step > size)
            __builtin_trap();
        if (!(take(whole, stepOf(step)) == take(pieces, stepOf(step))))
            __builtin_trap();
    }
    const Outcome pastEnd = take(pieces, Step::General);
    if (pastEnd.failure != InputPastEnd || !(take(whole, Step::General) == pastEnd))
        __builtin_trap();
}

// Sizes of the reads of a file in pieces: small fixed ones, one taken from the first byte, the
// file's size and around it, and ones that end a read right after the first quote, CR and lead
// byte of a character of several bytes, and right before the last byte (a final Ctrl-Z).
QList<qsizetype> pieceSizesFor(const QByteArray& bytes) {
    QList<qsizetype> sizes = {1, 2, 3, 7, 16, 64};
    if (!bytes.isEmpty()) {
        sizes << 1 + static_cast<unsigned char>(bytes[0]) << bytes.size() - 1 << bytes.size()
              << bytes.size() + 1;
        for (const char c : {'"', '\r'}) {
            const qsizetype at = bytes.indexOf(c, 1);
            if (at >= 0)
                sizes << at + 1;
        }
        const auto lead =
            std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0xC0) == 0xC0; });
        if (lead != bytes.end())
            sizes << (lead - bytes.begin()) + 1 << (lead - bytes.begin()) + 2;
    }
    sizes.removeIf([](qsizetype size) { return size < 1; });
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PieceFile file;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    file.write(bytes);
    const auto mixed = [&bytes](qsizetype step) {
        return bytes.isEmpty()
                   ? Step::General
                   : Step(static_cast<unsigned char>(bytes[step % bytes.size()]) % stepCount);
    };
    const QList<qsizetype> sizes = pieceSizesFor(bytes);
    for (const qsizetype pieceBytes : sizes) {
        const auto inPieces = [pieceBytes] {
            return RecordReader::inPieces(PieceFile::logicalPath(), pieceBytes);
        };
        // Every size with the caller that the bytes steer, the whole file's texts shared with
        // it as the class read takes them; the callers of one kind with the size the first
        // byte gives. Reading a file a byte at a time costs a call of the system a byte.
        RecordReader shared = RecordReader::fromBytes(bytes);
        const QString kept = shared.shareTexts();
        RecordReader pieces = inPieces();
        if (!pieces.shareTexts().isEmpty())
            __builtin_trap();
        compare(std::move(shared), std::move(pieces), bytes.size(), mixed);
        if (bytes.isEmpty() || pieceBytes != 1 + static_cast<unsigned char>(bytes[0]))
            continue;
        compare(RecordReader::fromBytes(bytes), inPieces(), bytes.size(),
                [](qsizetype) { return Step::General; });
        compare(RecordReader::fromBytes(bytes), inPieces(), bytes.size(),
                [](qsizetype) { return Step::Text; });
    }
    return 0;
}
