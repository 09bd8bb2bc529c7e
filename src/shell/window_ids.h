#pragma once

#include <QLatin1String>

// The identities by which windows are registered, shown and found, and by which the help knows
// their pages. Each window keeps the name its requirements give it, so that one search finds it
// in the requirements, the help and the code alike; the C++ class says what the window is.
namespace WindowIds {
inline constexpr QLatin1String MainWindow("Form1");
inline constexpr QLatin1String Roster("Form2");
inline constexpr QLatin1String MasterGrades("Form3");
inline constexpr QLatin1String DeleteClass("Form5");
inline constexpr QLatin1String StudentGrades("Students");
inline constexpr QLatin1String ClassReport("report");
inline constexpr QLatin1String Absences("absent");
inline constexpr QLatin1String CalendarEntry("Cal");
inline constexpr QLatin1String CalendarView("Calview");
inline constexpr QLatin1String About("frmAbout");
inline constexpr QLatin1String WebPage("web");
inline constexpr QLatin1String Backup("backup");
inline constexpr QLatin1String BackupDrive("BackupDriveWindow");
inline constexpr QLatin1String GradeSheet("GradeSheetWindow");
inline constexpr QLatin1String GradingPolicy("GradingPolicyWindow");
inline constexpr QLatin1String ProgressReports("ProgressReportsWindow");
inline constexpr QLatin1String SchoolYear("SchoolYearWindow");
inline constexpr QLatin1String Standards("StandardsWindow");
inline constexpr QLatin1String AttendanceRegister("AttendanceRegisterWindow");
inline constexpr QLatin1String StudentDetails("StudentDetailsWindow");
} // namespace WindowIds

// The named steps one part of the program offers and another's controls start.
namespace FlowIds {
inline constexpr QLatin1String ClassReport("classReport");
inline constexpr QLatin1String Exit("exit");
inline constexpr QLatin1String Restore("restore");
} // namespace FlowIds
