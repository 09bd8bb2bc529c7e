#pragma once

#include <QString>
#include <stdexcept>

// The numbered failures of the record store and the printer. A handler's failure branch
// catches StoreError and may test number().
enum ErrorNumber : int {
    InvalidValue = 5,
    Overflow = 6,
    TypeMismatch = 13,
    FileNotFound = 53,
    FileAlreadyExists = 58,
    InputPastEnd = 62,
    // A symbolic link where the program keeps its files: it is never followed.
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
    PrinterFailure = 482,
};

class StoreError : public std::runtime_error {
public:
    StoreError(int number, const QString& detail);
    int number() const { return m_number; }
    QString detail() const { return m_detail; }

private:
    int m_number;
    QString m_detail;
};
