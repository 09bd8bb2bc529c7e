// Feeds arbitrary bytes to the reader of a class's student details. Details that read, with texts
// the record files can hold, are written back as bytes that read as the same details.
#include "record_files.h"
#include "store_error.h"
#include "student_details.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {
bool storable(const QString& student, const StudentDetails::Details& details) {
    QStringList texts = {student, details.studentId, details.note};
    for (const StudentDetails::Contact& contact : details.contacts)
        texts << contact.name << contact.relation << contact.email;
    return std::all_of(texts.begin(), texts.end(), RecordFiles::isStorableText);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StudentDetails::ByStudent details;
    try {
        details = StudentDetails::fromBytes(bytes);
    } catch (const StoreError&) {
        return 0;
    }
    for (auto it = details.begin(); it != details.end(); ++it) {
        // A text the record files cannot hold (a double quote in a name) is never written.
        if (!storable(it.key(), *it))
            return 0;
        // The form of an address is checked wherever one is read, whatever it holds.
        for (const StudentDetails::Contact& contact : it->contacts)
            StudentDetails::problemWithEmail(contact.email, QStringLiteral("The e-mail"));
    }
    const std::optional<QByteArray> written = StudentDetails::encode(details);
    if (!written)
        return 0;
    try {
        if (StudentDetails::fromBytes(*written) != details)
            __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap();
    }
    return 0;
}
