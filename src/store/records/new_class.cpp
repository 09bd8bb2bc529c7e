#include "new_class.h"

#include "class_list.h"
#include "drives.h"
#include "file_ops.h"
#include "names.h"

#include <QDir>
#include <algorithm>

namespace NewClass {
namespace {
// Folder names on the data drive and on the backup disk ignore case: "math 7" names the folder
// of the class "Math 7", and a backup would mix the two.
bool folderExistsIgnoringCase(const QString& className) {
    const QString data = Drives::hostPathOrEmpty(Paths::dataRoot());
    if (data.isEmpty())
        return false;
    const QStringList folders =
        QDir(data).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
        return folder.compare(className, Qt::CaseInsensitive) == 0;
    });
}

Result alreadyExists() {
    return {Outcome::AlreadyExists, QStringLiteral("Class already exists!"), std::nullopt};
}
} // namespace

QString problemWithName(const QString& className) {
    const QString problem = Names::problemWithName(className, QStringLiteral("The class name"));
    return problem.isEmpty() ? ClassList::problemWithFolderName(className) : problem;
}

Result check(const QString& className) {
    const QString problem = problemWithName(className);
    if (!problem.isEmpty())
        return {Outcome::NameRefused, problem, std::nullopt};
    if (folderExistsIgnoringCase(className))
        return alreadyExists();
    return {};
}

Result make(const QString& className) {
    Result checked = check(className);
    if (!checked.made())
        return checked;
    const QString classPath = Paths::classPath(className);
    try {
        // A teacher who has no data folder yet (setup failed, nothing restored) gets one.
        if (!FileOps::folderExists(Paths::dataRoot()))
            FileOps::makeFolder(Paths::dataRoot());
        // Making the folder first is the duplicate test: an existing class appends nothing.
        FileOps::makeFolder(classPath);
    } catch (const StoreError& error) {
        if (error.number() == PathFileAccess && FileOps::folderExists(classPath))
            return alreadyExists();
        return {Outcome::FolderNotMade,
                QStringLiteral("The class folder could not be made.\n\n%1").arg(error.detail()),
                std::nullopt};
    }
    try {
        ClassList::add(className);
    } catch (const StoreError& error) {
        Result notListed{Outcome::NotListed,
                         QStringLiteral("The class list could not be written, so the class was "
                                        "not added.\n\n%1")
                             .arg(error.detail()),
                         std::nullopt};
        // Without its record the new folder would be a class nobody can see.
        try {
            FileOps::removeFolder(classPath);
        } catch (const StoreError& left) {
            notListed.folderNotTakenBack = left;
        }
        return notListed;
    }
    return {};
}
} // namespace NewClass
