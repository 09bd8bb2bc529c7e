// Reading a spreadsheet the teacher chose, beside the floor of reading the file's bytes, each
// with its peak memory against the file's size: a CSV file of about 10 MB (1 MB in a smoke run)
// and an .xlsx workbook of the same table (9.3 MB: a workbook of grades as large as 10 MB
// unpacks to a sheet of more than the 64 MB a grade book reads). The files are made when the
// benchmarks first need them: a grade book's export of students with a grade for each of 200
// master grades.
//
// Peak memory is the resident set's high-water mark (VmHWM of /proc/self/status), set back to
// the present resident size before each read by writing 5 to /proc/self/clear_refs, less the
// resident size then, after malloc_trim has given back what the allocator kept. It counts every
// page the read touches, the file's bytes and the pieces freed along the way included; the
// high-water mark of getrusage() cannot be set back, so it would give the largest read of the
// run rather than this one's.
#include "bench_support.h"
#include "spreadsheet_file.h"
#include "store_error.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int gradeCount = 200;

struct MadeFile {
    QString path;
    int students = 0;
    qint64 rows = 0;
};

// The same grades on every run: a linear congruential sequence. Halves and quarters, as a
// teacher gives them, and now and then an excused or an empty cell.
class Grades {
public:
    QString next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned value = unsigned(m_state >> 33);
        if (value % 23 == 0)
            return QStringLiteral("EX");
        if (value % 17 == 0)
            return {};
        return QString::number(double(value % 101) / 4.0);
    }

private:
    quint64 m_state = 42;
};

QList<QList<XlsxWriter::Cell>> gradeTable(int students) {
    QList<QList<XlsxWriter::Cell>> rows;
    QList<XlsxWriter::Cell> heading{XlsxWriter::Cell::ofText(QStringLiteral("Name"))};
    QList<XlsxWriter::Cell> points{XlsxWriter::Cell::ofText(QStringLiteral("Points Possible"))};
    for (int grade = 1; grade <= gradeCount; ++grade) {
        heading.append(XlsxWriter::Cell::ofText(QStringLiteral("Quiz %1").arg(grade)));
        points.append(XlsxWriter::Cell::ofNumber(25, QStringLiteral("25")));
    }
    rows << heading << points;
    Grades grades;
    for (int student = 1; student <= students; ++student) {
        QList<XlsxWriter::Cell> row{
            XlsxWriter::Cell::ofText(QStringLiteral("Student %1, Given").arg(student, 5))};
        for (int grade = 0; grade < gradeCount; ++grade) {
            const QString text = grades.next();
            bool isNumber = false;
            const double number = text.toDouble(&isNumber);
            row.append(isNumber ? XlsxWriter::Cell::ofNumber(number, text)
                                : XlsxWriter::Cell::ofText(text));
        }
        rows.append(row);
    }
    return rows;
}

void writeCsv(const QString& path, int students) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("The benchmark's CSV file cannot be written");
    for (const QList<XlsxWriter::Cell>& row : gradeTable(students)) {
        QStringList fields;
        for (const XlsxWriter::Cell& cell : row)
            fields.append(cell.text.contains(u',') ? u'"' + cell.text + u'"' : cell.text);
        file.write(fields.join(u',').toUtf8() + "\r\n");
    }
}

void writeWorkbook(const QString& path, int students) {
    XlsxWriter::save(path, path, {QStringLiteral("Grades"), gradeTable(students), 0});
}

const QString& folder() {
    static QTemporaryDir made;
    static const QString path = made.path();
    return path;
}

// Written once for a thousand students, then for as many as make the size.
const MadeFile& csvFile() {
    static const MadeFile made = [] {
        const QString path = QDir(folder()).filePath(QStringLiteral("grades.csv"));
        const qint64 bytes = Bench::smokeOnly() ? 1024 * 1024 : 10 * 1024 * 1024;
        writeCsv(path, 1000);
        const int students = int(1000 * bytes / QFileInfo(path).size());
        writeCsv(path, students);
        return MadeFile{path, students, students + 2};
    }();
    return made;
}

const MadeFile& workbookFile() {
    static const MadeFile made = [] {
        const QString path = QDir(folder()).filePath(QStringLiteral("grades.xlsx"));
        const int students = csvFile().students;
        writeWorkbook(path, students);
        return MadeFile{path, students, students + 2};
    }();
    return made;
}

void spreadsheetRead(benchmark::State& state, const MadeFile& file) {
    Bench::timeWithPeak(state, [&] {
        try {
            const qsizetype rows = SpreadsheetFile::read(file.path, file.path).rows.size();
            return rows == file.rows ? QString() : QStringLiteral("%1 rows read").arg(rows);
        } catch (const StoreError& error) {
            return error.detail();
        }
    });
    state.counters["file_MiB"] = Bench::mebibytes(QFileInfo(file.path).size());
}

// The floor: the file's bytes read whole, as the reader begins.
void fileRead(benchmark::State& state, const MadeFile& file) {
    Bench::timeWithPeak(state, [&] {
        QFile read(file.path);
        const bool whole = read.open(QIODevice::ReadOnly) && read.readAll().size() == read.size();
        return whole ? QString() : QStringLiteral("The file could not be read");
    });
    state.counters["file_MiB"] = Bench::mebibytes(QFileInfo(file.path).size());
}
} // namespace

namespace Bench {
void registerSpreadsheet() {
    add(QStringLiteral("spreadsheetRead/csv"),
        [](benchmark::State& state) { spreadsheetRead(state, csvFile()); });
    add(QStringLiteral("fileRead/csv"),
        [](benchmark::State& state) { fileRead(state, csvFile()); });
    add(QStringLiteral("spreadsheetRead/xlsx"),
        [](benchmark::State& state) { spreadsheetRead(state, workbookFile()); });
    add(QStringLiteral("fileRead/xlsx"),
        [](benchmark::State& state) { fileRead(state, workbookFile()); });
}
} // namespace Bench
