#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class StoreError;

// Zip files made in memory, for the containers the program writes (an .xlsx workbook, the
// OneRoster set), so that each is saved whole through the one atomic writer.
namespace ZipArchive {

// The failure to throw when a step cannot be done: the step is the name of the file being packed,
// or "opening" or "closing", and the code QuaZip's error number.
using Failure = std::function<StoreError(const QString& step, int code)>;

// The files, in their order, packed (deflated) into a zip, each dated `time` and readable by
// everyone. Throws what `failure` makes.
QByteArray pack(const QList<std::pair<QString, QByteArray>>& files, const QDateTime& time,
                const Failure& failure);

} // namespace ZipArchive
