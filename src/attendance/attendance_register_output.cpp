// The attendance register's export of attendance events and its printed summary.
#include "attendance_export.h"
#include "attendance_register_model.h"
#include "attendance_register_window.h"
#include "attendance_summary_print.h"
#include "host_files.h"
#include "services.h"
#include "store_error.h"
#include "student_details.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

void AttendanceRegisterWindow::chooseFileAndExport() {
    // The dialog opens in the user's documents folder with a name made from the class and today's
    // date as given by the app's clock.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("Export Attendance"),
                       QDir(folder).filePath(AttendanceExport::defaultFileName(
                           loadedClass(), Services::clock().now().date())),
                       QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .csv added.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling, or accepting with no file, exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportTo(dialog.selectedFiles().constFirst());
}

bool AttendanceRegisterWindow::exportTo(const QString& hostPath) {
    // Shows a critical box naming the path in the platform's separators and returns false, so each
    // failure below ends the export with one message.
    const auto refuse = [&](const QString& why) {
        msgBox(QStringLiteral("The attendance could not be exported to \"%1\"; nothing was "
                              "written there.\n\n%2")
                   .arg(QDir::toNativeSeparators(hostPath), why),
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    };
    // Read afresh: the export is of what the files hold, every day, not the days shown.
    const Attendance::ClassDays read = Attendance::read(loadedClassPath(), m_students);
    // Without the codes every absence would go out as unexcused and no late arrival at all.
    if (read.codesFailure)
        return refuse(read.codesFailure->detail());
    // Without the details every student would go out without the ID the school's system knows.
    const StudentDetails::Loaded details = StudentDetails::load(loadedClassPath());
    if (details.failure)
        return refuse(details.failure->detail());
    QList<AttendanceExport::Student> students;
    QStringList unread;
    // Students whose own file failed are left out and named afterwards rather than stopping the
    // export.
    for (const QString& student : std::as_const(m_students)) {
        const Attendance::StudentDays& days = read.byStudent.value(student);
        if (days.failure) {
            unread.append(student);
            continue;
        }
        // A student with no details entry takes the studentId of a default-constructed entry.
        students.append({student, details.details.value(student).studentId, days.days});
    }
    try {
        // A StoreError from the write ends in the same refusal, with its detail.
        HostFiles::writeFile(hostPath, hostPath, AttendanceExport::csv(loadedClass(), students));
    } catch (const StoreError& error) {
        return refuse(error.detail());
    }
    // The export still returns true here: the file was written, only short of these students.
    if (!unread.isEmpty())
        msgBox(QStringLiteral("The attendance was exported, but without these students, whose "
                              "files could not be read: %1.")
                   .arg(unread.join(QStringLiteral(", "))),
               MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

void AttendanceRegisterWindow::printSummary() {
    const int chosen = stretchChoice->currentIndex();
    if (chosen < 0 || chosen >= m_stretches.size())
        return;
    const Stretch& stretch = m_stretches[chosen];
    // The page covers the stretch chosen in the box and the model's rows, so it prints what the
    // register shows rather than a fresh read of the files.
    AttendanceSummaryPrint::Page page{
        loadedClass(), stretch.name, stretch.first, stretch.last, m_today, m_chronicPercent, {}};
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const AttendanceRegisterModel::Row& student = m_model->rowAt(row);
        page.rows.append({student.student, m_model->summaryOf(row), student.refusal});
    }
    try {
        AttendanceSummaryPrint::print(page);
    } catch (const StoreError& error) {
        // Only PrinterFailure is treated as a cancelled print; any other store error goes on to
        // the caller.
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
    }
}
