/*
 * Builds a class's attendance export. Each student's days are sorted by date, and every day whose
 * code is not Present becomes one row under a fixed heading. Each field goes through
 * Formats::csvField with its second argument true, and Formats::csvDocument joins the lines.
 * categoryOf gives the words for each code, and defaultFileName builds the suggested file name
 * from the class and a date.
 */
#include "attendance_export.h"

#include "formats.h"

#include <algorithm>

namespace AttendanceExport {

QString categoryOf(Attendance::Code code) {
    using Attendance::Code;
    switch (code) {
    case Code::Absent:
        return QStringLiteral("Unexcused Absence");
    case Code::Excused:
        return QStringLiteral("Excused Absence");
    case Code::Tardy:
        return QStringLiteral("Tardy");
    case Code::LeftEarly:
        return QStringLiteral("Early departure");
    case Code::Present:
        // Present falls through to an empty text; csv() never writes a row for it, because it
        // skips those days first.
        break;
    }
    return QString();
}

QByteArray csv(const QString& className, const QList<Student>& students) {
    const auto line = [](const QStringList& texts) {
        QStringList fields;
        fields.reserve(texts.size());
        for (const QString& text : texts)
            fields.append(Formats::csvField(text, true));
        return fields.join(QLatin1Char(','));
    };
    QStringList lines{line({QStringLiteral("Class"), QStringLiteral("Student Name"),
                            QStringLiteral("Student ID"), QStringLiteral("Date"),
                            QStringLiteral("Attendance Category"), QStringLiteral("Reason")})};
    for (const Student& student : students) {
        QList<QDate> dates = student.days.keys();
        // The days are sorted here rather than relying on the container's order.
        std::sort(dates.begin(), dates.end());
        for (const QDate& day : dates) {
            const Attendance::Entry& entry = student.days[day];
            // Only days with some other code give a row, so a student with only Present days adds
            // no line, while the heading row is always written.
            if (entry.code == Attendance::Code::Present)
                continue;
            lines.append(line({className, student.name, student.studentId,
                               day.toString(Qt::ISODate), categoryOf(entry.code), entry.reason}));
        }
    }
    return Formats::csvDocument(lines);
}

QString defaultFileName(const QString& className, const QDate& date) {
    return QStringLiteral("%1 attendance %2.csv").arg(className, date.toString(Qt::ISODate));
}

} // namespace AttendanceExport
