#include "step_plan.h"

#include "drives.h"
#include "file_ops.h"
#include "host_files.h"
#include "store_error.h"

#include <QCryptographicHash>
#include <QUrl>

// A plan is lines of text with each file's bytes between them:
//   Tallivox step plan 1
//   what <the step's name, percent-encoded>
//   file <logical path, percent-encoded> <size in bytes, or - where no file stood>
//   <the bytes>
//   ...
//   end <number of files> <SHA-256 of everything before this line, in hex>
// The last line tells a whole plan from one cut short or changed since.
namespace {
const QByteArray heading = "Tallivox step plan 1\n";

QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

// The text of a percent-encoded field, nothing when it is not UTF-8.
std::optional<QString> decoded(const QByteArray& field) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(field);
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

// A file of the data folder itself or of a class folder right in it, named as the store names
// them: a plan never sends a write anywhere else.
bool isDataFile(const QString& path) {
    const QString root = Paths::dataRoot();
    if (!path.startsWith(root))
        return false;
    const QStringList parts = path.mid(root.size()).split(QLatin1Char('\\'));
    if (parts.size() > 2)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..") ||
            part.contains(QLatin1Char('/')) || part.contains(QLatin1Char(':')) ||
            part.contains(QChar(0)))
            return false;
    }
    return true;
}

// Reads the plan's lines and blocks from the front, never past its end.
class PlanText {
public:
    explicit PlanText(const QByteArray& bytes) : m_bytes(bytes) {}
    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    std::optional<QByteArray> line() {
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            return std::nullopt;
        const QByteArray text = m_bytes.sliced(m_at, end - m_at);
        m_at = end + 1;
        return text;
    }
    std::optional<QByteArray> block(qsizetype size) {
        if (size < 0 || size >= m_bytes.size() - m_at || m_bytes[m_at + size] != '\n')
            return std::nullopt;
        const QByteArray bytes = m_bytes.sliced(m_at, size);
        m_at += size + 1;
        return bytes;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

std::optional<StepPlan::File> fileOf(const QByteArray& line, PlanText& text) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3 || fields[0] != "file")
        return std::nullopt;
    const std::optional<QString> path = decoded(fields[1]);
    if (!path || !isDataFile(*path))
        return std::nullopt;
    StepPlan::File file{*path, std::nullopt};
    if (fields[2] == "-")
        return file;
    bool ok = false;
    const qlonglong size = fields[2].toLongLong(&ok);
    if (!ok || QByteArray::number(size) != fields[2])
        return std::nullopt;
    file.before = text.block(qsizetype(size));
    if (!file.before)
        return std::nullopt;
    return file;
}

QString classOf(const QString& path) {
    const QStringList parts = path.mid(Paths::dataRoot().size()).split(QLatin1Char('\\'));
    return parts.size() == 2 ? parts.first() : QString();
}

void removePlan() {
    const QString host = FileOps::hostPath(StepPlan::path());
    if (HostFiles::kindOf(host) != HostFiles::Kind::Missing)
        HostFiles::removeFile(host, StepPlan::path());
}

// Keeps a plan that cannot be read where the next start does not find it again, in place of
// one kept before.
void setAside() {
    try {
        const QString host = FileOps::hostPath(StepPlan::path());
        const QString damaged = host + QStringLiteral(".damaged");
        if (HostFiles::kindOf(damaged) == HostFiles::Kind::File)
            HostFiles::removeFile(damaged, StepPlan::path() + QStringLiteral(".damaged"));
        HostFiles::rename(host, damaged, StepPlan::path());
    } catch (const StoreError&) {
    }
}
} // namespace

namespace StepPlan {

QByteArray encode(const Plan& plan) {
    QByteArray bytes = heading;
    bytes += "what " + encoded(plan.what) + '\n';
    for (const File& file : plan.files) {
        bytes += "file " + encoded(file.path) + ' ';
        if (!file.before) {
            bytes += "-\n";
            continue;
        }
        bytes += QByteArray::number(file.before->size()) + '\n';
        bytes += *file.before + '\n';
    }
    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    bytes += "end " + QByteArray::number(plan.files.size()) + ' ' + sum + '\n';
    return bytes;
}

std::optional<Plan> decode(const QByteArray& bytes) {
    if (!bytes.startsWith(heading))
        return std::nullopt;
    PlanText text(bytes);
    text.line();
    const std::optional<QByteArray> whatLine = text.line();
    if (!whatLine || !whatLine->startsWith("what "))
        return std::nullopt;
    const std::optional<QString> what = decoded(whatLine->mid(5));
    if (!what)
        return std::nullopt;
    Plan plan{*what, {}};
    for (;;) {
        const qsizetype lineStart = text.position();
        const std::optional<QByteArray> line = text.line();
        if (!line)
            return std::nullopt;
        if (line->startsWith("end ")) {
            const QByteArray sum =
                QCryptographicHash::hash(bytes.first(lineStart), QCryptographicHash::Sha256)
                    .toHex();
            if (*line != "end " + QByteArray::number(plan.files.size()) + ' ' + sum ||
                !text.atEnd())
                return std::nullopt;
            return plan;
        }
        std::optional<File> file = fileOf(*line, text);
        if (!file)
            return std::nullopt;
        plan.files.append(std::move(*file));
    }
}

QString path() {
    return Paths::dataFolder() + QStringLiteral(".step");
}

Guard::Guard(QString what) : m_what(std::move(what)) {}

Guard::~Guard() {
    if (!m_written)
        return;
    try {
        removePlan();
    } catch (const StoreError&) {
        // Left in place, the next start takes back a step that had landed whole: nothing is
        // half done, and the teacher is told.
    }
}

void Guard::cover(const QList<File>& files) {
    if (files.size() < 2 && !m_written)
        return;
    HostFiles::writeFile(FileOps::hostPath(path()), path(), encode({m_what, files}));
    m_written = true;
}

void write(const QString& what, const QList<Change>& changes) {
    Guard plan(what);
    QList<File> covered;
    covered.reserve(changes.size());
    for (const Change& change : changes)
        covered.append({change.path, change.before});
    plan.cover(covered);
    qsizetype written = 0;
    try {
        for (; written < changes.size(); ++written)
            FileOps::putContents(changes[written].path, changes[written].after);
    } catch (const StoreError&) {
        for (qsizetype i = 0; i < written; ++i) {
            try {
                FileOps::putContents(changes[i].path, changes[i].before);
            } catch (const StoreError&) {
            }
        }
        throw;
    }
}

std::optional<TakenBack> takeBackCutShort() {
    std::optional<QByteArray> bytes;
    try {
        bytes = FileOps::readFileIfPresent(path());
    } catch (const StoreError&) {
        setAside();
        return TakenBack{{}, {}, 0, {}, true};
    }
    if (!bytes)
        return std::nullopt;
    const std::optional<Plan> plan = decode(*bytes);
    if (!plan) {
        setAside();
        return TakenBack{{}, {}, 0, {}, true};
    }
    TakenBack taken{plan->what, {}, 0, {}, false};
    for (const File& file : plan->files) {
        if (taken.className.isEmpty())
            taken.className = classOf(file.path);
        try {
            if (FileOps::readFileIfPresent(file.path) == file.before)
                continue;
            FileOps::putContents(file.path, file.before);
            ++taken.filesPutBack;
        } catch (const StoreError& error) {
            taken.notPutBack.append(QStringLiteral("%1: %2").arg(file.path, error.detail()));
        }
    }
    if (taken.notPutBack.isEmpty()) {
        try {
            removePlan();
        } catch (const StoreError&) {
        }
    }
    return taken;
}

} // namespace StepPlan
