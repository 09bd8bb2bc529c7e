// Reads student names from arbitrary bytes as the roster's Import Students does: the file
// decoded as a record file is, the question whether last and first names are to be joined, the
// names with either join, and each name through Add Student's checks against the names taken
// before it. A crash, a sanitizer report or a name that breaks what the import promises is a
// finding.
#include "names.h"
#include "spreadsheet_file.h"
#include "student_import.h"
#include "text_codec.h"

#include <QByteArrayView>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {
// Line ends as the import counts them: CR LF, CR and LF are one each.
qsizetype lineEndsIn(const QString& text) {
    qsizetype ends = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            ++ends;
    }
    return ends;
}

void checkNames(const QStringList& names, qsizetype lineEnds) {
    // A name comes from one line, or from a row below the headings.
    if (names.size() > lineEnds + 1)
        __builtin_trap();
    QStringList taken;
    for (const QString& name : names) {
        if (name.isEmpty() || name.trimmed() != name)
            __builtin_trap();
        if (Names::problemWithStudentName(name, taken).isEmpty() && !taken.contains(name))
            taken.append(name);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        TextCodec::decodeFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const qsizetype lineEnds = lineEndsIn(text);
    if (SpreadsheetFile::parseDelimited(text).size() > lineEnds + 1)
        __builtin_trap();
    const bool needsJoin = StudentImport::needsJoin(text);
    const QStringList firstLast = StudentImport::names(text, StudentImport::Join::FirstLast);
    const QStringList lastFirst = StudentImport::names(text, StudentImport::Join::LastCommaFirst);
    checkNames(firstLast, lineEnds);
    checkNames(lastFirst, lineEnds);
    // The join is asked for only when it changes anything; it never changes how many names
    // there are.
    if ((!needsJoin && firstLast != lastFirst) || firstLast.size() != lastFirst.size())
        __builtin_trap();
    return 0;
}
