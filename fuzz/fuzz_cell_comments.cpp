// Feeds arbitrary bytes to the reader of grade comments. Comments that read must be written back
// as the same comments.
#include "cell_comments.h"
#include "record_files.h"
#include "store_error.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CellComments::Comments comments;
    try {
        comments = CellComments::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    QStringList students = comments.keys();
    QStringList descriptions;
    for (const auto& of : comments)
        descriptions += of.keys();
    // Sorting both lists, and removing the descriptions that several students share, gives one
    // fixed order, so both calls to encode below get the same lists.
    students.sort();
    descriptions.sort();
    descriptions.removeDuplicates();
    // A student or description the record files cannot hold ends the run before anything is
    // written.
    for (const QStringList& texts : {students, descriptions}) {
        for (const QString& text : texts) {
            if (!RecordFiles::isStorableText(text))
                return 0;
        }
    }
    for (const auto& of : comments) {
        for (const QString& comment : of) {
            if (!RecordFiles::isStorableText(comment))
                return 0;
        }
    }
    const QByteArray written = CellComments::encode(comments, students, descriptions);
    try {
        // The comments read back are encoded again with the same lists, so equal bytes mean equal
        // comments; failing to read its own output also traps.
        if (CellComments::encode(CellComments::fromBytes(written), students, descriptions) !=
            written)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
