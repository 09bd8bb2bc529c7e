/*
 * Copies a class setup into a new class in a fixed order. It asks for the name and checks it, asks
 * whether to copy the roster, and reads the whole source setup. Only then does it make the class
 * folder, tell the main window, and write the setup into it. Reading first means a read failure
 * leaves no class; a write failure after the class is made leaves it listed but empty, and the
 * teacher is told so. Partial read failures and students left without a file are gathered into one
 * closing message.
 */
#include "copy_class_setup.h"

#include "class_setup_copy.h"
#include "drives.h"
#include "guard.h"
#include "new_class.h"
#include "services.h"
#include "window.h"
#include "window_ids.h"
#include "window_registry.h"

#include <QStringList>

namespace CopyClassSetup {
namespace {
const QString title = QStringLiteral("Copy Class Setup");

// Joins one phrase per part the source holds, in a fixed order, with "; " between them. A source
// with masters and a roster of 3 gives "the master descriptions and points possible; the roster of
// 3 student(s), each with an empty grade file".
QString copiedParts(const ClassSetupCopy::Source& source) {
    QStringList parts;
    if (source.masterGrades)
        parts.append(QStringLiteral("the master descriptions and points possible"));
    if (source.policy)
        parts.append(QStringLiteral("the grading policy (categories, weights, drops and letter "
                                    "scale, without marks)"));
    if (source.standards)
        parts.append(QStringLiteral("the standards (alignments, scale, method and bands, without "
                                    "levels typed for students)"));
    if (source.students)
        parts.append(QStringLiteral("the roster of %1 student(s), each with an empty grade file")
                         .arg(source.studentNames.size()));
    return parts.isEmpty() ? QStringLiteral("nothing more, since it has no master descriptions, "
                                            "grading policy or students yet")
                           : parts.join(QStringLiteral("; "));
}

void tellMainWindow(const QString& newClass) {
    // With no main window loaded there is no list to update; the class is made all the same.
    if (TvWindow* main = WindowRegistry::instance().find(WindowIds::MainWindow))
        main->classAdded(newClass);
}
} // namespace

void run(const QString& fromClass, const QString& fromClassPath) {
    const QString newClass = inputBox(QStringLiteral("Please Enter New Class:"), title);
    // An empty name ends the flow before any further question or any file work.
    if (newClass.isEmpty())
        return;
    const NewClass::Result checked = NewClass::check(newClass);
    if (!checked.made()) {
        msgBox(checked.message, MsgButtons::Ok, MsgIcon::Exclamation, title);
        return;
    }
    const bool withRoster =
        msgBox(QStringLiteral("Copy the students of \"%1\" into \"%2\" too? Each starts with an "
                              "empty grade file.")
                   .arg(fromClass, newClass),
               MsgButtons::YesNo, MsgIcon::None, title) == MsgAnswer::Yes;

    // Everything copied is read before anything is made, so that a file that cannot be read
    // leaves no class behind.
    ClassSetupCopy::Source source;
    try {
        source = ClassSetupCopy::read(fromClassPath, withRoster);
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The setup of \"%1\" could not be read, so no class was made.\n\n%2")
                   .arg(fromClass, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }

    const NewClass::Result made = NewClass::make(newClass);
    // A folder that make() left behind and could not take back is raised inside runGuarded() and
    // handled there, before the made or refused result is told.
    if (made.folderNotTakenBack)
        runGuarded([&] { throw *made.folderNotTakenBack; });
    if (!made.made()) {
        msgBox(made.message, MsgButtons::Ok,
               made.refused() ? MsgIcon::Exclamation : MsgIcon::Critical, title);
        return;
    }
    tellMainWindow(newClass);

    QStringList withoutFile;
    try {
        withoutFile = ClassSetupCopy::write(source, Paths::classPath(newClass));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The class \"%1\" was made and listed, but the setup of \"%2\" could "
                              "not be written into it: it has no master descriptions, grading "
                              "policy or students. Delete the class and copy it again, or set it "
                              "up yourself.\n\n%3")
                   .arg(newClass, fromClass, error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, title);
        return;
    }

    QString told = QStringLiteral("The class \"%1\" was made with the setup of \"%2\": %3. No "
                                  "grades, marks, comments, absences or dates were copied.")
                       .arg(newClass, fromClass, copiedParts(source));
    if (source.policyFailure)
        told += QStringLiteral("\n\nThe grading policy of \"%1\" could not be read, so \"%2\" has "
                               "none; set one up in its Grading Policy window.\n\n%3")
                    .arg(fromClass, newClass, source.policyFailure->detail());
    if (source.standardsFailure)
        told += QStringLiteral("\n\nThe standards of \"%1\" could not be read, so \"%2\" has "
                               "none; set them up in its Standards window.\n\n%3")
                    .arg(fromClass, newClass, source.standardsFailure->detail());
    if (!withoutFile.isEmpty())
        told += QStringLiteral("\n\nThese students are on the roster without a grade file, since "
                               "their names cannot name a file of their own: %1")
                    .arg(withoutFile.join(QStringLiteral(", ")));
    // The closing message warns whenever part of the setup is missing from the new class, even
    // though the class itself was made.
    const bool warn = source.policyFailure || source.standardsFailure || !withoutFile.isEmpty();
    msgBox(told, MsgButtons::Ok, warn ? MsgIcon::Exclamation : MsgIcon::None, title);
}
} // namespace CopyClassSetup
