#include "xlsx_writer.h"

#include "drives.h"
#include "host_files.h"
#include "store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace XlsxWriter {
namespace {
int g_scratchNumber = 0;

QByteArray native(const QString& host) {
    return QFile::encodeName(host);
}

[[noreturn]] void failWriting(const QString& shown, const QString& why) {
    throw StoreError(PathFileAccess, QStringLiteral("Cannot write %1: %2").arg(shown, why));
}

QString systemReason() {
    return QString::fromLocal8Bit(strerror(errno));
}

// The file libxlsxwriter writes: made here first, beside its place under a scratch name, so that
// the name is new and ours, and what a crash leaves is hidden and known for the program's (the
// data folder's are tidied at start). Removed unless it was moved into place.
class ScratchFile {
public:
    ScratchFile(const QString& host, const QString& shown) {
        Drives::folderChanged();
        struct stat existing {};
        const bool hasOld = lstat(native(host).constData(), &existing) == 0;
        if (hasOld && S_ISLNK(existing.st_mode))
            HostFiles::refuseLink(shown);
        const QString path = QFileInfo(host).path() + QLatin1Char('/') +
                             HostFiles::scratchPrefix() +
                             QStringLiteral("xlsx-%1-%2").arg(getpid()).arg(++g_scratchNumber);
        const int fd = open(native(path).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            failWriting(shown, systemReason());
        m_path = path;
        // The new file keeps the permissions of the one it replaces.
        if (hasOld && S_ISREG(existing.st_mode))
            fchmod(fd, existing.st_mode & 07777);
        close(fd);
    }
    ~ScratchFile() {
        if (!m_path.isEmpty())
            unlink(native(m_path).constData());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    QByteArray nativePath() const { return native(m_path); }

    // Waits until the whole file is on the disk, then puts it in place.
    void moveTo(const QString& host, const QString& shown) {
        const int fd = open(native(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            failWriting(shown, systemReason());
        const bool synced = fsync(fd) == 0;
        const QString why = synced ? QString() : systemReason();
        close(fd);
        if (!synced)
            failWriting(shown, why);
        HostFiles::rename(m_path, host, shown);
        m_path.clear();
        HostFiles::syncFolder(QFileInfo(host).path());
    }

private:
    QString m_path;
};

// libxlsxwriter packs the workbook with the system's minizip, whose functions have the same
// names as those of the copy inside QuaZip, which the program links to read zip files. Within one
// namespace of libraries the first loaded serves every caller, and libxlsxwriter handed QuaZip's
// functions writes nothing and crashes. So it is loaded once more, in a namespace of its own with
// its own minizip and C library, and called through the functions looked up there. That C library
// also stays in the C locale, which libxlsxwriter needs: it writes numbers with printf, and the
// teacher's locale (which the program takes) may have a decimal comma no spreadsheet reads.
struct Library {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_validate_sheet_name) validateSheetName = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_bold) setBold = nullptr;
    decltype(&format_set_num_format) setNumberFormat = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_workbook_free) free = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    // Why it could not be loaded; empty when it was.
    QString failure;
};

const Library& library() {
    static const Library loaded = [] {
        Library library;
        // The same file the program was linked with.
        Dl_info linked{};
        void* handle = nullptr;
        if (dladdr(reinterpret_cast<void*>(&workbook_new_opt), &linked) && linked.dli_fname)
            handle = dlmopen(LM_ID_NEWLM, linked.dli_fname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            library.failure = why ? QString::fromLocal8Bit(why) : QStringLiteral("not found");
            return library;
        }
        // That C library took the program's environment as it was then, which the program may
        // change and free since. libxlsxwriter asks it only for TMPDIR, which the options give
        // anyway: it is given none.
        static char* noEnvironment[] = {nullptr};
        if (auto* environment = static_cast<char***>(dlsym(handle, "environ")))
            *environment = noEnvironment;
        const auto find = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function && library.failure.isEmpty())
                library.failure = QStringLiteral("%1 is missing").arg(QLatin1String(name));
        };
        find(library.newWorkbook, "workbook_new_opt");
        find(library.addWorksheet, "workbook_add_worksheet");
        find(library.validateSheetName, "workbook_validate_sheet_name");
        find(library.addFormat, "workbook_add_format");
        find(library.setBold, "format_set_bold");
        find(library.setNumberFormat, "format_set_num_format");
        find(library.writeNumber, "worksheet_write_number");
        find(library.writeString, "worksheet_write_string");
        find(library.setColumn, "worksheet_set_column");
        find(library.freezePanes, "worksheet_freeze_panes");
        find(library.close, "workbook_close");
        find(library.free, "lxw_workbook_free");
        find(library.errorText, "lxw_strerror");
        return library;
    }();
    return loaded;
}

// A name Excel takes for a worksheet: none of []:*?/\, at most 31 characters, no apostrophe
// at either end.
QString worksheetName(const QString& wanted) {
    static const QString refused = QStringLiteral("[]:*?/\\");
    QString name;
    for (const QChar c : wanted) {
        if (!refused.contains(c) && c.unicode() >= 0x20)
            name.append(c);
    }
    const auto trimApostrophes = [&name] {
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
    };
    trimApostrophes();
    if (name.size() > 31)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    trimApostrophes();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The length of the longest line of a text, in characters.
qsizetype longestLine(const QString& text) {
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest;
}

// Fills the worksheet; the first failure of the library, or none.
lxw_error fill(const Library& lxw, lxw_workbook* workbook, lxw_worksheet* sheet,
               const Table& table) {
    QHash<QString, lxw_format*> formats;
    const auto formatOf = [&](bool bold, const QString& numberFormat) -> lxw_format* {
        if (!bold && numberFormat.isEmpty())
            return nullptr;
        const QString key = (bold ? QStringLiteral("b:") : QStringLiteral("-:")) + numberFormat;
        lxw_format*& format = formats[key];
        if (!format) {
            format = lxw.addFormat(workbook);
            if (!format)
                return nullptr;
            if (bold)
                lxw.setBold(format);
            if (!numberFormat.isEmpty())
                lxw.setNumberFormat(format, numberFormat.toUtf8().constData());
        }
        return format;
    };

    QList<qsizetype> widths;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const bool heading = r == table.headingRow;
        const QList<Cell>& row = table.rows[r];
        if (widths.size() < row.size())
            widths.resize(row.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            if (r >= table.headingRow)
                widths[c] = std::max(widths[c], longestLine(cell.text));
            lxw_error error = LXW_NO_ERROR;
            const auto at = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            if (cell.number && std::isfinite(*cell.number))
                error = lxw.writeNumber(sheet, at, column, *cell.number,
                                        formatOf(heading, cell.numberFormat));
            else if (!cell.text.isEmpty())
                error = lxw.writeString(sheet, at, column, cell.text.toUtf8().constData(),
                                        formatOf(heading, {}));
            if (error != LXW_NO_ERROR)
                return error;
        }
    }
    for (qsizetype c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0)
            continue;
        // A character's width and a little room on either side.
        const double width = std::min(double(widths[c]) + 2, widestColumn);
        const lxw_error error = lxw.setColumn(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        if (error != LXW_NO_ERROR)
            return error;
    }
    lxw.freezePanes(sheet, lxw_row_t(table.headingRow + 1), 0);
    return LXW_NO_ERROR;
}
} // namespace

void save(const QString& host, const QString& shown, const Table& table) {
    const Library& lxw = library();
    if (!lxw.failure.isEmpty())
        failWriting(shown, QStringLiteral("libxlsxwriter cannot be used (%1)").arg(lxw.failure));
    const auto reason = [&lxw](lxw_error error) { return QString::fromUtf8(lxw.errorText(error)); };
    ScratchFile scratch(host, shown);
    // The pieces of the workbook go through temporary files before they are packed. They are
    // removed as soon as they are made, so they go in the system's temporary folder, never in
    // the teacher's.
    QByteArray temporaryFolder = native(QDir::tempPath());
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder.data();
    lxw_workbook* workbook = lxw.newWorkbook(scratch.nativePath().constData(), &options);
    if (!workbook)
        failWriting(shown, reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
    const QByteArray name = worksheetName(table.sheetName).toUtf8();
    const bool nameTaken = lxw.validateSheetName(workbook, name.constData()) == LXW_NO_ERROR;
    lxw_worksheet* sheet = lxw.addWorksheet(workbook, nameTaken ? name.constData() : nullptr);
    const lxw_error filled =
        sheet ? fill(lxw, workbook, sheet, table) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (filled != LXW_NO_ERROR) {
        lxw.free(workbook);
        failWriting(shown, reason(filled));
    }
    // Closing writes the file, and frees the workbook whether or not it could.
    const lxw_error closed = lxw.close(workbook);
    if (closed != LXW_NO_ERROR)
        failWriting(shown, reason(closed));
    scratch.moveTo(host, shown);
}

} // namespace XlsxWriter
